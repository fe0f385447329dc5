// The simulated unit's answers, frame by frame, without a terminal.
#include "engine_model.h"
#include "sim_unit.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Builds a sealed request. With no data given, the data area stays zero; otherwise data must point
// at kFrameDataSize readable bytes, since that many are copied whatever the request uses.
Frame request(std::uint8_t header, const std::uint8_t *data = nullptr) {
    Frame f{};
    f[kFrameHeaderPos] = header;
    if (data)
        std::copy_n(data, kFrameDataSize, f.begin() + kFrameDataPos);
    // Sealing comes last because a byte changed afterwards makes the unit drop the frame, which
    // the damaged-frame test relies on.
    sealFrame(f);
    return f;
}

// Copies the data area out, so the kStatus positions can be used as plain indices from its start
// instead of frame offsets.
std::array<std::uint8_t, kFrameDataSize> dataOf(const Frame &f) {
    std::array<std::uint8_t, kFrameDataSize> d{};
    std::copy_n(f.begin() + kFrameDataPos, kFrameDataSize, d.begin());
    return d;
}

// The code field is a rising run and the id field one repeated byte: codeByte 0x10 gives 0x10,
// 0x11, 0x12 and so on. Requests with different code bytes therefore differ at every position of
// the code.
Frame lockRequest(std::uint8_t action, std::uint8_t codeByte, std::uint8_t idByte) {
    std::array<std::uint8_t, kFrameDataSize> d{};
    d[kLockActionPos] = action;
    for (std::size_t i = 0; i < kLockFieldSize; ++i) {
        d[kPasswordCodePos + i] = static_cast<std::uint8_t>(codeByte + i);
        d[kLockIdPos + i] = idByte;
    }
    return request(kHeaderWriteStatus, d.data());
}

// A unit with a small, recognisable memory.
class SimUnitTest : public ::testing::Test {
protected:
    // Image byte i holds i * 7 modulo 256, so byte 100 is 700 - 512 = 188 and neighbouring bytes
    // differ. The unit is powered up at time 0, the origin for the times the tests pass to
    // answer().
    SimUnitTest() {
        UnitMemory m;
        for (int i = 0; i < kImageSize; ++i)
            m.image[i] = static_cast<std::uint8_t>(i * 7);
        // The pattern would otherwise leave its own value here, and this byte can forbid reading,
        // which the status test expects to be permitted.
        m.image[kReadProhibitOffset] = 0;
        unit.setMemory(m);
        unit.powerUp(0);
    }
    SimUnit unit;
};

TEST_F(SimUnitTest, StatusBlockCarriesVersionPermissionIdentAndLock) {
    const auto reply = unit.answer(request(kHeaderReadStatus), 10);
    // ASSERT rather than EXPECT: the lines below dereference the reply, so the test has to stop
    // here if there is none.
    ASSERT_TRUE(reply);
    EXPECT_TRUE(frameIntact(*reply));
    EXPECT_EQ((*reply)[0], kHeaderReadStatus ^ kReplyFlag);
    const auto s = dataOf(*reply);
    EXPECT_EQ(s[kStatusVersionMajorPos], 80);
    EXPECT_EQ(s[kStatusVersionMinorPos], 2);
    EXPECT_EQ(s[kStatusReadPermissionPos], kStatusReadPermitted);
    EXPECT_EQ(s[kStatusLockFlagPos], 0);
    EXPECT_EQ(std::string(s.begin(), s.begin() + 3), "ZTQ");
    EXPECT_NE(s[kStatusResetAckPos], kStatusResetAck);
    EXPECT_EQ(s[5], 39); // May, as the unit encodes months
}

// Either source is enough to forbid reading. The memory byte is cleared again before the setting
// is switched on, so the second check depends on the setting alone.
TEST_F(SimUnitTest, ReadingForbiddenByMemoryByteOrSetting) {
    UnitMemory m = unit.memory();
    m.image[kReadProhibitOffset] = 1;
    unit.setMemory(m);
    EXPECT_EQ(dataOf(*unit.answer(request(kHeaderReadStatus), 0))[kStatusReadPermissionPos], 0);
    m.image[kReadProhibitOffset] = 0;
    unit.setMemory(m);
    unit.settings().readForbidden = true;
    EXPECT_EQ(dataOf(*unit.answer(request(kHeaderReadStatus), 0))[kStatusReadPermissionPos], 0);
}

