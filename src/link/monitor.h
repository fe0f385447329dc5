#pragma once
// Decoding of the unit's monitor reply into a MonitorSample of live values, the running live
// values the rest of the program uses, and the identification texts of the status block.
//
// A sample holds numbers only; the read-outs' texts and colours are built from it by the
// pages (pages/monitor_view.h), the command line and the datalog read it as it is.

#include "link/frame.h"
#include "params/param_image.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The load sensor the unit reports in its monitor reply (above 2 counts as 2).
enum MonitorSensor : int { MonitorSensorNone = 0, MonitorSensorTps = 1, MonitorSensorIap = 2 };

constexpr int kMonitorPickups = 2;
constexpr int kMonitorInputs = 2;

// Range of the sensor readings the unit can measure; above them the sensor is faulty.
constexpr int kThrottleMaxPercent = 100;
constexpr int kIntakePressureMaxKpa = 300;
// Stored dwell calibration coefficients the unit accepts.
constexpr int kCalibCoefAcceptedMin = 80;
constexpr int kCalibCoefAcceptedMax = 250;

// The values of a sample that may be missing from it (bits of MonitorSample::unknown). A
// unit's reply carries them all; a sample replayed from a datalog lacks those the log did
// not record.
namespace MonitorValue {
enum : int {
    Rpm,
    RpmState, // warning and alarm
    Supply,
    Load, // the throttle or intake pressure reading
    SensorVoltage,
    Dwell,
    DwellOptimal,
    ServoDesired,
    ServoMeasured,
    ServoRegulating,
    Pickup1,
    Pickup2,
    Input1,
    Input2,
    KillSwitch,
    Blocking,
    Clutch,
    DataError,
    DwellFault,
    SavingCountdown,
    Programmings,
    Tests,
    Calibration,
    LockState,
    Version,
    Count
};
} // namespace MonitorValue

// Every live value of one intact monitor reply. A value that the reply may not carry is a
// std::optional: empty when the unit reports "no value" (or has no such sensor).
struct MonitorSample {
    int rpm = 0;              // engine speed, rpm
    bool rpmWarning = false;  // the unit's rpm warning state
    bool rpmAlarm = false;    // the unit's rpm alarm state
    int supplyMillivolts = 0; // supply voltage, mV

    // The load sensor: its type, its reading and the sensor's voltage.
    int sensorType = MonitorSensorNone;   // MonitorSensor
    std::optional<int> throttlePercent;   // %, TPS sensor only; above 100 the sensor fails
    std::optional<int> intakePressureKpa; // kPa, IAP sensor only; above 300 it fails
    int sensorMillivolts = 0;             // sensor voltage, mV (for "Set TPS")

    // Per ignition channel 1-4: current advance and its maximum, degrees.
    std::array<std::optional<int>, kChannelCount> advance{};    // empty: no value
    std::array<std::optional<int>, kChannelCount> maxAdvance{}; // empty: no maximum

    // Per pick-up 1-2: signal present, and the counters of the pick-up check.
    std::array<bool, kMonitorPickups> pickupSignal{};
    std::array<int, kMonitorPickups> revolutionCounter{};
    std::array<int, kMonitorPickups> pulseCounter{};
    // Per input 1-2: grounded (else open).
    std::array<bool, kMonitorInputs> inputGrounded{};

    bool killSwitch = false;      // kill switch active
    bool blocking = false;        // blocking (engine off) active
    bool clutchMaster = false;    // clutch master active
    bool dataError = false;       // the unit reports an error in its programmed data
    bool dwellFault = false;      // dwell fault
    bool servoRegulating = false; // the servo is in regulation

    double dwellMs = 0;        // dwell, ms (0.1 ms steps)
    double dwellOptimalMs = 0; // optimal dwell, ms (0.1 ms steps)
    int servoDesiredMillivolts = 0;
    int servoMeasuredMillivolts = 0;

    int savingCountdown = 0; // nonzero while the unit saves; counts down from about 400
    int programmings = 0;    // how often the unit was programmed
    std::array<int, kMonitorTestCount> tests{}; // test values 1-8 of the Test page
    int calibrationCoefficient = 0;             // stored dwell calibration coefficient
    int lockState = 0;                          // the unit's lock state value
    int versionMajor = 0;                       // the unit's program version
    int versionMinor = 0;

