#pragma once
// Listens on the local socket through which a firmware loader borrows the serial port
// and gives it back. Each connection may send any number of lines; each well-formed
// line is passed on, anything else is dropped.

#include "app/lend_message.h"

#include <QObject>
#include <functional>

class QLocalServer;
class QLocalSocket;

class PortLendingServer : public QObject {
    Q_OBJECT
public:
    explicit PortLendingServer(QObject *parent = nullptr);
    ~PortLendingServer() override;

    // Starts listening on `name`. A socket left behind by a crashed run is replaced;
    // one that another running instance answers on is left alone (returns false).
    bool listen(const QString &name = QString::fromLatin1(kLendSocketName));
    QString serverName() const;

    std::function<void(const LendMessage &)> onMessage;

private:
    void acceptConnections();
    void readLines(QLocalSocket *socket);

    QLocalServer *m_server;
};
