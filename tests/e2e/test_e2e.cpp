// End to end: the program's serial link and command timer against the simulated unit.
#include "e2e_fixture.h"

#include "memory_file.h"

#include <QFile>
#include <QProcess>

namespace {

const QString kProgramOk = QStringLiteral("Program device:: OK");
const QString kVerifyOk = QStringLiteral("Verify:: OK");

TEST_F(E2eTest, ProgramThenVerifyLeavesTheImageInTheUnit) {
    ASSERT_TRUE(connect());
    // The document gets an image unlike the unit's own, so equality at the end can only come from
    // the write.
    ParamImage programmed = validImage(11);
    // validImage fills this byte like the others. It gets a fixed 0 here because the comparison
    // below covers the whole image, this byte included.
    programmed[kReadProhibitOffset] = 0;
    setImage(programmed);
    timer->startProgram();
    // startProgram only begins the command. It advances as ticks are run, so results are looked at
    // after the command is idle again.
    ASSERT_TRUE(runToIdle());
    EXPECT_FALSE(host.display.messageError) << host.display.messageText.toStdString();
    EXPECT_EQ(host.display.messageText, kProgramOk);
    EXPECT_EQ(sim.unit().memory().image, image());
    // Every block went out: status, two writes, two reads.
    for (std::uint8_t header : {0x00, 0x01, 0x02, 0x41, 0x42})
        EXPECT_GE(sim.requestsReceived(header), 1) << int(header);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(E2eTest, ReadFillsTheImageAndVerifies) {
    // A copy is changed and handed back with setMemory. The copy also serves as the expected image
    // after the read.
    UnitMemory memory = sim.unit().memory();
    memory.image = validImage(5);
    memory.image[kReadProhibitOffset] = 0;
    sim.unit().setMemory(memory);
    ASSERT_TRUE(connect());
    timer->startRead();
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(host.display.messageText, kVerifyOk);
    EXPECT_EQ(image(), memory.image);
    // The fixture's log step notes the block number of each change made by Read, so this shows
    // that both blocks were stored once each and in order.
    EXPECT_EQ(loggedBlocks, (std::vector<int>{1, 2}));
}

TEST_F(E2eTest, ReadOfAUnitFreshFromTheFactoryVerifies) {
    // No memory file: the unit starts with its factory memory, which the program's image
    // validation must leave as it is.
    ASSERT_TRUE(connect());
    timer->startRead();
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(host.display.messageText, kVerifyOk);
    EXPECT_FALSE(host.display.messageError);
    EXPECT_EQ(image(), sim.unit().memory().image);
}

TEST_F(E2eTest, ReadFromAUnitThatForbidsItLeavesTheImage) {
    sim.unit().settings().readForbidden = true;
    ASSERT_TRUE(connect());
    setImage(validImage(3));
    const Image before = image();
    timer->startRead();
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(host.display.messageText, QStringLiteral("No reading!"));
    EXPECT_TRUE(host.display.messageError);
    EXPECT_EQ(image(), before);
    // The refusal comes before the first block is asked for, so no part of the image can have been
    // replaced.
    EXPECT_EQ(sim.requestsReceived(kHeaderReadBlock1), 0);
}

TEST_F(E2eTest, LockThenUnlockWithAWrongAndTheRightPassword) {
    ASSERT_TRUE(connect());
    // The password has to be in the lock state before startLock, as the lock dialog would leave
    // it.
    timer->lockState().acceptLockPassword(QStringLiteral("garage7"));
    timer->startLock();
    ASSERT_TRUE(runToIdle());
    EXPECT_TRUE(sim.unit().memory().locked);
    EXPECT_EQ(timer->lockState().state, kLockStateLocked);
    EXPECT_EQ(sim.unit().memory().lockId, timer->lockState().lockId);

    // The unit refuses to be programmed while locked.
    const ParamImage kept = sim.unit().memory().image;
    // Seed 21 gives an image other than the unit's, so a write that got through would show in the
    // comparison with kept.
    setImage(validImage(21));
    timer->startProgram();
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(host.display.messageText, QStringLiteral("Program error!"));
    EXPECT_EQ(sim.unit().memory().image, kept);

    timer->startUnlockQuery();
    // A locked unit answers the query with a request for the unlock dialog, so the wait is for
    // that and not for idle. The test then takes the dialog's part by calling
    // acceptUnlockPassword.
    ASSERT_TRUE(tickUntil([this] { return host.unlockDialogs == 1; }));
    EXPECT_EQ(timer->lockState().unitLockId, timer->lockState().lockId);

    timer->lockState().acceptUnlockPassword(QStringLiteral("garage8"));
    timer->startUnlock();
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(host.display.messageText, QStringLiteral("Unlock error - wrong password"));
    EXPECT_TRUE(sim.unit().memory().locked);

    // The failed attempt left the unit locked, and a new password can be tried without another
    // query.
    timer->lockState().acceptUnlockPassword(QStringLiteral("garage7"));
    timer->startUnlock();
    ASSERT_TRUE(runToIdle());
    EXPECT_FALSE(sim.unit().memory().locked);
    EXPECT_EQ(timer->lockState().state, kLockStateUnlocked);

    // Unlocked again: the query ends quietly.
    timer->startUnlockQuery();
    ASSERT_TRUE(runToIdle());
    // Still the one dialog from the query made while locked.
    EXPECT_EQ(host.unlockDialogs, 1);
    EXPECT_EQ(timer->lockState().state, kLockStateUnlocked);
}

TEST_F(E2eTest, UnlockByTheRawCodeInHex) {
    UnitMemory memory = sim.unit().memory();
    memory.locked = true;
    // The code is put into the unit directly, without a password behind it. Sixteen hex digits
    // typed as the password must stand for these eight bytes, in either letter case: "de" is 0xDE,
    // "67" is 0x67.
    memory.passwordCode = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x23, 0x45, 0x67};
    sim.unit().setMemory(memory);
    ASSERT_TRUE(connect());
    timer->lockState().acceptUnlockPassword(QStringLiteral("deadbeef01234567"));
    timer->startUnlock();
    ASSERT_TRUE(runToIdle());
    EXPECT_FALSE(sim.unit().memory().locked);
}

TEST_F(E2eTest, ResetIsAcknowledgedAndTheUnitComesBack) {
    // The fixture's unit restarts in no time. 100 ms gives a quiet period that can be seen.
    sim.unit().settings().rebootMs = 100;
    ASSERT_TRUE(connect());
    timer->startReset();
    ASSERT_TRUE(runToIdle());
    EXPECT_FALSE(host.display.messageError) << host.display.messageText.toStdString();
    EXPECT_GE(sim.requestsReceived(kHeaderWriteStatus), 1);
    // The unit is quiet while it restarts; ticks at a steady pace until it answers again.
    const int replies = sim.repliesSent();
    // The restart runs on the unit's own clock, so each tick is made to last at least 5 ms. 100 ms
    // then take about 20 ticks, and the limit of 2000 leaves at least ten seconds.
    ASSERT_TRUE(
        tickUntil([&] { return sim.repliesSent() > replies && timer->connected(); }, 2000, 5));
}

TEST_F(E2eTest, ASilentUnitGetsFiveFramesPerBlockThenTheFailureText) {
    ASSERT_TRUE(connect());
    sim.faults().silent = true;
    // The silent simulator still counts what it receives. The count is taken here so that only
    // frames sent by the Program command are compared.
    const int before = sim.requestsReceived(kHeaderWriteStatus);
    timer->startProgram();
    ASSERT_TRUE(runToIdle(100));
    // The status frame is sent five times without an answer, then the command gives up. It never
    // gets as far as the first image block.
    EXPECT_EQ(sim.requestsReceived(kHeaderWriteStatus) - before, 5);
    EXPECT_EQ(sim.requestsReceived(kHeaderWriteBlock1), 0);
    EXPECT_EQ(host.display.messageText, QStringLiteral("Program error!"));
    EXPECT_TRUE(host.display.messageError);
}

struct VersionCase {
    int major, minor;
    const char *text;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// VersionCase. Without it a failing case would be printed as raw bytes instead of as 80.1.
void PrintTo(const VersionCase &c, std::ostream *os) {
    *os << c.major << '.' << c.minor;
}

class E2eVersionTest : public E2eTest, public ::testing::WithParamInterface<VersionCase> {
protected:
    // unit() runs before the base class is constructed, so it has to be static. GetParam() is
    // static too, and GoogleTest sets the parameter before it creates the fixture.
    E2eVersionTest() : E2eTest(unit()) {}
    static UnitSettings unit() {
        UnitSettings s = fastUnit();
        s.versionMajor = GetParam().major;
        s.versionMinor = GetParam().minor;
        return s;
    }
};

TEST_P(E2eVersionTest, AWrongVersionEndsWithTheMessageAndWritesNothing) {
    // The version must have arrived before Program is started, since it decides how the command
    // ends.
    tickUntil([this] { return host.display.versionVisible; }, 100);
    EXPECT_TRUE(host.display.versionVisible);
    const ParamImage before = sim.unit().memory().image;
    setImage(validImage(9));
    timer->startProgram();
    ASSERT_TRUE(runToIdle());
    // The program is 80.02. Unit 80.01 differs in the second number and gets the subversion text,
    // unit 81.02 differs in the first and gets the version text. Either way there is exactly one
    // box.
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], QString::fromLatin1(GetParam().text));
    EXPECT_EQ(sim.requestsReceived(kHeaderWriteBlock1), 0);
    EXPECT_EQ(sim.unit().memory().image, before);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, E2eVersionTest,
    ::testing::Values(
        VersionCase{80, 1,
                    "Unmatched subversion of PC and Ignition programs!  PC-80.02, QTR-80.01"},
        VersionCase{81, 2, "Unmatched version of PC and Ignition programs!  PC-80.02, QTR-81.02"}),
    [](const ::testing::TestParamInfo<VersionCase> &info) {
        // Test names may hold only letters, digits and underscores, so the version is written with
        // an underscore: unit80_1.
        return "unit" + std::to_string(info.param.major) + "_" + std::to_string(info.param.minor);
    });

