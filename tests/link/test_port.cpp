// The QSerialPort implementation on a real pseudo-terminal, and the COM mapping.
#include "link/com_ports.h"
#include "link/frame.h"
#include "link/port_control.h"
#include "link/qt_serial_port.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Opens a pseudo-terminal pair: the test plays the device on the master end, and the port under
// test opens the slave by its path. If openpty fails, path stays empty, which is why the tests
// assert on it before doing anything else.
struct Pty {
    int master = -1, slave = -1;
    QString path;
    Pty() {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            path = QString::fromLocal8Bit(name);
            termios t{};
            tcgetattr(slave, &t);
            // Raw mode switches off echo, line buffering and the translation of control
            // characters. Without it the terminal could change or hold back bytes of a binary
            // frame.
            cfmakeraw(&t);
            tcsetattr(slave, TCSANOW, &t);
        }
    }
    ~Pty() {
        // -1 marks an end as not open, so a test that closes a descriptor itself has to put -1
        // here, or it would be closed twice.
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
};

struct Events : PortEvents {
    QStringList errors;
    void portOpenFailed(const QString &reason) override { errors << reason; }
};

TEST(QtSerialPort, ReadsOnlyWholeFramesAndWritesThrough) {
    Pty pty;
    ASSERT_FALSE(pty.path.isEmpty());
    Events events;
    PortControl control(createSerialPort, &events);
    // A fresh PortControl starts at index 0, which is COM 1, so this override decides what open()
    // opens.
    control.comMap().setOverrides({{1, pty.path}});
    control.open();
    ASSERT_TRUE(control.isOpen());
    EXPECT_TRUE(events.errors.isEmpty());

    const Frame request = buildMonitorRequest(0, 0, 0);
    control.writeAndWait(
        QByteArray(reinterpret_cast<const char *>(request.data()), int(request.size())));
    char got[102] = {};
    ssize_t n = 0;
    // A read from a terminal may return fewer bytes than asked for, so the parts are collected
    // until all 102 are there. The assertion ends the test on an error or end of file.
    while (n < 102) {
        const ssize_t r = ::read(pty.master, got + n, sizeof got - n);
        ASSERT_GT(r, 0);
        n += r;
    }
    EXPECT_EQ(static_cast<std::uint8_t>(got[0]), 0x30);
    EXPECT_EQ(static_cast<std::uint8_t>(got[101]), 0x9D);

    // The request just received is sent back as if it were the device's reply, cut into 60 + 42 =
    // 102 bytes to show how an incomplete frame is handled.
    ASSERT_EQ(::write(pty.master, got, 60), 60);
    // Once the 60 bytes wait at the terminal, a poll takes them in but hands out nothing:
    // fewer than 102 stay queued.
    int queued = 0;
    // Waits at most 400 x 5 ms = 2 s, and leaves as soon as the terminal reports the 60 bytes.
    for (int i = 0; i < 400 && queued < 60; ++i) {
        ASSERT_EQ(::ioctl(pty.slave, FIONREAD, &queued), 0);
        if (queued < 60)
            usleep(5000);
    }
    ASSERT_EQ(queued, 60);
    EXPECT_TRUE(control.pollRead().isEmpty());
    // The count falls from 60 to 0 because the poll moved the bytes into the port's own buffer,
    // where they wait for the remaining 42.
    ASSERT_EQ(::ioctl(pty.slave, FIONREAD, &queued), 0);
    EXPECT_EQ(queued, 0) << "the poll did not look at the bytes waiting";
    ASSERT_EQ(::write(pty.master, got + 60, 42), 42);
    QByteArray frame;
    // The second part needs a moment to arrive, so polling is repeated for up to 50 x 5 ms.
    for (int i = 0; i < 50 && frame.isEmpty(); ++i) {
        usleep(5000);
        frame = control.pollRead();
    }
    ASSERT_EQ(frame.size(), 102);
    EXPECT_EQ(frame, QByteArray(got, 102));
}

TEST(QtSerialPort, HangUpClosesThePortSoItCanBeReopened) {
    auto pty = std::make_unique<Pty>();
    ASSERT_FALSE(pty->path.isEmpty());
    auto port = createSerialPort();
    QString reason;
    ASSERT_TRUE(port->open(pty->path, &reason)) << reason.toStdString();
    ::close(pty->master);
    // The descriptor is already closed and its number may be given out again, so the destructor
    // must not close it.
    pty->master = -1;
    ::close(pty->slave);
    pty->slave = -1;
    // The port may not notice the hang-up at once, so it is asked up to 20 times. Until it reports
    // itself closed it has to answer with 0 waiting bytes.
    for (int i = 0; i < 20 && port->isOpen(); ++i) {
        EXPECT_EQ(port->bytesWaiting(), 0);
        usleep(2000);
    }
    EXPECT_FALSE(port->isOpen());
}

