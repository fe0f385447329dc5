// The simulated unit on its pseudo-terminal, its faults, memory file and command line.
#include "engine_model.h"
#include "fault_injector.h"
#include "memory_file.h"
#include "ride_model.h"
#include "sim_options.h"
#include "sim_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Puts the simulated unit on a pseudo-terminal and talks to it from the same process, and tests
// its memory file, fault injector and option parser without the line. Requests are frames that get
// their header and data first and their seal last, and they go out through LineEnd as raw bytes.
// Each send() is followed by a receive(), which pumps the event loop so that the server can
// answer. The last test compares monitor replies with a second ride model that has the same
// profile and seed.
Frame request(std::uint8_t header) {
    Frame f{};
    f[kFrameHeaderPos] = header;
    sealFrame(f);
    return f;
}

QByteArray bytesOf(const Frame &f) {
    return QByteArray(reinterpret_cast<const char *>(f.data()), static_cast<int>(f.size()));
}

// The PC end of the line as a plain file descriptor on the slave device.
class LineEnd {
public:
    // O_NONBLOCK lets read() return at once when nothing has come, so receive() can go on pumping
    // events; O_NOCTTY keeps the device from becoming the controlling terminal of the test.
    explicit LineEnd(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~LineEnd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    void send(const QByteArray &bytes) {
        // A failed ASSERT leaves only this method, which must return void for it, and the test
        // goes on to its next receive().
        ASSERT_EQ(::write(m_fd, bytes.constData(), bytes.size()), bytes.size());
    }
    // Pumps the event loop until `count` bytes arrived or a generous deadline passes.
    QByteArray receive(int count, int deadlineMs = 5000) {
        QByteArray got;
        QDeadlineTimer deadline(deadlineMs);
        // Ends with fewer bytes when the deadline passes, so callers check the size. One read may
        // also bring more than was asked for, and the surplus stays in the result.
        while (got.size() < count && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            char buf[512];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n > 0)
                got.append(buf, static_cast<int>(n));
        }
        return got;
    }

private:
    int m_fd;
};

TEST(SimServerLine, AnswersFramesAndFindsThemAgainAfterGarbage) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ztq71"));
    SimServer server;
    QString error;
    ASSERT_TRUE(server.start(link, &error)) << error.toStdString();
    EXPECT_EQ(server.portPath(), link);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), server.slavePath());

    LineEnd pc(link);
    ASSERT_TRUE(pc.isOpen());
    pc.send(bytesOf(request(kHeaderReadStatus)));
    QByteArray reply = pc.receive(int(kFrameSize));
    ASSERT_EQ(reply.size(), int(kFrameSize));
    EXPECT_EQ(quint8(reply[0]), 0xC0);
    EXPECT_TRUE(frameIntact(reinterpret_cast<const std::uint8_t *>(reply.constData())));

    // Stray bytes in front of a request: the unit slides until a frame checks.
    pc.send(QByteArray("\x11\x22\x33", 3) + bytesOf(request(kHeaderReadBlock2)));
    reply = pc.receive(int(kFrameSize));
    ASSERT_EQ(reply.size(), int(kFrameSize));
    EXPECT_EQ(quint8(reply[0]), 0xC2);
    // The three stray bytes must neither count as a request nor cause a second one.
    EXPECT_EQ(server.requestsReceived(kHeaderReadBlock2), 1);

    server.stop();
    EXPECT_FALSE(QFileInfo::exists(link)) << "the link goes with the terminal";
}

