// The command line's serial port against a real pseudo-terminal: it locks the port as
// QSerialPort does, so each keeps the other off, takes over a lock left by a program that
// is gone, sets the line up, and notices a device that went away.
#include "cli/cli_serial_port.h"
#include "pseudo_terminal.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSerialPort>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <termios.h>
#include <thread>

namespace {

class CliSerialPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        link = dir.filePath(QStringLiteral("ttyP"));
        ASSERT_TRUE(pty.open(link)) << pty.errorString().toStdString();
        lockFile = serialLockFilePath(link);
        ASSERT_FALSE(lockFile.isEmpty());
    }
    void TearDown() override { QFile::remove(lockFile); }

    // Waits a little for what the other end wrote.
    static QByteArray readSome(CliSerialPort &port, int bytes) {
        for (int i = 0; i < 200 && port.bytesWaiting() < bytes; ++i)
            port.waitForData(5);
        return port.read(bytes);
    }

    QTemporaryDir dir;
    PseudoTerminal pty;
    QString link;
    QString lockFile;
};

TEST_F(CliSerialPortTest, ItsLockKeepsQSerialPortOffAndTheOtherWayRound) {
    CliSerialPort port;
    QString reason;
    ASSERT_TRUE(port.open(link, &reason)) << reason.toStdString();
    // The lock file is where QSerialPort looks, and reads as QLockFile's own.
    EXPECT_TRUE(QFileInfo(lockFile).fileName().startsWith(QLatin1String("LCK..")));
    qint64 pid = 0;
    QString host;
    QString app;
    ASSERT_TRUE(QLockFile(lockFile).getLockInfo(&pid, &host, &app));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    EXPECT_EQ(host, QSysInfo::machineHostName());
    EXPECT_FALSE(app.isEmpty());
    {
        QSerialPort other(link);
        EXPECT_FALSE(other.open(QIODevice::ReadWrite));
        CliSerialPort second;
        EXPECT_FALSE(second.open(link, &reason));
        EXPECT_EQ(second.lastOpenError(), SerialOpenError::Busy);
    }
    port.close();
    EXPECT_FALSE(QFile::exists(lockFile));

    QSerialPort holder(link);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    EXPECT_FALSE(port.open(link, &reason));
    EXPECT_EQ(port.lastOpenError(), SerialOpenError::Busy);
    holder.close();
    EXPECT_TRUE(port.open(link, &reason)) << reason.toStdString();
}

TEST_F(CliSerialPortTest, ALockLeftByAProgramThatIsGoneIsTakenOver) {
    // A lock file as QLockFile writes it, of a process that no longer runs.
    QFile stale(lockFile);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("2147483646\nkorvalent\n" + QSysInfo::machineHostName().toUtf8() + "\n\n\n");
    stale.close();
    CliSerialPort port;
    QString reason;
    ASSERT_TRUE(port.open(link, &reason)) << reason.toStdString();
    QSerialPort other(link);
    EXPECT_FALSE(other.open(QIODevice::ReadWrite));
    port.close();
    EXPECT_FALSE(QFile::exists(lockFile));
}

TEST_F(CliSerialPortTest, FramesGoBothWaysAtTheLinesSettingsUntilTheDeviceGoesAway) {
    CliSerialPort port;
    QString reason;
    ASSERT_TRUE(port.open(link, &reason)) << reason.toStdString();
    termios tio{};
    ASSERT_EQ(tcgetattr(port.readHandle(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B57600));
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), tcflag_t(0));

    // Every byte value passes unchanged in both directions.
    QByteArray frame;
    for (int i = 0; i < 102; ++i)
        frame.append(char(i * 5 + 3));
    frame[7] = '\n';
    frame[8] = '\r';
    frame[9] = char(0x11); // XON
    ASSERT_TRUE(port.writeAndWait(frame));
    QByteArray atUnit;
    for (int i = 0; i < 200 && atUnit.size() < frame.size(); ++i) {
        atUnit += pty.readAvailable();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(atUnit, frame);
    ASSERT_EQ(pty.write(frame), frame.size());
    EXPECT_EQ(readSome(port, int(frame.size())), frame);
    EXPECT_EQ(port.bytesBuffered(), 0);

    // The unit unplugged: the port closes itself and gives its lock back.
    pty.close();
    for (int i = 0; i < 100 && port.isOpen(); ++i)
        port.waitForData(5);
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(QFile::exists(lockFile));
}

} // namespace
