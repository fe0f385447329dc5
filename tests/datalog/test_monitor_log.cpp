// A monitor reply as a log sample: each value in its channel and unit, absent values left
// empty, the fault bits, and the advance-map cell of the map editor's live point.
#include "datalog/monitor_log.h"
#include "mapmodel/tab_model.h"
#include "session/page_sheets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Cylinders 3 and 4 have no advance, and the paired flags differ from each other, so swapped
// channels would show up in the tests.
MonitorSample runningEngine() {
    MonitorSample m;
    m.rpm = 5000;
    m.supplyMillivolts = 14200;
    m.sensorType = MonitorSensorTps;
    m.throttlePercent = 10;
    m.sensorMillivolts = 1250;
    m.advance = {30, 31, std::nullopt, std::nullopt};
    m.maxAdvance = {47, 47, std::nullopt, std::nullopt};
    m.pickupSignal = {true, false};
    m.inputGrounded = {false, true};
    m.clutchMaster = true;
    m.dwellMs = 3.3;
    m.dwellOptimalMs = 3.1;
    m.servoDesiredMillivolts = 2500;
    m.servoMeasuredMillivolts = 1250;
    m.savingCountdown = 400;
    return m;
}

} // namespace

TEST(MonitorLog, EveryValueLandsInItsChannel) {
    const LogSample s = logSampleFromMonitor(runningEngine(), false, 1500, 1700000000000, nullptr);
    EXPECT_EQ(s.tMs, 1500);
    EXPECT_EQ(s.wallMs, 1700000000000);
    // Millivolts become volts, 14200 giving 14.2, while the servo values become a percentage in
    // which 2500 mV is 50 and 1250 mV is 25. Flags are logged as 1 or 0.
    const struct {
        int channel;
        double value;
    } expected[] = {
        {LogChannel::Rpm, 5000},
        {LogChannel::ThrottlePct, 10},
        {LogChannel::SensorV, 1.25},
        {LogChannel::SupplyV, 14.2},
        {LogChannel::Adv1Deg, 30},
        {LogChannel::Adv2Deg, 31},
        {LogChannel::MaxAdv1Deg, 47},
        {LogChannel::DwellMs, 3.3},
        {LogChannel::DwellOptMs, 3.1},
        {LogChannel::ServoSetPct, 50},
        {LogChannel::ServoMeasPct, 25},
        {LogChannel::Pickup1, 1},
        {LogChannel::Pickup2, 0},
        {LogChannel::Input1Grounded, 0},
        {LogChannel::Input2Grounded, 1},
        {LogChannel::ClutchMaster, 1},
        {LogChannel::KillSwitch, 0},
        {LogChannel::Faults, 0},
        {LogChannel::SavingCountdown, 400},
    };
    // The scaled values are floating point, hence a tolerance instead of exact equality.
    for (const auto &e : expected)
        EXPECT_NEAR(s.value(e.channel), e.value, 1e-9) << logChannels()[size_t(e.channel)].name;
    // These stay empty for different reasons: the load sensor is a throttle sensor, not a pressure
    // one, the sample has no advance for outputs 3 and 4, and without a sheet there is no cell to
    // look up.
    for (int c : {LogChannel::IntakeKpa, LogChannel::Adv3Deg, LogChannel::Adv4Deg,
                  LogChannel::MaxAdv3Deg, LogChannel::CellRpmIdx, LogChannel::CellLoadIdx})
        EXPECT_FALSE(s.valid(c)) << logChannels()[size_t(c)].name;
}

TEST(MonitorLog, FaultsAndAFailedSensorAreTold) {
    MonitorSample m = runningEngine();
    m.throttlePercent = 180; // a failed sensor: no throttle value
    m.dataError = m.dwellFault = m.rpmWarning = m.rpmAlarm = true;
    const LogSample s = logSampleFromMonitor(m, true, 0, kNoWallTime, nullptr);
    EXPECT_FALSE(s.valid(LogChannel::ThrottlePct));
    // The pickup bit comes from the separate argument, the other four from the sample's own flags.
    // Comparing the whole mask also catches a bit set by mistake.
    EXPECT_EQ(s.raw[LogChannel::Faults],
              kFaultDataError | kFaultDwell | kFaultPickup | kFaultRpmWarning | kFaultRpmAlarm);
}

TEST(MonitorLog, TheCellIsTheLivePointsCell) {
    TabModel tab(kAdvanceEditorOptions);
    CSheet *sheet = addAdvanceSheet(tab, 1, 1);
    for (int c = 0; c < 10; ++c)
        sheet->axisX.values[std::size_t(c)] = (c + 1) * 10;
    configureLoadAxis(*sheet, 1, 1);
    tab.SelectSheet(0);
    const MonitorSample m = runningEngine();
    // The live point gets the same rpm and throttle as the sample logged below, so both sides work
    // from equal input. Both values must be set before the update.
    tab.doc().liveRpm = m.rpm;
    tab.doc().liveTps = *m.throttlePercent;
    tab.doc().UpdateLivePoint();
    // Without a placed live point its column and row would prove nothing, so the test ends here if
    // there is none.
    ASSERT_EQ(sheet->liveState, 1);
    // Passing the sheet instead of nullptr is what fills the two cell channels.
    const LogSample s = logSampleFromMonitor(m, false, 0, kNoWallTime, sheet);
    EXPECT_EQ(s.raw[LogChannel::CellRpmIdx], sheet->liveCol);
    EXPECT_EQ(s.raw[LogChannel::CellLoadIdx], sheet->liveRow);
}
