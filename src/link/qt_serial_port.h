#pragma once
// SerialPort on QSerialPort: polled once per tick, no signals needed.

#include "link/serial_port.h"

#include <QSerialPort>

class QtSerialPort : public SerialPort {
public:
    QtSerialPort() = default;
    ~QtSerialPort() override;

    bool open(const QString &path, QString *reason) override;
    void close() override;
    bool isOpen() const override;
    qint64 bytesWaiting() override;
    QByteArray read(qint64 maxBytes) override;
    bool writeAndWait(const QByteArray &bytes) override;

private:
    QSerialPort m_port;
};

// Explanation of a failed open, naming the device's owning group for a permission error.
QString serialOpenFailureReason(QSerialPort::SerialPortError error, const QString &path,
                                const QString &systemText);
