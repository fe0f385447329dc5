/*
 * Exchanges frames with the unit, one command at a time. A start method sets the command and its
 * first header; tick() then polls the port, routes a reply, which may move the command to its next
 * block, and resends or fails the command when replies stay away. While idle it sends monitor
 * requests instead. Handlers write to m_display and the pending requests, and the end of the tick
 * passes these to the host, with m_inTick guarding against re-entry. receive() and sendAgain() use
 * the same handlers for a caller that keeps its own time.
 */
#include "link/command_timer.h"

#include "params/param_document.h"
#include "params/param_image.h"

#include <algorithm>

namespace {
// A command that sends frames and waits for replies (7 only opens the dialog).
bool commandRunning(RunningCommand c) {
    switch (c) {
    case RunningCommand::Program:
    case RunningCommand::Verify:
    case RunningCommand::Read:
    case RunningCommand::Lock:
    case RunningCommand::Unlock:
    case RunningCommand::UnlockQuery:
    case RunningCommand::Reset:
        return true;
    default:
        return false;
    }
}
} // namespace

// flushDisplay() tells the host of a change only when this comparison finds one, so a field left
// out here could change without the window hearing of it.
bool LinkDisplay::operator==(const LinkDisplay &o) const {
    return message == o.message && messageText == o.messageText && messageError == o.messageError &&
           messageVisible == o.messageVisible && gaugeVisible == o.gaugeVisible &&
           gaugeValue == o.gaugeValue && gaugeMaximum == o.gaugeMaximum &&
           noConnectionVisible == o.noConnectionVisible && versionVisible == o.versionVisible &&
           versionMajor == o.versionMajor && versionMinor == o.versionMinor &&
           versionText == o.versionText;
}

CommandTimer::CommandTimer(CommandHost *host, ParamDocument *document, const TextSlots *textSlots,
                           Lookup lookup, SerialPortFactory factory)
    : m_host(host), m_document(document), m_texts(textSlots, std::move(lookup)),
      m_port(std::move(factory), this) {
    // The silence counter starts full: "No Connection" shows until the unit first answers.
    m_display.noConnectionVisible = true;
}

CommandTimer::~CommandTimer() = default;

const std::uint8_t *CommandTimer::image() const {
    return m_document ? m_document->image().data() : nullptr;
}

// Null when there is no document and no compare read is running; replyVerify() checks for that
// before it compares.
const std::uint8_t *CommandTimer::commandImage() const {
    return m_compareRead ? m_compareImage.data() : image();
}

void CommandTimer::validateDocument() {
    // A compare read leaves the document as it is, whatever the unit answers.
    if (m_document && !m_compareRead)
        m_document->validate();
}

// ---- port events -------------------------------------------------------------------------

void CommandTimer::portLabelChanged(const QString &caption) {
    if (m_host)
        m_host->portLabelChanged(caption);
}

void CommandTimer::portMenuChecked(int portIndex) {
    if (m_host)
        m_host->portMenuChecked(portIndex);
}

void CommandTimer::portOpenFailed(const QString &reason) {
    if (m_host)
        m_host->portOpenFailed(
            m_texts.portFailure(m_port.lastOpenError(), reason, m_port.devicePath()));
}

void CommandTimer::portOpened() {
    m_connected = false;
}

bool CommandTimer::loaderMessage(int portParam, std::uint32_t action) {
    if (!m_port.matchesLoaderPort(portParam))
        return false;
    switch (action) {
    case kLoaderResetAndLend:
        // startReset() only arms the command and sends no frame itself; the port is lent right
        // after it.
        startReset();
        [[fallthrough]];
    case kLoaderLend:
        m_port.lend();
        if (m_host)
            m_host->portLent();
        return true;
    case kLoaderTakeBack:
        m_port.takeBack();
        if (m_host)
            m_host->portTakenBack();
        return true;
    default:
        return false;
    }
}

// ---- commands ----------------------------------------------------------------------------

void CommandTimer::postMessage(const QString &text, bool error, bool progress) {
    setMessage(LinkMessage{LinkEvent::Text, RunningCommand::Idle, text}, error, progress);
}

