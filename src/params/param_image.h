#pragma once
// The 200-byte parameter image of the ignition unit and the address tables of its fields.
//
// Everything that edits, stores, compares or transfers parameters works on one ParamImage.
// Offsets below are byte offsets into the image (Adrw, Adrb) or into a 102-byte monitor
// reply frame (Monw, Monb). An array field is declared by its first element plus a named
// count; element i lies at first + i (bytes) or first + 2 * i (words).

#include <array>
#include <cstdint>

// The image travels as two blocks: block 1 holds bytes 0-99, block 2 the rest.
constexpr int kImageSize = 200;
constexpr int kImageBlockSize = kImageSize / 2;
using ParamImage = std::array<std::uint8_t, kImageSize>;

// The unit refuses to be read while this byte is set; Verify skips it.
constexpr int kReadProhibitOffset = 13;

// Stored units: a value on screen is the stored byte times its unit (rpm, us, ms, mV), and
// signed values are stored plus a bias so that they fit a byte.
constexpr int kRpmPerUnit = 100;
constexpr int kMicrosPerUnit = 100;
constexpr int kMillisPerUnit = 10;
constexpr int kHysteresisPerUnit = 5; // mV
constexpr int kSignedBias = 100;
// The servo curve's stored unit in voltage mode (SERVO_PERCENT off); in percent mode 1 %.
constexpr int kServoMillivoltsPerUnit = 20;

constexpr int kChannelCount = 4;      // ignition outputs (coils)
constexpr int kServoPointCount = 10;  // servo curve breakpoints
constexpr int kAdvanceRpmCount = 10;  // advance map rpm columns
constexpr int kAdvanceLoadCount = 10; // advance map load rows
constexpr int kAdvanceCellCount = kAdvanceRpmCount * kAdvanceLoadCount;

// Word parameters (u16, little-endian), placed first.
enum Adrw : int {
    AdrwTpsLow = 0,  // throttle sensor voltage at 0 %, mV
    AdrwTpsHigh = 2, // throttle sensor voltage at 100 %, mV (kept >= low + 10)
    AdrwEnd = 4      // one past the last word byte; bytes 4-11 are reserved
};

// Byte parameters, including the maps, up to the end of the image.
enum Adrb : int {
    AdrbBike = 12,                // motorcycle preset id 0-37 (22 = special setting)
    AdrbNoReading = 13,           // read prohibit, 0/1
    AdrbSynchro = 14,             // synchronization method, index 0-12
    AdrbLobes = 15,               // number of lobes at the rotor
    AdrbChannels = 16,            // number of outputs (coils)
    AdrbGeberMode = 17,           // ignitions per revolution; 0 = one per two revolutions
    AdrbPickup1Polarity = 18,     // 0 plus, 1 minus, 2 auto
    AdrbPickup2Polarity = 19,     //
    AdrbBaseAdv = 20,             // base advance, degrees
    AdrbAdvMapa = 21,             // advance map uses its load axis (1) or a single curve (0)
    AdrbSensor = 22,              // load sensor: 0 none, 1 TPS
    AdrbRevsWithoutIgnition = 23, // revolutions without ignition
    AdrbTachoPulses = 24,         // tachometer pulses per revolution
    AdrbTachoCorrection = 25,     // tachometer correction, % + 100
    AdrbLimiter = 26,             // rpm / 100
    AdrbDwellMode = 27,           // 0 short, 1 long, 2 manual, 3 auto
    AdrbDwellTime = 28,           // us / 100
    AdrbDwellCor = 29,            // %
    AdrbDwellDyn = 30,            // %
    AdrbDwellMaxTime = 31,        // us / 100
    AdrbDwellMaxRpmLobe = 32,     // rpm / 100
    AdrbServoEnable = 33,         // 0/1
    AdrbServoPercent = 34,        // servo curve in percent (1) or voltage (0)
    AdrbServoHyster = 35,         // mV / 5
    AdrbServoNo = 36,             // servo off value, raw
    AdrbCorrAdvance = 37,         // kChannelCount x correction for cylinder, degrees + 100
    AdrbKompenz = 41,             // kChannelCount x compensation, raw
    AdrbClutchTime = 45,          // ms / 10
    AdrbClutchPause = 46,         // ms / 10
    AdrbRetard = 47,              // degrees
    AdrbLobeMaxAdv = 48,          // kChannelCount x lobe descriptor, maximum advance
    AdrbLobeStartAdv = 52,        // kChannelCount x lobe descriptor, start advance
    AdrbInput1 = 56,              // input 1 function code 0-2
    AdrbInput2 = 57,              // input 2 function code 0-4
    AdrbInNeutralSs = 58,         // inputs for neutral side and stand, 0/1
    AdrbPickupsInterchange = 59,  // 0/1
    AdrbNoLobeCheck = 60,         // 0/1
    AdrbSparkBeforeLobe = 61,     // 0/1
    AdrbSpecialStart = 62,        // lower advance by start, 0/1
    AdrbTestRpm = 63,             // rpm / 100
    AdrbTestServo = 64,           // ms / 10
    AdrbPilotLight = 65,          // gear shift light, rpm / 100
    AdrbReserved = 66,            // kReservedTailCount bytes, not interpreted
    AdrbServoRpm = 70,            // kServoPointCount x rpm / 100, strictly rising
    AdrbServoMv = 80,             // kServoPointCount x 20 mV units or %
    AdrbRpmAdv = 90,              // kAdvanceRpmCount x rpm / 100, strictly rising
    AdrbAdvance = 100,            // kAdvanceCellCount x i8 degrees, 100 + 10 * row + column
    AdrbEnd = AdrbAdvance + kAdvanceCellCount
};
constexpr int kReservedTailCount = AdrbServoRpm - AdrbReserved;

