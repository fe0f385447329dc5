/*
 * Turns the unit's programmed memory, the run's settings and a clock into one set of monitor
 * readings. Each sample first settles engine speed and throttle, taken from the rpm test, a ride,
 * held values or a fixed sweep, and then derives sensors, advance, dwell, servo and alarms from
 * them. Test commands only bump counters and store deadlines or a pending flag, which the next
 * sample acts on. Sampling is not a pure read: it advances the ride, moves the servo and remembers
 * the speed, so the times passed in should not run backwards between restarts.
 */
#include "engine_model.h"

#include <algorithm>
#include <cmath>

namespace {

// The engine's speed cycle: idle, rev up, hold at the top, back down, idle again.
constexpr int kIdleRpm = 1200;
// The phase ends below are offsets within one cycle and must rise: 2 s idle, 5 s up, 1 s hold, 3 s
// down, then idle for the last second.
constexpr std::int64_t kCycleMs = 12000;
constexpr std::int64_t kIdleEndMs = 2000;
constexpr std::int64_t kRevUpEndMs = 7000;
constexpr std::int64_t kHoldEndMs = 8000;
constexpr std::int64_t kRevDownEndMs = 11000;
constexpr int kDefaultTopRpm = 9000;

// The firmware's load rows of the advance map, throttle percent, first row first.
constexpr int kLoadRowPercent[kAdvanceLoadCount] = {0, 2, 5, 10, 20, 30, 40, 60, 80, 100};

constexpr int kRunningSupplyMv = 13800;
constexpr int kStoppedSupplyMv = 12600;
constexpr int kDefaultTpsLowMv = 500;
constexpr int kDefaultTpsHighMv = 4500;
constexpr int kIdleIapKpa = 30;
constexpr int kFullIapKpa = 100;

constexpr int kShortDwell = 20; // 0.1 ms
constexpr int kLongDwell = 40;
constexpr int kNominalDwell = 30;
constexpr double kMaxDwellShare = 0.6; // of the time between two sparks of one coil

constexpr std::int64_t kRpmTestMs = 3000;
// At this rate the servo needs 2.5 s for its full 5000 mV travel.
constexpr double kServoRateMvPerMs = 2.0;
constexpr int kServoFullScaleMv = 5000;
constexpr int kServoMvPerUnit = 20;
constexpr int kCalibrationLow = 80;
constexpr int kCalibrationHigh = 250;

// Counters saturate like the firmware's byte counters; a running engine has passed them.
constexpr int kCounterFull = 255;

// The 64-bit t widens the product before the division, which truncates toward zero. The span must
// not be zero.
int lerp(int a, int b, std::int64_t t, std::int64_t span) {
    return a + static_cast<int>((b - a) * t / span);
}

bool bit(std::uint8_t value, int n) {
    return (value >> n) & 1;
}

} // namespace

EngineModel::EngineModel(const EngineSettings &settings)
    : m_settings(settings), m_calibrationCoef(settings.calibrationCoef) {
    startRide();
}

// The rides are compared before the settings are overwritten, so changing an input or the supply
// leaves a ride under way undisturbed.
void EngineModel::setSettings(const EngineSettings &settings) {
    const bool newRide =
        settings.ride != m_settings.ride || settings.rideSeed != m_settings.rideSeed;
    m_settings = settings;
    if (newRide)
        startRide();
}

void EngineModel::startRide() {
    if (m_settings.ride == RideProfile::None)
        m_ride.reset();
    else
        m_ride.emplace(m_settings.ride, m_settings.rideSeed);
}

// The calibration coefficient is deliberately not among the fields reset: it is stored in the unit
// and survives a power-up.
void EngineModel::restart(std::int64_t nowMs) {
    m_startMs = nowMs;
    // The servo's travel is computed from the time since the last sample, so counting from here
    // keeps the first sample from covering the time before the restart.
    m_lastSampleMs = nowMs;
    m_rpmTestUntil = -1;
    m_servoTestUntil = -1;
    m_servoTestDirection = 0;
    m_servoMv = 0;
    m_previousRpm = 0;
    m_test.fill(0);
    startRide(); // the engine starts again, so does the ride
}