void CommandTimer::setMessage(const LinkMessage &message, bool error, bool progress) {
    m_display.message = message;
    m_display.messageText = m_texts.message(message);
    m_display.messageError = error;
    // While printing the label stays hidden, but its time runs on.
    m_display.messageVisible = !m_printing;
    m_messageTicks = kMessageTicks;
    if (progress) {
        m_display.gaugeVisible = true;
        m_display.gaugeValue = 0;
    }
    // Inside a tick the flush is left to the end, so the host gets one settled display instead of
    // each step on the way.
    if (!m_inTick)
        flushDisplay();
}

void CommandTimer::clearMessage() {
    m_messageTicks = 0;
    // Left set, this flag would make the next idle tick write the Program result back into the
    // label's text.
    m_programmedOk = false;
    m_display.messageVisible = false;
    m_display.gaugeVisible = false;
    if (!m_inTick)
        flushDisplay();
}

void CommandTimer::start(RunningCommand command, std::uint8_t header) {
    // A command started over a running one ends that one unfinished; whoever waits for it
    // hears so (a Program cut short may have left the unit half written).
    if (commandRunning(m_command))
        endCommand(CommandOutcome::Failed);
    m_outcome = CommandOutcome::Running;
    m_command = command;
    m_startedCommand = command;
    // Cleared only after the endCommand() above, which reads it to choose the callback for the
    // command being cut short.
    m_compareRead = false;
    m_header = header;
    // No frame leaves here. m_tickCount carries on from its idle count, so the first frame follows
    // on the next tick if the count is 3 or more, and on the fourth tick if it is 0. That first
    // send raises the retry count to 1.
    m_retryCount = 0;
    newBlock();
}

void CommandTimer::startProgram() {
    // The status block goes first, so replyProgram() can check the unit's version before an image
    // block is written.
    start(RunningCommand::Program, kHeaderWriteStatus);
    if (m_host)
        m_host->commandStarted(RunningCommand::Program);
    setMessage({LinkEvent::Started, RunningCommand::Program, {}}, false, true);
}

void CommandTimer::startVerify() {
    // Verify begins at the first image block and so gets no status reply: it makes no version
    // check and leaves the identification alone.
    start(RunningCommand::Verify, kHeaderReadBlock1);
    if (m_host)
        m_host->commandStarted(RunningCommand::Verify);
    setMessage({LinkEvent::Started, RunningCommand::Verify, {}}, false, true);
}

void CommandTimer::startRead() {
    start(RunningCommand::Read, kHeaderReadStatus);
    if (m_host)
        m_host->commandStarted(RunningCommand::Read);
    setMessage({LinkEvent::Started, RunningCommand::Read, {}}, false, true);
}

void CommandTimer::startCompareRead() {
    start(RunningCommand::Read, kHeaderReadStatus);
    // Set after start(), which clears it. Set earlier, it would also make a command being cut
    // short report itself as a compare read.
    m_compareRead = true;
    m_compareImage = {};
    setMessage({LinkEvent::Started, RunningCommand::Read, {}}, false, true);
}

void CommandTimer::startLock() {
    start(RunningCommand::Lock, kHeaderWriteStatus);
}

void CommandTimer::startUnlockQuery() {
    start(RunningCommand::UnlockQuery, kHeaderWriteStatus);
}

void CommandTimer::startUnlock() {
    start(RunningCommand::Unlock, kHeaderWriteStatus);
}

void CommandTimer::startReset() {
    start(RunningCommand::Reset, kHeaderWriteStatus);
    // The first Reset frame leaves at the very next tick.
    m_tickCount = kResendTicks;
}

void CommandTimer::cancelCommand() {
    // Once the unlock query has been answered and ended, m_startedCommand is Idle; outcome() then
    // turns to Failed, but the host gets no second callback.
    endCommand(CommandOutcome::Failed);
}

void CommandTimer::giveUp() {
    if (commandRunning(m_command))
        failCommand();
}

void CommandTimer::pressTestButton(int byteIndex, int bit) {
    if (byteIndex < 0 || byteIndex >= static_cast<int>(m_testBytes.size()) || bit < 0 || bit > 7)
        return;
    // Bits add up until the next monitor request takes them: bits 0 and 3 pressed on one byte
    // leave together as 0x09.
    m_testBytes[byteIndex] |= static_cast<std::uint8_t>(1u << bit);
}

// ---- sending -----------------------------------------------------------------------------

