#pragma once
// The command timer: one tick() every 55 ms drives all traffic with the unit.
//
// How a main window uses it:
//   - Create it with its CommandHost (usually the window itself), the parameter document
//     it programs from and reads into, the window's TextSlots and a text lookup, and a
//     serial port factory (createSerialPort, or a fake in tests). Configure comMap(), restore the
//     port indexes from the settings and call openPort() at start; closePort() at shutdown.
//   - Call tick() from the window's 55 ms QTimer (Timer1Timer). Never re-entered by us:
//     modal boxes and the unlock dialog are requested through the host only at the end of
//     a tick, after the state has been settled, so later ticks may run while they show.
//   - Start commands from the menu handlers: startProgram(), startVerify(), startRead(),
//     startUnlockQuery() (Unlock menu), startReset(); the lock dialog's OK calls
//     lockState().acceptLockPassword() then startLock(); the unlock dialog's OK calls
//     lockState().acceptUnlockPassword() then startUnlock(), its Cancel cancelCommand().
//     Program and Verify expect the window to have read the page into the document first.
//     Read hands each block it receives to the document and has it validated at the end.
//   - startCompareRead() runs the same Read, but the blocks go into an image of its own and
//     the document is never touched; the host gets compareReadFinished() when it ends.
//   - The host hears commandFinished() whenever any other started command ends.
//   - Test buttons call pressTestButton(); the bits leave with the next monitor request.
//   - After every tick (and start) the host gets displayChanged() with the message label,
//     gauge, "No Connection" and version label state, monitorChanged() when a monitor sample
//     arrived or what the read-outs are built from changed, and tickFinished() for the page
//     state and lock controls.
//   - clearMessage() takes the message label down at once (New and Open).

#include "link/frame.h"
#include "link/link_texts.h"
#include "link/lock_code.h"
#include "link/monitor.h"
#include "link/port_control.h"
#include "params/param_image.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class ParamDocument;
struct TextSlots;

// Tick counts at 55 ms per tick.
constexpr int kResendTicks = 4;           // a command frame is resent every 4 ticks
constexpr int kMaxFramesPerBlock = 5;     // then the command fails
constexpr int kMonitorTicks = 6;          // idle: a monitor request every 6 ticks
constexpr int kSilenceTicks = 18;         // "No Connection" after 18 ticks without a reply
constexpr int kMessageTicks = 200;        // a message stays 11 s
constexpr int kSavingCountdownFull = 400; // the unit's saving countdown starts here

// How the replies to the current block went, so that a caller can tell a line that loses
// replies from a unit that answers with other data.
struct BlockReplies {
    int unequal = 0;        // intact replies whose data did not match (echo or comparison)
    bool confirmed = false; // two such replies carried the same data: the unit holds it
};

// Label state the window copies into LabelHlaseni, CGaugeProgram, LabelSpojeni,
// LabelVersion and LabelCom. The texts are those LinkTexts gives for what happened.
struct LinkDisplay {
    LinkMessage message;       // what the message label reports
    QString messageText;       // LabelHlaseni
    bool messageError = false; // red background, else the button face
    bool messageVisible = false;
    bool gaugeVisible = false; // CGaugeProgram
    int gaugeValue = 0;
    int gaugeMaximum = 2;
    bool noConnectionVisible = false; // LabelSpojeni
    bool versionVisible = false;      // LabelVersion
    int versionMajor = -1;            // the mismatching version the label names
    int versionMinor = -1;
    QString versionText;
    bool operator==(const LinkDisplay &o) const;
    bool operator!=(const LinkDisplay &o) const { return !(*this == o); }
};

// How the last device command ended, for callers that have no message label to read.
enum class CommandOutcome {
    None,            // no command was started yet
    Running,         // one is running
    Ok,              // it ended as it should (Verify found the unit equal to the image)
    Failed,          // five frames of a block went unanswered or unequal; lock refused
    VersionMismatch, // the unit runs another firmware version
    ReadingForbidden // the unit refuses to be read
};

