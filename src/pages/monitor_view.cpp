/*
 * Turns one monitor sample, together with the page inputs, into the text, colour and gauge values
 * of a MonitorView, and then sets which labels are visible and enabled. A Formatter does the first
 * half in steps that each write their own labels, so no step depends on another's result. The
 * second half writes only the visible and enabled flags and reads no sample, which lets it also
 * serve an update that has none yet. Values the sample does not know become dashes in a neutral
 * colour rather than zeros.
 */
#include "pages/monitor_view.h"

#include "i18n/language.h"
#include "i18n/text_slots.h"
#include "params/page_numbers.h"

#include <algorithm>

namespace {

// Supply voltage colour limits, mV.
constexpr int kSupplyRedHigh = 17999;
// The four limits are inclusive: exactly 7000 mV is already red and exactly 11000 mV already
// yellow.
constexpr int kSupplyRedLow = 7000;
constexpr int kSupplyYellowHigh = 14999;
constexpr int kSupplyYellowLow = 11000;

// The rpm gauge shows percent of the limiter; without one, rpm / 100.
constexpr int kRpmGaugeMax = 100;
// Stands in for a limiter of 0, which would otherwise be a division by zero: 8500 rpm then reads
// 85 on the gauge.
constexpr int kNoLimiter = 100;

// A value the sample does not know (a replayed log without it), as the placeholders show it.
const QString kUnknown = QStringLiteral("---");

// Holds references to the sample, inputs and texts, so it must not outlive them; formatMonitorView
// uses it only within one call. Its steps are const and write only into the view they are given.
class Formatter {
public:
    Formatter(const MonitorSample &s, const MonitorInputs &in, const MonitorTexts &t)
        : s(s), in(in), t(t) {}

    void engine(MonitorView &v) const;
    void advance(MonitorView &v) const;
    void loadSensor(MonitorView &v) const;
    void dwellAndServo(MonitorView &v) const;
    void unit(MonitorView &v) const;
    void switches(MonitorView &v) const;

private:
    // Takes a pointer to a TextSlots member, so one function serves every caption. The English
    // text is used when there is no slot table or the slot is empty, and it must be Latin-1.
    QString slot(QString TextSlots::*member, const char *english) const {
        if (t.textSlots && !(t.textSlots->*member).isEmpty())
            return t.textSlots->*member;
        return QString::fromLatin1(english);
    }
    QString yesNo(bool yes) const {
        return yes ? slot(&TextSlots::yes, "YES") : slot(&TextSlots::no, "NO");
    }
    bool known(int value) const { return s.known(value); }
    // A state label: "<caption> - YES/NO", in `on` while the state is on; "---" when the
    // sample does not know the state.
    void stateLabel(LiveLabel &l, const QString &caption, int value, bool state,
                    LabelColour on) const {
        // Tested before the state, because a flag the sample does not know must show neither YES
        // nor NO, nor the "on" colour.
        if (!known(value)) {
            l.text = caption + " - " + kUnknown;
            l.colour = LabelColour::ButtonFace;
            return;
        }
        l.text = caption + " - " + yesNo(state);
        l.colour = state ? on : LabelColour::ButtonFace;
    }