TEST_F(E2eTest, UnpluggedUnitShowsNoConnectionAndReconnectsByItself) {
    ASSERT_TRUE(connect());
    EXPECT_FALSE(host.display.noConnectionVisible);
    sim.stop();
    tick();
    // A single tick without an answer is not yet a lost connection. The sign must come within the
    // next 18 ticks.
    EXPECT_FALSE(host.display.noConnectionVisible);
    ASSERT_TRUE(tickUntil([this] { return host.display.noConnectionVisible; }, 18));
    EXPECT_FALSE(timer->connected());
    EXPECT_EQ(timer->lockState().state, kLockStateUndetermined);

    QString error;
    // The simulator returns under the same link path, so the program needs no new setting to find
    // it. The wait below allows three re-openings and 18 ticks more, 108 in all.
    ASSERT_TRUE(sim.start(linkPath, &error)) << error.toStdString();
    // The port is re-opened every 30 silent ticks; the next monitor reply reconnects.
    ASSERT_TRUE(tickUntil([this] { return timer->connected(); }, 3 * 30 + 18));
    EXPECT_FALSE(host.display.noConnectionVisible);
}

TEST_F(E2eTest, LiveValuesFollowTheEngineAndTheSavingShows) {
    // Ten minutes, so the saving cannot end by itself while the test looks at it. Setting saveMs
    // to 0 further down ends it.
    sim.unit().settings().saveMs = 600000;
    ASSERT_TRUE(connect());
    ASSERT_TRUE(tickUntil([this] { return timer->liveValues().rpm > 0; }, 100));
    EXPECT_EQ(timer->liveValues().lockStateValue, 0);

    setImage(validImage(13));
    timer->startProgram();
    ASSERT_TRUE(runToIdle());
    // The unit saves after the write; when it is done the programmed-OK text returns.
    ASSERT_TRUE(tickUntil([this] { return host.display.messageText == "Saving:"; }, 60));
    EXPECT_EQ(host.display.gaugeMaximum, 100);
    sim.unit().settings().saveMs = 0;
    ASSERT_TRUE(tickUntil([this] { return host.display.messageText == kProgramOk; }, 60));
}