TEST_F(SimUnitTest, WritesAreStoredAndEchoedReadsReturnMemory) {
    std::array<std::uint8_t, kFrameDataSize> block{};
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(0xA0 ^ i);
    const auto echo = unit.answer(request(kHeaderWriteBlock2, block.data()), 0);
    ASSERT_TRUE(echo);
    EXPECT_EQ((*echo)[0], 0x82);
    EXPECT_EQ(dataOf(*echo), block);
    // Asking for the change flag also clears it: the first call reports the write, the second
    // finds nothing new.
    EXPECT_TRUE(unit.takeMemoryChanged());
    EXPECT_FALSE(unit.takeMemoryChanged());
    // Block 2 lands in the image from offset 100, directly behind the 100 bytes that block 1
    // covers.
    EXPECT_TRUE(std::equal(block.begin(), block.end(), unit.memory().image.begin() + 100));
    EXPECT_EQ(unit.memory().programmings, 0) << "block 2 alone is no programming";
    // A programming is counted when block 2 follows block 1. The resent block 2 has no new block 1
    // before it, so the count stays at 1 after these three writes.
    unit.answer(request(kHeaderWriteBlock1, block.data()), 0);
    unit.answer(request(kHeaderWriteBlock2, block.data()), 0);
    unit.answer(request(kHeaderWriteBlock2, block.data()), 0); // resent
    EXPECT_EQ(unit.memory().programmings, 1);

    const auto read1 = unit.answer(request(kHeaderReadBlock1), 0);
    ASSERT_TRUE(read1);
    EXPECT_EQ((*read1)[0], 0xC1);
    EXPECT_TRUE(std::equal(unit.memory().image.begin(), unit.memory().image.begin() + 100,
                           dataOf(*read1).begin()));
}

TEST_F(SimUnitTest, DamagedOrUnknownRequestsGetNoAnswer) {
    Frame damaged = request(kHeaderReadBlock1);
    // One bit is flipped after sealing, so the header is still a valid read request and the damage
    // is what silences the unit.
    damaged[40] ^= 0x04;
    EXPECT_FALSE(unit.answer(damaged, 0));
    // 0xC1 is the unit's own reply header for reading block 1, so a reply sent back to it must not
    // be taken for a request. The cast to int below makes a failure print a number, as a uint8_t
    // would be streamed as a character.
    for (std::uint8_t header : {0x03, 0x43, 0x80, 0xC1, 0xB0, 0x31})
        EXPECT_FALSE(unit.answer(request(header), 0)) << int(header);
}

TEST_F(SimUnitTest, ResetKeyIsAcknowledgedThenTheUnitReboots) {
    std::array<std::uint8_t, kFrameDataSize> d{};
    d[kResetKeyPos1] = kResetKey1;
    d[kResetKeyPos2] = 0x00; // wrong key: an ordinary status reply
    auto reply = unit.answer(request(kHeaderWriteStatus, d.data()), 0);
    ASSERT_TRUE(reply);
    EXPECT_NE(dataOf(*reply)[kStatusResetAckPos], kStatusResetAck);

    // The first key is still in place from the request above, so now both match and the reboot
    // starts at 1000 ms.
    d[kResetKeyPos2] = kResetKey2;
    reply = unit.answer(request(kHeaderWriteStatus, d.data()), 1000);
    ASSERT_TRUE(reply);
    EXPECT_EQ(dataOf(*reply)[kStatusResetAckPos], kStatusResetAck);
    const int reboot = unit.settings().rebootMs;
    // The reboot time is a half-open span: silent up to its last millisecond, answering again
    // exactly at 1000 + rebootMs.
    EXPECT_FALSE(unit.answer(request(kMonitorRequestHeader), 1000 + reboot - 1));
    EXPECT_TRUE(unit.answer(request(kMonitorRequestHeader), 1000 + reboot));
}