int EngineModel::sweepRpm(std::int64_t ms, int topRpm) {
    // The remainder of a negative time is negative in C++, so a cycle is added and the remainder
    // taken again: -1000 becomes 11000, inside the closing idle.
    const std::int64_t t = ((ms % kCycleMs) + kCycleMs) % kCycleMs;
    if (t < kIdleEndMs)
        return kIdleRpm;
    // With a top of 9000, t = 4500 is halfway up: 1200 + 7800 * 2500 / 5000 = 5100.
    if (t < kRevUpEndMs)
        return lerp(kIdleRpm, topRpm, t - kIdleEndMs, kRevUpEndMs - kIdleEndMs);
    if (t < kHoldEndMs)
        return topRpm;
    if (t < kRevDownEndMs)
        return lerp(topRpm, kIdleRpm, t - kHoldEndMs, kRevDownEndMs - kHoldEndMs);
    return kIdleRpm;
}

// Uses the same phase limits as sweepRpm, so the two stay in step. The throttle jumps at phase
// changes: it opens from 1 to 40 as the revs start to rise and is shut while they fall.
int EngineModel::sweepThrottle(std::int64_t ms) {
    const std::int64_t t = ((ms % kCycleMs) + kCycleMs) % kCycleMs;
    if (t < kIdleEndMs)
        return 1;
    if (t < kRevUpEndMs)
        return lerp(40, 90, t - kIdleEndMs, kRevUpEndMs - kIdleEndMs);
    if (t < kHoldEndMs)
        return 100;
    if (t < kRevDownEndMs)
        return 0;
    return 1;
}

double EngineModel::mapAdvance(const ParamImage &memory, int rpm, int throttlePercent) {
    // Below the first speed point the coil fires on the lobe: the base advance.
    const int firstRpm = memory[AdrbRpmAdv] * 100;
    if (rpm < firstRpm)
        return memory[AdrbBaseAdv];

    // Cells are signed bytes stored row by row, one row per load, so a stored 0xFB reads as -5
    // degrees.
    auto cell = [&](int row, int col) {
        return static_cast<double>(
            static_cast<std::int8_t>(memory[AdrbAdvance + kAdvanceRpmCount * row + col]));
    };
    // Column position along the rpm axis (clamped at the last point).
    int col = kAdvanceRpmCount - 1;
    double colFrac = 0;
    // Finds the first point above rpm. Every earlier point was already found to be at or below
    // rpm, so a is the left neighbour: between 2000 and 3000, 2500 rpm gives a fraction of 0.5.
    // Past the last point, col keeps its starting value.
    for (int c = 0; c + 1 < kAdvanceRpmCount; ++c) {
        const int a = memory[AdrbRpmAdv + c] * 100;
        const int b = memory[AdrbRpmAdv + c + 1] * 100;
        if (rpm < b) {
            col = c;
            colFrac = b > a ? std::clamp(double(rpm - a) / (b - a), 0.0, 1.0) : 0.0;
            break;
        }
    }
    auto alongRpm = [&](int row) {
        // The last column has no right neighbour; col + 1 would land on the first cell of the next
        // row.
        if (col == kAdvanceRpmCount - 1)
            return cell(row, col);
        return cell(row, col) + (cell(row, col + 1) - cell(row, col)) * colFrac;
    };

    // One curve (the last row) without a load sensor or with the load axis switched off.
    if (memory[AdrbSensor] == 0 || memory[AdrbAdvMapa] == 0)
        return alongRpm(kAdvanceLoadCount - 1);
    const int load = std::clamp(throttlePercent, 0, 100);
    for (int r = 0; r + 1 < kAdvanceLoadCount; ++r) {
        const int a = kLoadRowPercent[r];
        const int b = kLoadRowPercent[r + 1];
        // A load exactly on a row belongs to the interval ending there, with f = 1. A load of 25
        // lies between rows 20 and 30, so f = 0.5 blends the two rpm-interpolated values equally.
        if (load <= b) {
            const double f = double(load - a) / (b - a);
            return alongRpm(r) + (alongRpm(r + 1) - alongRpm(r)) * f;
        }
    }
    return alongRpm(kAdvanceLoadCount - 1);
}

// Equal neighbours on an axis fail as well as falling ones. A failure only sets the data error
// state in sample(); the other readings are still computed.
bool EngineModel::memoryConsistent(const ParamImage &memory) {
    for (int c = 1; c < kAdvanceRpmCount; ++c)
        if (memory[AdrbRpmAdv + c] <= memory[AdrbRpmAdv + c - 1])
            return false;
    for (int c = 1; c < kServoPointCount; ++c)
        if (memory[AdrbServoRpm + c] <= memory[AdrbServoRpm + c - 1])
            return false;
    return (memory[AdrbLobes] & kLobeNumberMask) != 0 && memory[AdrbChannels] != 0;
}

