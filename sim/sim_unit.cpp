/*
 * Models the unit as a function of request frame and time. answer() filters the frame, then sends
 * it to monitorReply() for live readings or to commandReply() for the status block and the
 * parameter image. Writes and resets leave timestamps in m_savingSince and m_quietUntil that later
 * calls compare with their own time, so callers must pass one clock that does not run backwards.
 * After each answer the owner asks takeMemoryChanged() whether to store the memory.
 */
#include "sim_unit.h"

#include <algorithm>

namespace {

// Identification the unit reports in status bytes 0-8: "ZTQ" and type 71, built on
// 4 May 2010 at 09:07 (the month as the unit encodes it: the low byte of the sum of the
// English three-letter name's character codes).
constexpr std::uint8_t kIdent[] = {'Z', 'T', 'Q', 71, 4, 'M' + 'a' + 'y' - 256, 10, 9, 7};
// With at most 30 characters from byte 16 on, the name ends no later than byte 45.
constexpr std::size_t kLongNamePos = 16;
constexpr int kLongNameMax = 30;

} // namespace

SimUnit::SimUnit(const UnitSettings &settings) : m_settings(settings), m_engine(settings.engine) {}

// Leaves the memory and the quiet time alone. `nowMs` may lie in the future: a reset passes the
// moment the silence ends.
void SimUnit::powerUp(std::int64_t nowMs) {
    m_engine.restart(nowMs);
    m_savingSince = -1;
}

// Reading clears the flag. setMemory() does not raise it, so loading a memory file does not
// trigger a save.
bool SimUnit::takeMemoryChanged() {
    const bool changed = m_memoryChanged;
    m_memoryChanged = false;
    return changed;
}

// Falls linearly over saveMs. With saveMs 1200 and 300 ms elapsed the result is 400 - 400 * 300 /
// 1200 = 300. The division rounds down, so the value stays at least 1 until the time is up: at
// 1199 ms it is 400 - 399 = 1. A time before the write counts as zero elapsed and gives 400.
int SimUnit::savingCountdown(std::int64_t nowMs) const {
    if (m_savingSince < 0 || m_settings.saveMs <= 0)
        return 0;
    const std::int64_t elapsed = nowMs - m_savingSince;
    if (elapsed >= m_settings.saveMs)
        return 0;
    return static_cast<int>(kSavingCountdownStart - kSavingCountdownStart *
                                                        std::max<std::int64_t>(elapsed, 0) /
                                                        m_settings.saveMs);
}

std::array<std::uint8_t, kFrameDataSize> SimUnit::statusBlock() const {
    std::array<std::uint8_t, kFrameDataSize> s{};
    std::copy(std::begin(kIdent), std::end(kIdent), s.begin());
    // Reading is permitted when all three sources agree: the settings, the prohibit byte in the
    // image (any nonzero value forbids) and the lock.
    const bool readable =
        !m_settings.readForbidden && !m_memory.image[kReadProhibitOffset] && !m_memory.locked;
    s[kStatusReadPermissionPos] = readable ? kStatusReadPermitted : 0;
    s[kStatusVersionMajorPos] = static_cast<std::uint8_t>(m_settings.versionMajor);
    s[kStatusVersionMinorPos] = static_cast<std::uint8_t>(m_settings.versionMinor);
    const QByteArray name = m_settings.longName.toLatin1().left(kLongNameMax);
    std::copy(name.begin(), name.end(), s.begin() + kLongNamePos);
    s[kStatusLockFlagPos] = m_memory.locked ? 1 : 0;
    // The lock ID is still reported after unlocking, because unlocking clears just the flag and
    // the code. The code itself is not put into this block.
    std::copy(m_memory.lockId.begin(), m_memory.lockId.end(), s.begin() + kStatusLockIdPos);
    return s;
}

