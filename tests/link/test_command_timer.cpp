/*
 * Drives a CommandTimer by hand, one tick() at a time, against a FakeUnit that sits behind a
 * FakePort, so every timing in these tests is a count of ticks and no real time passes. The
 * fixture starts a command, ticks until it ends, and then checks the frames the port recorded, the
 * unit's memory and status, the document, and what the timer reported to the recording host.
 * Replies come either from the fake unit or as hand-made frames put into the port's incoming
 * bytes. Request headers are checked as sequences, which shows how far a command got before it
 * ended. Switches on the unit and the port make it silent, damaged, refusing or impossible to
 * open, and they stay set until a test changes them back.
 */
#include "fake_unit.h"
#include "i18n/language.h"
#include "i18n/text_slots.h"
#include "link/command_timer.h"
#include "params/image_rules.h"
#include "params/param_document.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <numeric>

namespace {

// The vectors and counters add up over a whole test, so a test that loops over cases clears what
// it counts. The display, monitor and identification members hold just the latest state, which is
// why tests read them after the tick they are interested in.
struct RecordingHost : CommandHost {
    std::vector<QString> boxes;
    std::vector<QString> portErrors;
    std::vector<QString> comLabels;
    int unlockDialogs = 0;
    int lent = 0;
    int takenBack = 0;
    LinkDisplay display;
    MonitorUpdate monitor;
    IdentificationTexts identification;

    void messageBox(const QString &text) override { boxes.push_back(text); }
    void portOpenFailed(const QString &text) override { portErrors.push_back(text); }
    void portLabelChanged(const QString &caption) override { comLabels.push_back(caption); }
    void openUnlockDialog() override { ++unlockDialogs; }
    void displayChanged(const LinkDisplay &d) override { display = d; }
    void monitorChanged(const MonitorUpdate &update) override { monitor = update; }
    void identificationChanged(const IdentificationTexts &t) override { identification = t; }
    void portLent() override { ++lent; }
    void portTakenBack() override { ++takenBack; }
    void commandFinished(RunningCommand started, CommandOutcome outcome) override {
        finished.emplace_back(started, outcome);
    }
    // The image is kept for an Ok outcome and dropped otherwise, so an empty unitImages means that
    // no compare read ended well, whatever image came with a failure.
    void compareReadFinished(CommandOutcome outcome, const ParamImage &unit) override {
        compareOutcomes.push_back(outcome);
        if (outcome == CommandOutcome::Ok)
            unitImages.push_back(unit);
    }

    std::vector<std::pair<RunningCommand, CommandOutcome>> finished;
    std::vector<CommandOutcome> compareOutcomes;
    std::vector<ParamImage> unitImages;
};

class CommandTimerTest : public ::testing::Test {
protected:
    // Byte i of the start image is 7 + i, so neighbouring bytes differ and a shifted or swapped
    // block shows up in a comparison with the unit's memory.
    void SetUp() override {
        ParamImage start;
        std::iota(start.begin(), start.end(), 7);
        // Done before the two connections below, so the start image leaves no entry in
        // loggedBlocks or origins and tests can compare those lists from empty.
        doc.replace(EditOrigin::Log, start);
        // The document logs every block Read stores and announces every change.
        QObject::connect(&doc, &ParamDocument::stepTaken,
                         [this](const ParamImage &, const ChangeSource &source) {
                             // Steps of other actions, and steps without a code, are left out; the
                             // codes kept are the block numbers, 1 and 2 for a full Read.
                             if (source.action == QStringLiteral("Read_from_unit") && source.code)
                                 loggedBlocks.push_back(*source.code);
                         });
        QObject::connect(&doc, &ParamDocument::changed,
                         [this](const DocumentChange &c) { origins.push_back(c.origin); });
        build(nullptr, nullptr);
    }
    const ParamImage &image() const { return doc.image(); }