// The first slots of m_test count the coils, 4 and 5 the power outputs, 6 the rpm test and 7 the
// servo. Each request with a bit set counts once more, and a repeated rpm or servo test moves its
// deadline on.
void EngineModel::applyTests(const UnitTestCommands &tests, const ParamImage &memory,
                             std::int64_t nowMs) {
    for (int c = 0; c < kChannelCount; ++c)
        if (bit(tests.ignition, c))
            ++m_test[c];
    if (bit(tests.ignition, 4))
        m_calibrationPending = true; // taken at the next sample, from the supply it sees
    if (bit(tests.outputs, 0))
        ++m_test[4];
    if (bit(tests.outputs, 1))
        ++m_test[5];
    if (bit(tests.outputs, 2)) {
        ++m_test[6];
        m_rpmTestUntil = nowMs + kRpmTestMs;
    }
    // Both bits together cancel to 0, which still counts as a servo test but holds the motor where
    // it is.
    const int direction = bit(tests.servo, 0) - bit(tests.servo, 1);
    if (tests.servo & 0x03) {
        ++m_test[7];
        m_servoTestDirection = direction;
        // The programmed duration is in steps of 10 ms: 50 gives 500 ms.
        m_servoTestUntil = nowMs + memory[AdrbTestServo] * 10;
    }
}

// A running test overrides everything, even a disabled servo. Otherwise a disabled servo goes to 0
// and an enabled one follows its rpm curve, held flat before the first point and after the last.
int EngineModel::targetServoMv(const ParamImage &memory, int rpm, std::int64_t nowMs) const {
    if (m_servoTestUntil >= nowMs)
        return m_servoTestDirection > 0 ? kServoFullScaleMv
                                        : (m_servoTestDirection < 0 ? 0 : int(m_servoMv));
    if (!memory[AdrbServoEnable])
        return 0;
    // The same byte has two scales: 2500 mV is stored as 50 in percent mode and as 125 in 20 mV
    // units.
    const bool percent = memory[AdrbServoPercent] != 0;
    auto toMv = [&](int raw) {
        return percent ? raw * kServoFullScaleMv / 100 : raw * kServoMvPerUnit;
    };
    if (rpm < memory[AdrbServoRpm] * 100)
        return toMv(memory[AdrbServoMv]);
    for (int c = 0; c + 1 < kServoPointCount; ++c) {
        const int a = memory[AdrbServoRpm + c] * 100;
        const int b = memory[AdrbServoRpm + c + 1] * 100;
        if (rpm < b && b > a)
            return lerp(toMv(memory[AdrbServoMv + c]), toMv(memory[AdrbServoMv + c + 1]), rpm - a,
                        b - a);
    }
    return toMv(memory[AdrbServoMv + kServoPointCount - 1]);
}

