/*
 * Turns the raw bytes of a monitor reply, the parameter image and the status block into typed
 * values and texts. decodeMonitorReply rejects a frame with the wrong header or a failed check
 * first, then lets four helpers each fill a separate part of one fresh MonitorSample.
 * LiveValues::take flattens such a sample into plain fields with -1 for a missing load reading,
 * while pickupSystemError weighs its counters against the inputs read from the image. The
 * functions keep no state between calls; they work on their arguments and the object they are
 * called on.
 */
#include "link/monitor.h"

#include "params/param_image.h"

#include <algorithm>

namespace {

// Bits of the signal and state bytes.
constexpr std::uint8_t kSigPickup1 = 1u << MonSignalPickup1;
constexpr std::uint8_t kSigPickup2 = 1u << MonSignalPickup2;
constexpr std::uint8_t kSigInput1Grounded = 1u << MonSignalInput1Grounded;
constexpr std::uint8_t kSigInput2Grounded = 1u << MonSignalInput2Grounded;
constexpr std::uint8_t kStateKillSwitch = 1u << MonStateKillSwitch;
constexpr std::uint8_t kStateBlocking = 1u << MonStateBlocking;
constexpr std::uint8_t kStateDataError = 1u << MonStateDataError;
constexpr std::uint8_t kStateDwellFault = 1u << MonStateDwellFault;
constexpr std::uint8_t kStateServoRegulating = 1u << MonStateServoRegulation;

// The advance byte carries degrees + 100; 0 means "no value".
constexpr int kAdvanceOffset = 100;
// Dwell words count 0.1 ms.
constexpr double kDwellMsPerCount = 0.1;

// Identification bytes of the status block.
constexpr int kIdName = 0; // 3 characters
constexpr int kIdNumber = 3;
constexpr int kIdDay = 4;
constexpr int kIdMonth = 5;
constexpr int kIdYear = 6;
constexpr int kIdHour = 7;
constexpr int kIdMinute = 8;
constexpr int kIdLongName = 16;
constexpr int kIdTextMax = 30;

// Words are stored low byte first: bytes 0x10, 0x27 give 0x2710 = 10000. The byte after offset is
// read too, so offset must not be the last byte of the frame.
int word(const Frame &f, int offset) {
    return f[offset] | (f[offset + 1] << 8);
}

void decodeEngine(const Frame &f, MonitorSample &s) {
    s.rpm = word(f, MonwRpm);
    s.rpmWarning = f[MonbRpmWarning] != 0;
    s.rpmAlarm = f[MonbRpmAlarm] != 0;
    s.supplyMillivolts = word(f, MonwSupply);
    // A type byte above 2 is capped, so 7 becomes 2 and the load word below is then taken as
    // intake pressure.
    s.sensorType = std::min<int>(f[MonbSensorType], MonitorSensorIap);
    const int load = word(f, MonwThrottle);
    // One load word serves both sensors and the type decides which optional receives it. With no
    // sensor both stay empty, whatever the word holds.
    if (s.sensorType == MonitorSensorTps)
        s.throttlePercent = load;
    else if (s.sensorType == MonitorSensorIap)
        s.intakePressureKpa = load;
    s.sensorMillivolts = word(f, MonwTpsVoltage);
}

void decodeIgnition(const Frame &f, MonitorSample &s) {
    for (int c = 0; c < kChannelCount; ++c) {
        const int raw = f[MonbAdvance + c];
        // Zero is tested before the offset comes off, otherwise "no value" would show as -100
        // degrees. A byte of 100 is 0 degrees, 95 is -5 and 130 is 30.
        if (raw != 0)
            s.advance[c] = raw - kAdvanceOffset;
        // The maximum is a two-byte word per channel, hence the step of 2, and unlike the current
        // advance it carries no offset.
        const int max = word(f, MonwMaxAdvance + 2 * c);
        if (max != 0)
            s.maxAdvance[c] = max;
    }
    s.revolutionCounter = {f[MonbRevCounter1], f[MonbRevCounter2]};
    s.pulseCounter = {f[MonbPulseCounter1], f[MonbPulseCounter2]};
    // A count of 35 becomes 3.5 ms.
    s.dwellMs = word(f, MonwDwell) * kDwellMsPerCount;
    s.dwellOptimalMs = word(f, MonwDwellOpt) * kDwellMsPerCount;
    s.servoDesiredMillivolts = word(f, MonwServoDesired);
    s.servoMeasuredMillivolts = word(f, MonwServoMeasured);
}

void decodeStates(const Frame &f, MonitorSample &s) {
    const std::uint8_t signalBits = f[MonbSignals];
    const std::uint8_t states = f[MonbStates];
    s.pickupSignal = {(signalBits & kSigPickup1) != 0, (signalBits & kSigPickup2) != 0};
    s.inputGrounded = {(signalBits & kSigInput1Grounded) != 0,
                       (signalBits & kSigInput2Grounded) != 0};
    s.killSwitch = states & kStateKillSwitch;
    s.blocking = states & kStateBlocking;
    s.dataError = states & kStateDataError;
    s.dwellFault = states & kStateDwellFault;
    s.servoRegulating = states & kStateServoRegulating;
    s.clutchMaster = f[MonbClutch] != 0;
}

void decodeUnit(const Frame &f, MonitorSample &s) {
    s.savingCountdown = word(f, MonwSavingCountdown);
    s.programmings = word(f, MonwProgrammings);
    for (int i = 0; i < kMonitorTestCount; ++i)
        s.tests[i] = word(f, MonwTest + 2 * i);
    s.calibrationCoefficient = f[MonbCalibCoef];
    s.lockState = f[MonbLockState];
    s.versionMajor = f[MonbVersionMajor];
    s.versionMinor = f[MonbVersionMinor];
}

} // namespace