// Lobe descriptor byte (AdrbLobeMaxAdv, AdrbLobeStartAdv).
constexpr std::uint8_t kLobeNumberMask = 0x3F;   // bits 0-5: lobe number 1..lobes
constexpr std::uint8_t kLobeSecondEdge = 0x40;   // bit 6: the other edge of the lobe triggers
constexpr std::uint8_t kLobeSecondPickup = 0x80; // bit 7: the lobe is seen by pick-up 2
constexpr int kLobeDescriptorBits = 8;

// Input function codes (AdrbInput1, AdrbInput2).
enum InputFunction : int {
    InputOff = 0,
    InputKillSwitch = 1,
    InputBlocking = 2,
    InputClutchMaster = 3,
    InputClutchMasterInv = 4,
    InputRetard = 5 // never offered
};
constexpr int kInputFunctionCount = InputRetard + 1;
constexpr int kInput1MaxCode = InputBlocking;
constexpr int kInput2MaxCode = InputClutchMasterInv;

constexpr int kMonitorTestCount = 8; // test value words of the monitor reply

// Word fields of the monitor reply frame (u16, little-endian, frame offsets).
enum Monw : int {
    MonwRpm = 2,              // engine speed, rpm
    MonwTpsVoltage = 4,       // throttle sensor voltage, mV
    MonwSupply = 6,           // supply voltage, mV
    MonwServoMeasured = 8,    // mV
    MonwServoDesired = 10,    // mV
    MonwProgrammings = 12,    // number of programmings
    MonwMaxAdvance = 14,      // kChannelCount x maximum advance, degrees (0 = none)
    MonwThrottle = 22,        // throttle % (sensor type 1) or intake pressure kPa (type 2)
    MonwDwellOpt = 24,        // optimal dwell, 0.1 ms
    MonwDwell = 26,           // dwell, 0.1 ms
    MonwSavingCountdown = 28, //
    MonwTest = 30,            // kMonitorTestCount x test value
    MonwEnd = MonwTest + 2 * kMonitorTestCount
};

// Byte fields of the monitor reply frame (frame offsets).
enum Monb : int {
    MonbClutch = 50,        // clutch master active
    MonbSensorType = 51,    // 0 none, 1 TPS, 2 IAP (above 2 counts as 2)
    MonbRpmWarning = 52,    //
    MonbRevCounter1 = 53,   // revolution counter of pick-up 1
    MonbRevCounter2 = 54,   //
    MonbPulseCounter1 = 55, // pulse counter of pick-up 1
    MonbPulseCounter2 = 56, //
    MonbAdvance = 57,       // kChannelCount x current advance, degrees + 100 (0 = none)
    MonbRpmAlarm = 61,      //
    MonbCalibCoef = 62,     // stored dwell calibration coefficient
    MonbSignals = 90,       // MonSignalBit flags
    MonbStates = 91,        // MonStateBit flags
    MonbLockState = 98,     // lock state value
    MonbVersionMinor = 99,  //
    MonbVersionMajor = 100, //
    MonbEnd = 101           // one past the last data byte: the check byte follows
};
// Room of the monitor fields: words end before the first byte field, bytes before the
// check byte of the 102-byte frame.
constexpr int kMonitorWordRoom = MonbClutch;
constexpr int kMonitorByteRoom = 101;

// Bit numbers of MonbSignals.
enum MonSignalBit : int {
    MonSignalPickup1 = 0,
    MonSignalPickup2,
    MonSignalInput1Grounded,
    MonSignalInput2Grounded,
    MonSignalBitCount
};
// Bit numbers of MonbStates.
enum MonStateBit : int {
    MonStateKillSwitch = 0,
    MonStateBlocking,
    MonStateDataError,
    MonStateDwellFault,
    MonStateServoRegulation,
    MonStateBitCount
};

// Little-endian 16-bit fields. `offset` must leave room for two bytes.
inline std::uint16_t getU16(const std::uint8_t *bytes, int offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}
inline void setU16(std::uint8_t *bytes, int offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
inline std::uint16_t getU16(const ParamImage &image, int offset) {
    return getU16(image.data(), offset);
}
inline void setU16(ParamImage &image, int offset, std::uint16_t value) {
    setU16(image.data(), offset, value);
}