    // Makes a fresh timer on the same host, document and unit and opens its port. Whatever the
    // host recorded and the unit holds survives this, so a test that rebuilds in a loop has to
    // reset them itself.
    void build(const TextSlots *textSlots, CommandTimer::Lookup lookup) {
        // The old timer goes before the new one is made; otherwise two timers would share the host
        // and document for a moment. From here until the factory runs again, port must not be
        // used.
        timer.reset();
        timer = std::make_unique<CommandTimer>(&host, &doc, textSlots, std::move(lookup),
                                               [this]() -> std::unique_ptr<SerialPort> {
                                                   auto p = std::make_unique<FakePort>(unit);
                                                   // The failure switches are copied when the port is
                                                   // made. A test therefore sets openFails and
                                                   // openFailKind before build() or speak(); to make an
                                                   // existing port fail it sets port->openFails
                                                   // instead.
                                                   p->openFails = openFails;
                                                   p->failKind = openFailKind;
                                                   port = p.get();
                                                   return p;
                                               });
        // An empty device list, set before the port is opened, keeps the port map independent of
        // the serial devices of the machine running the tests.
        timer->comMap().setSystemDevices({});
        timer->openPort();
    }
    // A timer speaking `language` through the window's text slots and the table lookup.
    void speak(int language) {
        // The slots are a member because the timer is given a pointer to them, and they are filled
        // before it is built. The lookup captures the language by value since it outlives this
        // call.
        languageSlots.refill(language);
        build(&languageSlots, [language](const char *english) {
            return lookupText(kTableDialogs, QString::fromLatin1(english), language);
        });
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            timer->tick();
    }
    // Ticks until no command runs; returns false if that takes unreasonably long.
    bool runToIdle(int limit = 200) {
        // Ticks before it checks, so a command just started gets at least one tick. The default of
        // 200 is far above the 24 ticks a Program needs to give up on a silent unit.
        for (int i = 0; i < limit; ++i) {
            timer->tick();
            if (timer->runningCommand() == RunningCommand::Idle)
                return true;
        }
        return false;
    }
    // The headers of all command frames sent so far, resends included. Monitor requests are left
    // out because the timer sends them between commands and they would break up the expected
    // sequences.
    std::vector<std::uint8_t> commandHeaders() const {
        std::vector<std::uint8_t> out;
        for (const QByteArray &w : port->written)
            if (static_cast<std::uint8_t>(w[0]) != kMonitorRequestHeader)
                out.push_back(static_cast<std::uint8_t>(w[0]));
        return out;
    }
    // The blocks in the order they were asked for; a frame that went out twice because the
    // resend period fell on the tick of an advance counts once.
    std::vector<std::uint8_t> requestSequence() const {
        std::vector<std::uint8_t> out = commandHeaders();
        // std::unique removes just adjacent repeats, so a block asked for again later stays: 40 41
        // 41 42 41 42 becomes 40 41 42 41 42, with the read-back of a Read still visible.
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    // The header the timer asks with now: that of the next command frame to leave (a resend
    // while nothing is answered); -1 when none leaves.
    int nextCommandHeader() {
        const std::size_t sent = commandHeaders().size();
        // This moves the timer on, up to and including the tick that sends a command frame. A full
        // resend period without one gives -1 instead of an endless loop.
        for (int i = 0; i < kResendTicks && commandHeaders().size() == sent; ++i)
            timer->tick();
        const std::vector<std::uint8_t> headers = commandHeaders();
        return headers.size() > sent ? headers.back() : -1;
    }
    // Takes the frame by value and seals the copy, so the caller can fill in header and data,
    // leave the sealing to this method and inject the same frame twice. The timer sees the bytes
    // at its next tick.
    void inject(Frame f) {
        sealFrame(f);
        port->incoming += FakeUnit::bytes(f);
    }

    // Shared by the ports of successive timers: memory, status and switches persist over a
    // rebuild.
    std::shared_ptr<FakeUnit> unit = std::make_shared<FakeUnit>();
    bool openFails = false;
    SerialOpenError openFailKind = SerialOpenError::Other;
    // Not owned: it points to the port that was handed to the timer, so it is valid only as long
    // as that timer lives.
    FakePort *port = nullptr;
    TextSlots languageSlots;
    RecordingHost host;
    ParamDocument doc;
    std::vector<int> loggedBlocks;
    std::vector<EditOrigin> origins;
    // Declared last so that it is destroyed first, while the host, the document and the text slots
    // it points to still exist.
    std::unique_ptr<CommandTimer> timer;
};

// The first frame leaves at tick 4 and is repeated every 4 ticks. After the fifth, at tick 20, one
// more period passes, and at tick 24 the command gives up instead of sending a sixth.
TEST_F(CommandTimerTest, SilentUnitGetsFiveProgramFramesThenTheErrorForElevenSeconds) {
    unit->silent = true;
    timer->startProgram();
    EXPECT_EQ(host.display.messageText, "Program device:");
    EXPECT_TRUE(host.display.gaugeVisible);

    std::vector<int> sentAt;
    int failedAt = 0;
    for (int t = 1; t <= 30 && !failedAt; ++t) {
        const std::size_t before = port->written.size();
        timer->tick();
        // Counts frames of any kind, so the expected list also shows that no monitor request slips
        // in while a command is waiting for its reply.
        if (port->written.size() > before)
            sentAt.push_back(t);
        if (timer->runningCommand() == RunningCommand::Idle)
            failedAt = t;
    }
    EXPECT_EQ(sentAt, (std::vector<int>{4, 8, 12, 16, 20}));
    EXPECT_EQ(failedAt, 24);
    // Round brackets on purpose: five elements of value 0x00. With braces this would be a list of
    // the two values 5 and 0.
    EXPECT_EQ(commandHeaders(), std::vector<std::uint8_t>(5, 0x00));
    EXPECT_EQ(host.display.messageText, "Program error!");
    EXPECT_TRUE(host.display.messageError);
    EXPECT_TRUE(host.display.messageVisible);
    // Both sides of the limit are checked: the error still stands 199 ticks after the failure and
    // is gone at the 200th.
    ticks(199);
    EXPECT_TRUE(host.display.messageVisible);
    ticks(1);
    EXPECT_FALSE(host.display.messageVisible);
}

// The cases run one after the other on the same timer, so this also shows that a failed command
// leaves the timer able to start the next one.
TEST_F(CommandTimerTest, FailureTextsOfEveryCommand) {
    unit->silent = true;
    const std::vector<std::pair<void (CommandTimer::*)(), const char *>> cases = {
        {&CommandTimer::startVerify, "Verify error!"},
        {&CommandTimer::startRead, "Read error!"},
        {&CommandTimer::startLock, "Lock error"},
        {&CommandTimer::startUnlock, "Unlock error"},
        {&CommandTimer::startUnlockQuery, "Unlock error"},
        {&CommandTimer::startReset, "Reset error"},
    };
    for (const auto &[start, text] : cases) {
        ((*timer).*start)();
        ASSERT_TRUE(runToIdle());
        EXPECT_EQ(host.display.messageText, text);
        EXPECT_TRUE(host.display.messageError);
    }
}

TEST_F(CommandTimerTest, LateReplyIsDroppedAndKeepsTheUnitSilent) {
    unit->silent = true;
    timer->startProgram();
    ASSERT_TRUE(runToIdle());
    Frame late{};
    // A reply carries its request's header with the top bit set, so 0x80 answers the Program's
    // first request 0x00. With matching version bytes and a proper seal, the frame itself gives no
    // reason to drop it; it merely comes after the command has ended.
    late[0] = 0x80;
    late[1 + kStatusVersionMajorPos] = kProgramVersionMajor;
    late[1 + kStatusVersionMinorPos] = kProgramVersionMinor;
    inject(late);
    timer->tick();
    EXPECT_TRUE(port->incoming.isEmpty());
    EXPECT_FALSE(timer->connected());
    EXPECT_TRUE(host.display.noConnectionVisible);
    EXPECT_EQ(timer->runningCommand(), RunningCommand::Idle);
}

TEST_F(CommandTimerTest, ProgramWritesBothBlocksVerifiesAndShowsProgrammedOk) {
    timer->startProgram();
    ASSERT_TRUE(runToIdle());
    // 0x00 asks for the status, 0x01 and 0x02 write the two blocks of 100 bytes, and 0x41 and 0x42
    // read them back for the Verify that ends a Program.
    EXPECT_EQ(requestSequence(), (std::vector<std::uint8_t>{0x00, 0x01, 0x02, 0x41, 0x42}));
    EXPECT_EQ(unit->memory, image());
    // Verify's ": OK" is replaced by the programmed-OK text in the same tick.
    EXPECT_EQ(host.display.messageText, "Program device:: OK");
    ticks(150);
    EXPECT_EQ(host.display.messageText, "Program device:: OK");
    EXPECT_TRUE(host.display.messageVisible);
    EXPECT_EQ(host.display.gaugeValue, host.display.gaugeMaximum);
    EXPECT_FALSE(host.display.messageError);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(CommandTimerTest, ProgramResendsABlockWhoseEchoDiffers) {
    unit->echoWrong = true;
    timer->startProgram();
    ASSERT_TRUE(runToIdle());
    // The retry limit counts per request: after one answered 0x00, block 1 goes out five times.
    // Block 2 is not sent, because the timer moves on only after a correct echo.
    EXPECT_EQ(commandHeaders(), (std::vector<std::uint8_t>{0x00, 0x01, 0x01, 0x01, 0x01, 0x01}));
    EXPECT_EQ(host.display.messageText, "Program error!");
}

TEST_F(CommandTimerTest, VersionMismatchEndsWithTheMessageAndWritesNothing) {
    struct Case {
        int major, minor;
        const char *text;
    };
    // The PC side is 80.02. An equal major number with another minor gives the subversion text; a
    // different major gives the version text whether the minor matches (81.02) or not (79.01).
    const Case cases[] = {
        {80, 1, "Unmatched subversion of PC and Ignition programs!  PC-80.02, QTR-80.01"},
        {81, 2, "Unmatched version of PC and Ignition programs!  PC-80.02, QTR-81.02"},
        {79, 1, "Unmatched version of PC and Ignition programs!  PC-80.02, QTR-79.01"},
    };
    for (const Case &c : cases) {
        unit->status[kStatusVersionMajorPos] = static_cast<std::uint8_t>(c.major);
        unit->status[kStatusVersionMinorPos] = static_cast<std::uint8_t>(c.minor);
        // Port and host live through all cases, so their records are emptied to count this case
        // alone.
        port->written.clear();
        host.boxes.clear();
        timer->startProgram();
        ASSERT_TRUE(runToIdle());
        EXPECT_EQ(commandHeaders(), std::vector<std::uint8_t>{0x00});
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0], c.text);
        // The mismatch is told in a message box, and the progress text of the command is taken
        // down rather than turned into an error.
        EXPECT_FALSE(host.display.messageVisible);
    }
    // Checked once after all the cases: the memory is still all zero, so none of them wrote a
    // block.
    EXPECT_EQ(unit->memory, ParamImage{});
}

TEST_F(CommandTimerTest, VerifyIgnoresOnlyImageByte13) {
    struct Case {
        int differingByte;
        const char *text;
    };
    // Byte 113 is byte 13 of the second block (100 + 13). Its failure shows that the exception
    // goes by the offset in the image and not by the position within a block.
    for (const Case c : {Case{13, "Verify:: OK"}, Case{12, "Verify error!"},
                         Case{14, "Verify error!"}, Case{113, "Verify error!"}}) {
        // Starts each case from an equal memory, so the byte flipped below is the single
        // difference.
        unit->memory = image();
        unit->memory[c.differingByte] ^= 0x01;
        timer->startVerify();
        ASSERT_TRUE(runToIdle());
        EXPECT_EQ(host.display.messageText, c.text) << c.differingByte;
    }
}

TEST_F(CommandTimerTest, ReadFillsTheImageLogsEachBlockAndVerifies) {
    // Byte i becomes 100 + i in 8 bits, so it wraps to 0 at offset 156. Validation comes after the
    // fill because the Read is expected to store these bytes unchanged.
    std::iota(unit->memory.begin(), unit->memory.end(), 100);
    validateImage(unit->memory); // a unit holds what a program validated
    // The identification name is three letters followed by a number in decimal, so 'S', 'I', 'L'
    // and 13 are shown as SIL13.
    unit->status[0] = 'S';
    unit->status[1] = 'I';
    unit->status[2] = 'L';
    unit->status[3] = 13;
    timer->startRead();
    EXPECT_EQ(host.display.messageText, "Read:");
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(image(), unit->memory);
    // After the status request 0x40 both blocks are read, then asked for a second time: a Read
    // ends with a Verify of what it has just stored.
    EXPECT_EQ(requestSequence(), (std::vector<std::uint8_t>{0x40, 0x41, 0x42, 0x41, 0x42}));
    EXPECT_EQ(loggedBlocks, (std::vector<int>{1, 2}));
    EXPECT_EQ(origins, (std::vector<EditOrigin>{EditOrigin::ReadBlock, EditOrigin::ReadBlock}))
        << "a valid image needs no validation change";
    EXPECT_EQ(host.identification.name, "SIL13");
    EXPECT_EQ(host.display.messageText, "Verify:: OK");
    timer->tick();
    EXPECT_EQ(host.display.messageText, "Verify:: OK"); // no programmed-OK after a Read
}

TEST_F(CommandTimerTest, ReadingForbiddenLeavesTheImageUntouched) {
    // Validated before the copy is taken, so a correction of the start image cannot be mistaken
    // for something the refused Read stored.
    doc.validate();
    const ParamImage before = image();
    unit->memory.fill(0x33);
    unit->status[kStatusReadPermissionPos] = 0;
    timer->startRead();
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(image(), before);
    // The permission stands in the status reply, so the command ends after 0x40 and no block is
    // asked for.
    EXPECT_EQ(commandHeaders(), std::vector<std::uint8_t>{0x40});
    EXPECT_EQ(host.display.messageText, "No reading!");
    EXPECT_TRUE(host.display.messageError);
}

TEST_F(CommandTimerTest, CompareReadFillsItsOwnImageAndLeavesTheDocumentAlone) {
    const ParamImage before = image();
    // Byte i is 30 + i here against 7 + i in the document, so a block that reached the document by
    // mistake would show. The bytes are not validated as in the Read test: the host must get
    // exactly what the unit holds.
    std::iota(unit->memory.begin(), unit->memory.end(), 30);
    timer->startCompareRead();
    EXPECT_EQ(host.display.messageText, "Read:");
    EXPECT_EQ(timer->runningCommand(), RunningCommand::Read);
    ASSERT_TRUE(runToIdle());
    // The same read with its read-back, but nothing reaches the document.
    EXPECT_EQ(requestSequence(), (std::vector<std::uint8_t>{0x40, 0x41, 0x42, 0x41, 0x42}));
    EXPECT_EQ(image(), before);
    EXPECT_TRUE(origins.empty());
    EXPECT_TRUE(loggedBlocks.empty());
    ASSERT_EQ(host.unitImages.size(), 1u);
    EXPECT_EQ(host.unitImages[0], unit->memory);
    EXPECT_EQ(host.display.messageText, "Read:: OK");
    EXPECT_EQ(host.compareOutcomes, std::vector<CommandOutcome>{CommandOutcome::Ok});
    EXPECT_TRUE(host.finished.empty()) << "a compare read is no Read of the document";
}

TEST_F(CommandTimerTest, FailedOrRefusedCompareReadReportsNoImage) {
    struct Case {
        const char *what;
        bool silent;
        bool forbidden;
        CommandOutcome outcome;
    };
    for (const Case &c : {Case{"silent", true, false, CommandOutcome::Failed},
                          Case{"forbidden", false, true, CommandOutcome::ReadingForbidden}}) {
        host.compareOutcomes.clear();
        // Both conditions are set in each round, because the unit keeps them from the round
        // before.
        unit->silent = c.silent;
        unit->status[kStatusReadPermissionPos] = c.forbidden ? 0 : kStatusReadPermitted;
        const ParamImage before = image();
        timer->startCompareRead();
        ASSERT_TRUE(runToIdle()) << c.what;
        EXPECT_TRUE(host.unitImages.empty()) << c.what;
        EXPECT_EQ(image(), before) << c.what;
        EXPECT_EQ(host.compareOutcomes, std::vector<CommandOutcome>{c.outcome}) << c.what;
        EXPECT_TRUE(host.finished.empty()) << c.what;
    }
}

// A Program includes a Verify of its own, yet it is reported once and as Program. The bit flipped
// afterwards makes the separate Verify fail, and the Read then takes the changed memory over.
TEST_F(CommandTimerTest, CommandsReportHowTheyEndedUnderTheirStartingName) {
    using F = std::pair<RunningCommand, CommandOutcome>;
    doc.validate();
    timer->startProgram();
    ASSERT_TRUE(runToIdle());
    unit->memory[AdrbLimiter] ^= 1;
    timer->startVerify();
    ASSERT_TRUE(runToIdle());
    timer->startRead();
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(host.finished, (std::vector<F>{{RunningCommand::Program, CommandOutcome::Ok},
                                             {RunningCommand::Verify, CommandOutcome::Failed},
                                             {RunningCommand::Read, CommandOutcome::Ok}}));
}

TEST_F(CommandTimerTest, ACommandStartedOverARunningOneEndsItAsFailed) {
    using F = std::pair<RunningCommand, CommandOutcome>;
    timer->startCompareRead();
    ticks(6);
    timer->startProgram();
    // No tick has passed since startProgram(): the replaced command is reported from within the
    // start of the new one.
    EXPECT_EQ(host.compareOutcomes, std::vector<CommandOutcome>{CommandOutcome::Failed});
    ticks(6);
    // The Program writes the document's set, not the image the compare read had begun.
    EXPECT_TRUE(std::equal(image().begin(), image().begin() + 100, unit->memory.begin()));
    timer->startRead();
    EXPECT_EQ(host.finished, (std::vector<F>{{RunningCommand::Program, CommandOutcome::Failed}}));
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(host.finished.back(), F(RunningCommand::Read, CommandOutcome::Ok));
}

TEST_F(CommandTimerTest, ReplyMustMatchTheLastRequestHeader) {
    unit->silent = true;
    Frame reply{};
    reply[0] = 0xC1;
    // Data equal to the document's first block, so when the header fits, Verify finds no
    // difference and can move on.
    std::copy_n(image().begin(), 100, reply.begin() + 1);

    timer->startRead(); // header 0x40: a 0xC1 reply is not for it
    inject(reply);
    ticks(1);
    EXPECT_FALSE(timer->connected());
    EXPECT_EQ(nextCommandHeader(), 0x40);

    timer->startVerify(); // header 0x41: accepted, Verify moves on to block 2
    inject(reply);
    ticks(1);
    EXPECT_TRUE(timer->connected());
    EXPECT_EQ(nextCommandHeader(), 0x42);
}

TEST_F(CommandTimerTest, DamagedReplyIsDroppedAndTheFrameResent) {
    unit->corruptReplies = true;
    timer->startProgram();
    // The switch is cleared before the tick that would read the reply, so exactly one reply is
    // damaged. That costs one resend, hence two frames with header 0x00 below.
    ticks(4); // first frame, damaged reply queued
    unit->corruptReplies = false;
    ASSERT_TRUE(runToIdle());
    const auto headers = commandHeaders();
    EXPECT_EQ(std::count(headers.begin(), headers.end(), 0x00), 2);
    EXPECT_EQ(requestSequence(), (std::vector<std::uint8_t>{0x00, 0x01, 0x02, 0x41, 0x42}));
    EXPECT_EQ(unit->memory, image());
}

TEST_F(CommandTimerTest, FewerThanAFrameStaysQueued) {
    unit->silent = true;
    timer->startVerify();
    Frame reply{};
    reply[0] = 0xC1;
    std::copy_n(image().begin(), 100, reply.begin() + 1);
    // Sealed here because the bytes go into the port directly, in two parts, without inject().
    sealFrame(reply);
    const QByteArray bytes = FakeUnit::bytes(reply);
    // 60 bytes are less than a frame, so they must stay queued until the rest arrives.
    port->incoming = bytes.left(60);
    ticks(1);
    EXPECT_EQ(port->incoming.size(), 60);
    port->incoming += bytes.mid(60) + QByteArray(500, '\x55'); // trailing noise is dropped
    ticks(1);
    EXPECT_TRUE(port->incoming.isEmpty());
    EXPECT_EQ(nextCommandHeader(), 0x42);
}

TEST_F(CommandTimerTest, IdleMonitorRequestsCarryTestBitsOnce) {
    timer->pressTestButton(0, 1);
    timer->pressTestButton(0, 1);
    timer->pressTestButton(2, 0);
    timer->pressTestButton(2, 1);
    ticks(6);
    ASSERT_EQ(port->written.size(), 1u);
    const QByteArray first = port->written[0];
    EXPECT_EQ(static_cast<std::uint8_t>(first[0]), 0x30);
    // The first argument picks data byte 20 + n and the second the bit in it. Button (0, 1) gives
    // 0x02, and pressing it twice sets the same bit instead of clearing it; (2, 0) and (2, 1)
    // together give 0x01 + 0x02 = 0x03.
    EXPECT_EQ(first[1 + 20], 0x02);
    EXPECT_EQ(first[1 + 21], 0x00);
    EXPECT_EQ(first[1 + 22], 0x03);
    ticks(6);
    ASSERT_EQ(port->written.size(), 2u);
    EXPECT_EQ(static_cast<std::uint8_t>(port->written[1][101]), 0x9D);
}

TEST_F(CommandTimerTest, ConnectionFollowsMonitorRepliesAndSilence) {
    EXPECT_TRUE(timer->display().noConnectionVisible);
    unit->monitorReply[98] = 0; // unlocked
    ticks(7);                   // request at tick 6, reply read at tick 7
    EXPECT_TRUE(timer->connected());
    EXPECT_FALSE(host.display.noConnectionVisible);
    // The first reply came while "No Connection" still showed: the lock state waits.
    EXPECT_EQ(timer->lockState().state, kLockStateUndetermined);
    // Requests leave every 6 ticks, so the second reply is read at tick 13. "No Connection" is
    // gone by then and the lock state is taken over.
    ticks(6);
    EXPECT_EQ(timer->lockState().state, kLockStateUnlocked);

    // Set right after the tick that read the last reply, so the loop counts the silence from that
    // reply on. The bound of 100 ends the loop if the connection is never reported as lost.
    unit->silent = true;
    int ticksToLoss = 0;
    while (!host.display.noConnectionVisible && ticksToLoss < 100) {
        timer->tick();
        ++ticksToLoss;
    }
    EXPECT_EQ(ticksToLoss, kSilenceTicks);
    EXPECT_FALSE(timer->connected());
    EXPECT_FALSE(host.display.versionVisible);
    EXPECT_EQ(timer->lockState().state, kLockStateUndetermined);
}

TEST_F(CommandTimerTest, MonitorVersionMismatchShowsTheVersionLabel) {
    // Byte 100 holds the major and byte 99 the minor version of the unit, here 80.01 against 80.02
    // on the PC.
    unit->monitorReply[100] = 80;
    unit->monitorReply[99] = 1;
    ticks(7);
    EXPECT_TRUE(host.display.versionVisible);
    EXPECT_EQ(host.display.versionText,
              "Unmatched subversion of PC and Ignition programs!  PC-80.02, QTR-80.01");
    EXPECT_EQ(timer->lockState().state, kLockStateUndetermined);
}

TEST_F(CommandTimerTest, SavingCountdownDrivesTheGauge) {
    unit->monitorReply[28] = 100;
    ticks(7);
    EXPECT_EQ(host.display.messageText, "Saving:");
    EXPECT_EQ(host.display.gaugeMaximum, 100);
    EXPECT_EQ(host.display.gaugeValue, 75);
    EXPECT_TRUE(host.display.gaugeVisible);

    unit->silent = true; // unplugged while saving: the progress stops with the connection
    // Long enough for both periods in a row: the silence until the connection counts as lost, then
    // the time a message may still stand, and one tick more.
    ticks(kSilenceTicks + kMessageTicks + 1);
    EXPECT_FALSE(host.display.messageVisible);
    EXPECT_EQ(timer->liveValues().savingCountdown, 0);
}

TEST_F(CommandTimerTest, SilentPortIsReopenedEvery30Ticks) {
    unit->silent = true;
    // The port was already opened in build(), so the test counts from here.
    const std::size_t opens = port->openedPaths.size();
    ticks(29);
    EXPECT_EQ(port->openedPaths.size(), opens);
    ticks(1);
    EXPECT_EQ(port->openedPaths.size(), opens + 1);
    EXPECT_EQ(port->openedPaths.back(), "/dev/ttyS0"); // a fixed port stays put
    ticks(30);
    EXPECT_EQ(port->openedPaths.size(), opens + 2);
}

TEST_F(CommandTimerTest, ComAutoWalksAllPortsAndWraps) {
    // Set on the existing port: every open fails from now on, which makes the automatic search
    // move to the next port at each tick.
    port->openFails = true;
    host.comLabels.clear();
    timer->selectPort(kComAutoIndex);
    EXPECT_TRUE(host.portErrors.empty());
    for (int i = 0; i < 32; ++i)
        timer->tick();
    ASSERT_GE(host.comLabels.size(), 33u);
    EXPECT_EQ(host.comLabels[0], "COM= COM1");
    EXPECT_EQ(host.comLabels[1], "COM= COM2");
    EXPECT_EQ(host.comLabels[30], "COM= COM31");
    // The selection itself announces COM1 and each tick one more, so entry 30 is COM31. The next
    // entry is COM1 again: the walk covers 31 ports.
    EXPECT_EQ(host.comLabels[31], "COM= COM1");
    EXPECT_TRUE(host.portErrors.empty());
}

TEST_F(CommandTimerTest, FailedUserOpenOfAFixedPortSaysWhy) {
    port->openFails = true;
    timer->selectPort(2);
    ASSERT_EQ(host.portErrors.size(), 1u);
    EXPECT_EQ(host.portErrors[0], "No such device");
    // Two re-open periods of 30 ticks, so failing automatic attempts do take place in this time.
    ticks(60); // the automatic re-opens stay quiet
    EXPECT_EQ(host.portErrors.size(), 1u);
}

TEST_F(CommandTimerTest, FailedOpenReasonSpeaksTheLanguageAndNamesTheDevice) {
    openFails = true;
    const struct {
        SerialOpenError kind;
        QString TextSlots::*slot; // nullptr: the port's own text stands
    } cases[] = {
        {SerialOpenError::Permission, &TextSlots::portPermission},
        {SerialOpenError::Missing, &TextSlots::portMissing},
        {SerialOpenError::Busy, &TextSlots::portBusy},
        {SerialOpenError::Other, nullptr},
    };
    for (const auto &c : cases) {
        // Has to come before speak(), where the new port copies it.
        openFailKind = c.kind;
        speak(LangGerman);
        // Drops what the opening inside build() may have reported, so one entry is left for the
        // selection below.
        host.portErrors.clear();
        // The override uses the COM number and selectPort() an index from 0, so COM3 here is index
        // 2 in the next line.
        timer->comMap().setOverrides({{3, "/nonexistent/ttyZ9"}});
        timer->selectPort(2);
        ASSERT_EQ(host.portErrors.size(), 1u);
        const QString expected =
            c.slot ? languageSlots.*c.slot + " (/nonexistent/ttyZ9)" : QString("No such device");
        EXPECT_EQ(host.portErrors[0], expected) << int(c.kind);
    }
}

TEST_F(CommandTimerTest, LockTextsComeFromTheDialogTableInEveryLanguage) {
    // Failures after the retry limit, a refused lock and a wrong unlock password.
    for (int language = 0; language < kLanguageCount; ++language) {
        speak(language);
        const auto expect = [&](const char *english) {
            const QString want = lookupText(kTableDialogs, QString::fromLatin1(english), language);
            // The expected text comes from the same lookup the timer was given, so a bad result
            // would match itself; this check rejects it separately.
            EXPECT_FALSE(want.contains("?STR")) << english;
            EXPECT_EQ(host.display.messageText, want) << english << " " << language;
            EXPECT_TRUE(host.display.messageError);
        };
        unit->silent = true;
        const std::vector<std::pair<void (CommandTimer::*)(), const char *>> silent = {
            {&CommandTimer::startLock, "Lock error"},
            {&CommandTimer::startUnlock, "Unlock error"},
            {&CommandTimer::startUnlockQuery, "Unlock error"},
            {&CommandTimer::startReset, "Reset error"},
        };
        for (const auto &[start, english] : silent) {
            ((*timer).*start)();
            ASSERT_TRUE(runToIdle());
            expect(english);
        }
        unit->silent = false;
        unit->refuseLock = true;
        timer->lockState().acceptLockPassword("secret");
        timer->startLock();
        ASSERT_TRUE(runToIdle());
        expect("Lock error");

        // The lock was just refused, so the unit is put into the locked state by hand, with the
        // code of a password other than the one tried next.
        unit->status[kStatusLockFlagPos] = 1;
        unit->storedCode = passwordCode("secret");
        timer->lockState().acceptUnlockPassword("wrong one");
        timer->startUnlock();
        ASSERT_TRUE(runToIdle());
        expect("Unlock error - wrong password");
        // The unit outlives the timer that speak() replaces, so it is put back for the next
        // language.
        unit->status[kStatusLockFlagPos] = 0;
        unit->refuseLock = false;
    }
}

TEST_F(CommandTimerTest, LoaderLendsAndTakesBackOnlyOurPort) {
    timer->selectPort(4);
    // A message for another port and a code the timer does not know are both turned down, and the
    // port stays open.
    EXPECT_FALSE(timer->loaderMessage(3, kLoaderLend));
    EXPECT_FALSE(timer->loaderMessage(4, 0x7FFFFFA3));
    EXPECT_TRUE(port->isOpen());

    EXPECT_TRUE(timer->loaderMessage(4, kLoaderResetAndLend));
    EXPECT_EQ(host.lent, 1);
    EXPECT_FALSE(port->isOpen());
    EXPECT_EQ(timer->runningCommand(), RunningCommand::Reset);
    port->written.clear();
    // The Reset was started by the message although the port is already lent, so it ends by the
    // retry limit without a frame leaving.
    ASSERT_TRUE(runToIdle()); // the retry limit runs while nothing can be sent
    EXPECT_TRUE(port->written.empty());
    EXPECT_EQ(host.display.messageText, "Reset error");

    EXPECT_TRUE(timer->loaderMessage(4, kLoaderTakeBack));
    EXPECT_TRUE(port->isOpen());
    EXPECT_EQ(host.takenBack, 1);
    EXPECT_TRUE(timer->loaderMessage(4, kLoaderTakeBack)); // already ours: texts only
    EXPECT_EQ(host.takenBack, 2);
}

TEST_F(CommandTimerTest, ResetLeavesAtTheNextTickWithTheKey) {
    timer->startReset();
    // A Reset does not wait for the fourth tick as a Program does: its frame leaves at the first
    // one, with the two key bytes at data positions 12 and 13.
    ticks(1);
    ASSERT_EQ(port->written.size(), 1u);
    EXPECT_EQ(static_cast<std::uint8_t>(port->written[0][1 + 12]), kResetKey1);
    EXPECT_EQ(static_cast<std::uint8_t>(port->written[0][1 + 13]), kResetKey2);
    ticks(1);
    EXPECT_EQ(timer->runningCommand(), RunningCommand::Idle);
    EXPECT_FALSE(host.display.messageVisible);
}

// The steps build on each other, since the lock flag and the stored password stay in the unit from
// one command to the next.
TEST_F(CommandTimerTest, LockUnlockQueryAndUnlock) {
    timer->lockState().acceptLockPassword("secret");
    timer->startLock();
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(timer->lockState().state, kLockStateLocked);
    EXPECT_EQ(unit->status[kStatusLockFlagPos], 1);

    // A locked unit keeps its memory.
    timer->startProgram();
    ASSERT_TRUE(runToIdle());
    // Nothing was written before the lock, so a memory that is still all zero shows that the
    // locked unit took no block.
    EXPECT_EQ(unit->memory, ParamImage{});

    timer->startUnlockQuery();
    ASSERT_TRUE(runToIdle());
    // The query opens the dialog because the unit is locked. The count stays at 1 to the end of
    // the test, since the later query meets an unlocked unit.
    EXPECT_EQ(host.unlockDialogs, 1);
    EXPECT_EQ(timer->lockState().unitLockId, timer->lockState().lockId);

    timer->lockState().acceptUnlockPassword("wrong one");
    timer->startUnlock();
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(host.display.messageText, "Unlock error - wrong password");
    EXPECT_EQ(timer->lockState().state, kLockStateLocked);

    timer->lockState().acceptUnlockPassword("secret");
    timer->startUnlock();
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(timer->lockState().state, kLockStateUnlocked);
    EXPECT_EQ(unit->status[kStatusLockFlagPos], 0);

    timer->startUnlockQuery(); // unlocked: ends silently
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(host.unlockDialogs, 1);
    EXPECT_EQ(timer->lockState().state, kLockStateUnlocked);
}

TEST_F(CommandTimerTest, UnitThatRefusesToLock) {
    unit->refuseLock = true;
    timer->lockState().acceptLockPassword("secret");
    timer->startLock();
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(host.display.messageText, "Lock error");
    EXPECT_TRUE(host.display.messageError);
    // The unit did answer, so this guards against taking a reply alone for success: whatever the
    // state is now, it must not be locked.
    EXPECT_NE(timer->lockState().state, kLockStateLocked);
}

} // namespace