TEST_F(SimUnitTest, LockRefusesWritesAndUnlocksOnlyWithTheSameCode) {
    auto reply = unit.answer(lockRequest(kLockActionLock, 0x10, 0x77), 0);
    ASSERT_TRUE(reply);
    auto s = dataOf(*reply);
    EXPECT_EQ(s[kStatusLockFlagPos], 1);
    // The id was filled with one repeated value, so a single byte from within the field shows that
    // it was taken over.
    EXPECT_EQ(s[kStatusLockIdPos + 7], 0x77);
    EXPECT_EQ(s[kStatusReadPermissionPos], 0);

    // A write while locked is answered with what the unit keeps, so the echo differs.
    const ParamImage before = unit.memory().image;
    std::array<std::uint8_t, kFrameDataSize> block{};
    block.fill(0x33);
    reply = unit.answer(request(kHeaderWriteBlock1, block.data()), 0);
    ASSERT_TRUE(reply);
    // The differing echo is how the sender can tell that its write was refused; the unit does
    // answer, so waiting for a missing reply would not reveal it.
    EXPECT_NE(dataOf(*reply), block);
    EXPECT_EQ(unit.memory().image, before);

    // Locking again keeps the first code; a wrong code leaves it locked.
    unit.answer(lockRequest(kLockActionLock, 0x50, 0x01), 0);
    // The code offered here is the one from the second lock request. Its refusal proves that this
    // request did not replace the first code.
    EXPECT_EQ(dataOf(*unit.answer(lockRequest(kLockActionUnlock, 0x50, 0), 0))[kStatusLockFlagPos],
              1);
    // The id sent is 0 although the unit was locked with 0x77, so unlocking depends on the code
    // and not on the id.
    EXPECT_EQ(dataOf(*unit.answer(lockRequest(kLockActionUnlock, 0x10, 0), 0))[kStatusLockFlagPos],
              0);
    EXPECT_FALSE(unit.memory().locked);
    reply = unit.answer(request(kHeaderWriteBlock1, block.data()), 0);
    EXPECT_EQ(dataOf(*reply), block);
}

// The countdown runs from 400 to 0 over saveMs, starting at the time of the write, whatever the
// length of saveMs.
TEST_F(SimUnitTest, MonitorReplyReportsVersionLockAndSavingCountdown) {
    unit.settings().saveMs = 1000;
    unit.settings().versionMinor = 1;
    auto mon = unit.answer(request(kMonitorRequestHeader), 0);
    ASSERT_TRUE(mon);
    EXPECT_TRUE(frameIntact(*mon));
    EXPECT_EQ((*mon)[0], kMonitorReplyHeader);
    EXPECT_EQ((*mon)[MonbVersionMajor], 80);
    EXPECT_EQ((*mon)[MonbVersionMinor], 1);
    EXPECT_EQ(getU16(mon->data(), MonwSavingCountdown), 0);

    std::array<std::uint8_t, kFrameDataSize> block{};
    unit.answer(request(kHeaderWriteBlock1, block.data()), 2000);
    EXPECT_EQ(
        getU16(unit.answer(request(kMonitorRequestHeader), 2000)->data(), MonwSavingCountdown),
        400);
    // 250 of the 1000 ms have passed, leaving 750, and 400 * 750 / 1000 = 300.
    EXPECT_EQ(
        getU16(unit.answer(request(kMonitorRequestHeader), 2250)->data(), MonwSavingCountdown),
        300);
    EXPECT_EQ(
        getU16(unit.answer(request(kMonitorRequestHeader), 3000)->data(), MonwSavingCountdown), 0);
    unit.answer(lockRequest(kLockActionLock, 1, 1), 3000);
    EXPECT_EQ((*unit.answer(request(kMonitorRequestHeader), 3000))[MonbLockState], 1);
}