void CommandTimer::sendCommandFrame() {
    // Callers raise the retry count before coming here, so a send skipped on a disabled port still
    // uses up the frame limit.
    if (!m_port.enabled())
        return;
    LockFields lock;
    // The lock fields are read anew for each frame, so they must keep their values until the unit
    // has answered, not just until the command starts.
    lock.passwordCode = m_lock.passwordCode;
    lock.lockId = m_lock.lockId;
    // Kept because replyProgram() compares the unit's echo with the data part of this frame.
    m_lastSent = buildCommandFrame(m_header, m_command, commandImage(), lock);
    ++m_framesSent;
    m_port.writeAndWait(QByteArray(reinterpret_cast<const char *>(m_lastSent.data()),
                                   static_cast<int>(m_lastSent.size())));
}

void CommandTimer::sendMonitorRequest() {
    const Frame f = buildMonitorRequest(m_testBytes[0], m_testBytes[1], m_testBytes[2]);
    // One-shot: each test command leaves once.
    m_testBytes = {};
    ++m_framesSent;
    m_port.writeAndWait(
        QByteArray(reinterpret_cast<const char *>(f.data()), static_cast<int>(f.size())));
}

// ---- receiving ---------------------------------------------------------------------------

void CommandTimer::route(const QByteArray &bytes) {
    // A short read is dropped whole, not kept for the next poll; bytes beyond one frame are
    // ignored.
    if (bytes.size() < static_cast<int>(kFrameSize))
        return;
    Frame f;
    std::copy_n(reinterpret_cast<const std::uint8_t *>(bytes.constData()), kFrameSize, f.begin());
    // Monitor replies are taken whatever command is running, so a late answer to an idle request
    // still updates the live values and the silence count.
    if (f[kFrameHeaderPos] == kMonitorReplyHeader) {
        handleMonitorReply(f);
        return;
    }
    // The reply must carry the header of the block now being sent. After advanceBlock() a late
    // duplicate for the previous block no longer matches and is dropped, so it cannot move the
    // command on twice.
    const int block = m_header & kHeaderBlockMask;
    if (!frameIntact(f) || block > kLastBlock ||
        f[kFrameHeaderPos] != static_cast<std::uint8_t>(m_header ^ kReplyFlag) ||
        !commandRunning(m_command))
        return;
    // Reset before the handler runs and even if the data turns out unequal: an intact reply proves
    // the unit is there. receive() also reads this zero as "reply accepted".
    m_silence = 0;
    handleReply(f.data() + kFrameDataPos, block);
}

void CommandTimer::handleMonitorReply(const Frame &frame) {
    std::optional<MonitorSample> sample = decodeMonitorReply(frame);
    if (!sample)
        return;
    m_sample = std::move(sample);
    ++m_samples;
    // Must come before the version and lock state are read from m_live below.
    m_live.take(*m_sample);
    m_silence = 0;
    m_display.versionVisible = !m_live.versionMatches;
    if (!m_live.versionMatches)
        showVersionMismatch(m_sample->versionMajor, m_sample->versionMinor);
    // The reported lock state counts only while the unit is usable and answering.
    const int state = (m_display.versionVisible || m_display.noConnectionVisible)
                          ? kLockStateUndetermined
                          : m_live.lockStateValue;
    setLockState(state);
}

void CommandTimer::showVersionMismatch(int major, int minor) {
    m_display.versionMajor = major;
    m_display.versionMinor = minor;
    m_display.versionText = m_texts.versionMismatch(major, minor);
}

void CommandTimer::handleReply(const std::uint8_t *data, int block) {
    switch (m_command) {
    case RunningCommand::Program:
        replyProgram(data, block);
        break;
    case RunningCommand::Verify:
        replyVerify(data, block);
        break;
    case RunningCommand::Read:
        replyRead(data, block);
        break;
    case RunningCommand::Lock:
        if (block == kStatusBlock)
            replyLock(data);
        break;
    case RunningCommand::UnlockQuery:
        if (block == kStatusBlock)
            replyUnlockQuery(data);
        break;
    case RunningCommand::Unlock:
        if (block == kStatusBlock)
            replyUnlock(data);
        break;
    case RunningCommand::Reset:
        if (block == kStatusBlock)
            replyReset(data);
        break;
    default:
        break;
    }
}

void CommandTimer::storeStatus(const std::uint8_t *data, bool rebuildIdentification) {
    std::copy_n(data, kFrameDataSize, m_status.begin());
    if (rebuildIdentification) {
        m_identification = identificationFromStatus(m_status.data());
        if (m_host)
            m_host->identificationChanged(m_identification);
    }
}