TEST(SimServerLine, AnExclusiveHoldLeftByADeadProgramIsLiftedWhenTheLineIdles) {
    SimServer server;
    server.setIdleReleaseMs(100);
    QString error;
    ASSERT_TRUE(server.start(QString(), &error)) << error.toStdString();
    {
        // The braces close this end while TIOCEXCL is set. The flag belongs to the terminal and
        // not to the descriptor, so it outlives the close, as the probe then finds.
        LineEnd crashed(server.portPath());
        ASSERT_EQ(::ioctl(crashed.fd(), TIOCEXCL), 0);
        crashed.send(bytesOf(request(kMonitorRequestHeader)));
        ASSERT_EQ(crashed.receive(int(kFrameSize)).size(), int(kFrameSize));
    } // closed without lifting the hold, as a killed program leaves it
    LineEnd probe(server.portPath()); // root may open it anyway; others could not
    int exclusive = -1;
    ASSERT_EQ(::ioctl(probe.fd(), TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    QDeadlineTimer deadline(10000);
    // The server lifts the hold from the event loop, so the loop pumps events and asks the
    // terminal again until the flag is 0.
    while (exclusive != 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ::ioctl(probe.fd(), TIOCGEXCL, &exclusive);
    }
    EXPECT_EQ(exclusive, 0);
}

TEST(SimServerLine, LinkReplacesAStaleLinkButNeverAFile) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("port"));
    // The target does not exist, so this is a dangling link, which start() may replace.
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent"), link));
    SimServer server;
    QString error;
    ASSERT_TRUE(server.start(link, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), server.slavePath());
    server.stop();

    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    EXPECT_FALSE(server.start(file, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a symbolic link")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
}

TEST(SimServerLine, MemoryFileFollowsEveryChange) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unit.mem"));
    QString error;
    {
        // The first server is gone before the second one loads, so the values checked at the end
        // can come only from the file.
        SimServer server;
        ASSERT_TRUE(server.useMemoryFile(path, &error)) << error.toStdString();
        ASSERT_TRUE(server.start(QString(), &error));
        LineEnd pc(server.portPath());
        Frame write{};
        write[0] = kHeaderWriteBlock1;
        // Byte i carries i + 1, so 1 at the start and 100 at position 99 show that the block
        // landed in its place.
        for (std::size_t i = 0; i < kFrameDataSize; ++i)
            write[kFrameDataPos + i] = static_cast<std::uint8_t>(i + 1);
        sealFrame(write);
        pc.send(bytesOf(write));
        // The reply shows that the write was handled before the server is destroyed.
        ASSERT_EQ(pc.receive(int(kFrameSize)).size(), int(kFrameSize));
    }
    EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    SimServer again;
    ASSERT_TRUE(again.useMemoryFile(path, &error)) << error.toStdString();
    EXPECT_EQ(again.unit().memory().image[0], 1);
    EXPECT_EQ(again.unit().memory().image[99], 100);
}

TEST(SimServerLine, AMemoryFileThatCannotBeWrittenIsReported) {
    QTemporaryDir dir;
    SimServer server;
    QString error;
    // Succeeds although the directory is missing, because a file that is not there yet is no
    // error; the trouble appears only when the unit saves.
    ASSERT_TRUE(server.useMemoryFile(dir.filePath(QStringLiteral("gone/unit.mem")), &error));
    QStringList warnings;
    server.setWarningSink([&](const QString &w) { warnings << w; });
    ASSERT_TRUE(server.start(QString(), &error));
    LineEnd pc(server.portPath());
    Frame write = request(kHeaderWriteBlock1);
    write[kFrameDataPos] = 0x5A;
    // request() sealed the frame before this data byte was set, so it has to be sealed again or
    // its check would not match.
    sealFrame(write);
    pc.send(bytesOf(write));
    ASSERT_EQ(pc.receive(int(kFrameSize)).size(), int(kFrameSize)) << "the unit keeps working";
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("memory not saved")));
}

TEST(SimMemoryFile, RoundTripAndRefusals) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.txt"));
    UnitMemory m = factoryUnitMemory();
    m.locked = true;
    m.passwordCode = {1, 2, 3, 4, 5, 6, 7, 8};
    m.lockId = {9, 9, 9, 9, 0xAB, 0xCD, 0xEF, 0};
    m.programmings = 42;
    QString error;
    ASSERT_TRUE(saveUnitMemory(path, m, &error)) << error.toStdString();
    UnitMemory back;
    bool exists = false;
    ASSERT_TRUE(loadUnitMemory(path, back, &exists, &error)) << error.toStdString();
    EXPECT_TRUE(exists);
    EXPECT_EQ(back, m);

    // A missing file is success with exists set to false, unlike a file that is there but cannot
    // be understood.
    EXPECT_TRUE(loadUnitMemory(dir.filePath(QStringLiteral("none")), back, &exists, &error));
    EXPECT_FALSE(exists);

    // Two hex digits make a byte: 400 digits are the 200 bytes of the image, and 398 are one byte
    // too few.
    const QByteArray good = "format=1\nimage=" + QByteArray(400, '0') + "\n";
    const QByteArray bad[] = {
        "format=2\nimage=" + QByteArray(400, '0') + "\n",   // unknown format
        "format=1\nimage=" + QByteArray(398, '0') + "\n",   // short image
        "format=1\nimage=" + QByteArray(398, '0') + "zz\n", // not hex
        good + "locked=yes\n",                              // bad flag
        good + "programmings=-1\n",                         // out of range
        good + "colour=blue\n",                             // unknown key
        "format=1\n",                                       // no image
        QByteArray(20000, '#'),                             // oversized
    };
    for (const QByteArray &text : bad) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        // Starts as a known value, so the comparison shows that a refused file changes nothing,
        // not even from the good lines before the bad one.
        UnitMemory untouched = m;
        // Emptied so that a message from the round before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(loadUnitMemory(path, untouched, &exists, &error)) << text.left(40).data();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(untouched, m);
    }
}

