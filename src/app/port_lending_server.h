#pragma once
// Listens on the local socket through which a firmware loader borrows the serial port
// and gives it back. Each connection may send any number of lines; each well-formed
// line is passed on and answered, anything else is dropped. Only a few loaders may be
// connected at once. A connection must send each line whole within kLineTimeoutMs of
// starting it (the first, of connecting), else it is closed; a new connection finding
// every place taken closes the one that has waited longest between lines, else it is
// closed itself. So idle clients cannot keep the socket from the ones that want the port.

#include "app/lend_message.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <map>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QTimer;

class PortLendingServer : public QObject {
    Q_OBJECT
public:
    // Connections served at the same time; a loader needs one.
    static constexpr int kMaxConnections = 4;
    // Longest time a connection may take for its next whole line.
    static constexpr int kLineTimeoutMs = 2000;

    explicit PortLendingServer(QObject *parent = nullptr);
    ~PortLendingServer() override;

    // Starts listening on `path` (a full socket path, see lendSocketPath()). A socket left
    // behind by a crashed run is replaced; one that another running instance answers on is
    // left alone. Returns false on failure, with the reason in errorString().
    bool listen(const QString &path);
    QString serverName() const;
    QString errorString() const { return m_error; }
    int connectionCount() const { return m_connections; }

    // A loader's message; returns whether the window acted on it.
    std::function<bool(const LendMessage &)> onMessage;
    // The port the window holds now, if any (the command line's question).
    std::function<std::optional<HeldPort>()> onQuery;

private:
    void acceptConnections();
    // Reads the whole lines that arrived; true when there was one.
    bool readLines(QLocalSocket *socket);
    // Closes the client quiet longest after a whole line; false when there is none.
    bool dropIdleClient();
    void answer(QLocalSocket *socket, const QByteArray &line);

    struct Client {
        QTimer *deadline = nullptr; // for the line being sent
        QElapsedTimer idle;         // since the last whole line
        bool spoke = false;         // has sent a whole line
    };

    QLocalServer *m_server;
    std::map<QLocalSocket *, Client> m_clients;
    QString m_error;
    int m_connections = 0;
};