TEST(SimUnitTests, TestBitsShowInTheLiveValues) {
    UnitSettings settings;
    // A stopped engine reports 0 rpm, so the 5000 rpm below can come only from the test command.
    settings.engine.running = false;
    SimUnit unit(settings);
    UnitMemory m;
    m.image[AdrbTestRpm] = 50; // 5000 rpm
    m.image[AdrbTestServo] = 50;
    unit.setMemory(m);
    unit.powerUp(0);

    Frame req{};
    req[0] = kMonitorRequestHeader;
    req[kFrameDataPos + kMonitorTestByte1] = 0x02 | 0x08 | 0x10; // coils 2, 4, calibration
    req[kFrameDataPos + kMonitorTestByte2] = 0x04;               // rpm test
    req[kFrameDataPos + kMonitorTestByte3] = 0x01;               // servo plus
    sealFrame(req);
    const auto mon = unit.answer(req, 100);
    ASSERT_TRUE(mon);
    EXPECT_EQ(getU16(mon->data(), MonwRpm), 5000);
    // The test states are 16-bit words, hence the factor 2: word 0 is coil 1, which was not
    // requested, and words 1 and 3 are coils 2 and 4.
    EXPECT_EQ(getU16(mon->data(), MonwTest + 2 * 0), 0);
    EXPECT_EQ(getU16(mon->data(), MonwTest + 2 * 1), 1);
    EXPECT_EQ(getU16(mon->data(), MonwTest + 2 * 3), 1);
    EXPECT_EQ(getU16(mon->data(), MonwTest + 2 * 6), 1);
    EXPECT_EQ(getU16(mon->data(), MonwServoDesired), 5000);
    // Compared with the supply in the same reply, so the check holds for whatever voltage the
    // model gives.
    EXPECT_EQ((*mon)[MonbCalibCoef], getU16(mon->data(), MonwSupply) / 100);
    // The rpm test ends; the stopped engine shows again.
    EXPECT_EQ(getU16(unit.answer(request(kMonitorRequestHeader), 10000)->data(), MonwRpm), 0);
}

// The engine's advance follows the programmed map.
class EngineAdvanceTest : public ::testing::Test {
protected:
    // Each load row adds 1 and each speed column adds 2, so a cell is r + 2 * c and the expected
    // advances can be worked out by hand. The table is stored row by row, ten columns to a row.
    EngineAdvanceTest() {
        for (int c = 0; c < kAdvanceRpmCount; ++c)
            mem[AdrbRpmAdv + c] = static_cast<std::uint8_t>(10 + 10 * c); // 1000..10000 rpm
        for (int r = 0; r < kAdvanceLoadCount; ++r)
            for (int c = 0; c < kAdvanceRpmCount; ++c)
                mem[AdrbAdvance + 10 * r + c] = static_cast<std::uint8_t>(r + 2 * c);
        mem[AdrbBaseAdv] = 7;
        mem[AdrbSensor] = 1;
        mem[AdrbAdvMapa] = 1;
    }
    ParamImage mem{};
};

