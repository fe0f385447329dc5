#pragma once
// Listens on the local socket through which a firmware loader borrows the serial port
// and gives it back. Each connection may send any number of lines; each well-formed
// line is passed on, anything else is dropped. Only a few loaders may be connected at
// once; further connections are closed at once.

#include "app/lend_message.h"

#include <QObject>
#include <functional>

class QLocalServer;
class QLocalSocket;

class PortLendingServer : public QObject {
    Q_OBJECT
public:
    // Connections served at the same time; a loader needs one.
    static constexpr int kMaxConnections = 4;

    explicit PortLendingServer(QObject *parent = nullptr);
    ~PortLendingServer() override;

    // Starts listening on `path` (a full socket path, see lendSocketPath()). A socket left
    // behind by a crashed run is replaced; one that another running instance answers on is
    // left alone. Returns false on failure, with the reason in errorString().
    bool listen(const QString &path);
    QString serverName() const;
    QString errorString() const { return m_error; }
    int connectionCount() const { return m_connections; }

    std::function<void(const LendMessage &)> onMessage;

private:
    void acceptConnections();
    void readLines(QLocalSocket *socket);

    QLocalServer *m_server;
    QString m_error;
    int m_connections = 0;
};