    // MonitorValue bits of the values the sample does not know; 0 for a unit's reply.
    std::uint32_t unknown = 0;
    // The pick-up check as it was made when the sample was recorded (a replayed sample has
    // no counters); empty: the check is made from the counters.
    std::optional<bool> recordedPickupError;

    bool known(int value) const { return (unknown & (1u << value)) == 0; }
    void setUnknown(int value) { unknown |= 1u << value; }

    bool throttleInRange() const {
        return throttlePercent && *throttlePercent <= kThrottleMaxPercent;
    }
    bool intakePressureInRange() const {
        return intakePressureKpa && *intakePressureKpa <= kIntakePressureMaxKpa;
    }
    bool calibrationError() const {
        return known(MonitorValue::Calibration) &&
               (calibrationCoefficient < kCalibCoefAcceptedMin ||
                calibrationCoefficient > kCalibCoefAcceptedMax);
    }
    bool versionMatches() const {
        return versionMajor == kProgramVersionMajor && versionMinor == kProgramVersionMinor;
    }
};

// The sample of an intact monitor reply; empty when byte 0 is not 0xB0 or the check byte
// fails.
std::optional<MonitorSample> decodeMonitorReply(const Frame &frame);

// Values the rest of the program uses (maps, calibration, the saving progress), carried over
// from sample to sample.
struct LiveValues {
    int rpm = 0;
    int throttle = -1;       // 0.1 % with a TPS sensor, else -1
    int intakePressure = -1; // kPa with an IAP sensor, else -1
    int sensorType = MonitorSensorNone;
    int tpsVoltage = 0; // mV, for "Set TPS 0 %" / "Set TPS 100 %"
    int savingCountdown = 0;
    int calibrationCoefficient = 0;
    bool calibrationError = false;
    int lockStateValue = -1; // byte 98 of the last reply
    bool versionMatches = true;
    int versionMajor = -1; // the unit's program version, -1 before the first reply
    int versionMinor = -1;
    int programmings = -1; // how often the unit was programmed, -1 before the first reply
    bool programmedDataError = false;

    // Takes over the values of a new sample.
    void take(const MonitorSample &sample);
    bool operator==(const LiveValues &o) const;
    bool operator!=(const LiveValues &o) const { return !(*this == o); }
};

// Image and page inputs of the read-outs; fill with monitorInputsFromImage().
struct MonitorInputs {
    int limiter = 0; // image limiter byte, rpm / 100
    int lobes = 0;   // number of lobes
    int revsWithoutIgnition = 0;
    int channels = 1; // 1..4
    int syncMethod = 0;
    bool servoEnabled = false;
    int input1 = 0;
    int input2 = 0;
    bool neutralInputs = false;
    bool printing = false;
    bool connected = false;
    bool operator==(const MonitorInputs &o) const;
    bool operator!=(const MonitorInputs &o) const { return !(*this == o); }
};
MonitorInputs monitorInputsFromImage(const std::uint8_t *image);

// The pick-up check: a pick-up turned fewer revolutions than the image lets pass without
// ignition but counted more pulses than its lobes give in them. The advance values of such
// a sample are not to be trusted.
bool pickupSystemError(const MonitorSample &sample, const MonitorInputs &inputs);

// What the monitor read-outs are built from: the last sample (none before the first reply),
// the image and page inputs, and the running live values.
struct MonitorUpdate {
    std::optional<MonitorSample> sample;
    MonitorInputs inputs;
    LiveValues live;
    std::uint64_t replies = 0; // monitor replies decoded so far: a new count is a new reply
};

// Version text "  PC-80.02, QTR-%d.%02d".
QString versionText(int unitMajor, int unitMinor);

// The three identification texts of the Bike page from the unit's status block.
struct IdentificationTexts {
    QString name; // "SIL13", or the text from status byte 16 on
    QString date; // " 4. 5.2010"
    QString time; // "09:07"
    bool operator==(const IdentificationTexts &o) const {
        return name == o.name && date == o.date && time == o.time;
    }
};
IdentificationTexts identificationFromStatus(const std::uint8_t *status);
// Month byte (low 8 bits of the sum of the English month name's characters) to " 1".."12";
// "00" for an unknown value.
QString monthText(std::uint8_t monthByte);