std::optional<Frame> SimUnit::answer(const Frame &request, std::int64_t nowMs) {
    if (!frameIntact(request) || nowMs < m_quietUntil)
        return std::nullopt;
    const std::uint8_t header = request[kFrameHeaderPos];
    if (header == kMonitorRequestHeader)
        return monitorReply(request, nowMs);
    const std::uint8_t block = header & kHeaderBlockMask;
    // A header with any bit outside the read flag and the block mask is refused. The upper bound
    // on the block matters too, since commandReply() turns it into an offset into the image.
    const bool known = (header & ~(kHeaderReadFlag | kHeaderBlockMask)) == 0 && block <= kLastBlock;
    if (!known)
        return std::nullopt;
    return commandReply(request, nowMs);
}

// A reset needs both key bytes and takes precedence: the early return ignores any lock action in
// the same frame.
void SimUnit::handleStatusWrite(const std::uint8_t *data, bool &resetAccepted, std::int64_t nowMs) {
    if (data[kResetKeyPos1] == kResetKey1 && data[kResetKeyPos2] == kResetKey2) {
        resetAccepted = true;
        // With rebootMs 300, a reset at 5000 keeps the unit silent until 5300, and the engine
        // restarts as of 5300. The reset itself is still answered, because answer() tested the
        // quiet time before coming here.
        m_quietUntil = nowMs + m_settings.rebootMs;
        powerUp(m_quietUntil);
        return;
    }
    LockBytes code;
    std::copy_n(data + kPasswordCodePos, kLockFieldSize, code.begin());
    switch (data[kLockActionPos]) {
    case kLockActionLock:
        // A locked unit keeps the code it was locked with; locking again changes nothing.
        if (!m_memory.locked) {
            m_memory.locked = true;
            m_memory.passwordCode = code;
            std::copy_n(data + kLockIdPos, kLockFieldSize, m_memory.lockId.begin());
            m_memoryChanged = true;
        }
        break;
    case kLockActionUnlock:
        // A wrong code changes nothing. The sender sees the outcome in the lock flag of the status
        // block that answers every status write.
        if (m_memory.locked && code == m_memory.passwordCode) {
            m_memory.locked = false;
            m_memory.passwordCode.fill(0);
            m_memoryChanged = true;
        }
        break;
    default:
        break;
    }
}

// The reply is built after the request has taken effect, so a write is answered with what the unit
// now holds, and the sender can compare it with what it sent.
Frame SimUnit::commandReply(const Frame &request, std::int64_t nowMs) {
    const std::uint8_t header = request[kFrameHeaderPos];
    const std::uint8_t block = header & kHeaderBlockMask;
    const bool read = header & kHeaderReadFlag;
    const std::uint8_t *data = request.data() + kFrameDataPos;

    Frame reply{};
    reply[kFrameHeaderPos] = header ^ kReplyFlag;
    std::uint8_t *out = reply.data() + kFrameDataPos;
    if (block == kStatusBlock) {
        bool resetAccepted = false;
        if (!read)
            handleStatusWrite(data, resetAccepted, nowMs);
        // Built after the write so that it shows the new lock state. The reset acknowledgement
        // goes in after the copy, which would otherwise overwrite it.
        const auto status = statusBlock();
        std::copy(status.begin(), status.end(), out);
        if (resetAccepted)
            out[kStatusResetAckPos] = kStatusResetAck;
    } else {
        // Image blocks count from 1: block 1 starts at offset 0, block 2 at kFrameDataSize. Block
        // 0 was handled above, so the offset cannot be negative.
        std::uint8_t *stored = m_memory.image.data() + (block - 1) * kFrameDataSize;
        // A locked unit refuses writes: it answers with what it keeps, so the echo differs.
        if (!read && !m_memory.locked && !std::equal(data, data + kFrameDataSize, stored)) {
            std::copy_n(data, kFrameDataSize, stored);
            m_memoryChanged = true;
        }
        if (!read && !m_memory.locked) {
            // An accepted write restarts the countdown even if its data equals what is stored,
            // although the comparison above then reports no memory change.
            m_savingSince = nowMs;
            // One programming is a write of block 1 followed by block 2; a resent block
            // does not count again.
            if (block == kImageBlock1) {
                m_programmingStarted = true;
            } else if (block == kLastBlock && m_programmingStarted) {
                // The sequence 1, 1, 2, 2 counts once: the first block 2 clears the flag, so the
                // second finds nothing started. The counter belongs to the memory, so a counted
                // programming marks it changed even when both blocks were identical to the stored
                // ones.
                m_programmingStarted = false;
                ++m_memory.programmings;
                m_memoryChanged = true;
            }
        }
        std::copy_n(stored, kFrameDataSize, out);
    }
    sealFrame(reply);
    return reply;
}

