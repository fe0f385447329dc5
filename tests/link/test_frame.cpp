/*
 * Pins the byte layout of link frames: a header at index 0, 100 data bytes at 1 to 100 and a check
 * byte at 101. Expected values are mostly literals, so a layout change shows up here. An index
 * written as 1 + n means data byte n.
 */
#include "link/frame.h"

#include <gtest/gtest.h>
#include <numeric>

TEST(Frame, CheckByteCases) {
    Frame zero{};
    EXPECT_EQ(frameCheckByte(zero), 0xFF);

    // The check byte is the inverted XOR of the bytes before it: 0x30 ^ 0x02 ^ 0x50 = 0x62, and
    // 0x62 ^ 0xFF = 0x9D.
    const Frame monitor = buildMonitorRequest(0, 0, 0);
    EXPECT_EQ(monitor[0], 0x30);
    EXPECT_EQ(monitor[1 + 98], 0x02);
    EXPECT_EQ(monitor[1 + 99], 0x50);
    EXPECT_EQ(monitor[101], 0x9D);
    EXPECT_TRUE(frameIntact(monitor));
}

TEST(Frame, ReadRequestSendsZerosEvenWithAnImage) {
    ParamImage image;
    std::iota(image.begin(), image.end(), 1);
    const Frame f = buildCommandFrame(0x41, RunningCommand::Read, image.data(), {});
    Frame expected{};
    expected[0] = 0x41;
    expected[101] = 0xBE;
    EXPECT_EQ(f, expected);
}

TEST(Frame, WriteAndVerifyCarryTheImageBlock) {
    ParamImage image;
    std::iota(image.begin(), image.end(), 0);
    // Header 0x42 selects image bytes 100 to 199; the ascending fill makes each value equal its
    // offset.
    for (auto cmd : {RunningCommand::Program, RunningCommand::Verify}) {
        const Frame f = buildCommandFrame(0x42, cmd, image.data(), {});
        EXPECT_EQ(f[1], 100);
        EXPECT_EQ(f[100], 199);
        EXPECT_TRUE(frameIntact(f));
    }
}

TEST(Frame, StatusBlockCommandFields) {
    LockFields lock;
    lock.passwordCode = {1, 2, 3, 4, 5, 6, 7, 8};
    lock.lockId = {9, 10, 11, 12, 13, 14, 15, 16};
    ParamImage image;
    // A nonzero fill makes an image byte copied into these frames fail the zero checks.
    image.fill(0xEE);

    const Frame reset = buildCommandFrame(0x00, RunningCommand::Reset, image.data(), lock);
    const Frame program = buildCommandFrame(0x00, RunningCommand::Program, image.data(), lock);
    const Frame lockFrame = buildCommandFrame(0x00, RunningCommand::Lock, image.data(), lock);
    const Frame unlock = buildCommandFrame(0x00, RunningCommand::Unlock, image.data(), lock);

    for (std::size_t i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        // Block 0 never carries image bytes; only Reset carries the key.
        EXPECT_EQ(program[1 + i], 0);
        if (i != kResetKeyPos1 && i != kResetKeyPos2) {
            EXPECT_EQ(reset[1 + i], 0);
        }
    }
    EXPECT_EQ(reset[1 + 12], kResetKey1);
    EXPECT_EQ(reset[1 + 13], kResetKey2);
    // Data byte 50 is 1 for Lock and 2 for Unlock; the password code starts at 52 and the lock ID
    // at 60.
    EXPECT_EQ(lockFrame[1 + 50], 1);
    EXPECT_EQ(unlock[1 + 50], 2);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(lockFrame[1 + 52 + i], i + 1);
        EXPECT_EQ(lockFrame[1 + 60 + i], i + 9);
        EXPECT_EQ(unlock[1 + 52 + i], i + 1);
    }
    EXPECT_EQ(lockFrame[1 + 51], 0);
    EXPECT_EQ(lockFrame[1 + 68], 0);
    for (const Frame *f : {&reset, &program, &lockFrame, &unlock})
        EXPECT_TRUE(frameIntact(*f));
}

TEST(Frame, AnyFlippedBitBreaksIntegrity) {
    Frame f = buildMonitorRequest(1, 2, 4);
    for (std::size_t byte : {std::size_t{0}, std::size_t{21}, std::size_t{101}}) {
        for (int bit = 0; bit < 8; ++bit) {
            // Each flip needs a fresh copy, because flips of the same bit in two bytes would
            // cancel out in the XOR.
            Frame g = f;
            g[byte] ^= static_cast<std::uint8_t>(1 << bit);
            EXPECT_FALSE(frameIntact(g)) << byte << ":" << bit;
        }
    }
}