// The program itself, as a technician starts it: memory kept in a file between runs.
TEST(E2eProcess, TheSimulatorProgramKeepsItsMemoryFileAndLink) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyZTQ-") + QDir(dir.path()).dirName());
    const QString memoryPath = dir.filePath(QStringLiteral("unit.mem"));
    QProcess sim;
    sim.start(QStringLiteral(KV_SIM_EXE),
              {QStringLiteral("--link"), link, QStringLiteral("--memory"), memoryPath,
               QStringLiteral("--save-ms"), QStringLiteral("0")});
    ASSERT_TRUE(sim.waitForStarted(10000));
    QDeadlineTimer deadline(10000);
    // The first line the simulator prints is its link path. Waiting for it makes sure the link is
    // there before the port is opened.
    while (!sim.canReadLine() && !deadline.hasExpired())
        sim.waitForReadyRead(100);
    ASSERT_EQ(QString::fromLocal8Bit(sim.readLine()).trimmed(), link);

    E2eHost host;
    ParamDocument doc;
    // The timer holds pointers to host and doc, so it is declared after them and destroyed before
    // them.
    CommandTimer timer(&host, &doc, nullptr, nullptr, [] { return createSerialPort(); });
    timer.comMap().setSystemDevices({});
    timer.comMap().setOverrides({{1, link}});
    timer.port().restore(0, 0);
    timer.openPort();
    // The simulator runs on its own; each tick gives it a moment, as the real timer does.
    auto tickUntil = [&](const std::function<bool()> &done) {
        // At 10 ms a tick, 1000 ticks give the other process at least ten seconds.
        for (int i = 0; i < 1000 && !done(); ++i) {
            timer.tick();
            QThread::msleep(10);
        }
        return done();
    };
    ASSERT_TRUE(tickUntil([&] { return timer.connected(); }));
    ParamImage image{};
    for (int i = 0; i < kImageSize; ++i)
        image[i] = static_cast<std::uint8_t>(i);
    // Counting bytes need not form a valid image. Validating corrects them before the document
    // takes them, so the same image can be compared with the stored one.
    validateImage(image);
    doc.replace(EditOrigin::Log, image);
    timer.startProgram();
    ASSERT_TRUE(tickUntil([&] { return timer.runningCommand() == RunningCommand::Idle; }));
    EXPECT_EQ(host.display.messageText, kProgramOk);
    timer.closePort();

    // On Unix terminate() sends SIGTERM. The simulator must catch it and leave in an orderly way,
    // or the exit would not be normal and the link would remain.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(10000));
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(QFile::exists(link));
    UnitMemory stored;
    bool exists = false;
    QString error;
    ASSERT_TRUE(loadUnitMemory(memoryPath, stored, &exists, &error)) << error.toStdString();
    EXPECT_TRUE(exists);
    EXPECT_EQ(stored.image, image);
    // The directory was new, so the count comes from this run alone. One Program command counts
    // once, though it writes two blocks.
    EXPECT_EQ(stored.programmings, 1);
}

TEST(E2eProcess, HelpDocumentsEveryOption) {
    QProcess sim;
    sim.start(QStringLiteral(KV_SIM_EXE), {QStringLiteral("--help")});
    ASSERT_TRUE(sim.waitForFinished(10000));
    EXPECT_EQ(sim.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(sim.readAllStandardOutput());
    for (const char *option :
         {"--link",          "--memory",       "--unit-version", "--no-read",   "--locked",
          "--locked-code",   "--name",         "--save-ms",      "--reboot-ms", "--engine-off",
          "--rpm",           "--throttle",     "--supply-mv",    "--iap",       "--ground-input1",
          "--ground-input2", "--pickup-error", "--calibration",  "--drop",      "--delay",
          "--delay-ms",      "--corrupt",      "--noise",        "--silent",    "--seed",
          "--verbose"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;

    // A value the option does not accept must end the program with code 2 and an error that names
    // the option.
    QProcess bad;
    bad.start(QStringLiteral(KV_SIM_EXE), {QStringLiteral("--drop"), QStringLiteral("200")});
    ASSERT_TRUE(bad.waitForFinished(10000));
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(bad.readAllStandardError().contains("--drop"));
}

} // namespace
