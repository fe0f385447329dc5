#pragma once
// The running engine behind the simulated unit: what its sensors would read at a moment,
// and what the unit computes from its programmed memory (advance, dwell, servo, alarms).

#include "params/param_image.h"
#include "ride_model.h"

#include <array>
#include <cstdint>
#include <optional>

// Settings of the engine and the unit's inputs, fixed for a run.
struct EngineSettings {
    bool running = true;    // false: engine stopped, no pick-up signals
    int fixedRpm = -1;      // >= 0: hold this speed instead of sweeping
    int fixedThrottle = -1; // 0-100: hold this throttle, percent
    int supplyMv = -1;      // > 0: hold this supply voltage instead of a charging system
    bool iapSensor = false; // report intake pressure (sensor type 2) instead of throttle
    bool input1Grounded = false;
    bool input2Grounded = false;
    bool pickupError = false;  // pulses without revolutions: the pick-up check trips
    int calibrationCoef = 150; // stored dwell calibration coefficient at power-up
    // A ride in place of the sweep (ignored while fixedRpm or fixedThrottle holds a point);
    // its seed makes it repeatable.
    RideProfile ride = RideProfile::None;
    std::uint32_t rideSeed = 1;
};

// One-shot test commands as they arrive in a monitor request.
struct UnitTestCommands {
    std::uint8_t ignition = 0; // bits 0-3 fire coils 1-4, bit 4 dwell calibration
    std::uint8_t outputs = 0;  // bits 0-1 power outputs, bit 2 rpm test
    std::uint8_t servo = 0;    // bit 0 plus, bit 1 minus
};

// Everything a monitor reply reports, in the reply's own units.
struct EngineReadings {
    int rpm = 0;
    int tpsMv = 0;
    int supplyMv = 0;
    int servoMeasuredMv = 0;
    int servoDesiredMv = 0;
    int throttleOrKpa = 0;
    int dwellOpt = 0;                             // 0.1 ms
    int dwell = 0;                                // 0.1 ms
    std::array<int, kChannelCount> maxAdvance{};  // degrees, 0 = none
    std::array<int, kChannelCount> advanceByte{}; // degrees + 100, 0 = no value
    std::array<int, kMonitorTestCount> test{};
    int sensorType = 0;
    bool clutch = false;
    bool rpmWarning = false;
    bool rpmAlarm = false;
    int revCounter1 = 0, revCounter2 = 0, pulseCounter1 = 0, pulseCounter2 = 0;
    int calibrationCoef = 0;
    std::uint8_t signalBits = 0; // MonSignalBit flags
    std::uint8_t stateBits = 0;  // MonStateBit flags
};

class EngineModel {
public:
    explicit EngineModel(const EngineSettings &settings = EngineSettings());

    const EngineSettings &settings() const { return m_settings; }
    // New operating conditions take effect at the next sample; the stored calibration stays.
    // A different ride (profile or seed) starts from its beginning.
    void setSettings(const EngineSettings &settings);
    // Power-up: clears test counters, test runs and the servo position.
    void restart(std::int64_t nowMs);
    // Applies the test bits of one monitor request at `nowMs`.
    void applyTests(const UnitTestCommands &tests, const ParamImage &memory, std::int64_t nowMs);
    // The values at `nowMs` for a unit programmed with `memory`.
    EngineReadings sample(const ParamImage &memory, std::int64_t nowMs);

    // Pieces of the computation, public for tests.
    static int sweepRpm(std::int64_t msSinceStart, int topRpm);
    static int sweepThrottle(std::int64_t msSinceStart);
    // Advance in degrees from the programmed map, interpolated at rpm and load.
    static double mapAdvance(const ParamImage &memory, int rpm, int throttlePercent);
    // True when the memory holds a setting the unit can run (rising rpm axes, lobes, coils).
    static bool memoryConsistent(const ParamImage &memory);

    // The ride under way, if any (for tests and the verbose log).
    const RideModel *ride() const { return m_ride ? &*m_ride : nullptr; }

private:
    void startRide();
    int targetServoMv(const ParamImage &memory, int rpm, std::int64_t nowMs) const;

    EngineSettings m_settings;
    std::int64_t m_startMs = 0;
    std::int64_t m_lastSampleMs = 0;
    std::int64_t m_rpmTestUntil = -1;
    std::int64_t m_servoTestUntil = -1;
    int m_servoTestDirection = 0;
    double m_servoMv = 0;
    int m_previousRpm = 0;
    int m_calibrationCoef = 150;
    bool m_calibrationPending = false;
    std::array<int, kMonitorTestCount> m_test{};
    std::optional<RideModel> m_ride;
};
