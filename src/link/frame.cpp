/*
 * Builds, seals and checks the frames exchanged with the unit. Both builders start from an
 * all-zero frame, fill in the header and the data bytes that apply, and seal last, because the
 * check byte covers everything before it. Sealing and checking share one XOR routine, and nothing
 * is remembered between calls.
 */
#include "link/frame.h"

#include <algorithm>

std::uint8_t frameCheckByte(const std::uint8_t *frame) {
    // The 0xFF start value gives an all-zero frame the check byte 0xFF, so a run of 102 zero bytes
    // is not intact.
    std::uint8_t x = 0xFF;
    for (std::size_t i = 0; i < kFrameCheckPos; ++i)
        x ^= frame[i];
    return x;
}

void sealFrame(Frame &frame) {
    frame[kFrameCheckPos] = frameCheckByte(frame);
}

bool frameIntact(const std::uint8_t *frame) {
    return frameCheckByte(frame) == frame[kFrameCheckPos];
}

Frame buildCommandFrame(std::uint8_t header, RunningCommand command, const std::uint8_t *image,
                        const LockFields &lock) {
    Frame f{};
    f[kFrameHeaderPos] = header;
    const std::uint8_t block = header & kHeaderBlockMask;
    std::uint8_t *data = f.data() + kFrameDataPos;
    // Block n takes the image bytes from (n - 1) * 100 on, so block 2 copies bytes 100..199. A
    // null image or a block above 2 leaves zeros.
    if (block != kStatusBlock && command != RunningCommand::Read && image && block <= kLastBlock) {
        std::copy_n(image + (block - 1) * kFrameDataSize, kFrameDataSize, data);
    }
    if (block == kStatusBlock) {
        if (command == RunningCommand::Reset) {
            data[kResetKeyPos1] = kResetKey1;
            data[kResetKeyPos2] = kResetKey2;
        } else if (command == RunningCommand::Lock || command == RunningCommand::Unlock) {
            data[kLockActionPos] =
                command == RunningCommand::Lock ? kLockActionLock : kLockActionUnlock;
            std::copy(lock.passwordCode.begin(), lock.passwordCode.end(), data + kPasswordCodePos);
            std::copy(lock.lockId.begin(), lock.lockId.end(), data + kLockIdPos);
        }
    }
    sealFrame(f);
    return f;
}

Frame buildMonitorRequest(std::uint8_t test1, std::uint8_t test2, std::uint8_t test3) {
    Frame f{};
    f[kFrameHeaderPos] = kMonitorRequestHeader;
    std::uint8_t *data = f.data() + kFrameDataPos;
    data[kMonitorTestByte1] = test1;
    data[kMonitorTestByte2] = test2;
    data[kMonitorTestByte3] = test3;
    data[kMonitorVersionMinorPos] = kProgramVersionMinor;
    data[kMonitorVersionMajorPos] = kProgramVersionMajor;
    sealFrame(f);
    return f;
}