TEST(SimFaults, EachFaultShapesTheReplyAsAsked) {
    Frame reply = request(0xC1);
    FaultInjector dice(7);
    FaultSettings f;
    EXPECT_EQ(dice.shape(reply, f).bytes, bytesOf(reply));

    f.silent = true;
    EXPECT_TRUE(dice.shape(reply, f).dropped);
    // Fresh settings for each fault, so that the one before cannot affect the result; silent left
    // on would drop the later replies too.
    f = FaultSettings();
    f.dropPercent = 100;
    EXPECT_TRUE(dice.shape(reply, f).dropped);

    f = FaultSettings();
    f.corruptPercent = 100;
    for (int i = 0; i < 50; ++i) {
        const QByteArray out = dice.shape(reply, f).bytes;
        ASSERT_EQ(out.size(), int(kFrameSize));
        // XOR leaves a 1 where two bytes differ: 0xC1 and 0xC3 give 0x02, one bit. The cast to
        // quint8 cuts off the sign bits that would otherwise be counted as well.
        int bitsDiffering = 0;
        for (int b = 0; b < out.size(); ++b)
            bitsDiffering += __builtin_popcount(quint8(out[b] ^ char(reply[b])));
        EXPECT_EQ(bitsDiffering, 1);
    }

    f = FaultSettings();
    f.noisePercent = 100;
    f.delayPercent = 100;
    f.delayMs = 250;
    for (int i = 0; i < 50; ++i) {
        const ShapedReply out = dice.shape(reply, f);
        EXPECT_EQ(out.delayMs, 250);
        EXPECT_GT(out.bytes.size(), int(kFrameSize));
        EXPECT_LE(out.bytes.size(), int(kFrameSize) + FaultInjector::kMaxNoiseBytes);
        // Noise goes before or after the frame and never inside it, so the reply is still whole at
        // one end.
        EXPECT_TRUE(out.bytes.startsWith(bytesOf(reply)) || out.bytes.endsWith(bytesOf(reply)));
    }
}