// For 3500 rpm and 50 %, the speed lies halfway between columns 2 and 3, giving 2 * 2.5 = 5, and
// the load halfway between rows 6 (40 %) and 7 (60 %), giving 6.5; together 11.5. Below the first
// speed point the load plays no part: row interpolation would give 6.5 there, not the base advance
// of 7.
TEST_F(EngineAdvanceTest, InterpolatesOverSpeedAndLoad) {
    struct Case {
        int rpm, throttle;
        double advance;
    } cases[] = {
        {500, 50, 7.0},   // below the first speed point: the base advance
        {1000, 0, 0.0},   // first cell
        {1500, 0, 1.0},   // halfway between columns 0 and 1
        {20000, 0, 18.0}, // beyond the last point: the last column
        {1000, 100, 9.0}, // last load row
        {1000, 15, 3.5},  // between load rows 3 (10 %) and 4 (20 %)
        {3500, 50, 11.5}, // both
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(EngineModel::mapAdvance(mem, c.rpm, c.throttle), c.advance)
            << c.rpm << " rpm, " << c.throttle << " %";
}

// Without the sensor or the load axis the last load row serves as the curve: 2000 rpm is column 1,
// so 9 + 2 * 1 = 11 even at zero throttle. Looking up the load would give 2. Each switch is turned
// off alone, so either one suffices.
TEST_F(EngineAdvanceTest, OneCurveWithoutLoadSensorOrLoadAxis) {
    mem[AdrbSensor] = 0;
    EXPECT_DOUBLE_EQ(EngineModel::mapAdvance(mem, 2000, 0), 11.0);
    mem[AdrbSensor] = 1;
    mem[AdrbAdvMapa] = 0;
    EXPECT_DOUBLE_EQ(EngineModel::mapAdvance(mem, 2000, 0), 11.0);
}

TEST_F(EngineAdvanceTest, MonitorAdvancePerCoilWithCorrectionAndKillSwitch) {
    mem[AdrbChannels] = 2;
    mem[AdrbCorrAdvance] = 100 + 3;
    mem[AdrbCorrAdvance + 1] = 100 - 2;
    mem[AdrbInput1] = InputKillSwitch;
    EngineSettings settings;
    settings.fixedRpm = 2000;
    settings.fixedThrottle = 100;
    EngineModel engine(settings);
    engine.restart(0);
    EngineReadings v = engine.sample(mem, 0);
    // The byte carries the advance plus 100, which leaves room for negative values and keeps 0
    // free to mean no value. The map gives 11 at 2000 rpm and full load; the correction is stored
    // with the same offset of 100.
    EXPECT_EQ(v.advanceByte[0], 100 + 11 + 3);
    EXPECT_EQ(v.advanceByte[1], 100 + 11 - 2);
    EXPECT_EQ(v.advanceByte[2], 0); // no third coil: no value
    // The map's highest cell is 9 + 2 * 9 = 27, and the coil's correction is added to it as well.
    EXPECT_EQ(v.maxAdvance[0], 27 + 3);

    settings.input1Grounded = true;
    EngineModel killed(settings);
    v = killed.sample(mem, 0);
    EXPECT_EQ(v.advanceByte[0], 0);
    EXPECT_TRUE(v.stateBits & (1u << MonStateKillSwitch));
}

TEST(EngineSweep, StaysBetweenIdleAndTop) {
    for (std::int64_t t = 0; t < 24000; t += 250) {
        const int rpm = EngineModel::sweepRpm(t, 8000);
        EXPECT_GE(rpm, 1200);
        EXPECT_LE(rpm, 8000);
    }
    EXPECT_EQ(EngineModel::sweepRpm(7500, 8000), 8000);
}

TEST(EngineSweep, TheMonitorRepeatsItsSweepEvery12Seconds) {
    // The unit's own clock: samples at chosen times, no waiting.
    ParamImage memory{};
    memory[AdrbLimiter] = 105; // 10 500 rpm
    EngineModel engine;
    engine.restart(1000);
    constexpr std::int64_t kPeriodMs = 12000;
    std::vector<EngineReadings> cycle;
    for (std::int64_t t = 0; t < kPeriodMs; t += 100)
        cycle.push_back(engine.sample(memory, 1000 + t));
    // Within one period: from idle up to the limiter once and back down to idle.
    int arrivalsAtTop = 0;
    bool idle = false;
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        idle = idle || cycle[i].rpm == 1200;
        // Counts arrivals, not samples at the top, so staying at the limiter for several samples
        // counts once. Adding the size before subtracting 1 keeps the unsigned index from wrapping
        // below zero and pairs sample 0 with sample 119, treating the period as a ring.
        arrivalsAtTop +=
            cycle[i].rpm == 10500 && cycle[(i + cycle.size() - 1) % cycle.size()].rpm < 10500;
        EXPECT_GE(cycle[i].rpm, 1200);
        EXPECT_LE(cycle[i].rpm, 10500);
    }
    EXPECT_TRUE(idle);
    EXPECT_EQ(arrivalsAtTop, 1);
    EXPECT_EQ(cycle.back().rpm, 1200); // back at idle when the next period starts
    // The following periods repeat it sample for sample.
    for (int period = 1; period <= 2; ++period) {
        for (std::size_t i = 0; i < cycle.size(); ++i) {
            // Same phase, whole periods later: sample 0 was taken at 1000 ms and is compared with
            // those at 13000 and 25000 ms.
            const std::int64_t t = 1000 + period * kPeriodMs + std::int64_t(i) * 100;
            const EngineReadings v = engine.sample(memory, t);
            ASSERT_EQ(v.rpm, cycle[i].rpm) << t;
            ASSERT_EQ(v.throttleOrKpa, cycle[i].throttleOrKpa) << t;
        }
    }
}

} // namespace