    const MonitorSample &s;
    const MonitorInputs &in;
    const MonitorTexts &t;
};

// Numbers of the read-outs in the marks of the chosen language.
QString count(int value) {
    return groupedNumber(value, digitGroupMark());
}
// Gives one decimal place; only the supply voltage asks for a width.
QString tenths(double value, int width = 0) {
    return decimalNumber(value, 1, decimalMark(), width);
}

void Formatter::engine(MonitorView &v) const {
    const bool rpmKnown = known(MonitorValue::Rpm);
    v.LabelRpm.text = QStringLiteral("RPM = %1 ").arg(rpmKnown ? count(s.rpm) : kUnknown);
    // The rpm flags are known separately from the rpm number, so the label can show a number and
    // still stay neutral. The alarm is tested first and wins over the warning.
    const bool states = known(MonitorValue::RpmState);
    v.LabelRpm.colour = states && s.rpmAlarm     ? LabelColour::Red
                        : states && s.rpmWarning ? LabelColour::Yellow
                                                 : LabelColour::ButtonFace;
    // The quotient is a percentage when the limiter is given in hundreds of rpm: 6000 rpm with a
    // limiter of 120 gives 50. The division is in whole numbers, and the clamp holds the needle at
    // 100 above the limit.
    const int limiter = in.limiter ? in.limiter : kNoLimiter;
    v.CGaugeRpm.maximum = kRpmGaugeMax;
    v.CGaugeRpm.value = rpmKnown ? std::clamp(s.rpm / limiter, 0, v.CGaugeRpm.maximum) : 0;

    const int supply = s.supplyMillivolts;
    // The supply is the last part of this step, so the early return skips nothing else; code added
    // below it would be skipped for an unknown supply.
    if (!known(MonitorValue::Supply)) {
        v.LabelNapeti.text = QStringLiteral("U = --- [V]");
        v.LabelNapeti.colour = LabelColour::ButtonFace;
        return;
    }
    v.LabelNapeti.text = QStringLiteral("U = %1 [V]").arg(tenths(supply * 0.001, 4));
    // Red is tested first because its ranges lie inside the yellow ones. For example, 18000 mV is
    // red, 15000 yellow, 12000 neutral, 11000 yellow and 6500 red.
    if (supply >= kSupplyRedHigh || supply <= kSupplyRedLow)
        v.LabelNapeti.colour = LabelColour::Red;
    else if (supply >= kSupplyYellowHigh || supply <= kSupplyYellowLow)
        v.LabelNapeti.colour = LabelColour::Yellow;
    else
        v.LabelNapeti.colour = LabelColour::ButtonFace;
}

// Fills the label of every channel, including those that applyMonitorLabelState hides later.
// LabelAdvance has four entries, so kChannelCount must not exceed that.
void Formatter::advance(MonitorView &v) const {
    // A pick-up system error replaces the advance text on all channels, whatever the sample holds
    // for them.
    const bool pickupError = pickupSystemError(s, in);
    for (int c = 1; c <= kChannelCount; ++c) {
        LiveLabel &l = v.LabelAdvance[c - 1];
        if (pickupError) {
            l.text = slot(&TextSlots::pickupError, "Pick up system error");
            l.colour = LabelColour::Red;
            continue;
        }
        const std::optional<int> &advance = s.advance[c - 1];
        // A missing maximum counts as 0, which leaves the "/max" part out of the text.
        const int max = s.maxAdvance[c - 1].value_or(0);
        QString value;
        l.colour = LabelColour::ButtonFace;
        if (!advance) {
            value = QStringLiteral("---");
        } else {
            if (max != 0)
                value = QString::asprintf("%d [\u00b0] /max %d [\u00b0]", *advance, max);
            else
                value = QString::asprintf("%d [\u00b0]", *advance);
            // Yellow means the advance has reached its maximum: 35 of 35 is yellow, 34 of 35 is
            // not. Without the test for at least 1, a channel with no maximum would turn yellow at
            // an advance of 0.
            if (max >= 1 && *advance >= max)
                l.colour = LabelColour::Yellow;
        }
        l.text = slot(&TextSlots::advance, "Advance") + QStringLiteral(" %1 = ").arg(c) + value;
    }

    // The number counts from 1 and selects both the signal and its MonitorValue, so the
    // identifiers of the two pick-ups must be consecutive.
    const auto pickup = [&](LiveLabel &l, int number) {
        const bool running = s.pickupSignal[number - 1];
        const QString caption =
            slot(&TextSlots::pickup, "Pick-up (CKPS)") + QStringLiteral(" %1 - ").arg(number);
        if (!known(MonitorValue::Pickup1 + number - 1)) {
            l.text = caption + kUnknown;
            l.colour = LabelColour::ButtonFace;
            return;
        }
        l.text = caption + (running ? slot(&TextSlots::running, "is running")
                                    : slot(&TextSlots::noSignal, "no signal"));
        l.colour = running ? LabelColour::Green : LabelColour::ButtonFace;
    };
    pickup(v.LabelMonSnimac1, 1);
    pickup(v.LabelMonSnimac2, 2);
}

void Formatter::loadSensor(MonitorView &v) const {
    // The label reads "<name>= <value> [<unit>]= <voltage> [mV]", or the error with the voltage
    // when the reading is out of the sensor's range.
    const QString volts = known(MonitorValue::SensorVoltage) ? count(s.sensorMillivolts) : kUnknown;
    // Sets the gauge range first, so that the scale fits the sensor even when the reading is
    // unknown or in error. Both those cases put the gauge at 0, but only the error turns the label
    // red.
    const auto show = [&](const char *name, const char *unit, int value, bool inRange, int max) {
        v.CGaugeTps.maximum = max;
        const QString sensor = QString::fromLatin1(name);
        if (!known(MonitorValue::Load)) {
            v.LabelTpsMon.text =
                sensor +
                QStringLiteral("= --- [%1]= %2 [mV]").arg(QString::fromLatin1(unit), volts);
            v.LabelTpsMon.colour = LabelColour::ButtonFace;
            v.CGaugeTps.value = 0;
            return;
        }
        if (!inRange) {
            v.LabelTpsMon.text = sensor + QStringLiteral("=error = %1 [mV]").arg(volts);
            v.LabelTpsMon.colour = LabelColour::Red;
            v.CGaugeTps.value = 0;
            return;
        }
        // A throttle of 45 at 900 mV reads "TP= 45 [%]= 900 [mV]".
        v.LabelTpsMon.text = sensor + QStringLiteral("= %1 [%2]= %3 [mV]")
                                          .arg(count(value), QString::fromLatin1(unit), volts);
        v.LabelTpsMon.colour = LabelColour::ButtonFace;
        v.CGaugeTps.value = value;
    };
    // With an unknown load there may be no reading to tell the sensor by, so its type picks the
    // name and unit. The 0 and false passed here are fillers: show() returns on the unknown load
    // before it looks at either. If no branch applies, the text stays empty and the widget keeps
    // its caption.
    if (!known(MonitorValue::Load) && s.sensorType == MonitorSensorTps)
        show("TP", "%", 0, false, kThrottleMaxPercent);
    else if (!known(MonitorValue::Load) && s.sensorType == MonitorSensorIap)
        show("IAP", "kPa", 0, false, kIntakePressureMaxKpa);
    else if (s.throttlePercent)
        show("TP", "%", *s.throttlePercent, s.throttleInRange(), kThrottleMaxPercent);
    else if (s.intakePressureKpa)
        show("IAP", "kPa", *s.intakePressureKpa, s.intakePressureInRange(), kIntakePressureMaxKpa);
}

void Formatter::dwellAndServo(MonitorView &v) const {
    // Both dwell labels share this colour, and an unknown fault flag counts as no fault.
    const LabelColour dwellColour = known(MonitorValue::DwellFault) && s.dwellFault
                                        ? LabelColour::Red
                                        : LabelColour::ButtonFace;
    // The first argument is the MonitorValue identifier to look up, not the reading itself.
    const auto ms = [&](int value, double ms) { return known(value) ? tenths(ms) : kUnknown; };
    // The caption goes in before the number, so a translated caption must not contain a place
    // marker such as %1.
    v.LabelDwell.text = QStringLiteral("%1 = %2 [ms]")
                            .arg(slot(&TextSlots::dwell, "Dwell"))
                            .arg(ms(MonitorValue::Dwell, s.dwellMs));
    v.LabelDwell.colour = dwellColour;
    v.LabelDwellOpt.text = QStringLiteral("%1 = %2 [ms]")
                               .arg(slot(&TextSlots::dwellOptimum, "Dwell opt."))
                               .arg(ms(MonitorValue::DwellOptimal, s.dwellOptimalMs));
    v.LabelDwellOpt.colour = dwellColour;

    // Here red marks the absence of a state: a servo known not to be regulating. When the flag is
    // unknown, both labels stay neutral.
    const LabelColour servoColour = !known(MonitorValue::ServoRegulating) || s.servoRegulating
                                        ? LabelColour::ButtonFace
                                        : LabelColour::Red;
    const auto mv = [&](int value, int millivolts) {
        return known(value) ? count(millivolts) : kUnknown;
    };
    v.LabelPriveraPoz.text =
        slot(&TextSlots::servoDesired, "Servo desired=") +
        QStringLiteral(" %1 [mV]").arg(mv(MonitorValue::ServoDesired, s.servoDesiredMillivolts));
    v.LabelPriveraPoz.colour = servoColour;
    v.LabelPriveraMer.text =
        slot(&TextSlots::servoMeasured, "Servo measured=") +
        QStringLiteral(" %1 [mV]").arg(mv(MonitorValue::ServoMeasured, s.servoMeasuredMillivolts));
    v.LabelPriveraMer.colour = servoColour;
}

void Formatter::unit(MonitorView &v) const {
    v.LabelPocetProgramovani.text =
        slot(&TextSlots::programmingCount, "Number of Programing= ") +
        (known(MonitorValue::Programmings) ? count(s.programmings) : kUnknown);
    // One flag covers all the test values, so they are shown or dashed together.
    const bool tests = known(MonitorValue::Tests);
    for (int i = 0; i < kMonitorTestCount; ++i)
        v.LabelTest[i].text =
            QStringLiteral("Test%1 = %2 ").arg(i + 1).arg(tests ? count(s.tests[i]) : kUnknown);

    // The coefficient is printed as a plain number, without the digit grouping that count() gives
    // the other values here.
    v.LabelCalibratedValue.text =
        slot(&TextSlots::calibratedValue, "Stored Dwell Comparator Coeff. = ") +
        (known(MonitorValue::Calibration) ? QString::number(s.calibrationCoefficient) : kUnknown);
    v.LabelCalibratedValue.colour =
        s.calibrationError() ? LabelColour::Red : LabelColour::ButtonFace;
    // The warning keeps the label's own (translated) caption: an empty text means "unchanged".
    v.LabelDwellCalibError.text.clear();
}

void Formatter::switches(MonitorView &v) const {
    // As with the pick-ups, the number selects both the input and its MonitorValue, so Input1 and
    // Input2 must be consecutive. Each input has its own colour for the grounded state.
    const auto input = [&](LiveLabel &l, int number, LabelColour grounded) {
        const bool isGrounded = s.inputGrounded[number - 1];
        const QString caption =
            slot(&TextSlots::input, "Input") + QStringLiteral(" %1: ").arg(number);
        if (!known(MonitorValue::Input1 + number - 1)) {
            l.text = caption + kUnknown;
            l.colour = LabelColour::ButtonFace;
            return;
        }
        l.text = caption + (isGrounded ? slot(&TextSlots::grounded, "Grounded")
                                       : slot(&TextSlots::open, "Open"));
        l.colour = isGrounded ? grounded : LabelColour::ButtonFace;
    };
    input(v.LabelMonInput1In, 1, LabelColour::Magenta);
    input(v.LabelMonInput2In, 2, LabelColour::Aqua);

    stateLabel(v.LabelBlocking1, slot(&TextSlots::engineOff, "Motor off"), MonitorValue::Blocking,
               s.blocking, LabelColour::Red);
    stateLabel(v.LabelClutchMon, slot(&TextSlots::clutch, "Clutch master"), MonitorValue::Clutch,
               s.clutchMaster, LabelColour::Green);
    stateLabel(v.LabelKillSwitch, slot(&TextSlots::killSwitch, "Kill switch"),
               MonitorValue::KillSwitch, s.killSwitch, LabelColour::Red);
}

} // namespace