TEST(QtSerialPort, FailedOpenExplainsItself) {
    QTemporaryDir dir;
    Events events;
    PortControl control(createSerialPort, &events);
    control.comMap().setOverrides({{3, dir.filePath("no-such-tty")}});
    // The index counts from 0, so 2 selects COM 3. Selecting already tries to open the port, which
    // is why one error is recorded without a call of open().
    control.select(2);
    EXPECT_FALSE(control.isOpen());
    ASSERT_EQ(events.errors.size(), 1);
    EXPECT_TRUE(events.errors[0].contains("no-such-tty")) << events.errors[0].toStdString();
}

TEST(QtSerialPort, FailedOpensAreToldApart) {
    // Existence and access are passed in as plain flags, so each combination can be tried without
    // a matching device. A path that does not exist counts as missing even when Qt reports a
    // permission error.
    const struct {
        QSerialPort::SerialPortError error;
        bool exists, accessible;
        SerialOpenError kind;
    } cases[] = {
        {QSerialPort::DeviceNotFoundError, false, false, SerialOpenError::Missing},
        {QSerialPort::PermissionError, false, false, SerialOpenError::Missing},
        {QSerialPort::PermissionError, true, false, SerialOpenError::Permission},
        // Qt reports a device held by another program as a permission error as well.
        {QSerialPort::PermissionError, true, true, SerialOpenError::Busy},
        {QSerialPort::UnknownError, true, true, SerialOpenError::Other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(classifySerialOpenError(c.error, c.exists, c.accessible), c.kind)
            << c.error << c.exists << c.accessible;

    QTemporaryDir dir;
    auto port = createSerialPort();
    QString reason;
    EXPECT_FALSE(port->open(dir.filePath("no-such-tty"), &reason));
    EXPECT_EQ(port->lastOpenError(), SerialOpenError::Missing);

    Pty pty;
    ASSERT_FALSE(pty.path.isEmpty());
    ASSERT_TRUE(port->open(pty.path, &reason)) << reason.toStdString();
    // A successful open clears the Missing left by the failed attempt before it.
    EXPECT_EQ(port->lastOpenError(), SerialOpenError::None);
    // The first port is still open and holds the terminal, so the second open is refused although
    // the path exists and is accessible.
    auto second = createSerialPort();
    EXPECT_FALSE(second->open(pty.path, &reason));
    EXPECT_EQ(second->lastOpenError(), SerialOpenError::Busy) << reason.toStdString();
}

TEST(SerialOpenFailureReason, PermissionNamesTheOwningGroup) {
    QTemporaryDir dir;
    const QString path = dir.filePath("tty");
    // An ordinary file is enough here: the error code is passed in, and only the file's group is
    // looked up.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString text = serialOpenFailureReason(QSerialPort::PermissionError, path, "x");
    EXPECT_TRUE(text.contains(QFileInfo(path).group())) << text.toStdString();
}

TEST(ComPortMap, OverridesThenSettingsThenSystemDevices) {
    ComPortMap map;
    // COM numbers without an override or a setting take their place from the reordered device
    // list, with ttyACM0 first and ttyS1 fourth. Entries replaced for COM 2 and COM 3 keep their
    // places, so COM 4 is still the fourth device.
    map.setSystemDevices({"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyS1", "/dev/ttyACM0"});
    map.setConfigured({{2, "/dev/configured"}, {3, "/dev/three"}});
    map.setOverrides({{3, "/tmp/sim"}});
    EXPECT_EQ(map.pathFor(1), "/dev/ttyACM0");
    EXPECT_EQ(map.pathFor(2), "/dev/configured");
    EXPECT_EQ(map.pathFor(3), "/tmp/sim");
    EXPECT_EQ(map.pathFor(4), "/dev/ttyS1");
    // Past the end of the list the name is made from the number less one: COM 5 gives ttyS4.
    EXPECT_EQ(map.pathFor(5), "/dev/ttyS4"); // beyond the list
}

TEST(PortControl, RestoreValidatesIndexes) {
    PortControl control({}, nullptr);
    // Neither index is taken from this pair; both read 0 afterwards.
    control.restore(31, 30);
    EXPECT_EQ(control.portIndex(), 0);
    EXPECT_EQ(control.scanIndex(), 0);
    // This pair is accepted. The COM number is one above the port index, so 30 stands for index
    // 29.
    control.restore(30, 29);
    EXPECT_EQ(control.comNumber(), 30);
}

} // namespace