EngineReadings EngineModel::sample(const ParamImage &memory, std::int64_t nowMs) {
    EngineReadings v;
    const std::int64_t sinceStart = nowMs - m_startMs;
    // A clock that steps back gives zero elapsed time, so the servo stands still instead of
    // getting a negative step.
    const std::int64_t elapsed = std::max<std::int64_t>(0, nowMs - m_lastSampleMs);
    m_lastSampleMs = std::max(m_lastSampleMs, nowMs);

    // Engine speed and load.
    const int limiterRpm = memory[AdrbLimiter] * 100;
    const int topRpm = limiterRpm > 0 ? limiterRpm : kDefaultTopRpm;
    // Holding either speed or throttle switches the whole ride off; the value not held then comes
    // from the sweep.
    const bool riding =
        m_ride && m_settings.running && m_settings.fixedRpm < 0 && m_settings.fixedThrottle < 0;
    if (riding) {
        RideLimits limits;
        limits.limiterRpm = limiterRpm;
        limits.shiftLightRpm = memory[AdrbPilotLight] * 100;
        m_ride->advanceTo(sinceStart, limits);
    }

    const int in1 = memory[AdrbInput1];
    const int in2 = memory[AdrbInput2];
    const bool g1 = m_settings.input1Grounded;
    bool g2 = m_settings.input2Grounded;
    if (riding && (in2 == InputClutchMaster || in2 == InputClutchMasterInv)) {
        // Input 2 carries the clutch lever switch (normally open, or normally closed for the
        // inverted function); a grounded wire from the command line stays grounded.
        const bool lever = m_ride->point().clutchLever;
        g2 = g2 || (in2 == InputClutchMaster ? lever : !lever);
    }
    auto active = [&](int function) { return (g1 && in1 == function) || (g2 && in2 == function); };
    const bool kill = active(InputKillSwitch);
    const bool blocking = active(InputBlocking);
    // For the inverted function an open wire means clutch pulled. In a ride, pulling the lever
    // makes !lever false, so g2 drops and the clutch is reported, unless the settings ground the
    // wire.
    v.clutch = (g2 && in2 == InputClutchMaster) || (!g2 && in2 == InputClutchMasterInv);

    int rpm = 0;
    int throttle = m_settings.fixedThrottle >= 0 ? std::min(m_settings.fixedThrottle, 100)
                   : riding                      ? m_ride->point().throttle
                                                 : sweepThrottle(sinceStart);
    // The rpm test comes first, so it shows a speed even with the engine stopped.
    if (m_rpmTestUntil >= nowMs)
        rpm = memory[AdrbTestRpm] * 100;
    else if (riding)
        rpm = m_ride->point().rpm;
    else if (m_settings.running)
        rpm = m_settings.fixedRpm >= 0 ? m_settings.fixedRpm : sweepRpm(sinceStart, topRpm);
    if (blocking)
        rpm = std::min(rpm, kIdleRpm); // a blocked engine is held at idle
    rpm = std::clamp(rpm, 0, 65535);
    // A standing engine reads a closed throttle unless the settings hold one.
    if (rpm == 0)
        throttle = m_settings.fixedThrottle >= 0 ? throttle : 0;
    v.rpm = rpm;

    v.sensorType = memory[AdrbSensor] == 0 ? 0 : (m_settings.iapSensor ? 2 : 1);
    int tpsLow = getU16(memory, AdrwTpsLow);
    int tpsHigh = getU16(memory, AdrwTpsHigh);
    // Both ends at zero count as no stored throttle range. The defaults then put half throttle at
    // 500 + 4000 * 50 / 100 = 2500 mV.
    if (tpsLow == 0 && tpsHigh == 0) {
        tpsLow = kDefaultTpsLowMv;
        tpsHigh = kDefaultTpsHighMv;
    }
    v.tpsMv = tpsLow + (tpsHigh - tpsLow) * throttle / 100;
    v.throttleOrKpa =
        v.sensorType == 2 ? kIdleIapKpa + (kFullIapKpa - kIdleIapKpa) * throttle / 100 : throttle;

    // Supply: the charging system with a small ripple while running, the battery when not.
    if (m_settings.supplyMv > 0)
        v.supplyMv = m_settings.supplyMv;
    else if (riding)
        v.supplyMv = rpm > 0 ? m_ride->point().supplyMv : kStoppedSupplyMv;
    else if (rpm > 0)
        v.supplyMv = kRunningSupplyMv + int(150 * std::sin(double(sinceStart) / 700.0));
    else
        v.supplyMv = kStoppedSupplyMv;

    // Pick-ups: both seen while turning when the trigger has a second pick-up.
    const int synchro = memory[AdrbSynchro];
    const bool secondPickup = synchro == 0 || synchro == 4 || synchro == 6 || synchro == 9 ||
                              synchro == 11 || synchro == 12;
    if (rpm > 0) {
        v.signalBits |= 1u << MonSignalPickup1;
        v.revCounter1 = kCounterFull;
        v.pulseCounter1 = kCounterFull;
        if (secondPickup) {
            v.signalBits |= 1u << MonSignalPickup2;
            v.revCounter2 = kCounterFull;
            v.pulseCounter2 = kCounterFull;
        }
        if (m_settings.pickupError) {
            v.revCounter1 = 0; // pulses arrive but no revolution is ever recognised
            v.pulseCounter1 = kCounterFull;
        }
    }
    if (g1)
        v.signalBits |= 1u << MonSignalInput1Grounded;
    if (g2)
        v.signalBits |= 1u << MonSignalInput2Grounded;

    // Advance per coil.
    const int channels = std::clamp<int>(memory[AdrbChannels], 1, kChannelCount);
    const bool retard = active(InputRetard);
    for (int c = 0; c < channels; ++c) {
        // The correction is stored with an offset of 100: 95 means 5 degrees less, 100 no change.
        const int correction = int(memory[AdrbCorrAdvance + c]) - 100;
        int peak = 0;
        for (int i = 0; i < kAdvanceCellCount; ++i)
            peak = std::max(peak, int(static_cast<std::int8_t>(memory[AdrbAdvance + i])));
        v.maxAdvance[c] = std::max(0, peak + correction);
        // Leaves advanceByte at 0, the mark for no value, while the maximum above is reported even
        // at standstill.
        if (rpm == 0 || kill)
            continue;
        double adv = mapAdvance(memory, rpm, throttle) + correction;
        if (retard)
            adv -= memory[AdrbRetard];
        // The lower bound of 1 keeps a strongly negative advance from reading as no value. An
        // advance of 27.5 rounds to 28 and is sent as 128.
        v.advanceByte[c] = std::clamp(int(std::lround(adv)) + 100, 1, 255);
    }

    // Dwell: by mode, corrected, limited by the maximum and by the time between sparks.
    int optimal = kNominalDwell * std::max<int>(memory[AdrbDwellCor], 1) / 100;
    if (rpm > m_previousRpm)
        optimal += optimal * memory[AdrbDwellDyn] / 100; // accelerating: add the dynamic part
    if (memory[AdrbDwellMaxTime] > 0)
        optimal = std::min<int>(optimal, memory[AdrbDwellMaxTime]);
    // Modes 0 to 2 replace the computed dwell, so the programmed maximum does not bind them; the
    // spark gap limit below still does.
    int dwell = optimal;
    switch (memory[AdrbDwellMode]) {
    case 0:
        dwell = kShortDwell;
        break;
    case 1:
        dwell = kLongDwell;
        break;
    case 2:
        dwell = memory[AdrbDwellTime];
        break;
    default:
        break;
    }
    if (rpm > 0) {
        // A minute has 600000 tenths of a millisecond. At 10000 rpm the gap is 60, the limit 36,
        // and a long dwell of 40 is cut to 36.
        const double sparkGapTenthsMs = 600000.0 / rpm;
        const int limit = int(sparkGapTenthsMs * kMaxDwellShare);
        optimal = std::min(optimal, limit);
        dwell = std::min(dwell, limit);
    } else {
        dwell = 0;
    }
    v.dwellOpt = optimal;
    v.dwell = dwell;
    // Stored only after the dwell has compared against it, since it is what tells the next sample
    // whether the engine is accelerating.
    m_previousRpm = rpm;

    // Servo: the motor follows its target at a limited rate.
    const int target = targetServoMv(memory, rpm, nowMs);
    const double step = kServoRateMvPerMs * double(elapsed);
    // Within one step the servo lands exactly on the target; stepping on would make it swing
    // around it. With 100 ms elapsed a step is 200 mV.
    if (std::abs(target - m_servoMv) <= step)
        m_servoMv = target;
    else
        m_servoMv += target > m_servoMv ? step : -step;
    v.servoDesiredMv = target;
    v.servoMeasuredMv = int(m_servoMv);
    const int hysteresis = memory[AdrbServoHyster] * 5;
    const bool servoActive = memory[AdrbServoEnable] || m_servoTestUntil >= nowMs;
    // With a hysteresis of 0, a difference of 1 mV still counts as on target.
    if (servoActive && std::abs(target - v.servoMeasuredMv) <= std::max(hysteresis, 1))
        v.stateBits |= 1u << MonStateServoRegulation;

    // Alarms and states.
    const int shiftLightRpm = memory[AdrbPilotLight] * 100;
    v.rpmWarning = shiftLightRpm > 0 && rpm >= shiftLightRpm;
    v.rpmAlarm = limiterRpm > 0 && rpm >= limiterRpm;
    if (kill)
        v.stateBits |= 1u << MonStateKillSwitch;
    if (blocking)
        v.stateBits |= 1u << MonStateBlocking;
    if (!memoryConsistent(memory))
        v.stateBits |= 1u << MonStateDataError;
    if (m_calibrationPending) {
        // The comparator calibration settles on a value that follows the supply voltage.
        m_calibrationPending = false;
        // Runs after the supply is known and before the range check below, so a new coefficient is
        // judged in the same sample: 13800 mV gives 138, in range, while 7900 mV gives 79 and sets
        // the dwell fault.
        m_calibrationCoef = std::clamp(v.supplyMv / 100, 0, 255);
    }
    v.calibrationCoef = m_calibrationCoef;
    if (m_calibrationCoef < kCalibrationLow || m_calibrationCoef > kCalibrationHigh)
        v.stateBits |= 1u << MonStateDwellFault;
    v.test = m_test;
    return v;
}