// What the window must show or do; all callbacks are optional. The PortEvents part:
// portOpenFailed(reason) asks for a plain message box with the "Com opening error!" text
// slot, a line break and the reason.
class CommandHost : public PortEvents {
public:
    // At the start of every tick, once the tick total is counted: run a due deferred control
    // action and pass the live values to the map editors.
    virtual void tickStarted(std::uint32_t tickTotal) { (void)tickTotal; }
    // At the end of every tick: page state, lock controls (lockControls()), base advance.
    virtual void tickFinished() {}
    virtual void displayChanged(const LinkDisplay &display) { (void)display; }
    // A new monitor sample, or the inputs of the read-outs changed (or their texts must be
    // rebuilt after a language switch); the update may equal the last one.
    virtual void monitorChanged(const MonitorUpdate &update) { (void)update; }
    // A status block arrived during Program or Read.
    virtual void identificationChanged(const IdentificationTexts &texts) { (void)texts; }
    // A plain modal message box (version mismatch, port errors).
    virtual void messageBox(const QString &text) { (void)text; }
    // The unit is locked: open the unlock dialog (lockState().unitLockId holds its ID).
    virtual void openUnlockDialog() {}
    // The lock state changed through a reply; update the lock controls now.
    virtual void lockStateChanged(int state) { (void)state; }
    // The port was lent (caption gets the lent-port text) or taken back (refresh all
    // language texts, which restores the caption).
    virtual void portLent() {}
    virtual void portTakenBack() {}
    // Program, Verify or Read started (a compare read does not report here).
    virtual void commandStarted(RunningCommand command) { (void)command; }
    // A command started by start...() ended: `started` is the command as it was started
    // (Program stays Program through its verification), `outcome` how it ended.
    virtual void commandFinished(RunningCommand started, CommandOutcome outcome) {
        (void)started;
        (void)outcome;
    }
    // A compare read ended (it reports here, not through commandFinished()); with
    // CommandOutcome::Ok `unit` is the unit's memory as it was read and read back.
    virtual void compareReadFinished(CommandOutcome outcome, const ParamImage &unit) {
        (void)outcome;
        (void)unit;
    }
};

class CommandTimer : private PortEvents {
public:
    using Lookup = std::function<QString(const char *english)>;

    CommandTimer(CommandHost *host, ParamDocument *document, const TextSlots *textSlots,
                 Lookup lookup, SerialPortFactory factory);
    ~CommandTimer() override;
    CommandTimer(const CommandTimer &) = delete;
    CommandTimer &operator=(const CommandTimer &) = delete;

    // Port.
    PortControl &port() { return m_port; }
    ComPortMap &comMap() { return m_port.comMap(); }
    void openPort() { m_port.open(); }
    void closePort() { m_port.close(); }
    void selectPort(int menuIndex) { m_port.select(menuIndex); } // MenuCom1Click
    // Firmware loader message; returns false when it was not for our port or unknown.
    bool loaderMessage(int portParam, std::uint32_t action);

    // The tick.
    void tick();

    // Device commands.
    void startProgram();
    void startVerify();
    void startRead();
    // Read into an image of its own for comparing; the document stays as it is.
    void startCompareRead();
    void startLock();
    void startUnlockQuery();
    void startUnlock();
    void startReset();
    void cancelCommand(); // unlock dialog Cancel
    // Ends the running command as the retry limit does (failure text, failedCommand()),
    // for a caller whose own time is up.
    void giveUp();

    // Frames sent per block before the command fails; kMaxFramesPerBlock unless changed.
    // 0: no limit, the block is resent until the caller gives up, or until the unit has
    // answered twice with the same unequal data (then the command fails at once).
    void setFrameLimit(int frames) { m_frameLimit = frames; }
    int frameLimit() const { return m_frameLimit; }

    // Paced by the caller instead of tick(), for a caller with no window to keep in step (the
    // command line): it reads replies as they arrive and lets the next frame leave at once.
    // tick() uses none of this, so the window's pace stays as it is.
    //   receive(): routes a complete frame waiting at the port as a tick would, without the
    //     tick's counting; true when a reply was accepted (a monitor reply, or one that the
    //     running command took).
    //   sendAgain(): the running command's frame (counted against the frame limit, failing
    //     the command beyond it), or a monitor request while idle.
    //   framesSent(): grows with every frame that leaves, so the caller can restart its
    //     resend interval when a reply made the next frame go out.
    //   waitForData(ms): blocks until bytes arrive at the port or `ms` pass.
    bool receive();
    void sendAgain();
    std::uint64_t framesSent() const { return m_framesSent; }
    bool waitForData(int ms) { return m_port.waitForData(ms); }

    // Posting a message on LabelHlaseni (also for other parts of the window).
    void postMessage(const QString &text, bool error, bool progress);
    // Ends the message at once: the label and the gauge hide and stay hidden.
    void clearMessage();

    // Test and calibration bits: byte 0..2 of the monitor request's test bytes.
    void pressTestButton(int byteIndex, int bit);