// Expects storeStatus() to have run. True means the command has already been ended, so the caller
// must return without touching it further.
bool CommandTimer::versionMismatch() {
    const int major = m_status[kStatusVersionMajorPos];
    const int minor = m_status[kStatusVersionMinorPos];
    if (major == kProgramVersionMajor && minor == kProgramVersionMinor)
        return false;
    // Must come before endCommand(), which clears m_compareRead; after it, a compare read would
    // validate the document it has to leave alone.
    validateDocument();
    endCommand(CommandOutcome::VersionMismatch);
    m_pendingBox = m_texts.versionMismatch(major, minor);
    // Takes the label down at the end of this tick, since the message box reports the mismatch
    // instead.
    m_messageTicks = 0;
    return true;
}

// Moves to the next block and sends it at once, without waiting for the resend interval. The gauge
// counts finished steps: in a Program the status reply gives 1 and the first image block 2, then
// the verification starts again from 0.
void CommandTimer::advanceBlock() {
    ++m_display.gaugeValue;
    ++m_header;
    // Counts the frame sent below as the first one, so a limit of 5 leaves four resends.
    m_retryCount = 1;
    newBlock();
    sendCommandFrame();
}

void CommandTimer::newBlock() {
    // m_unequalData may keep old bytes, because unequalReply() ignores them while the unequal
    // count is 0.
    m_blockReplies = BlockReplies{};
}

void CommandTimer::unequalReply(const std::uint8_t *data) {
    // One unequal reply may be line damage that kept its check byte; the same data twice is
    // what the unit holds.
    if (m_blockReplies.unequal > 0 &&
        std::equal(data, data + kFrameDataSize, m_unequalData.begin()))
        m_blockReplies.confirmed = true;
    std::copy_n(data, kFrameDataSize, m_unequalData.begin());
    ++m_blockReplies.unequal;
    // With no frame limit this is the end of a block that keeps coming back different. With a
    // limit the resends go on until it is used up.
    if (m_blockReplies.confirmed && m_frameLimit == 0)
        failCommand();
}

void CommandTimer::enterVerifyAfterWrite() {
    // m_startedCommand keeps Program or Read for the final report to the host, while a failure
    // from here on counts as a failed Verify. A Read comes here too, so its blocks are fetched a
    // second time and compared.
    m_command = RunningCommand::Verify;
    m_header = kHeaderReadBlock1;
    m_retryCount = 1;
    newBlock();
    sendCommandFrame();
    // A compare read goes on under its "Read:" message: it verifies nothing of the image.
    if (!m_compareRead)
        setMessage({LinkEvent::Verifying, RunningCommand::Verify, {}}, false, true);
}

void CommandTimer::endCommand(CommandOutcome outcome) {
    // The state is copied and reset before the host is called, so a callback may start the next
    // command without having it overwritten here.
    const RunningCommand started = m_startedCommand;
    m_command = RunningCommand::Idle;
    m_startedCommand = RunningCommand::Idle;
    m_outcome = outcome;
    const bool compared = m_compareRead;
    m_compareRead = false;
    // Idle means that no started command is left to report, so ending twice calls the host once.
    if (!m_host || started == RunningCommand::Idle)
        return;
    if (compared)
        m_host->compareReadFinished(outcome, m_compareImage);
    else
        m_host->commandFinished(started, outcome);
}

void CommandTimer::replyProgram(const std::uint8_t *data, int block) {
    if (block == kStatusBlock) {
        storeStatus(data, true);
        // Done before advanceBlock(), which builds the first image frame from the document
        // straight away.
        validateDocument();
        if (versionMismatch())
            return;
        advanceBlock();
        return;
    }
    // The unit echoes a written block; anything else is resent by the timer.
    if (!std::equal(data, data + kFrameDataSize, m_lastSent.begin() + kFrameDataPos)) {
        unequalReply(data);
        return;
    }
    if (block == kImageBlock1) {
        advanceBlock();
        return;
    }
    // Remembers the write through the verification. When that ends well, the idle branch of tick()
    // replaces the Verify text with the Program result; a failed Verify clears the flag.
    m_programmedOk = true;
    enterVerifyAfterWrite();
}

