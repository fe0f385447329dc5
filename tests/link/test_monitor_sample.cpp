/*
 * Builds raw monitor replies byte by byte and checks what decodeMonitorReply makes of them:
 * refused frames, units, missing values, sensor types and state bits. The tests write into the
 * fixture's one frame, and decode() seals a copy of it, so bytes set for one decode are still
 * there for the next unless a test overwrites or clears them. The last two tests pass the decoded
 * sample on, one to pickupSystemError together with limits from MonitorInputs, the other to
 * LiveValues::take.
 */
#include "link/monitor.h"

#include <gtest/gtest.h>

namespace {

class MonitorSampleTest : public ::testing::Test {
protected:
    // The frame starts zeroed by its own initializer, so a test sets only the bytes it is about.
    // The header is needed for the frame to be decoded at all, and the version bytes make
    // versionMatches() true until a test changes them.
    MonitorSampleTest() {
        reply[0] = kMonitorReplyHeader;
        reply[MonbVersionMajor] = kProgramVersionMajor;
        reply[MonbVersionMinor] = kProgramVersionMinor;
    }
    // Words travel low byte first: 12345 is 0x3039, so 0x39 goes to offset and 0x30 to offset + 1.
    // The casts drop everything above 16 bits, so value has to lie in 0..65535.
    void setWord(int offset, int value) {
        reply[offset] = static_cast<std::uint8_t>(value);
        reply[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    // Seals a copy as the last step, so the tests can go on editing reply without caring about its
    // seal. If decoding fails, the expectation is recorded and a default sample is returned, which
    // keeps the caller from reading an empty optional.
    MonitorSample decode() {
        Frame f = reply;
        sealFrame(f);
        const std::optional<MonitorSample> s = decodeMonitorReply(f);
        EXPECT_TRUE(s);
        return s.value_or(MonitorSample{});
    }
    Frame reply{};
};

TEST_F(MonitorSampleTest, DamagedOrForeignFrameGivesNoSample) {
    Frame damaged = reply;
    sealFrame(damaged);
    // One bit is flipped after sealing, so the content no longer agrees with the seal.
    damaged[10] ^= 0x20;
    EXPECT_FALSE(decodeMonitorReply(damaged));
    Frame foreign = reply;
    foreign[0] = 0xB1;
    // Sealing after the header has been changed leaves the wrong header as the only reason to
    // refuse this frame.
    sealFrame(foreign);
    EXPECT_FALSE(decodeMonitorReply(foreign));
}

TEST_F(MonitorSampleTest, WordsInTheirUnits) {
    setWord(MonwRpm, 12345);
    setWord(MonwTpsVoltage, 4321);
    setWord(MonwSupply, 65535); // the whole word range, no sign
    setWord(MonwServoMeasured, 1800);
    setWord(MonwServoDesired, 2100);
    setWord(MonwProgrammings, 300);
    setWord(MonwDwellOpt, 45);
    setWord(MonwDwell, 32);
    setWord(MonwSavingCountdown, 399);
    // Every test word gets a value of its own, for example 3002 for i = 2, so a swapped or shifted
    // index shows up in the comparison below.
    for (int i = 0; i < kMonitorTestCount; ++i)
        setWord(MonwTest + 2 * i, 1000 * (i + 1) + i);
    reply[MonbCalibCoef] = 201;
    reply[MonbLockState] = 1;
    const MonitorSample s = decode();
    EXPECT_EQ(s.rpm, 12345);
    EXPECT_EQ(s.sensorMillivolts, 4321);
    EXPECT_EQ(s.supplyMillivolts, 65535);
    EXPECT_EQ(s.servoMeasuredMillivolts, 1800);
    EXPECT_EQ(s.servoDesiredMillivolts, 2100);
    EXPECT_EQ(s.programmings, 300);
    // Both dwell words count tenths of a millisecond: 45 becomes 4.5 and 32 becomes 3.2.
    EXPECT_DOUBLE_EQ(s.dwellOptimalMs, 4.5);
    EXPECT_DOUBLE_EQ(s.dwellMs, 3.2);
    EXPECT_EQ(s.savingCountdown, 399);
    for (int i = 0; i < kMonitorTestCount; ++i)
        EXPECT_EQ(s.tests[i], 1000 * (i + 1) + i) << i;
    EXPECT_EQ(s.calibrationCoefficient, 201);
    EXPECT_EQ(s.lockState, 1);
    EXPECT_TRUE(s.versionMatches());
}

TEST_F(MonitorSampleTest, AdvanceAndItsMaximumPerChannel) {
    // The advance byte is shifted by 100 so that it can hold negative angles: 130 - 100 = 30 and
    // 95 - 100 = -5. A raw 0 is set apart as "no value" and does not decode to -100.
    const int raw[] = {0, 130, 95, 100}; // none, 30, -5 (retarded), 0 degrees
    // The maximum is a plain word without that shift. Here too 0 means "no value", so channel 1
    // has an advance but no maximum, and channel 0 the reverse.
    const int max[] = {25, 0, 12, 40};
    for (int c = 0; c < kChannelCount; ++c) {
        reply[MonbAdvance + c] = static_cast<std::uint8_t>(raw[c]);
        setWord(MonwMaxAdvance + 2 * c, max[c]);
    }
    const MonitorSample s = decode();
    EXPECT_EQ(s.advance[0], std::nullopt);
    EXPECT_EQ(s.advance[1], 30);
    EXPECT_EQ(s.advance[2], -5);
    EXPECT_EQ(s.advance[3], 0);
    EXPECT_EQ(s.maxAdvance[0], 25);
    EXPECT_EQ(s.maxAdvance[1], std::nullopt);
    EXPECT_EQ(s.maxAdvance[2], 12);
    EXPECT_EQ(s.maxAdvance[3], 40);
}

TEST_F(MonitorSampleTest, TheSensorTypeDecidesWhatTheLoadWordIs) {
    // One word carries the load for both sensor types. The type byte decides whether it fills
    // throttlePercent or intakePressureKpa; the other field stays empty, and without a sensor both
    // do.
    struct Case {
        int typeByte;
        int load;
        int type;
        std::optional<int> throttle, pressure;
        bool inRange;
    };
    // The loads sit on both sides of the limits: 100 is the last throttle value in range and 300
    // the last pressure. A value beyond the limit is still handed out and only fails the range
    // check.
    const Case cases[] = {
        {0, 40, MonitorSensorNone, std::nullopt, std::nullopt, false},
        {1, 100, MonitorSensorTps, 100, std::nullopt, true},
        {1, 101, MonitorSensorTps, 101, std::nullopt, false},
        {2, 300, MonitorSensorIap, std::nullopt, 300, true},
        {5, 301, MonitorSensorIap, std::nullopt, 301, false}, // above 2 counts as IAP
    };
    for (const Case &c : cases) {
        reply[MonbSensorType] = static_cast<std::uint8_t>(c.typeByte);
        setWord(MonwThrottle, c.load);
        const MonitorSample s = decode();
        EXPECT_EQ(s.sensorType, c.type) << c.typeByte;
        EXPECT_EQ(s.throttlePercent, c.throttle) << c.typeByte;
        EXPECT_EQ(s.intakePressureKpa, c.pressure) << c.typeByte;
        // One expectation can cover both range checks because a sample holds at most one of the
        // two loads.
        EXPECT_EQ(s.throttleInRange() || s.intakePressureInRange(), c.inRange) << c.load;
    }
}

TEST_F(MonitorSampleTest, EveryStateBitLandsInItsOwnField) {
    struct Case {
        int byte;
        int bit;
        // A pointer to member lets the table name the field that each bit has to set.
        bool MonitorSample::*field;
    };
    const Case cases[] = {
        {MonbStates, MonStateKillSwitch, &MonitorSample::killSwitch},
        {MonbStates, MonStateBlocking, &MonitorSample::blocking},
        {MonbStates, MonStateDataError, &MonitorSample::dataError},
        {MonbStates, MonStateDwellFault, &MonitorSample::dwellFault},
        {MonbStates, MonStateServoRegulation, &MonitorSample::servoRegulating},
    };
    // Adds up the flags as 0 or 1. A result of exactly 1 proves that the tested bit did not also
    // switch on a neighbouring field, which a check of the expected field alone would miss.
    const auto onFields = [](const MonitorSample &s) {
        int on = s.killSwitch + s.blocking + s.dataError + s.dwellFault + s.servoRegulating +
                 s.clutchMaster + s.rpmWarning + s.rpmAlarm;
        for (int i = 0; i < 2; ++i)
            on += s.pickupSignal[i] + s.inputGrounded[i];
        return on;
    };
    for (const Case &c : cases) {
        // Clearing the whole frame removes the bit of the previous case. The header goes with it
        // and has to be written again, or decode() would be refused.
        reply = {};
        reply[0] = kMonitorReplyHeader;
        reply[c.byte] = static_cast<std::uint8_t>(1u << c.bit);
        const MonitorSample s = decode();
        EXPECT_TRUE(s.*c.field) << c.bit;
        EXPECT_EQ(onFields(s), 1) << c.bit;
    }
    const std::pair<int, std::pair<bool, bool>> signalBits[] = {{MonSignalPickup1, {true, false}},
                                                                {MonSignalPickup2, {false, true}}};
    for (const auto &[bit, pickups] : signalBits) {
        // The last case of the table above left its bit in the state byte; without this reset the
        // count below would be 2.
        reply[MonbStates] = 0;
        reply[MonbSignals] = static_cast<std::uint8_t>(1u << bit);
        const MonitorSample s = decode();
        EXPECT_EQ(s.pickupSignal[0], pickups.first) << bit;
        EXPECT_EQ(s.pickupSignal[1], pickups.second) << bit;
        EXPECT_EQ(onFields(s), 1) << bit;
    }
    reply[MonbSignals] = 1u << MonSignalInput2Grounded;
    reply[MonbClutch] = 7; // any non-zero byte
    reply[MonbRpmAlarm] = 1;
    const MonitorSample s = decode();
    EXPECT_FALSE(s.inputGrounded[0]);
    EXPECT_TRUE(s.inputGrounded[1]);
    EXPECT_TRUE(s.clutchMaster);
    EXPECT_TRUE(s.rpmAlarm);
    EXPECT_FALSE(s.rpmWarning);
}

TEST_F(MonitorSampleTest, PickupCheckAgainstTheImage) {
    // The limit is 3 revolutions and 3 x 2 = 6 pulses. A pick-up is in error only if it has more
    // than 6 pulses in fewer than 3 revolutions: 7 pulses in 2 revolutions fail, while 6 in 2 and
    // 9 in 3 both pass.
    MonitorInputs in;
    in.revsWithoutIgnition = 3;
    in.lobes = 2; // N x P = 6
    struct Case {
        int revs1, pulses1, revs2, pulses2;
        bool error;
    };
    const Case cases[] = {
        {2, 7, 9, 0, true},  // pick-up 1: too few revolutions for its pulses
        {9, 0, 2, 7, true},  // pick-up 2 alike
        {2, 6, 2, 6, false}, // exactly N x P pulses pass
        {3, 9, 3, 9, false}, // N revolutions pass
    };
    for (const Case &c : cases) {
        reply[MonbRevCounter1] = static_cast<std::uint8_t>(c.revs1);
        reply[MonbPulseCounter1] = static_cast<std::uint8_t>(c.pulses1);
        reply[MonbRevCounter2] = static_cast<std::uint8_t>(c.revs2);
        reply[MonbPulseCounter2] = static_cast<std::uint8_t>(c.pulses2);
        EXPECT_EQ(pickupSystemError(decode(), in), c.error)
            << c.revs1 << " " << c.pulses1 << " " << c.revs2 << " " << c.pulses2;
    }
}

TEST_F(MonitorSampleTest, LiveValuesTakeTheSample) {
    LiveValues live;
    // -1 stands for "not known yet" until a sample has been taken.
    EXPECT_EQ(live.programmings, -1);
    reply[MonbSensorType] = MonitorSensorTps;
    setWord(MonwThrottle, 40);
    setWord(MonwTpsVoltage, 812);
    setWord(MonwProgrammings, 12);
    reply[MonbStates] = 1u << MonStateDataError;
    // A different minor version does not stop the decoding; it only clears versionMatches further
    // down.
    reply[MonbVersionMinor] = kProgramVersionMinor + 1;
    // The pairs sit on the edges of the accepted range: 80 and 250 are still good, 79 and 251 set
    // the error. The coefficient itself is passed on in either case.
    const int coefficients[][2] = {{79, 1}, {80, 0}, {250, 0}, {251, 1}};
    for (const auto &[coefficient, error] : coefficients) {
        reply[MonbCalibCoef] = static_cast<std::uint8_t>(coefficient);
        live.take(decode());
        EXPECT_EQ(live.calibrationCoefficient, coefficient);
        EXPECT_EQ(live.calibrationError, error != 0) << coefficient;
    }
    EXPECT_EQ(live.throttle, 400); // 0.1 %
    // With a throttle sensor the sample has no pressure, so the live value shows -1, while the 40
    // % of throttle become 400 tenths.
    EXPECT_EQ(live.intakePressure, -1);
    EXPECT_EQ(live.tpsVoltage, 812);
    EXPECT_EQ(live.programmings, 12);
    EXPECT_TRUE(live.programmedDataError);
    EXPECT_FALSE(live.versionMatches);
    EXPECT_EQ(live.versionMinor, kProgramVersionMinor + 1);
}

} // namespace