Frame SimUnit::monitorReply(const Frame &request, std::int64_t nowMs) {
    UnitTestCommands tests;
    tests.ignition = frameData(request, kMonitorTestByte1);
    tests.outputs = frameData(request, kMonitorTestByte2);
    tests.servo = frameData(request, kMonitorTestByte3);
    // settings() hands out a mutable reference, so the engine gets the current values on each
    // monitor request. Tests are applied before sampling, so the readings already follow the
    // commands in this request.
    m_engine.setSettings(m_settings.engine);
    m_engine.applyTests(tests, m_memory.image, nowMs);
    const EngineReadings v = m_engine.sample(m_memory.image, nowMs);

    Frame reply{};
    std::uint8_t *f = reply.data();
    f[kFrameHeaderPos] = kMonitorReplyHeader;
    // Out-of-range values are clamped instead of wrapping: -5 is sent as 0 and 70000 as 65535. The
    // programming count can thus stand still in the reply while the stored one goes on rising.
    auto word = [f](int offset, int value) {
        setU16(f, offset, static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF)));
    };
    auto byte = [f](int offset, int value) {
        f[offset] = static_cast<std::uint8_t>(std::clamp(value, 0, 0xFF));
    };
    word(MonwRpm, v.rpm);
    word(MonwTpsVoltage, v.tpsMv);
    word(MonwSupply, v.supplyMv);
    word(MonwServoMeasured, v.servoMeasuredMv);
    word(MonwServoDesired, v.servoDesiredMv);
    word(MonwProgrammings, m_memory.programmings);
    // Per channel, the 16-bit advance values lie two bytes apart and the single-byte ones one
    // apart.
    for (int c = 0; c < kChannelCount; ++c) {
        word(MonwMaxAdvance + 2 * c, v.maxAdvance[c]);
        byte(MonbAdvance + c, v.advanceByte[c]);
    }
    word(MonwThrottle, v.throttleOrKpa);
    word(MonwDwellOpt, v.dwellOpt);
    word(MonwDwell, v.dwell);
    word(MonwSavingCountdown, savingCountdown(nowMs));
    for (int t = 0; t < kMonitorTestCount; ++t)
        word(MonwTest + 2 * t, v.test[t]);
    byte(MonbClutch, v.clutch);
    byte(MonbSensorType, v.sensorType);
    byte(MonbRpmWarning, v.rpmWarning);
    byte(MonbRevCounter1, v.revCounter1);
    byte(MonbRevCounter2, v.revCounter2);
    byte(MonbPulseCounter1, v.pulseCounter1);
    byte(MonbPulseCounter2, v.pulseCounter2);
    byte(MonbRpmAlarm, v.rpmAlarm);
    byte(MonbCalibCoef, v.calibrationCoef);
    byte(MonbSignals, v.signalBits);
    byte(MonbStates, v.stateBits);
    byte(MonbLockState, m_memory.locked ? 1 : 0);
    byte(MonbVersionMinor, m_settings.versionMinor);
    byte(MonbVersionMajor, m_settings.versionMajor);
    // Sealing comes last; a byte changed afterwards would no longer match the check byte.
    sealFrame(reply);
    return reply;
}