// The pointers lead into this view, so they are valid only as long as it lives. A label left out
// of this list would be neither copied to its widget nor compared by operator==.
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

// Both lists come from the same function, so they have equal length and order and can be compared
// by index. The gauges are compared by name, so a new gauge must be added here as well as in
// gauges().
bool MonitorView::operator==(const MonitorView &o) const {
    const auto a = labels(), b = o.labels();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (*a[i] != *b[i])
            return false;
    return CGaugeRpm == o.CGaugeRpm && CGaugeTps == o.CGaugeTps;
}

MonitorView formatMonitorView(const MonitorSample &sample, const MonitorInputs &inputs,
                              const LiveValues &live, const MonitorTexts &texts) {
    MonitorView v;
    const Formatter f(sample, inputs, texts);
    f.engine(v);
    f.advance(v);
    f.loadSensor(v);
    f.dwellAndServo(v);
    f.unit(v);
    f.switches(v);
    applyMonitorLabelState(inputs, live, v);
    return v;
}

// Without a sample the texts stay empty, so the widgets keep their own captions, while colours and
// gauge values stay at their defaults.
MonitorView formatMonitorView(const MonitorUpdate &update, const MonitorTexts &texts) {
    if (update.sample)
        return formatMonitorView(*update.sample, update.inputs, update.live, texts);
    MonitorView v;
    applyMonitorLabelState(update.inputs, update.live, v);
    return v;
}

