#include "app/port_lending_server.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace {
// A loader that keeps sending without line feeds is cut off here.
constexpr qint64 kMaxPendingBytes = 4 * kLendLineMax;
constexpr int kProbeTimeoutMs = 200;
} // namespace

PortLendingServer::PortLendingServer(QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this)) {
    // Only the user's own programs may borrow the port.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &PortLendingServer::acceptConnections);
}

PortLendingServer::~PortLendingServer() = default;

bool PortLendingServer::listen(const QString &name) {
    // Asked first: with restricted access the server replaces an existing socket file
    // without complaint, which would take the socket from a running instance.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(kProbeTimeoutMs))
        return false;
    QLocalServer::removeServer(name); // left behind by a run that crashed
    return m_server->listen(name);
}

QString PortLendingServer::serverName() const {
    return m_server->serverName();
}

void PortLendingServer::acceptConnections() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void PortLendingServer::readLines(QLocalSocket *socket) {
    while (socket->canReadLine()) {
        QByteArray line = socket->readLine(kMaxPendingBytes);
        if (!line.endsWith('\n')) {
            socket->abort();
            return;
        }
        line.chop(1);
        if (const auto message = parseLendMessage(line.trimmed()); message && onMessage)
            onMessage(*message);
    }
    if (socket->bytesAvailable() > kMaxPendingBytes)
        socket->abort();
}
