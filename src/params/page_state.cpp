/*
 * Works out control states and corrected values from the page values, without touching a widget.
 * computePageState makes a Rules object for one call, runs the method of the page and then
 * common(), and both write into one PageState through at(). The other functions work on the
 * values: readBack starts from valuesAsShown, passes each field of the page through the limits of
 * its control and ends with applyReadRules. Visibility in bike() and the corrections in
 * applyReadRules share conditions, so a change to one usually needs the other.
 */
#include "params/page_state.h"

#include "params/defaults.h"
#include "params/field_table.h"
#include "params/param_groups.h"

#include <algorithm>

namespace {

constexpr int kDwellShortTime = 1000; // us
constexpr int kDwellLongTime = 3000;  // us

// Synchronization methods with their own rules.
constexpr int kSyncOneLobe = 0;
constexpr int kSyncHarley = 7;
constexpr int kSyncMoreLobes = 8;

// Methods whose lobe edges have a second pickup box. secondPickupSignalMethod holds these and also
// 6, 11 and 12, which show the second pickup's polarity but no such boxes.
bool secondPickupMethod(int m) {
    return m == 0 || m == 4 || m == 9;
}
bool secondPickupSignalMethod(int m) {
    return m == 0 || m == 4 || m == 6 || m == 9 || m == 11 || m == 12;
}

// One entry per page, as common() walks the whole array; a larger kPageCount without new names
// would leave null entries.
const char *const kPageWidgets[kPageCount] = {"TabSheetRuzne",  "TabSheetBike",  "TabSheetAdvance",
                                              "TabSheetPwrOut", "TabSheetServo", "TabSheet_Ladeni"};

// Puts the number between stem and tail: ("LabelPalec", 2, "Zac") gives "LabelPalec2Zac". The
// result must match the objectName of the widget exactly.
QString numbered(const char *stem, int n, const char *tail = "") {
    return QString::fromLatin1(stem) + QString::number(n) + QString::fromLatin1(tail);
}

// Lives for one computePageState call. A method sets only the parts it decides, and the rest stay
// empty so that the pages leave them alone.
class Rules {
public:
    // The count is clamped so that at least one channel shows: 0 counts as 1, and a number above
    // kChannelCount as kChannelCount.
    Rules(const PageValues &v, const PageStateInputs &in)
        : v(v), in(in), channels(std::clamp(v.channels, 1, int(kChannelCount))) {}

    PageState state;

    void misc() {
        state.at(QStringLiteral("CheckBoxZakazCteni")).highlight =
            v.noReading != 0 ? Highlight::Red : Highlight::None;

        const auto isClutch = [](int code) {
            return code == InputClutchMaster || code == InputClutchMasterInv;
        };
        // One input with a clutch function is enough, normal or inverted.
        const bool clutch = isClutch(v.input1) || isClutch(v.input2);
        for (const char *n :
             {"EditClutchTime", "EditClutchPause", "LabelClutchTime", "LabelClutchPause"})
            state.at(QLatin1String(n)).enabled = clutch;
        arrows("EditClutchTime", clutch);
        arrows("EditClutchPause", clutch);

        // The retard is the unit's own: never shown, usable only with an input for it.
        const bool retard = v.input1 == InputRetard || v.input2 == InputRetard;
        for (const char *n : {"EditRetard", "LabelRetard"}) {
            ControlState &s = state.at(QLatin1String(n));
            s.visible = false;
            s.enabled = retard;
        }

        for (const char *n : {"RadioGroupInput1", "RadioGroupInput2"})
            state.at(QLatin1String(n)).enabled = v.inNeutralSs == 0;
        // The buttons are numbered by function code from 0, so each group hides those above its
        // own highest code.
        for (int i = 0; i < kInputFunctionCount; ++i) {
            state.at(numbered("RadioGroupInput1", i)).visible = i <= kInput1MaxCode;
            state.at(numbered("RadioGroupInput2", i)).visible = i <= kInput2MaxCode;
        }

        for (int c = 1; c <= kChannelCount; ++c) {
            ControlState &kor = state.at(numbered("EditKorAdv", c));
            kor.visible = channels >= c;
            kor.arrows = !in.printing;
        }

        // Compensation is a factory setting: shown in service mode, changed only for the
        // special setting.
        const bool special = v.bike == kBikeSpecial;
        ControlState &label = state.at(QStringLiteral("LabelKompenz"));
        label.enabled = special;
        label.visible = in.serviceMode;
        for (int c = 1; c <= kChannelCount; ++c) {
            ControlState &s = state.at(numbered("EditKompenz", c));
            s.enabled = special;
            s.visible = in.serviceMode && channels >= c;
            s.arrows = !in.printing;
        }

        // Short and Long hide all the dwell fields, as their time is implied. Manual shows the
        // time without the correction, Auto the correction without the time, and a value outside
        // the four modes shows both.
        const bool fixed = v.dwellMode == DwellShort || v.dwellMode == DwellLong;
        const bool time = !fixed && v.dwellMode != DwellAuto;
        const bool cor = !fixed && v.dwellMode != DwellManual;
        for (const char *n : {"EditDwellTime", "LabelDwellTime"})
            state.at(QLatin1String(n)).visible = time;
        for (const char *n : {"EditDwellCor", "LabelDwellCor"})
            state.at(QLatin1String(n)).visible = cor;
        for (const char *n :
             {"EditDwellDyn", "LabelDwellDyn", "EditDwellMaxTime", "LabelDwellMaxTime"})
            state.at(QLatin1String(n)).visible = !fixed;
        // Arrows are set even for fields hidden above; visibility is a separate part of the state.
        for (const char *n :
             {"EditOmez2", "EditPocSynchro", "EditPilotLight", "EditDwellTime", "EditDwellCor",
              "EditDwellDyn", "EditDwellMaxTime", "EditDwellMaxRPMLobe"})
            arrows(n, true);

        for (const char *n : {"TabTps", "BitBtnTps0", "BitBtnTps100"})
            state.at(QLatin1String(n)).visible = v.sensor != 0;
    }