TEST(SimOptions, ParsesEveryKindOfOption) {
    SimOptions o;
    QString error, help;
    ASSERT_TRUE(parseSimOptions({"ztq71-sim",  "--link",
                                 "/tmp/x",     "--memory",
                                 "m",          "--unit-version",
                                 "81.2",       "--no-read",
                                 "--locked",   "secret1",
                                 "--rpm",      "3000",
                                 "--throttle", "40",
                                 "--drop",     "10",
                                 "--delay",    "5",
                                 "--delay-ms", "500",
                                 "--corrupt",  "3",
                                 "--noise",    "2",
                                 "--silent",   "--seed",
                                 "9",          "--engine-off",
                                 "--iap",      "--ground-input2",
                                 "--name",     "Track bike"},
                                o, &error, &help))
        << error.toStdString();
    EXPECT_EQ(o.linkPath, "/tmp/x");
    EXPECT_EQ(o.memoryPath, "m");
    EXPECT_EQ(o.unit.versionMajor, 81);
    EXPECT_EQ(o.unit.versionMinor, 2);
    EXPECT_TRUE(o.unit.readForbidden);
    EXPECT_TRUE(o.startLocked);
    EXPECT_EQ(o.lockedCode, passwordCode(QStringLiteral("secret1")));
    EXPECT_EQ(o.unit.engine.fixedRpm, 3000);
    EXPECT_EQ(o.unit.engine.fixedThrottle, 40);
    EXPECT_FALSE(o.unit.engine.running);
    EXPECT_TRUE(o.unit.engine.iapSensor);
    EXPECT_TRUE(o.unit.engine.input2Grounded);
    EXPECT_EQ(o.faults.dropPercent, 10);
    EXPECT_EQ(o.faults.delayPercent, 5);
    EXPECT_EQ(o.faults.delayMs, 500);
    EXPECT_EQ(o.faults.corruptPercent, 3);
    EXPECT_EQ(o.faults.noisePercent, 2);
    EXPECT_TRUE(o.faults.silent);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.unit.longName, "Track bike");

    // A second set of options, since --locked and --locked-code are refused together, as the next
    // test shows.
    SimOptions hex;
    ASSERT_TRUE(
        parseSimOptions({"ztq71-sim", "--locked-code", "0011223344556677"}, hex, &error, &help));
    EXPECT_EQ(hex.lockedCode, (LockBytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
}

TEST(SimOptions, RefusesBadValuesWithAReason) {
    // The row with both lock options uses a password of four letters because three are refused on
    // their own, so the clash is what fails there.
    const QStringList bad[] = {
        {"ztq71-sim", "--drop", "101"},
        {"ztq71-sim", "--rpm", "fast"},
        {"ztq71-sim", "--unit-version", "80"},
        {"ztq71-sim", "--unit-version", "80.300"},
        {"ztq71-sim", "--locked", "abc"},
        {"ztq71-sim", "--locked-code", "00112233445566"},
        {"ztq71-sim", "--locked", "abcd", "--locked-code", "0011223344556677"},
        {"ztq71-sim", "--name", QString(31, 'x')},
        {"ztq71-sim", "--bogus"},
        {"ztq71-sim", "stray"},
    };
    for (const QStringList &args : bad) {
        SimOptions o;
        QString error, help;
        EXPECT_FALSE(parseSimOptions(args, o, &error, &help)) << args.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(SimServerLine, MonitorRepliesCarryTheRide) {
    UnitSettings settings;
    settings.engine.ride = RideProfile::Track;
    settings.engine.rideSeed = 11;
    SimServer server(settings);
    // The memory is taken as a copy, changed and set back before start(). With the sensor on and
    // the map flag set, the advance is a map over speed and throttle and not one curve.
    UnitMemory memory = server.unit().memory();
    memory.image[AdrbSensor] = 1;
    memory.image[AdrbAdvMapa] = 1;
    server.unit().setMemory(memory);
    const ParamImage &image = server.unit().memory().image;
    QString error;
    // The ride's zero lies somewhere between these two readings. With readings of 0 and 5, a reply
    // asked for at 100 and received at 112 therefore shows the ride between 95 and 112.
    const std::int64_t startLow = server.nowMs();
    ASSERT_TRUE(server.start(QString(), &error)) << error.toStdString();
    const std::int64_t startHigh = server.nowMs();

    // The same ride beside the line, to find each reply's values in the ride's time window.
    RideModel twin(RideProfile::Track, 11);
    RideLimits limits;
    // The image keeps both speeds in hundreds of rpm, so 110 becomes 11,000.
    limits.limiterRpm = image[AdrbLimiter] * 100;
    limits.shiftLightRpm = image[AdrbPilotLight] * 100;
    LineEnd pc(server.portPath());
    ASSERT_TRUE(pc.isOpen());
    int replies = 0, matched = 0, maxRpm = 0, maxThrottle = 0;
    QDeadlineTimer ride(6000);
    while (!ride.hasExpired()) {
        const std::int64_t low = server.nowMs() - startHigh;
        pc.send(bytesOf(request(kMonitorRequestHeader)));
        const QByteArray reply = pc.receive(int(kFrameSize));
        const std::int64_t high = server.nowMs() - startLow;
        ASSERT_EQ(reply.size(), int(kFrameSize));
        const auto *f = reinterpret_cast<const std::uint8_t *>(reply.constData());
        ASSERT_TRUE(frameIntact(f));
        ++replies;
        const int rpm = getU16(f, MonwRpm);
        const int throttle = getU16(f, MonwThrottle);
        maxRpm = std::max(maxRpm, rpm);
        maxThrottle = std::max(maxThrottle, throttle);
        bool found = false;
        // Moves the twin through the window one step at a time until both values match. The first
        // window can begin below 0, hence the lower bound, and min() below keeps the last step
        // from passing the window's end.
        for (std::int64_t t = std::max<std::int64_t>(0, low); !found; t += RideModel::kStepMs) {
            twin.advanceTo(std::min(t, high), limits);
            found = twin.point().rpm == rpm && twin.point().throttle == throttle;
            if (t >= high)
                break;
        }
        matched += found;
        // The correction byte and the reply byte both carry an offset of 100, and the two cancel:
        // a map value of 30 with a correction byte of 100 gives 30 + 100 - 100 + 100 = 130.
        const int advance = int(std::lround(EngineModel::mapAdvance(image, rpm, throttle))) +
                            int(image[AdrbCorrAdvance]) - 100 + 100;
        EXPECT_EQ(f[MonbAdvance], advance) << rpm << " rpm, " << throttle << " %";
        QThread::msleep(20); // the PC polls now and then, not in a tight loop
    }
    // Without this the equality below would hold even for no replies, as 0 equals 0.
    EXPECT_GT(replies, 20);
    EXPECT_EQ(matched, replies);
    EXPECT_GT(maxThrottle, 80); // the track ride is off: full throttle
    EXPECT_GT(maxRpm, 4000);
}

} // namespace