std::optional<MonitorSample> decodeMonitorReply(const Frame &f) {
    // Nothing is decoded unless both tests pass, so a damaged frame never yields a partly filled
    // sample.
    if (f[kFrameHeaderPos] != kMonitorReplyHeader || !frameIntact(f))
        return std::nullopt;
    MonitorSample s;
    decodeEngine(f, s);
    decodeIgnition(f, s);
    decodeStates(f, s);
    decodeUnit(f, s);
    return s;
}

// Each field is overwritten, so nothing of the previous sample survives. A field added to
// LiveValues has to be set here as well, or it keeps its old value.
void LiveValues::take(const MonitorSample &s) {
    sensorType = s.sensorType;
    // Percent becomes tenths, so 45 % is stored as 450. A missing reading becomes -1, which keeps
    // it apart from a true 0. Readings above 100 % pass through unclamped.
    throttle = s.throttlePercent ? *s.throttlePercent * 10 : -1;
    intakePressure = s.intakePressureKpa ? *s.intakePressureKpa : -1;
    rpm = s.rpm;
    tpsVoltage = s.sensorMillivolts;
    versionMatches = s.versionMatches();
    versionMajor = s.versionMajor;
    versionMinor = s.versionMinor;
    savingCountdown = s.savingCountdown;
    programmedDataError = s.dataError;
    programmings = s.programmings;
    calibrationCoefficient = s.calibrationCoefficient;
    // Derived from the coefficient: 79 and 251 are errors, 80 and 250 are not. It stays false when
    // the sample does not know the coefficient.
    calibrationError = s.calibrationError();
    lockStateValue = s.lockState;
}

// operator!= is the negation of this, so a field left out here would make two differing states
// count as equal.
bool LiveValues::operator==(const LiveValues &o) const {
    return rpm == o.rpm && throttle == o.throttle && intakePressure == o.intakePressure &&
           sensorType == o.sensorType && tpsVoltage == o.tpsVoltage &&
           savingCountdown == o.savingCountdown &&
           calibrationCoefficient == o.calibrationCoefficient &&
           calibrationError == o.calibrationError && lockStateValue == o.lockStateValue &&
           versionMatches == o.versionMatches && versionMajor == o.versionMajor &&
           versionMinor == o.versionMinor && programmings == o.programmings &&
           programmedDataError == o.programmedDataError;
}

bool MonitorInputs::operator==(const MonitorInputs &o) const {
    return limiter == o.limiter && lobes == o.lobes &&
           revsWithoutIgnition == o.revsWithoutIgnition && channels == o.channels &&
           syncMethod == o.syncMethod && servoEnabled == o.servoEnabled && input1 == o.input1 &&
           input2 == o.input2 && neutralInputs == o.neutralInputs && printing == o.printing &&
           connected == o.connected;
}