    void bike() {
        const bool special = v.bike == kBikeSpecial;
        const int m = v.syncMethod;
        ControlState &group = state.at(QStringLiteral("GroupBoxSpecial"));
        group.enabled = special;
        group.highlight = in.printing ? Highlight::White : Highlight::None;
        for (const char *n :
             {"LabelSynchro", "ComboBoxNasobekPalcu", "EditPocKanalu", "LabelPocKanalu",
              "LabelPocPalcu", "LabelLobe", "LabelHrana2", "LabelSnimac2"})
            state.at(QLatin1String(n)).enabled = special;
        // Lobe numbers can be edited only in the special setting and not with method 0.
        const bool lobes = special && m != kSyncOneLobe;
        state.at(QStringLiteral("EditPocPalcu")).enabled = lobes;
        // With method 7 the field stays enabled but loses its arrows.
        arrows("EditPocPalcu", lobes && m != kSyncHarley);
        arrows("EditPocKanalu", special && m != kSyncHarley);
        const bool pickup2 = secondPickupMethod(m);
        // Method 8 forces every second edge flag on (see valuesAsShown), so the boxes are locked.
        const bool flags = special && m != kSyncMoreLobes;
        for (int c = 1; c <= kChannelCount; ++c) {
            ControlState &box = state.at(numbered("GroupBoxPalec", c));
            box.enabled = special;
            // Method 7 hides the boxes of all channels; otherwise channels = 2 shows boxes 1 and
            // 2.
            box.visible = m != kSyncHarley && channels >= c;
            for (const char *end : {"Zac", "End"}) {
                state.at(numbered("LabelPalec", c, end)).enabled = special;
                ControlState &edit = state.at(numbered("EditPalec", c, end));
                edit.enabled = lobes;
                edit.arrows = lobes && !in.printing;
                // Builds names such as "CheckBoxPalec1ZacH2"; the P2 boxes below follow the same
                // pattern.
                state.at(numbered("CheckBoxPalec", c, end) + QStringLiteral("H2")).enabled = flags;
                ControlState &p2 =
                    state.at(numbered("CheckBoxPalec", c, end) + QStringLiteral("P2"));
                p2.enabled = flags;
                p2.visible = pickup2;
            }
        }
        state.at(QStringLiteral("LabelSnimac2")).visible = pickup2;
        state.at(QStringLiteral("RadioGroupPickup2Polarita")).visible = secondPickupSignalMethod(m);
        // The same condition under which applyReadRules keeps these two flags, so a hidden box
        // cannot leave its flag set.
        state.at(QStringLiteral("CheckBoxNehlidaPalec")).visible = special && m == kSyncOneLobe;
        state.at(QStringLiteral("CheckBoxPredPalec")).visible = special && m == kSyncOneLobe;
        state.at(QStringLiteral("CheckBoxSpecStart")).visible = special;
        arrows("EditRpmPulsu", true);
        arrows("EditRpmKorekce", true);
    }

    void advance() { arrows("EditBaseAdv", true); }

    void servo() {
        arrows("EditServoHyster", true);
        arrows("EditServoNo", true);
    }

    void test() {
        arrows("EditTestRpm", true);
        arrows("EditTestServo", true);
        state.at(QStringLiteral("GroupCalibDwell")).visible = in.serviceMode;
    }

