/*
 * Turns a monitor reply of the unit into numbers for the program and into texts, colours and
 * gauges for the live labels. The decoder first rejects foreign or damaged frames, then fills
 * LiveValues and MonitorView side by side, and last derives visibility and enabling from the page
 * inputs and the fresh values. Texts come from the language slots with an English fallback.
 * Separate helpers take the page inputs from a parameter image and read name, date and time from a
 * status block. The caller owns all the structures; nothing is kept here between calls.
 */
#include "link/monitor.h"

#include "i18n/language.h"
#include "i18n/text_slots.h"
#include "params/page_numbers.h"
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

constexpr int kTpsGaugeMax = 100;
constexpr int kIapGaugeMax = 300;

// Supply voltage colour limits, mV.
constexpr int kSupplyRedHigh = 17999;
constexpr int kSupplyRedLow = 7000;
constexpr int kSupplyYellowHigh = 14999;
constexpr int kSupplyYellowLow = 11000;

// Both limits are still accepted: 80 and 250 are good, 79 and 251 raise the calibration error.
constexpr int kCalibCoefMin = 80;
constexpr int kCalibCoefMax = 250;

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

int word(const Frame &f, int offset) {
    // Little-endian and unsigned: bytes 0xE8, 0x03 give 1000. The offset counts from the frame's
    // header byte, not from data byte 0.
    return f[offset] | (f[offset + 1] << 8);
}

QString slotText(const MonitorTexts &t, QString TextSlots::*member, const char *english) {
    // A missing slot table and an empty slot both fall back to the English text, so a label is not
    // left blank by an incomplete translation.
    if (t.textSlots && !(t.textSlots->*member).isEmpty())
        return t.textSlots->*member;
    return QString::fromLatin1(english);
}

// Numbers of the read-outs in the marks of the chosen language.
QString count(int value) {
    return groupedNumber(value, digitGroupMark());
}
QString tenths(double value, int width = 0) {
    return decimalNumber(value, 1, decimalMark(), width);
}

QString yesNo(const MonitorTexts &t, bool yes) {
    return yes ? slotText(t, &TextSlots::yes, "YES") : slotText(t, &TextSlots::no, "NO");
}

} // namespace

// Picks the parameters the label rules depend on out of a complete image, which must not be null.
// Whether a unit is connected or a print is running is not in the image, so the caller has to set
// those fields itself.
MonitorInputs monitorInputsFromImage(const std::uint8_t *image) {
    MonitorInputs in;
    in.limiter = image[AdrbLimiter];
    in.lobes = image[AdrbLobes];
    in.revsWithoutIgnition = image[AdrbRevsWithoutIgnition];
    // A damaged or blank image may hold any byte here; 0 counts as one channel and 255 as four.
    in.channels = std::clamp<int>(image[AdrbChannels], 1, 4);
    in.syncMethod = image[AdrbSynchro];
    in.servoEnabled = image[AdrbServoEnable] != 0;
    in.input1 = image[AdrbInput1];
    in.input2 = image[AdrbInput2];
    in.neutralInputs = image[AdrbInNeutralSs] != 0;
    return in;
}

// The comparison below walks this list, so a label left out of it can change without the views
// being found different. The pointers lead into this view and are valid only as long as it lives.
std::vector<const LiveLabel *> MonitorView::labels() const {
    std::vector<const LiveLabel *> out{&LabelRpm,
                                       &LabelNapeti,
                                       &LabelBlocking1,
                                       &LabelMonSnimac1,
                                       &LabelMonSnimac2,
                                       &LabelTpsMon,
                                       &LabelDwell,
                                       &LabelDwellOpt,
                                       &LabelPriveraPoz,
                                       &LabelPriveraMer,
                                       &LabelEeDataErr,
                                       &LabelPocetProgramovani,
                                       &LabelCalibratedValue,
                                       &LabelDwellCalibError,
                                       &LabelMonInput1In,
                                       &LabelMonInput2In,
                                       &LabelClutchMon,
                                       &LabelKillSwitch};
    for (const LiveLabel &l : LabelAdvance)
        out.push_back(&l);
    for (const LiveLabel &l : LabelTest)
        out.push_back(&l);
    return out;
}

std::vector<const LiveGauge *> MonitorView::gauges() const {
    return {&CGaugeRpm, &CGaugeTps};
}

bool MonitorView::operator==(const MonitorView &o) const {
    const auto a = labels(), b = o.labels();
    // Both lists are built by the same code in the same order, so equal indexes mean the same
    // label and the sizes match.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (*a[i] != *b[i])
            return false;
    return CGaugeRpm == o.CGaugeRpm && CGaugeTps == o.CGaugeTps;
}