    // State.
    RunningCommand runningCommand() const { return m_command; }
    CommandOutcome outcome() const { return m_outcome; }
    // The command that was running when the last one failed (Program while writing,
    // Verify while comparing, ...).
    RunningCommand failedCommand() const { return m_failedCommand; }
    // The header of the block the last failed command stopped at, and how its replies went.
    std::uint8_t failedHeader() const { return m_failedHeader; }
    const BlockReplies &failedReplies() const { return m_failedReplies; }
    // How the replies to the block now being sent went.
    const BlockReplies &blockReplies() const { return m_blockReplies; }
    bool connected() const { return m_connected; }
    const LinkDisplay &display() const { return m_display; }
    const LiveValues &liveValues() const { return m_live; }
    // The last monitor reply's sample; empty before the first.
    const std::optional<MonitorSample> &monitorSample() const { return m_sample; }
    const std::array<std::uint8_t, kFrameDataSize> &statusBlock() const { return m_status; }
    LockState &lockState() { return m_lock; }
    const LockState &lockState() const { return m_lock; }

    // Page inputs of the live label rules (channels, inputs, servo...); refreshed from the
    // document's image every tick unless set here.
    void setMonitorInputs(const MonitorInputs &inputs);
    void setPrinting(bool printing);
    // After a language switch: rebuilds the version label of the last monitor reply with the
    // current texts and hands the host the last sample again at once, for the live labels.
    // Live values stay.
    void retranslateMonitor();

private:
    // PortEvents, forwarded to the host.
    void portLabelChanged(const QString &caption) override;
    void portMenuChecked(int portIndex) override;
    void portOpenFailed(const QString &reason) override;
    void portOpened() override;

    void start(RunningCommand command, std::uint8_t header);
    void sendCommandFrame();
    void sendMonitorRequest();
    void route(const QByteArray &bytes);
    void handleMonitorReply(const Frame &frame);
    void handleReply(const std::uint8_t *data, int block);
    void replyProgram(const std::uint8_t *data, int block);
    void replyVerify(const std::uint8_t *data, int block);
    void replyRead(const std::uint8_t *data, int block);
    void replyLock(const std::uint8_t *data);
    void replyUnlockQuery(const std::uint8_t *data);
    void replyUnlock(const std::uint8_t *data);
    void replyReset(const std::uint8_t *data);
    void storeStatus(const std::uint8_t *data, bool rebuildIdentification);
    bool versionMismatch();
    void advanceBlock();
    void newBlock();
    // An intact reply to the current block whose data did not match.
    void unequalReply(const std::uint8_t *data);
    void enterVerifyAfterWrite();
    void endCommand(CommandOutcome outcome = CommandOutcome::Ok);
    void failCommand();
    void setLockState(int state);
    void setMessage(const LinkMessage &message, bool error, bool progress);
    void showVersionMismatch(int major, int minor);
    void refreshMonitorInputs();
    void flushDisplay();
    void flushPending();

    const std::uint8_t *image() const;
    // The image the command's frames carry and its read-back is compared with: the
    // compare read's own image, else the document's.
    const std::uint8_t *commandImage() const;
    void validateDocument();

    CommandHost *m_host;
    ParamDocument *m_document;
    LinkTexts m_texts;
    PortControl m_port;

    RunningCommand m_command = RunningCommand::Idle;
    RunningCommand m_startedCommand = RunningCommand::Idle;
    bool m_compareRead = false;
    ParamImage m_compareImage{};
    CommandOutcome m_outcome = CommandOutcome::None;
    RunningCommand m_failedCommand = RunningCommand::Idle;
    std::uint8_t m_failedHeader = 0;
    BlockReplies m_failedReplies;
    BlockReplies m_blockReplies;
    std::array<std::uint8_t, kFrameDataSize> m_unequalData{};
    int m_frameLimit = kMaxFramesPerBlock;
    std::uint8_t m_header = 0;
    int m_tickCount = 0;
    int m_retryCount = 0;
    int m_silence = kSilenceTicks;
    int m_messageTicks = 0;
    bool m_programmedOk = false;
    bool m_connected = false;
    bool m_printing = false;
    std::uint32_t m_tickTotal = 0;
    Frame m_lastSent{};
    std::array<std::uint8_t, 3> m_testBytes{};
    std::array<std::uint8_t, kFrameDataSize> m_status{};
    IdentificationTexts m_identification;
    LockState m_lock;

    LinkDisplay m_display;
    LinkDisplay m_shownDisplay;
    bool m_displayShown = false;
    MonitorInputs m_inputs;
    bool m_inputsFixed = false;
    LiveValues m_live;
    std::optional<MonitorSample> m_sample;
    std::uint64_t m_samples = 0; // monitor replies decoded
    // What the host was last told of the monitor.
    std::uint64_t m_shownSamples = 0;
    MonitorInputs m_shownInputs;
    LiveValues m_shownLive;
    bool m_monitorShown = false;

    // Requests for modal UI, delivered when the tick (or start) is done.
    QString m_pendingBox;
    bool m_pendingUnlockDialog = false;
    bool m_inTick = false;
    std::uint64_t m_framesSent = 0;
};