    // Runs after the rules of every page, also for a page number the switch does not know.
    void common() {
        // None is a set value, unlike an empty highlight: it takes the white back once printing is
        // over.
        const Highlight paper = in.printing ? Highlight::White : Highlight::None;
        for (const char *n : kPageWidgets)
            state.at(QLatin1String(n)).highlight = paper;
        state.at(QStringLiteral("PanelMonitor")).highlight = paper;
        ControlState &prog = state.at(QStringLiteral("CheckBoxProgHned"));
        prog.visible = !in.printing;
        prog.highlight = in.programAfterChange ? Highlight::Red : Highlight::None;
        state.at(QStringLiteral("CGaugeRpm")).visible = !in.printing;
    }

private:
    // Up-down arrows show when the rule holds, never on paper.
    void arrows(const char *edit, bool shown) {
        state.at(QLatin1String(edit)).arrows = shown && !in.printing;
    }

    const PageValues &v;
    const PageStateInputs &in;
    const int channels;
};

} // namespace

// Returns a copy. An empty state can also belong to a listed control, so names() is the way to ask
// whether the rules mention it.
ControlState PageState::of(const QString &objectName) const {
    for (const auto &c : m_controls)
        if (c.first == objectName)
            return c.second;
    return ControlState{};
}

bool PageState::names(const QString &objectName) const {
    return std::any_of(m_controls.begin(), m_controls.end(),
                       [&](const auto &c) { return c.first == objectName; });
}

// Keeps one entry per name, so later rules add to the same state. The reference points into the
// vector and may dangle once another call adds an entry: finish with it before asking for a new
// name.
ControlState &PageState::at(const QString &objectName) {
    for (auto &c : m_controls)
        if (c.first == objectName)
            return c.second;
    m_controls.emplace_back(objectName, ControlState{});
    return m_controls.back().second;
}

PageState computePageState(int page, const PageValues &values, const PageStateInputs &inputs) {
    Rules rules(values, inputs);
    switch (page) {
    case PageMisc:
        rules.misc();
        break;
    case PageBike:
        rules.bike();
        break;
    case PageAdvance:
        rules.advance();
        break;
    case PageServo:
        rules.servo();
        break;
    case PageTest:
        rules.test();
        break;
    default:
        break;
    }
    rules.common();
    return rules.state;
}

// Only the rules of the given page run. Manual and Auto leave dwellTime as it was read.
void applyReadRules(int page, PageValues &v) {
    if (page == PageMisc) {
        if (v.dwellMode == DwellShort)
            v.dwellTime = kDwellShortTime;
        else if (v.dwellMode == DwellLong)
            v.dwellTime = kDwellLongTime;
        if (v.sensor != 0)
            v.sensor = 1;
    } else if (page == PageAdvance) {
        if (v.sensor == 0)
            v.advMapa = 0;
    } else if (page == PageBike) {
        if (v.syncMethod == kSyncMoreLobes)
            for (int c = 0; c < kChannelCount; ++c)
                v.maxAdvSecondEdge[c] = v.startAdvSecondEdge[c] = kLobeSecondEdge;
        // Both flags survive only with the special setting and method 0 together; either one
        // missing clears them.
        if (!(v.bike == kBikeSpecial && v.syncMethod == kSyncOneLobe))
            v.noLobeCheck = v.sparkBeforeLobe = 0;
    }
}

// Works on a copy. Fields of other pages pass through unchanged, except the second edge flags that
// method 8 sets.
PageValues readBack(int page, const PageValues &values) {
    PageValues v = valuesAsShown(values);
    for (const FieldDef &f : fieldTable()) {
        if (f.page != page || !f.value.valid())
            continue;
        std::int32_t &value = f.value.of(v);
        if (f.control == ControlKind::Number)
            value = f.clampToControl(value);
        else if (f.control == ControlKind::Check)
            value = value != 0 ? (f.kind == FieldKind::LobeFlag ? f.mask : 1) : 0;
        else if (f.offset == AdrbGeberMode)
            value = geberModeOfIndex(geberIndexOf(value));
    }
    // Comes last, so that the implied values have the final say over what the controls gave.
    applyReadRules(page, v);
    return v;
}

// Applies to whatever page is shown, while the same rule in applyReadRules runs for the bike page
// only.
PageValues valuesAsShown(const PageValues &values) {
    PageValues shown = values;
    if (shown.syncMethod == kSyncMoreLobes)
        for (int c = 0; c < kChannelCount; ++c)
            shown.maxAdvSecondEdge[c] = shown.startAdvSecondEdge[c] = kLobeSecondEdge;
    return shown;
}
