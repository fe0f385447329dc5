/*
 * Converts between monitor replies and log samples in both directions. logSampleFromMonitor()
 * fills a channel only where the reply knows the value, so an empty channel means "unknown", and
 * monitorSampleFromLog() turns it back into an unknown value or an unset optional. The load
 * sensor's kind is not stored with a sample: the way back infers it from the load channel that is
 * filled, else from what logLoadSensor() found for the whole log. Both directions must use the
 * same scales and fault bits.
 */
#include "datalog/monitor_log.h"

#include "datalog/cell_stats.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// The servo's positions are voltages of its 0-5 V feedback; the log keeps them as % of it.
constexpr double kServoFullScaleMillivolts = 5000.0;

// 2500 mV gives 50 %; monitorSampleFromLog() applies the inverse, 50 mV per percent, and gets back
// to 2500 mV.
double percentOfServoScale(int millivolts) {
    return 100.0 * millivolts / kServoFullScaleMillivolts;
}

} // namespace

LogSample logSampleFromMonitor(const MonitorSample &m, bool pickupError, qint64 tMs, qint64 wallMs,
                               const CSheet *advance) {
    LogSample s;
    s.tMs = tMs;
    s.wallMs = wallMs;
    // A value the sample does not know stays empty in the log.
    const auto put = [&](int channel, int value, double v) {
        if (m.known(value))
            s.set(channel, v);
    };
    put(LogChannel::Rpm, MonitorValue::Rpm, m.rpm);
    if (m.known(MonitorValue::Load)) {
        // A reading out of range is left out while the voltage below is still logged. That pair,
        // voltage without reading, is how monitorSampleFromLog() recognises a sensor error.
        if (m.throttleInRange())
            s.set(LogChannel::ThrottlePct, *m.throttlePercent);
        if (m.intakePressureInRange())
            s.set(LogChannel::IntakeKpa, *m.intakePressureKpa);
    }
    // Without a sensor the voltage stays empty even if the reply knows it; otherwise a replay
    // would take it for a sensor that answered.
    if (m.sensorType != MonitorSensorNone)
        put(LogChannel::SensorV, MonitorValue::SensorVoltage, m.sensorMillivolts / 1000.0);
    put(LogChannel::SupplyV, MonitorValue::Supply, m.supplyMillivolts / 1000.0);
    // Adding c works only while Adv1Deg and MaxAdv1Deg each start a run of kChannelCount
    // consecutive channels.
    for (int c = 0; c < kChannelCount; ++c) {
        if (m.advance[size_t(c)])
            s.set(LogChannel::Adv1Deg + c, *m.advance[size_t(c)]);
        if (m.maxAdvance[size_t(c)])
            s.set(LogChannel::MaxAdv1Deg + c, *m.maxAdvance[size_t(c)]);
    }
    put(LogChannel::DwellMs, MonitorValue::Dwell, m.dwellMs);
    put(LogChannel::DwellOptMs, MonitorValue::DwellOptimal, m.dwellOptimalMs);
    put(LogChannel::ServoSetPct, MonitorValue::ServoDesired,
        percentOfServoScale(m.servoDesiredMillivolts));
    put(LogChannel::ServoMeasPct, MonitorValue::ServoMeasured,
        percentOfServoScale(m.servoMeasuredMillivolts));
    put(LogChannel::Pickup1, MonitorValue::Pickup1, m.pickupSignal[0] ? 1 : 0);
    put(LogChannel::Pickup2, MonitorValue::Pickup2, m.pickupSignal[1] ? 1 : 0);
    put(LogChannel::Input1Grounded, MonitorValue::Input1, m.inputGrounded[0] ? 1 : 0);
    put(LogChannel::Input2Grounded, MonitorValue::Input2, m.inputGrounded[1] ? 1 : 0);
    put(LogChannel::KillSwitch, MonitorValue::KillSwitch, m.killSwitch ? 1 : 0);
    put(LogChannel::Blocking, MonitorValue::Blocking, m.blocking ? 1 : 0);
    put(LogChannel::ClutchMaster, MonitorValue::Clutch, m.clutchMaster ? 1 : 0);
    // The faults are one channel: it is empty when the sample knows none of them.
    if (m.known(MonitorValue::DataError) || m.known(MonitorValue::DwellFault) ||
        m.known(MonitorValue::RpmState)) {
        qint32 faults = 0;
        if (m.dataError)
            faults |= kFaultDataError;
        if (m.dwellFault)
            faults |= kFaultDwell;
        if (pickupError)
            faults |= kFaultPickup;
        if (m.rpmWarning)
            faults |= kFaultRpmWarning;
        if (m.rpmAlarm)
            faults |= kFaultRpmAlarm;
        // A value of 0 is stored too: it says that no fault was present, which an empty channel
        // does not.
        s.set(LogChannel::Faults, faults);
    }
    put(LogChannel::SavingCountdown, MonitorValue::SavingCountdown, m.savingCountdown);
    if (advance != nullptr)
        fillLogCell(s, *advance);
    return s;
}

// One recorded value anywhere in a column is enough. Throttle is asked first, so a log with both
// kinds of reading counts as a throttle log.
int logLoadSensor(const LogTable &log) {
    const auto any = [&](int channel) {
        if (!log.hasChannel(channel))
            return false;
        const auto &column = log.raw[channel];
        return std::any_of(column.begin(), column.end(), [](qint32 v) { return v != kNoValue; });
    };
    if (any(LogChannel::ThrottlePct))
        return MonitorSensorTps;
    if (any(LogChannel::IntakeKpa))
        return MonitorSensorIap;
    if (log.info.mapAxes && log.info.mapAxes->sensor == MonitorSensorTps)
        return MonitorSensorTps;
    return MonitorSensorNone;
}

