#include "app/port_lending_server.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace {
// A loader that keeps sending without line feeds is cut off here.
constexpr qint64 kMaxPendingBytes = 4 * kLendLineMax;
constexpr int kProbeTimeoutMs = 200;
} // namespace

PortLendingServer::PortLendingServer(QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this)) {
    // Only the user's own programs may borrow the port.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxConnections);
    connect(m_server, &QLocalServer::newConnection, this, &PortLendingServer::acceptConnections);
}

PortLendingServer::~PortLendingServer() = default;

bool PortLendingServer::listen(const QString &path) {
    m_error.clear();
    if (path.isEmpty()) {
        m_error = QStringLiteral("no socket path");
        return false;
    }
    // Asked first: with restricted access the server replaces an existing socket file
    // without complaint, which would take the socket from a running instance.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(kProbeTimeoutMs)) {
        m_error = QStringLiteral("%1 is in use by another running Korvalent").arg(path);
        return false;
    }
    QLocalServer::removeServer(path); // left behind by a run that crashed
    if (!m_server->listen(path)) {
        m_error = QStringLiteral("%1: %2").arg(path, m_server->errorString());
        return false;
    }
    return true;
}

QString PortLendingServer::serverName() const {
    return m_server->fullServerName();
}

void PortLendingServer::acceptConnections() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (m_connections >= kMaxConnections && !dropIdleClient()) {
            // More loaders than any real use needs: refuse rather than pile up sockets.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_connections;
        Client &client = m_clients[socket];
        // A line must be whole within the limit of its start (of the connection, for the
        // first): a client that sends nothing, or half a line, is let go.
        client.deadline = new QTimer(socket);
        client.deadline->setSingleShot(true);
        client.deadline->setInterval(kLineTimeoutMs);
        connect(client.deadline, &QTimer::timeout, socket, &QLocalSocket::abort);
        client.deadline->start();
        client.idle.start();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const bool spoke = readLines(socket);
            const auto it = m_clients.find(socket);
            if (it == m_clients.end() || socket->state() != QLocalSocket::ConnectedState)
                return;
            Client &c = it->second;
            if (spoke) {
                c.spoke = true;
                c.idle.restart();
            }
            if (socket->bytesAvailable() > 0) {
                if (spoke || !c.deadline->isActive())
                    c.deadline->start();
            } else if (c.spoke) {
                c.deadline->stop(); // between whole lines a loader may wait
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            --m_connections;
            m_clients.erase(socket);
            socket->deleteLater();
        });
    }
}

bool PortLendingServer::dropIdleClient() {
    // The client that has been quiet longest between whole lines makes room; one that has
    // not finished its first line is let go by its own deadline soon.
    QLocalSocket *longest = nullptr;
    qint64 quiet = -1;
    for (const auto &[socket, client] : m_clients) {
        if (!client.spoke || socket->bytesAvailable() > 0 ||
            socket->state() != QLocalSocket::ConnectedState)
            continue;
        if (client.idle.elapsed() > quiet) {
            quiet = client.idle.elapsed();
            longest = socket;
        }
    }
    if (!longest)
        return false;
    m_clients.erase(longest);
    --m_connections;
    // Counted already: the disconnect handler must not count it again.
    disconnect(longest, &QLocalSocket::disconnected, this, nullptr);
    longest->abort();
    longest->deleteLater();
    return true;
}

bool PortLendingServer::readLines(QLocalSocket *socket) {
    bool whole = false;
    while (socket->canReadLine()) {
        QByteArray line = socket->readLine(kMaxPendingBytes);
        if (!line.endsWith('\n')) {
            socket->abort();
            return false;
        }
        whole = true;
        line.chop(1);
        line = line.trimmed();
        if (line == kLendQueryLine) {
            answer(socket, heldPortAnswer(onQuery ? onQuery() : std::nullopt));
        } else if (const auto message = parseLendMessage(line)) {
            const bool acted = onMessage && onMessage(*message);
            answer(socket, acted ? kLendAnswerDone : kLendAnswerIgnored);
        }
    }
    if (socket->bytesAvailable() > kMaxPendingBytes) {
        socket->abort();
        return false;
    }
    return whole;
}

void PortLendingServer::answer(QLocalSocket *socket, const QByteArray &line) {
    socket->write(line + '\n');
    socket->flush();
}