void CommandTimer::replyVerify(const std::uint8_t *data, int block) {
    if (block == kStatusBlock || !commandImage())
        return;
    // Image blocks count from 1, so block 1 starts at offset 0 and block 2 at kFrameDataSize.
    const std::uint8_t *expected = commandImage() + (block - 1) * kFrameDataSize;
    for (std::size_t i = 0; i < kFrameDataSize; ++i) {
        // The read-prohibit flag is the unit's to keep; Verify does not compare it.
        if (block == kImageBlock1 && i == static_cast<std::size_t>(kReadProhibitOffset))
            continue;
        if (data[i] != expected[i]) {
            unequalReply(data);
            return;
        }
    }
    if (block == kImageBlock1) {
        advanceBlock();
        return;
    }
    m_display.gaugeValue = m_display.gaugeMaximum;
    // Sent before endCommand(), because the text still depends on m_compareRead.
    setMessage({LinkEvent::Done, m_compareRead ? RunningCommand::Read : RunningCommand::Verify, {}},
               false, false);
    endCommand();
}

void CommandTimer::replyRead(const std::uint8_t *data, int block) {
    if (block == kStatusBlock) {
        storeStatus(data, true);
        if (versionMismatch())
            return;
        if (m_status[kStatusReadPermissionPos] != kStatusReadPermitted) {
            setMessage({LinkEvent::ReadingForbidden, RunningCommand::Read, {}}, true, false);
            // As in versionMismatch(), validation has to precede endCommand() while m_compareRead
            // still holds.
            validateDocument();
            endCommand(CommandOutcome::ReadingForbidden);
            return;
        }
        advanceBlock();
        return;
    }
    if (m_compareRead)
        std::copy_n(data, kFrameDataSize, m_compareImage.begin() + (block - 1) * kFrameDataSize);
    else if (m_document)
        m_document->storeBlock(block, data, kFrameDataSize);
    if (block == kImageBlock1) {
        advanceBlock();
        return;
    }
    validateDocument();
    // The comparison that follows uses the image just filled: the compare read's own, or the
    // document's after validation.
    enterVerifyAfterWrite();
}

void CommandTimer::replyLock(const std::uint8_t *data) {
    storeStatus(data, false);
    if (versionMismatch())
        return;
    // Zero in the reply means the unit did not take the lock, though the exchange itself worked.
    if (m_status[kStatusLockFlagPos] == 0) {
        endCommand(CommandOutcome::Failed);
        setMessage({LinkEvent::Failed, RunningCommand::Lock, {}}, true, false);
        return;
    }
    endCommand();
    setLockState(kLockStateLocked);
    // Said like the end of a Program: the padlock alone is easily missed.
    setMessage({LinkEvent::Done, RunningCommand::Lock, {}}, false, false);
}

void CommandTimer::replyUnlockQuery(const std::uint8_t *data) {
    storeStatus(data, false);
    if (versionMismatch())
        return;
    if (m_status[kStatusLockFlagPos] == 0) {
        endCommand();
        setLockState(kLockStateUnlocked);
        return;
    }
    // Copied out because the next status reply overwrites m_status, while the dialog needs the ID
    // for longer.
    std::copy_n(m_status.begin() + kStatusLockIdPos, kLockFieldSize, m_lock.unitLockId.begin());
    // A passing state that sends no frames. The switch in tick(), or receive(), picks it up right
    // after routing, ends the query and queues the dialog.
    m_command = RunningCommand::OpenUnlockDialog;
    setLockState(kLockStateLocked);
}

void CommandTimer::replyUnlock(const std::uint8_t *data) {
    storeStatus(data, false);
    if (versionMismatch())
        return;
    const bool unlocked = m_status[kStatusLockFlagPos] == 0;
    endCommand(unlocked ? CommandOutcome::Ok : CommandOutcome::Failed);
    if (unlocked) {
        setLockState(kLockStateUnlocked);
        setMessage({LinkEvent::Done, RunningCommand::Unlock, {}}, false, false);
        return;
    }
    // The flag is still set, so the unit refused the password. The lock state is left as it was.
    setMessage({LinkEvent::WrongPassword, RunningCommand::Unlock, {}}, true, false);
}

void CommandTimer::replyReset(const std::uint8_t *data) {
    storeStatus(data, false);
    if (versionMismatch())
        return;
    // Without the acknowledgement the command keeps running and the frame is resent until the
    // limit.
    if (m_status[kStatusResetAckPos] == kStatusResetAck)
        endCommand();
}

