#include "datalog/monitor_log.h"

#include "datalog/cell_stats.h"

namespace {

// The servo's positions are voltages of its 0-5 V feedback; the log keeps them as % of it.
constexpr double kServoFullScaleMillivolts = 5000.0;

double percentOfServoScale(int millivolts) {
    return 100.0 * millivolts / kServoFullScaleMillivolts;
}

} // namespace

LogSample logSampleFromMonitor(const MonitorSample &m, bool pickupError, qint64 tMs, qint64 wallMs,
                               const CSheet *advance) {
    LogSample s;
    s.tMs = tMs;
    s.wallMs = wallMs;
    s.set(LogChannel::Rpm, m.rpm);
    if (m.throttleInRange())
        s.set(LogChannel::ThrottlePct, *m.throttlePercent);
    if (m.intakePressureInRange())
        s.set(LogChannel::IntakeKpa, *m.intakePressureKpa);
    if (m.sensorType != MonitorSensorNone)
        s.set(LogChannel::SensorV, m.sensorMillivolts / 1000.0);
    s.set(LogChannel::SupplyV, m.supplyMillivolts / 1000.0);
    for (int c = 0; c < kChannelCount; ++c) {
        if (m.advance[size_t(c)])
            s.set(LogChannel::Adv1Deg + c, *m.advance[size_t(c)]);
        if (m.maxAdvance[size_t(c)])
            s.set(LogChannel::MaxAdv1Deg + c, *m.maxAdvance[size_t(c)]);
    }
    s.set(LogChannel::DwellMs, m.dwellMs);
    s.set(LogChannel::DwellOptMs, m.dwellOptimalMs);
    s.set(LogChannel::ServoSetPct, percentOfServoScale(m.servoDesiredMillivolts));
    s.set(LogChannel::ServoMeasPct, percentOfServoScale(m.servoMeasuredMillivolts));
    s.set(LogChannel::Pickup1, m.pickupSignal[0] ? 1 : 0);
    s.set(LogChannel::Pickup2, m.pickupSignal[1] ? 1 : 0);
    s.set(LogChannel::Input1Grounded, m.inputGrounded[0] ? 1 : 0);
    s.set(LogChannel::Input2Grounded, m.inputGrounded[1] ? 1 : 0);
    s.set(LogChannel::KillSwitch, m.killSwitch ? 1 : 0);
    s.set(LogChannel::Blocking, m.blocking ? 1 : 0);
    s.set(LogChannel::ClutchMaster, m.clutchMaster ? 1 : 0);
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
    s.set(LogChannel::Faults, faults);
    s.set(LogChannel::SavingCountdown, m.savingCountdown);
    if (advance != nullptr)
        fillLogCell(s, *advance);
    return s;
}