// Assigns every flag it handles outright instead of only switching it on, so it can be applied
// again to a view that already has a state.
void applyMonitorLabelState(const MonitorInputs &in, const LiveValues &live, MonitorView &v) {
    // A count outside 1 to 4 is pulled into that range. The loop starts at the second label,
    // because the first channel is never hidden: with 2 channels, labels 1 and 2 show and 3 and 4
    // are hidden.
    const int channels = std::clamp(in.channels, 1, 4);
    for (int c = 1; c < 4; ++c)
        v.LabelAdvance[c].visible = channels >= c + 1;
    // The second pick-up label shows only for the sync methods in this list.
    static constexpr int kSecondPickupMethods[] = {0, 4, 6, 9, 11, 12};
    v.LabelMonSnimac2.visible =
        std::find(std::begin(kSecondPickupMethods), std::end(kSecondPickupMethods),
                  in.syncMethod) != std::end(kSecondPickupMethods);
    v.LabelMonSnimac1.visible = !in.printing;
    // The label depends on the sensor alone, while its gauge is also hidden when printing.
    v.LabelTpsMon.visible = live.sensorType != MonitorSensorNone;
    v.CGaugeTps.visible = live.sensorType != MonitorSensorNone && !in.printing;
    v.LabelPriveraPoz.visible = in.servoEnabled;
    v.LabelPriveraMer.visible = in.servoEnabled;
    // These three labels are disabled rather than hidden when no input has the matching function.
    // The clutch is looked for on input 2 only, the kill switch and blocking on either input.
    v.LabelBlocking1.enabled =
        in.input1 == InputBlocking || in.input2 == InputBlocking || in.neutralInputs;
    v.LabelClutchMon.enabled = in.input2 == InputClutchMaster || in.input2 == InputClutchMasterInv;
    v.LabelKillSwitch.enabled = in.input1 == InputKillSwitch || in.input2 == InputKillSwitch;
    // The calibration warning needs a connection as well as the error; the data error below shows
    // without one.
    v.LabelDwellCalibError.visible = live.calibrationError && in.connected;
    v.LabelEeDataErr.visible = live.programmedDataError;
}