MonitorSample monitorSampleFromLog(const LogSample &s, int sensor) {
    MonitorSample m;
    // What a log never holds.
    for (int value :
         {MonitorValue::Programmings, MonitorValue::Tests, MonitorValue::Calibration,
          MonitorValue::LockState, MonitorValue::Version, MonitorValue::ServoRegulating})
        m.setUnknown(value);
    // Carries one number back, scaled by factor, or marks its value unknown and leaves the field
    // at its default. Integer fields are rounded, not truncated: a product that floating point
    // puts just under 12300 mV still becomes 12300.
    const auto number = [&](int channel, int value, auto &field, double factor) {
        if (!s.valid(channel)) {
            m.setUnknown(value);
            return;
        }
        using Field = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_integral_v<Field>)
            field = Field(std::lround(s.value(channel) * factor));
        else
            field = s.value(channel) * factor;
    };
    const auto flag = [&](int channel, int value, bool &field) {
        if (s.valid(channel))
            field = s.raw[channel] != 0;
        else
            m.setUnknown(value);
    };

    number(LogChannel::Rpm, MonitorValue::Rpm, m.rpm, 1.0);
    number(LogChannel::SupplyV, MonitorValue::Supply, m.supplyMillivolts, 1000.0);
    number(LogChannel::SensorV, MonitorValue::SensorVoltage, m.sensorMillivolts, 1000.0);
    // The order decides: a throttle reading wins over an intake reading, and either wins over the
    // sensor argument, which matters only when the voltage is all there is.
    if (s.valid(LogChannel::ThrottlePct)) {
        m.sensorType = MonitorSensorTps;
        m.throttlePercent = int(std::lround(s.value(LogChannel::ThrottlePct)));
    } else if (s.valid(LogChannel::IntakeKpa)) {
        m.sensorType = MonitorSensorIap;
        m.intakePressureKpa = int(std::lround(s.value(LogChannel::IntakeKpa)));
    } else if (s.valid(LogChannel::SensorV) && sensor != MonitorSensorNone) {
        // The sensor answered (its voltage is there) with a reading outside its range: the
        // log keeps no such reading, the read-outs show the sensor's error.
        m.sensorType = sensor;
        // One above the maximum is the smallest whole reading out of range; the true one was not
        // recorded. If this reply is logged again, the range test leaves the channel empty as
        // before.
        if (sensor == MonitorSensorTps)
            m.throttlePercent = kThrottleMaxPercent + 1;
        else
            m.intakePressureKpa = kIntakePressureMaxKpa + 1;
    } else if (s.valid(LogChannel::SensorV)) {
        // A sensor of a kind the log does not tell.
        m.sensorType = MonitorSensorTps;
        // The type set above keeps the voltage, which logSampleFromMonitor() drops when the type
        // is MonitorSensorNone; Load is unknown, so no throttle reading is claimed.
        m.setUnknown(MonitorValue::Load);
    } else {
        m.setUnknown(MonitorValue::Load);
    }
    for (int c = 0; c < kChannelCount; ++c) {
        // An empty channel leaves the optional unset, and that alone marks the angle as missing.
        if (s.valid(LogChannel::Adv1Deg + c))
            m.advance[size_t(c)] = int(std::lround(s.value(LogChannel::Adv1Deg + c)));
        if (s.valid(LogChannel::MaxAdv1Deg + c))
            m.maxAdvance[size_t(c)] = int(std::lround(s.value(LogChannel::MaxAdv1Deg + c)));
    }
    number(LogChannel::DwellMs, MonitorValue::Dwell, m.dwellMs, 1.0);
    number(LogChannel::DwellOptMs, MonitorValue::DwellOptimal, m.dwellOptimalMs, 1.0);
    const double mvPerPercent = kServoFullScaleMillivolts / 100.0;
    number(LogChannel::ServoSetPct, MonitorValue::ServoDesired, m.servoDesiredMillivolts,
           mvPerPercent);
    number(LogChannel::ServoMeasPct, MonitorValue::ServoMeasured, m.servoMeasuredMillivolts,
           mvPerPercent);
    flag(LogChannel::Pickup1, MonitorValue::Pickup1, m.pickupSignal[0]);
    flag(LogChannel::Pickup2, MonitorValue::Pickup2, m.pickupSignal[1]);
    flag(LogChannel::Input1Grounded, MonitorValue::Input1, m.inputGrounded[0]);
    flag(LogChannel::Input2Grounded, MonitorValue::Input2, m.inputGrounded[1]);
    flag(LogChannel::KillSwitch, MonitorValue::KillSwitch, m.killSwitch);
    flag(LogChannel::Blocking, MonitorValue::Blocking, m.blocking);
    flag(LogChannel::ClutchMaster, MonitorValue::Clutch, m.clutchMaster);
    if (s.valid(LogChannel::Faults)) {
        const qint32 f = s.raw[LogChannel::Faults];
        // One channel holds all the bits, so a valid value leaves the three flags known together,
        // whichever of them the original reply knew.
        m.dataError = f & kFaultDataError;
        m.dwellFault = f & kFaultDwell;
        m.rpmWarning = f & kFaultRpmWarning;
        m.rpmAlarm = f & kFaultRpmAlarm;
        // The pick-up check needs settings that a log sample lacks, so its recorded result is
        // handed on instead of being worked out again.
        m.recordedPickupError = (f & kFaultPickup) != 0;
    } else {
        for (int value :
             {MonitorValue::DataError, MonitorValue::DwellFault, MonitorValue::RpmState})
            m.setUnknown(value);
        m.recordedPickupError = false;
    }
    number(LogChannel::SavingCountdown, MonitorValue::SavingCountdown, m.savingCountdown, 1.0);
    return m;
}