QString versionText(int unitMajor, int unitMinor) {
    // The two leading spaces set the versions off from the sentence they are appended to. Unit
    // version 80.1 gives "  PC-80.02, QTR-80.01".
    return QString::asprintf("  PC-%d.%02d, QTR-%d.%02d", kProgramVersionMajor,
                             kProgramVersionMinor, unitMajor, unitMinor);
}

// Returns false before anything is written when the header or check byte is wrong, so the previous
// values and labels stay in place. After a good frame every numeric field is replaced, even when
// the versions do not match. `versionLabel` may be null if the caller does not need that text.
bool decodeMonitorReply(const Frame &f, const MonitorInputs &in, const MonitorTexts &t,
                        LiveValues &live, MonitorView &v, QString *versionLabel) {
    if (f[kFrameHeaderPos] != kMonitorReplyHeader || !frameIntact(f))
        return false;

    // Larger type numbers are taken as MonitorSensorIap, so the sensor tests below see no value
    // beyond it.
    live.sensorType = std::min<int>(f[MonbSensorType], MonitorSensorIap);
    const int load = word(f, MonwThrottle);
    // The same word holds either throttle or pressure, depending on the sensor. Throttle is kept
    // in tenths of a percent, so 57 becomes 570; -1 marks the quantity this sensor does not
    // measure.
    live.throttle = live.sensorType == MonitorSensorTps ? load * 10 : -1;
    live.intakePressure = live.sensorType == MonitorSensorIap ? load : -1;
    live.rpm = word(f, MonwRpm);

    v.LabelRpm.text = QStringLiteral("RPM = %1 ").arg(count(live.rpm));
    // The alarm is tested first, so red wins when both flags are set.
    v.LabelRpm.colour = f[MonbRpmAlarm]     ? LabelColour::Red
                        : f[MonbRpmWarning] ? LabelColour::Yellow
                                            : LabelColour::ButtonFace;
    // A limiter of 0 would divide by zero, so 100 stands in for it. With a limiter of 120, 6000
    // rpm puts the gauge at 50; anything beyond the end is held at 100.
    const int limiter = in.limiter ? in.limiter : 100;
    v.CGaugeRpm.maximum = 100;
    v.CGaugeRpm.value = std::clamp(live.rpm / limiter, 0, v.CGaugeRpm.maximum);

    const int supply = word(f, MonwSupply);
    v.LabelNapeti.text = QStringLiteral("U = %1 [V]").arg(tenths(supply * 0.001, 4));
    // Red must be tested first, since every red voltage also meets a yellow limit. The limits
    // belong to their colour: 17999 mV is red, 17998 yellow, 14998 plain, 11000 yellow and 7000
    // red.
    if (supply >= kSupplyRedHigh || supply <= kSupplyRedLow)
        v.LabelNapeti.colour = LabelColour::Red;
    else if (supply >= kSupplyYellowHigh || supply <= kSupplyYellowLow)
        v.LabelNapeti.colour = LabelColour::Yellow;
    else
        v.LabelNapeti.colour = LabelColour::ButtonFace;

    const std::uint8_t states = f[MonbStates];
    const std::uint8_t signalBits = f[MonbSignals];
    const bool blocking = states & kStateBlocking;
    v.LabelBlocking1.text =
        slotText(t, &TextSlots::engineOff, "Motor off") + " - " + yesNo(t, blocking);
    v.LabelBlocking1.colour = blocking ? LabelColour::Red : LabelColour::ButtonFace;

    const int n = in.revsWithoutIgnition;
    const int np = n * in.lobes;
    // A pickup is in error when it has counted fewer than n revolutions although more than n *
    // lobes pulses came in. With n = 2 and 4 lobes, 1 revolution and 9 pulses are an error, 8
    // pulses are not yet. With n = 0 the first test cannot hold, so no error is shown.
    const bool pickupError = (f[MonbRevCounter1] < n && np < f[MonbPulseCounter1]) ||
                             (f[MonbRevCounter2] < n && np < f[MonbPulseCounter2]);
    for (int c = 1; c <= 4; ++c) {
        LiveLabel &l = v.LabelAdvance[c - 1];
        // The error concerns the pickups and not one channel, so it replaces the advance on all
        // four labels.
        if (pickupError) {
            l.text = slotText(t, &TextSlots::pickupError, "Pick up system error");
            l.colour = LabelColour::Red;
            continue;
        }
        const int raw = f[MonbAdvance + c - 1];
        const int max = word(f, MonwMaxAdvance + 2 * (c - 1));
        QString value;
        l.colour = LabelColour::ButtonFace;
        // A raw 0 means there is no advance to show. Other values carry an offset of 100, so that
        // negative angles fit an unsigned byte: 135 is 35 degrees, 90 is -10.
        if (raw == 0) {
            value = QStringLiteral("---");
        } else {
            const int advance = raw - 100;
            if (max != 0)
                value = QString::asprintf("%d [\u00b0] /max %d [\u00b0]", advance, max);
            else
                value = QString::asprintf("%d [\u00b0]", advance);
            // A maximum of 0 means none was given: it is left out of the text and cannot turn the
            // label yellow. With a maximum of 40, raw 140 is yellow and raw 139 is not.
            if (max >= 1 && advance >= max)
                l.colour = LabelColour::Yellow;
        }
        l.text =
            slotText(t, &TextSlots::advance, "Advance") + QStringLiteral(" %1 = ").arg(c) + value;
    }

    const auto pickupText = [&](int number, bool running) {
        return slotText(t, &TextSlots::pickup, "Pick-up (CKPS)") +
               QStringLiteral(" %1 - ").arg(number) +
               (running ? slotText(t, &TextSlots::running, "is running")
                        : slotText(t, &TextSlots::noSignal, "no signal"));
    };
    v.LabelMonSnimac1.text = pickupText(1, signalBits & kSigPickup1);
    v.LabelMonSnimac1.colour =
        (signalBits & kSigPickup1) ? LabelColour::Green : LabelColour::ButtonFace;
    v.LabelMonSnimac2.text = pickupText(2, signalBits & kSigPickup2);
    v.LabelMonSnimac2.colour =
        (signalBits & kSigPickup2) ? LabelColour::Green : LabelColour::ButtonFace;

    live.tpsVoltage = word(f, MonwTpsVoltage);
    // Without either sensor neither branch runs and the old text and gauge value remain;
    // applyMonitorLabelState() hides both.
    if (live.sensorType == MonitorSensorTps) {
        v.CGaugeTps.maximum = kTpsGaugeMax;
        // A load above the scale cannot be a real reading, so the label shows only the sensor
        // voltage and the gauge drops to 0 instead of standing at full scale.
        if (load > kTpsGaugeMax) {
            v.LabelTpsMon.text = QStringLiteral("TP=error = %1 [mV]").arg(count(live.tpsVoltage));
            v.LabelTpsMon.colour = LabelColour::Red;
            v.CGaugeTps.value = 0;
        } else {
            // Both values go in with one arg() call, so inserted text is not searched for place
            // markers. The "%" in "[%]" has no digit after it and stays as it is.
            v.LabelTpsMon.text =
                QStringLiteral("TP= %1 [%]= %2 [mV]").arg(count(load), count(live.tpsVoltage));
            v.LabelTpsMon.colour = LabelColour::ButtonFace;
            v.CGaugeTps.value = load;
        }
    } else if (live.sensorType == MonitorSensorIap) {
        // The gauge is shared by both sensors, so its maximum has to follow the sensor type in
        // each reply.
        v.CGaugeTps.maximum = kIapGaugeMax;
        if (load > kIapGaugeMax) {
            v.LabelTpsMon.text = QStringLiteral("IAP=error = %1 [mV]").arg(count(live.tpsVoltage));
            v.LabelTpsMon.colour = LabelColour::Red;
            v.CGaugeTps.value = 0;
        } else {
            v.LabelTpsMon.text =
                QStringLiteral("IAP= %1 [kPa]= %2 [mV]").arg(count(load), count(live.tpsVoltage));
            v.LabelTpsMon.colour = LabelColour::ButtonFace;
            v.CGaugeTps.value = load;
        }
    }

    // One fault bit colours both dwell labels. The times arrive in tenths of a millisecond, so 35
    // reads as 3.5 ms.
    const LabelColour dwellColour =
        (states & kStateDwellFault) ? LabelColour::Red : LabelColour::ButtonFace;
    v.LabelDwell.text = QStringLiteral("%1 = %2 [ms]")
                            .arg(slotText(t, &TextSlots::dwell, "Dwell"))
                            .arg(tenths(word(f, MonwDwell) * 0.1));
    v.LabelDwell.colour = dwellColour;
    v.LabelDwellOpt.text = QStringLiteral("%1 = %2 [ms]")
                               .arg(slotText(t, &TextSlots::dwellOptimum, "Dwell opt."))
                               .arg(tenths(word(f, MonwDwellOpt) * 0.1));
    v.LabelDwellOpt.colour = dwellColour;

    // This bit works the other way round from the fault bits: the labels are red while it is
    // clear, that is, while the servo is not regulating.
    const LabelColour servoColour =
        (states & kStateServoRegulating) ? LabelColour::ButtonFace : LabelColour::Red;
    v.LabelPriveraPoz.text = slotText(t, &TextSlots::servoDesired, "Servo desired=") +
                             QStringLiteral(" %1 [mV]").arg(count(word(f, MonwServoDesired)));
    v.LabelPriveraPoz.colour = servoColour;
    v.LabelPriveraMer.text = slotText(t, &TextSlots::servoMeasured, "Servo measured=") +
                             QStringLiteral(" %1 [mV]").arg(count(word(f, MonwServoMeasured)));
    v.LabelPriveraMer.colour = servoColour;

    const int major = f[MonbVersionMajor];
    const int minor = f[MonbVersionMinor];
    // Both parts must be equal; a unit with a higher version is refused just like one with a lower
    // version.
    live.versionMatches = major == kProgramVersionMajor && minor == kProgramVersionMinor;
    live.versionMajor = major;
    live.versionMinor = minor;
    if (versionLabel) {
        // An empty text tells the caller that the versions agree. When only the minor number
        // differs, as with 80.01, the subversion sentence is used; 79.02 gets the version
        // sentence.
        if (live.versionMatches)
            versionLabel->clear();
        else
            *versionLabel = (major == kProgramVersionMajor
                                 ? slotText(t, &TextSlots::subversionMismatch,
                                            "Unmatched subversion of PC and Ignition programs!")
                                 : slotText(t, &TextSlots::versionMismatch,
                                            "Unmatched version of PC and Ignition programs!")) +
                            versionText(major, minor);
    }

    // These three go to the rest of the program as plain values; no label text is made from the
    // countdown here.
    live.savingCountdown = word(f, MonwSavingCountdown);
    live.programmedDataError = states & kStateDataError;
    live.programmings = word(f, MonwProgrammings);

    v.LabelPocetProgramovani.text =
        slotText(t, &TextSlots::programmingCount, "Number of Programing= ") +
        count(word(f, MonwProgrammings));
    // The test values are consecutive 16-bit words, hence the step of 2: Test3 is read at MonwTest
    // + 4.
    for (int i = 0; i < kMonitorTestCount; ++i)
        v.LabelTest[i].text =
            QStringLiteral("Test%1 = %2 ").arg(i + 1).arg(count(word(f, MonwTest + 2 * i)));

    live.calibrationCoefficient = f[MonbCalibCoef];
    live.calibrationError =
        live.calibrationCoefficient < kCalibCoefMin || live.calibrationCoefficient > kCalibCoefMax;
    v.LabelCalibratedValue.text =
        slotText(t, &TextSlots::calibratedValue, "Stored Dwell Comparator Coeff. = ") +
        QString::number(live.calibrationCoefficient);
    v.LabelCalibratedValue.colour =
        live.calibrationError ? LabelColour::Red : LabelColour::ButtonFace;
    // The warning keeps the label's own (translated) caption: an empty text means "unchanged".
    v.LabelDwellCalibError.text.clear();

    const auto inputText = [&](int number, bool grounded) {
        return slotText(t, &TextSlots::input, "Input") + QStringLiteral(" %1: ").arg(number) +
               (grounded ? slotText(t, &TextSlots::grounded, "Grounded")
                         : slotText(t, &TextSlots::open, "Open"));
    };
    // The two grounded inputs get different colours, so they can be told apart at a glance.
    const bool in1 = signalBits & kSigInput1Grounded;
    const bool in2 = signalBits & kSigInput2Grounded;
    v.LabelMonInput1In.text = inputText(1, in1);
    v.LabelMonInput1In.colour = in1 ? LabelColour::Magenta : LabelColour::ButtonFace;
    v.LabelMonInput2In.text = inputText(2, in2);
    v.LabelMonInput2In.colour = in2 ? LabelColour::Aqua : LabelColour::ButtonFace;

    const bool clutch = f[MonbClutch] != 0;
    v.LabelClutchMon.text =
        slotText(t, &TextSlots::clutch, "Clutch master") + " - " + yesNo(t, clutch);
    v.LabelClutchMon.colour = clutch ? LabelColour::Green : LabelColour::ButtonFace;
    const bool kill = states & kStateKillSwitch;
    v.LabelKillSwitch.text =
        slotText(t, &TextSlots::killSwitch, "Kill switch") + " - " + yesNo(t, kill);
    v.LabelKillSwitch.colour = kill ? LabelColour::Red : LabelColour::ButtonFace;

    live.lockStateValue = f[MonbLockState];
    // Must stay last: it reads the sensor type, the calibration error and the data error that were
    // set above.
    applyMonitorLabelState(in, live, v);
    return true;
}