void CommandTimer::setLockState(int state) {
    const bool changed = m_lock.state != state;
    m_lock.state = state;
    // This method runs on each monitor reply and on each silent tick, so the host is told only of
    // a real change.
    if (changed && m_host)
        m_host->lockStateChanged(state);
}

// ---- the tick ----------------------------------------------------------------------------

void CommandTimer::failCommand() {
    // endCommand() resets m_command, and its callback may start another command that overwrites
    // the header and reply counts; they are saved first.
    const RunningCommand failed = m_command;
    if (failed == RunningCommand::Verify)
        m_programmedOk = false;
    m_failedHeader = m_header;
    m_failedReplies = m_blockReplies;
    endCommand(CommandOutcome::Failed);
    m_failedCommand = failed;
    setMessage({LinkEvent::Failed, failed, {}}, true, false);
}

void CommandTimer::setMonitorInputs(const MonitorInputs &inputs) {
    m_inputs = inputs;
    // There is no way back to the document's inputs after this; refreshMonitorInputs() then
    // updates just the printing and connected fields.
    m_inputsFixed = true;
}

void CommandTimer::retranslateMonitor() {
    if (!m_sample)
        return;
    if (!m_sample->versionMatches())
        showVersionMismatch(m_sample->versionMajor, m_sample->versionMinor);
    m_monitorShown = false; // the host rebuilds the read-outs in the new language
    flushDisplay();
}

void CommandTimer::setPrinting(bool printing) {
    m_printing = printing;
}

void CommandTimer::refreshMonitorInputs() {
    if (!m_inputsFixed && m_document)
        m_inputs = monitorInputsFromImage(image());
    m_inputs.printing = m_printing;
    m_inputs.connected = m_connected;
}

void CommandTimer::tick() {
    // A host callback that runs an event loop could bring in another tick; it is dropped rather
    // than allowed into half-changed state.
    if (m_inTick)
        return;
    m_inTick = true;

    // Tick total; the window's deferred actions and the map editors' live values.
    ++m_tickTotal;
    if (m_host)
        m_host->tickStarted(m_tickTotal);
    refreshMonitorInputs();

    // Poll the port and route a frame.
    const QByteArray received = m_port.pollRead();
    if (!received.isEmpty())
        route(received);

    // The running command: resend, give up, or the idle monitor request.
    switch (m_command) {
    case RunningCommand::Program:
    case RunningCommand::Verify:
    case RunningCommand::Read:
    case RunningCommand::Lock:
    case RunningCommand::Unlock:
    case RunningCommand::UnlockQuery:
    case RunningCommand::Reset:
        if (m_command == RunningCommand::Read)
            m_programmedOk = false;
        // With a limit of 5 and no answer, frames leave at ticks 0, 4, 8, 12 and 16 counted from
        // the first one, and the command fails at tick 20, about 1.1 seconds on.
        if (++m_tickCount >= kResendTicks) {
            m_tickCount = 0;
            ++m_retryCount;
            if (m_frameLimit == 0 || m_retryCount <= m_frameLimit)
                sendCommandFrame();
            else
                failCommand();
        }
        break;
    case RunningCommand::OpenUnlockDialog:
        // The query is answered: the unit is locked, the dialog takes over.
        endCommand();
        m_pendingUnlockDialog = true;
        break;
    default:
        if (++m_tickCount >= kMonitorTicks) {
            m_tickCount = 0;
            sendMonitorRequest();
        }
        if (m_live.savingCountdown != 0) {
            m_display.message = {LinkEvent::Saving, RunningCommand::Idle, {}};
            m_display.messageText = m_texts.message(m_display.message);
            m_display.messageError = false;
            m_messageTicks = kMessageTicks;
            m_display.gaugeMaximum = 100;
            // Capped so that the gauge cannot go below 0. A countdown of 400 gives 0, 300 gives 25
            // and 100 gives 75.
            const int countdown = std::min(m_live.savingCountdown, kSavingCountdownFull);
            m_display.gaugeValue = 100 * (kSavingCountdownFull - countdown) / kSavingCountdownFull;
            m_display.gaugeVisible = true;
        } else {
            // Back from the percent scale of saving to the two steps of a command.
            m_display.gaugeMaximum = 2;
            if (m_programmedOk) {
                m_display.message = {LinkEvent::Done, RunningCommand::Program, {}};
                m_display.messageText = m_texts.message(m_display.message);
                m_display.messageError = false;
                m_display.gaugeValue = m_display.gaugeMaximum;
            }
        }
        break;
    }

    // The message label.
    if (m_messageTicks > 0) {
        --m_messageTicks;
        m_display.messageVisible = !m_printing;
    } else {
        m_display.messageVisible = false;
        m_display.gaugeVisible = false;
        // Once the message has run out, the Program result must not return with the next idle
        // tick.
        m_programmedOk = false;
    }

    // Connection.
    if (m_silence < kSilenceTicks) {
        if (m_port.enabled())
            ++m_silence;
        m_display.noConnectionVisible = false;
        m_connected = true;
    } else {
        m_display.noConnectionVisible = !m_printing;
        m_connected = false;
        m_port.reopenStep();
    }

    // No connection: the version and the lock state are unknown.
    if (m_silence >= kSilenceTicks) {
        m_display.versionVisible = false;
        setLockState(kLockStateUndetermined);
        // A unit that went away mid-save reports no more progress; do not show it forever.
        m_live.savingCountdown = 0;
    }

    // Repeated because routing may have changed the document and the step above may have changed
    // m_connected; flushDisplay() compares the result with what was last shown.
    refreshMonitorInputs();
    flushDisplay();
    // Page state, lock controls, base advance.
    if (m_host)
        m_host->tickFinished();

    // Cleared before the modal requests, since a tick arriving while a box is open would otherwise
    // be dropped.
    m_inTick = false;
    flushPending();
}