// The pointer comes without a length, so the image must reach every address read here. The
// printing and connected fields are not in the image; they stay false until the caller sets them.
MonitorInputs monitorInputsFromImage(const std::uint8_t *image) {
    MonitorInputs in;
    in.limiter = image[AdrbLimiter];
    in.lobes = image[AdrbLobes];
    in.revsWithoutIgnition = image[AdrbRevsWithoutIgnition];
    // Forces the count into the range the header promises: 0 becomes 1 and 200 becomes 4.
    in.channels = std::clamp<int>(image[AdrbChannels], 1, 4);
    in.syncMethod = image[AdrbSynchro];
    in.servoEnabled = image[AdrbServoEnable] != 0;
    in.input1 = image[AdrbInput1];
    in.input2 = image[AdrbInput2];
    in.neutralInputs = image[AdrbInNeutralSs] != 0;
    return in;
}

// A recorded verdict wins, even when it is false. Otherwise one failing pick-up is enough. With 3
// revolutions allowed and 2 lobes the pulse limit is 6: a pick-up at 2 revolutions and 7 pulses is
// an error, while one at 3 revolutions, or at 6 pulses, is not. With 0 revolutions allowed,
// counters that start at 0 never report an error.
bool pickupSystemError(const MonitorSample &s, const MonitorInputs &in) {
    if (s.recordedPickupError)
        return *s.recordedPickupError;
    const int n = in.revsWithoutIgnition;
    const int np = n * in.lobes;
    for (int p = 0; p < kMonitorPickups; ++p)
        if (s.revolutionCounter[p] < n && np < s.pulseCounter[p])
            return true;
    return false;
}

QString versionText(int unitMajor, int unitMinor) {
    return QString::asprintf("  PC-%d.%02d, QTR-%d.%02d", kProgramVersionMajor,
                             kProgramVersionMinor, unitMajor, unitMinor);
}

QString monthText(std::uint8_t monthByte) {
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 0; m < 12; ++m) {
        // The sum is kept in eight bits and wraps as the month byte does: "Jan" is 74 + 97 + 110 =
        // 281, which leaves 25. The twelve results all differ, so the first match is the only one.
        std::uint8_t sum = 0;
        for (const char *c = kMonths[m]; *c; ++c)
            sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(*c));
        if (sum == monthByte)
            return QString::asprintf("%2d", m + 1);
    }
    return QStringLiteral("00");
}

// A nonzero byte 16 selects the long name; otherwise the name is built from three characters and a
// number. Date and time come from the same bytes in both cases.
IdentificationTexts identificationFromStatus(const std::uint8_t *s) {
    IdentificationTexts id;
    if (s[kIdLongName] != 0) {
        // The text ends at a zero byte or after 30 characters, so it needs no terminator, but the
        // block must then reach byte 45.
        for (int i = 0; i < kIdTextMax && s[kIdLongName + i] != 0; ++i)
            id.name += QChar::fromLatin1(static_cast<char>(s[kIdLongName + i]));
    } else {
        // The name is a text: a zero byte ends it (a blank unit reports no name at all).
        int i = 0;
        for (; i < 3 && s[kIdName + i] != 0; ++i)
            id.name += QChar::fromLatin1(static_cast<char>(s[kIdName + i]));
        // The number is added only to a complete three-character name: "SIL" with 5 gives "SIL05",
        // while a name cut short by a zero byte stands without it.
        if (i == 3)
            id.name += QString::asprintf("%02d", s[kIdNumber]);
    }
    const int day = s[kIdDay];
    // Day and month are padded with a blank, the year with a zero: day 4, month byte 39 ("May")
    // and year 10 give " 4. 5.2010".
    id.date = (day < 10 ? QString::asprintf(" %d", day) : QString::asprintf("%02d", day)) +
              QLatin1Char('.') + monthText(s[kIdMonth]) + QLatin1Char('.') +
              QString::asprintf("20%02d", s[kIdYear]);
    id.time = QString::asprintf("%02d:%02d", s[kIdHour], s[kIdMinute]);
    return id;
}
