#pragma once
// The command line's serial port: the device opened and set up as QSerialPort sets it up
// (57600 8N1, raw, no flow control, exclusive), and the same lock file in the same place,
// so a Korvalent window or any other program that locks serial ports the same way is kept
// off the port while the command line has it, and the other way round.
//
// What differs is the cost of the lock: QLockFile forces every new lock file to disk
// before it returns (fdatasync), which for many units at once is most of what opening a
// port costs wherever the lock folder lives on a disk. A lock file left by a program that
// is gone is taken over as QLockFile takes it over (QLockFile itself does that part).

#include "link/serial_port.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <termios.h>

class QLockFile;

class CliSerialPort : public SerialPort {
public:
    CliSerialPort() = default;
    ~CliSerialPort() override;
    CliSerialPort(const CliSerialPort &) = delete;
    CliSerialPort &operator=(const CliSerialPort &) = delete;

    bool open(const QString &path, QString *reason) override;
    SerialOpenError lastOpenError() const override { return m_lastOpenError; }
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
    qint64 bytesWaiting() override;
    QByteArray read(qint64 maxBytes) override;
    bool writeAndWait(const QByteArray &bytes) override;
    bool waitForData(int ms) override;
    int readHandle() const override { return m_fd; }
    qint64 bytesBuffered() const override { return m_buffer.size(); }

private:
    // Takes the lock file; false with the QSerialPort error kind when another holds it.
    bool lock(const QString &path, QString *reason);
    void unlock();
    bool fail(int serialError, const QString &path, const QString &systemText, QString *reason);
    // Reads what the device holds into the buffer; false when the device went away.
    bool pull();

    int m_fd = -1;
    termios m_restore{};
    QByteArray m_buffer;
    QString m_lockPath;
    int m_lockFd = -1;
    std::unique_ptr<QLockFile> m_takenOver; // a stale lock file taken over by QLockFile
    SerialOpenError m_lastOpenError = SerialOpenError::None;
};

// The lock file QSerialPort takes for the device `path` (LCK.. and the port's name with
// every '/' as '_', in the first lock folder it finds usable); empty when there is none.
QString serialLockFilePath(const QString &path);

std::unique_ptr<SerialPort> createCliSerialPort();