// ---- paced by the caller --------------------------------------------------------------------

bool CommandTimer::receive() {
    if (m_inTick)
        return false;
    m_inTick = true;
    refreshMonitorInputs();
    bool answered = false;
    const QByteArray received = m_port.pollRead();
    if (!received.isEmpty()) {
        // The silence count means nothing without ticks; it tells here whether route() took
        // the frame.
        m_silence = kSilenceTicks;
        route(received);
        answered = m_silence == 0;
    }
    if (answered) {
        // Connected from now on, as the end of a tick would find it.
        m_connected = true;
        m_display.noConnectionVisible = false;
    }
    if (m_command == RunningCommand::OpenUnlockDialog) {
        endCommand();
        m_pendingUnlockDialog = true;
    }
    m_inTick = false;
    flushDisplay();
    flushPending();
    return answered;
}

void CommandTimer::sendAgain() {
    if (m_inTick)
        return;
    m_inTick = true;
    // Does the resend step of tick() without its tick count. After start(), five unanswered calls
    // send five frames at the default limit and the sixth fails the command.
    if (commandRunning(m_command)) {
        ++m_retryCount;
        if (m_frameLimit == 0 || m_retryCount <= m_frameLimit)
            sendCommandFrame();
        else
            failCommand();
    } else if (m_command == RunningCommand::Idle) {
        sendMonitorRequest();
    }
    m_inTick = false;
    flushDisplay();
    flushPending();
}

void CommandTimer::flushDisplay() {
    if (!m_host)
        return;
    // The shown copy is updated before the callback, so a message posted from inside it is
    // compared with the new state and does not repeat this one.
    if (!m_displayShown || m_display != m_shownDisplay) {
        m_shownDisplay = m_display;
        m_displayShown = true;
        m_host->displayChanged(m_display);
    }
    // The sample counter makes a new monitor reply reach the host even when its values equal the
    // last ones.
    if (!m_monitorShown || m_samples != m_shownSamples || m_inputs != m_shownInputs ||
        m_live != m_shownLive) {
        m_shownSamples = m_samples;
        m_shownInputs = m_inputs;
        m_shownLive = m_live;
        m_monitorShown = true;
        m_host->monitorChanged(MonitorUpdate{m_sample, m_inputs, m_live, m_samples});
    }
}

void CommandTimer::flushPending() {
    // Modal UI last: the state is settled, and ticks arriving meanwhile run normally.
    if (!m_pendingBox.isEmpty()) {
        // The request is taken and cleared first: ticks running while the box is open come through
        // here too and would show it again.
        const QString text = m_pendingBox;
        m_pendingBox.clear();
        if (m_host)
            m_host->messageBox(text);
    }
    if (m_pendingUnlockDialog) {
        m_pendingUnlockDialog = false;
        if (m_host)
            m_host->openUnlockDialog();
    }
}