// Sets only `visible` and `enabled` and leaves texts and colours alone. It needs no frame, so it
// can be run again on values already decoded when only the page inputs have changed.
void applyMonitorLabelState(const MonitorInputs &in, const LiveValues &live, MonitorView &v) {
    // Clamped again because the inputs need not come from monitorInputsFromImage(). The loop
    // starts at index 1, so the first channel's label is left alone; with 2 channels, index 1 is
    // shown and 2 and 3 are hidden.
    const int channels = std::clamp(in.channels, 1, 4);
    for (int c = 1; c < 4; ++c)
        v.LabelAdvance[c].visible = channels >= c + 1;
    // The synchronisation methods for which the second pickup label is shown; a new method that
    // needs it has to be added here.
    static constexpr int kSecondPickupMethods[] = {0, 4, 6, 9, 11, 12};
    v.LabelMonSnimac2.visible =
        std::find(std::begin(kSecondPickupMethods), std::end(kSecondPickupMethods),
                  in.syncMethod) != std::end(kSecondPickupMethods);
    v.LabelMonSnimac1.visible = !in.printing;
    v.LabelTpsMon.visible = live.sensorType != MonitorSensorNone;
    v.CGaugeTps.visible = live.sensorType != MonitorSensorNone && !in.printing;
    v.LabelPriveraPoz.visible = in.servoEnabled;
    v.LabelPriveraMer.visible = in.servoEnabled;
    // These labels are greyed rather than hidden: each is enabled only if an input is set to its
    // function, or, for blocking, if the neutral inputs are in use.
    v.LabelBlocking1.enabled =
        in.input1 == InputBlocking || in.input2 == InputBlocking || in.neutralInputs;
    // Only input 2 is looked at; input 1 has no influence on the clutch label.
    v.LabelClutchMon.enabled = in.input2 == InputClutchMaster || in.input2 == InputClutchMasterInv;
    v.LabelKillSwitch.enabled = in.input1 == InputKillSwitch || in.input2 == InputKillSwitch;
    // Without the connection test, an error from the last reply would stay on screen after the
    // unit is unplugged.
    v.LabelDwellCalibError.visible = live.calibrationError && in.connected;
    v.LabelEeDataErr.visible = live.programmedDataError;
}

