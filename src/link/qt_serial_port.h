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
    bool waitForData(int ms) override;
    int readHandle() const override;
    qint64 bytesBuffered() const override;
    SerialOpenError lastOpenError() const override { return m_lastOpenError; }

private:
    QSerialPort m_port;
    SerialOpenError m_lastOpenError = SerialOpenError::None;
};

// The kind of a failed open. Qt reports a device held by another program (its lock file or
// exclusive hold) as a permission error too; only a device the user may not read and write
// is a real permission problem.
SerialOpenError classifySerialOpenError(QSerialPort::SerialPortError error, bool deviceExists,
                                        bool deviceAccessible);

// Explanation of a failed open, naming the device's owning group for a permission error.
QString serialOpenFailureReason(QSerialPort::SerialPortError error, const QString &path,
                                const QString &systemText);
