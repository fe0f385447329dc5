#include "link/qt_serial_port.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <unistd.h>

std::unique_ptr<SerialPort> createSerialPort() {
    return std::make_unique<QtSerialPort>();
}

QtSerialPort::~QtSerialPort() {
    close();
}

QString serialOpenFailureReason(QSerialPort::SerialPortError error, const QString &path,
                                const QString &systemText) {
    switch (error) {
    case QSerialPort::PermissionError: {
        const QString group = QFileInfo(path).group();
        if (!group.isEmpty())
            return QStringLiteral("Permission denied on %1: join the group \"%2\" that owns it.")
                .arg(path, group);
        return QStringLiteral("Permission denied on %1 (or the port is in use).").arg(path);
    }
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("No such device: %1").arg(path);
    default:
        return QStringLiteral("%1: %2").arg(path, systemText);
    }
}

SerialOpenError classifySerialOpenError(QSerialPort::SerialPortError error, bool deviceExists,
                                        bool deviceAccessible) {
    switch (error) {
    case QSerialPort::NoError:
        return SerialOpenError::None;
    case QSerialPort::DeviceNotFoundError:
        return SerialOpenError::Missing;
    case QSerialPort::PermissionError:
        if (!deviceExists)
            return SerialOpenError::Missing;
        return deviceAccessible ? SerialOpenError::Busy : SerialOpenError::Permission;
    default:
        return SerialOpenError::Other;
    }
}

bool QtSerialPort::open(const QString &path, QString *reason) {
    close();
    m_lastOpenError = SerialOpenError::None;
    m_port.setPortName(path);
    // The input queue of the original driver setting; QSerialPort stops taking bytes from
    // the device when it is full, so a flooding peer cannot grow our memory. The output
    // queue size has no counterpart here: writes are buffered until they leave.
    m_port.setReadBufferSize(kSerialInputQueueSize);
    // 57600 8N1, set before the open so that the device is configured in one step; flow
    // control is left as the driver had it.
    m_port.setBaudRate(kSerialBaudRate);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    if (!m_port.open(QIODevice::ReadWrite)) {
        if (reason)
            *reason = serialOpenFailureReason(m_port.error(), path, m_port.errorString());
        const QByteArray native = QFile::encodeName(path);
        m_lastOpenError = classifySerialOpenError(m_port.error(), QFileInfo::exists(path),
                                                  ::access(native.constData(), R_OK | W_OK) == 0);
        m_port.clearError();
        return false;
    }
    // Exclusive access is QSerialPort's default (it takes a lock file and TIOCEXCL). The
    // read time-out of the original (100 ms total) has no counterpart: every read here
    // returns what is waiting.
    m_port.clear();
    return true;
}

void QtSerialPort::close() {
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
}

bool QtSerialPort::isOpen() const {
    return m_port.isOpen();
}

qint64 QtSerialPort::bytesWaiting() {
    if (!m_port.isOpen())
        return 0;
    // Pull whatever the device holds into the buffer without blocking, so the port works
    // when ticked by hand without an event loop as well.
    m_port.waitForReadyRead(0);
    if (m_port.error() == QSerialPort::TimeoutError)
        m_port.clearError(); // nothing arrived: not an error for a poll
    if (m_port.error() == QSerialPort::ResourceError || m_port.error() == QSerialPort::ReadError) {
        // The device went away (adapter unplugged, pseudo-terminal hung up): close it; the
        // automatic re-open of a silent port opens the path again.
        close();
        return 0;
    }
    return m_port.bytesAvailable();
}

bool QtSerialPort::waitForData(int ms) {
    if (!m_port.isOpen()) {
        // Nothing to wait on: keep the caller from spinning.
        if (ms > 0)
            QThread::msleep(static_cast<unsigned long>(ms));
        return false;
    }
    if (ms > 0 && m_port.waitForReadyRead(ms))
        return true;
    if (m_port.error() == QSerialPort::TimeoutError)
        m_port.clearError();
    return bytesWaiting() > 0;
}

int QtSerialPort::readHandle() const {
    return m_port.isOpen() ? static_cast<int>(m_port.handle()) : -1;
}

qint64 QtSerialPort::bytesBuffered() const {
    return m_port.isOpen() ? m_port.bytesAvailable() : 0;
}

QByteArray QtSerialPort::read(qint64 maxBytes) {
    if (!m_port.isOpen() || maxBytes <= 0)
        return {};
    return m_port.read(maxBytes);
}

bool QtSerialPort::writeAndWait(const QByteArray &bytes) {
    if (!m_port.isOpen())
        return false;
    if (m_port.write(bytes) != bytes.size())
        return false;
    // Waiting until the bytes have left stands in for the transmit-queue-empty event.
    const int timeout = static_cast<int>(kSerialWriteTimeout.count());
    while (m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(timeout))
            return false;
    }
    return true;
}