// The unit sends the month as the sum of the three letters of its English name, cut to 8 bits.
// "Jan" is 74 + 97 + 110 = 281, which leaves 25 and gives " 1". The twelve sums are all different,
// so the first match is the only one; a byte that matches none gives "00".
QString monthText(std::uint8_t monthByte) {
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 0; m < 12; ++m) {
        std::uint8_t sum = 0;
        for (const char *c = kMonths[m]; *c; ++c)
            sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(*c));
        if (sum == monthByte)
            return QString::asprintf("%2d", m + 1);
    }
    return QStringLiteral("00");
}

// Expects the data part of a status block, without the frame header. The long name has priority
// when its first byte is set; otherwise the three-character name and the number are joined, so
// "ABC" and 7 become "ABC07".
IdentificationTexts identificationFromStatus(const std::uint8_t *s) {
    IdentificationTexts id;
    if (s[kIdLongName] != 0) {
        // The length limit comes before the byte test, so a name that fills all 30 places needs no
        // closing zero.
        for (int i = 0; i < kIdTextMax && s[kIdLongName + i] != 0; ++i)
            id.name += QChar::fromLatin1(static_cast<char>(s[kIdLongName + i]));
    } else {
        // The name is a text: a zero byte ends it (a blank unit reports no name at all).
        int i = 0;
        for (; i < 3 && s[kIdName + i] != 0; ++i)
            id.name += QChar::fromLatin1(static_cast<char>(s[kIdName + i]));
        // The number is added only to a complete three-character name, so a blank unit does not
        // show up as "00".
        if (i == 3)
            id.name += QString::asprintf("%02d", s[kIdNumber]);
    }
    const int day = s[kIdDay];
    // Day and month are padded with a space and not a zero: day 5, month byte 32 and year 24 give
    // " 5. 3.2024".
    id.date = (day < 10 ? QString::asprintf(" %d", day) : QString::asprintf("%02d", day)) +
              QLatin1Char('.') + monthText(s[kIdMonth]) + QLatin1Char('.') +
              QString::asprintf("20%02d", s[kIdYear]);
    id.time = QString::asprintf("%02d:%02d", s[kIdHour], s[kIdMinute]);
    return id;
}
