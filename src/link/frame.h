#pragma once
// The fixed 102-byte frame of the serial protocol with the ignition unit.
//
// Layout (both directions): byte 0 header, bytes 1..100 data bytes 0..99, byte 101 check.
// The PC always speaks first; the unit answers each request with one reply frame.
//
// Header of a command request: bit 7 = 0, bit 6 = read flag (1: the unit returns its
// stored block; 0: the unit takes the frame's data), bits 5..0 = block number
// (0 status block, 1 image bytes 0..99, 2 image bytes 100..199).
// A command reply starts with the request header XOR 0x80; the monitor request starts
// with 0x30 and its reply with 0xB0.
//
// This header is shared with the simulated unit (sim/): every protocol constant lives here.

#include "params/param_image.h"

#include <array>
#include <cstddef>
#include <cstdint>

using Frame = std::array<std::uint8_t, 102>;

// Frame geometry.
constexpr std::size_t kFrameSize = 102;
constexpr std::size_t kFrameDataSize = 100;
constexpr std::size_t kFrameHeaderPos = 0;
constexpr std::size_t kFrameDataPos = 1; // data byte i is frame byte i + 1
constexpr std::size_t kFrameCheckPos = 101;
static_assert(kFrameDataSize == std::size_t(kImageBlockSize), "a frame carries one image block");

// Header bits.
constexpr std::uint8_t kHeaderReadFlag = 0x40;
constexpr std::uint8_t kHeaderBlockMask = 0x3F;
constexpr std::uint8_t kReplyFlag = 0x80; // reply header = request header XOR this

// Blocks.
constexpr std::uint8_t kStatusBlock = 0;
constexpr std::uint8_t kImageBlock1 = 1;
constexpr std::uint8_t kImageBlock2 = 2;
constexpr std::uint8_t kLastBlock = 2;

// Command request headers that occur.
constexpr std::uint8_t kHeaderWriteStatus = 0x00; // block 0 with command fields
constexpr std::uint8_t kHeaderWriteBlock1 = 0x01;
constexpr std::uint8_t kHeaderWriteBlock2 = 0x02;
constexpr std::uint8_t kHeaderReadStatus = 0x40;
constexpr std::uint8_t kHeaderReadBlock1 = 0x41;
constexpr std::uint8_t kHeaderReadBlock2 = 0x42;

// Monitor request and reply.
constexpr std::uint8_t kMonitorRequestHeader = 0x30; // the character '0'
constexpr std::uint8_t kMonitorReplyHeader = 0xB0;
// Data bytes of the monitor request carrying the three one-shot test command bytes.
constexpr std::size_t kMonitorTestByte1 = 20;
constexpr std::size_t kMonitorTestByte2 = 21;
constexpr std::size_t kMonitorTestByte3 = 22;
// Data bytes 98/99 of the monitor request: the PC program version (minor, major).
constexpr std::size_t kMonitorVersionMinorPos = 98;
constexpr std::size_t kMonitorVersionMajorPos = 99;

// PC program version 80.02; a unit is accepted only with exactly this version.
constexpr std::uint8_t kProgramVersionMajor = 80;
constexpr std::uint8_t kProgramVersionMinor = 2;

// Command fields of a block-0 request (data byte numbers; every other data byte is 0).
constexpr std::size_t kResetKeyPos1 = 12;
constexpr std::size_t kResetKeyPos2 = 13;
// The reset order the unit accepts, shared with the unit's firmware (and the simulator).
constexpr std::uint8_t kResetKey1 = 0xA5;
constexpr std::uint8_t kResetKey2 = 0x5C;
constexpr std::size_t kLockActionPos = 50;
constexpr std::uint8_t kLockActionLock = 1;
constexpr std::uint8_t kLockActionUnlock = 2;
constexpr std::size_t kPasswordCodePos = 52; // 8 bytes, 52..59
constexpr std::size_t kLockIdPos = 60;       // 8 bytes, 60..67
constexpr std::size_t kLockFieldSize = 8;

// Status block (data bytes of a block-0 reply).
constexpr std::size_t kStatusResetAckPos = 2;
constexpr std::uint8_t kStatusResetAck = 0x5A; // 'Z': a Reset request was accepted
constexpr std::size_t kStatusReadPermissionPos = 9;
constexpr std::uint8_t kStatusReadPermitted = 1;
constexpr std::size_t kStatusVersionMajorPos = 10;
constexpr std::size_t kStatusVersionMinorPos = 11;
constexpr std::size_t kStatusLockFlagPos = 51;
constexpr std::size_t kStatusLockIdPos = 60; // 8 bytes, 60..67

// The running command of the command timer (unsigned 8-bit; any unlisted value is idle).
enum class RunningCommand : std::uint8_t {
    Idle = 0,
    Program = 1,
    Verify = 2,
    Read = 3,
    Lock = 4,
    Unlock = 5,
    UnlockQuery = 6,
    OpenUnlockDialog = 7, // the next tick opens the unlock dialog
    Reset = 8,
};

// Password code and lock ID sent in the command fields of Lock and Unlock.
struct LockFields {
    std::array<std::uint8_t, kLockFieldSize> passwordCode{};
    std::array<std::uint8_t, kLockFieldSize> lockId{};
};

// 0xFF XOR the exclusive-or of frame bytes 0..100.
std::uint8_t frameCheckByte(const std::uint8_t *frame);
inline std::uint8_t frameCheckByte(const Frame &frame) {
    return frameCheckByte(frame.data());
}
// Writes the check byte into byte 101.
void sealFrame(Frame &frame);
// True when 0xFF XOR the exclusive-or of all 102 bytes is 0.
bool frameIntact(const std::uint8_t *frame);
inline bool frameIntact(const Frame &frame) {
    return frameIntact(frame.data());
}

// Builds the command frame for `header` while `command` runs. Image blocks carry the
// matching 100 bytes of `image` (kImageSize long) unless Read runs (then zeros); block 0
// carries only the command fields: the reset key for Reset, action + password code + lock
// ID for Lock and Unlock.
Frame buildCommandFrame(std::uint8_t header, RunningCommand command, const std::uint8_t *image,
                        const LockFields &lock);

// Builds the monitor request carrying the three one-shot test command bytes; the caller
// clears its holders once the frame is built.
Frame buildMonitorRequest(std::uint8_t test1, std::uint8_t test2, std::uint8_t test3);

// Data byte i of a frame.
inline std::uint8_t frameData(const Frame &frame, std::size_t i) {
    return frame[kFrameDataPos + i];
}
