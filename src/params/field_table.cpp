/*
 * Builds the single list of field descriptions that ties bytes of a parameter image to shown
 * values, controls and groups, and converts one value at a time in either direction. Rows are
 * assembled with chained setters on first use and then kept; the two lookups hand out pointers
 * into that list, so it must not change afterwards. Where several rows match a lookup, the one
 * pushed first wins, which makes row order part of the behaviour. Reading and storing a value
 * never limit it to its control's range; that is a separate call. The small functions at the end
 * turn stored codes into what a list or number can show, and list positions back into codes.
 */
#include "params/field_table.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Builds one row of the table; each setter returns the row so that a row reads as one line.
class Row {
public:
    // Whatever a row does not set keeps FieldDef's own defaults: scale 1, bias 0, no group and no
    // page value. Only the pointer to the name is kept, so the text must outlive the table, as
    // literals and the constant arrays below do.
    Row(const char *name, int offset, FieldKind kind = FieldKind::Byte) {
        m_def.name = name;
        m_def.offset = offset;
        m_def.kind = kind;
    }
    Row &control(ControlKind kind, const char *objectName, int page) {
        m_def.control = kind;
        m_def.objectName = objectName;
        m_def.page = page;
        return *this;
    }
    // The limits and the step are in display units. Going through control() sets the kind to
    // Number, which is what clampToControl tests before it applies the range. min must not exceed
    // max, because std::clamp is undefined otherwise.
    Row &number(const char *objectName, int page, int min, int max, int step = 1) {
        control(ControlKind::Number, objectName, page);
        m_def.min = min;
        m_def.max = max;
        m_def.step = step;
        return *this;
    }
    // toDisplay multiplies by this and store divides by it, so it must not be 0.
    Row &unit(int scale) {
        m_def.scale = scale;
        return *this;
    }
    // Shifts the stored byte so that negative values fit in it. No row combines this with unit(),
    // because the two conversions would then not undo each other: with scale 10 and bias 5, 100 is
    // stored as 100 / 10 + 5 = 15 but read as 15 * 10 - 5 = 145.
    Row &signedByBias() {
        m_def.bias = kSignedBias;
        return *this;
    }
    // Both lobe kinds need a mask. With the mask left at 0 they would read as 0 and storing them
    // would change nothing.
    Row &bits(std::uint8_t mask) {
        m_def.mask = mask;
        return *this;
    }
    // bytes() returns this count for a Map, so it decides how far the field reaches in fieldAt.
    // Without it only the first byte of the map would be found.
    Row &map(int count) {
        m_def.count = count;
        return *this;
    }
    // The file reader's group and the defaults' group with the stored default.
    Row &groups(int reader, int defaults, int stored = kRuleDefault) {
        m_def.readerGroup = reader;
        m_def.defaultsGroup = defaults;
        // This is in stored units, not display units. A row that leaves it out keeps kRuleDefault,
        // which means the table has no plain default for it.
        m_def.defaultStored = stored;
        return *this;
    }
    // A row uses one of the two value() forms at most: ValueRef::of takes the scalar member
    // whenever it is set and would ignore a per-channel one.
    Row &value(std::int32_t PageValues::*member) {
        m_def.value.scalar = member;
        return *this;
    }
    // The channel counts from 0, so the control numbered 1 goes with channel 0.
    Row &value(ChannelValues PageValues::*member, int channel) {
        m_def.value.perChannel = member;
        m_def.value.channel = channel;
        return *this;
    }
    // Implicit, so that push_back accepts a finished row directly. The definition is copied out
    // before the temporary Row ends.
    operator FieldDef() const { return m_def; }

private:
    FieldDef m_def;
};

// Per-channel names, channel 1 first.
const char *const kKorAdvEdits[] = {"EditKorAdv1", "EditKorAdv2", "EditKorAdv3", "EditKorAdv4"};
const char *const kKompenzEdits[] = {"EditKompenz1", "EditKompenz2", "EditKompenz3",
                                     "EditKompenz4"};
// The texts for one channel's lobe descriptor. The name is shared by all three rows made from it;
// the other texts name the controls for the lobe number and its two flags.
struct LobeNames {
    const char *name;
    const char *edit;
    const char *secondEdge;
    const char *secondPickup;
};
// Indexed by channel from 0. The loops in buildTable run to kChannelCount without checking the
// array size, so every channel needs an entry here, as in the other per-channel arrays.
const LobeNames kMaxAdvLobes[] = {
    {"Palec1Zac", "EditPalec1Zac", "CheckBoxPalec1ZacH2", "CheckBoxPalec1ZacP2"},
    {"Palec2Zac", "EditPalec2Zac", "CheckBoxPalec2ZacH2", "CheckBoxPalec2ZacP2"},
    {"Palec3Zac", "EditPalec3Zac", "CheckBoxPalec3ZacH2", "CheckBoxPalec3ZacP2"},
    {"Palec4Zac", "EditPalec4Zac", "CheckBoxPalec4ZacH2", "CheckBoxPalec4ZacP2"}};
const LobeNames kStartAdvLobes[] = {
    {"Palec1End", "EditPalec1End", "CheckBoxPalec1EndH2", "CheckBoxPalec1EndP2"},
    {"Palec2End", "EditPalec2End", "CheckBoxPalec2EndH2", "CheckBoxPalec2EndP2"},
    {"Palec3End", "EditPalec3End", "CheckBoxPalec3EndH2", "CheckBoxPalec3EndP2"},
    {"Palec4End", "EditPalec4End", "CheckBoxPalec4EndH2", "CheckBoxPalec4EndP2"}};

// Limits both the number of lobes and a single lobe number. It must fit in bits 0-5 of the
// descriptor, which hold at most 63.
constexpr int kLobeMax = 58;
// The largest value of one byte. Compensation has no scale or bias, so the whole range 0 to 255
// can be stored and read back unchanged.
constexpr int kFactoryCompensationMax = 255;

// The three parts of a lobe descriptor: its lobe number and its two flags.
void addLobe(std::vector<FieldDef> &t, int offset, const LobeNames &n,
             ChannelValues PageValues::*lobe, ChannelValues PageValues::*edge,
             ChannelValues PageValues::*pickup, int channel) {
    // The number is pushed before the flags because all three rows share one offset and fieldAt
    // keeps the first: between these rows, a lookup of the byte gives the number. The flags are
    // reached by their control names or by walking the table.
    t.push_back(Row(n.name, offset, FieldKind::LobeNumber)
                    .number(n.edit, PageBike, 1, kLobeMax)
                    .bits(kLobeNumberMask)
                    .groups(GroupBike, GroupBike)
                    .value(lobe, channel));
    t.push_back(Row(n.name, offset, FieldKind::LobeFlag)
                    .control(ControlKind::Check, n.secondEdge, PageBike)
                    .bits(kLobeSecondEdge)
                    .groups(GroupBike, GroupBike)
                    .value(edge, channel));
    t.push_back(Row(n.name, offset, FieldKind::LobeFlag)
                    .control(ControlKind::Check, n.secondPickup, PageBike)
                    .bits(kLobeSecondPickup)
                    .groups(GroupBike, GroupBike)
                    .value(pickup, channel));
}

// Push order matters twice: fields that share a name list their values in this order, and both
// lookups return the first match. Within a row the setters may come in any order, except that
// number() and control() overwrite each other's kind, object name and page.
std::vector<FieldDef> buildTable() {
    using K = ControlKind;
    using PV = PageValues;
    std::vector<FieldDef> t;
    // The low word comes before the high one, so that is the order of the values under TPS, and a
    // lookup of TabTps finds this row. A Word is not scaled, so the default 700 also shows as 700.
    // Neither row has a page value.
    t.push_back(Row("TPS", AdrwTpsLow, FieldKind::Word)
                    .control(K::Sheet, "TabTps", PageMisc)
                    .groups(GroupMisc, GroupMisc, 700));
    t.push_back(Row("TPS", AdrwTpsHigh, FieldKind::Word)
                    .control(K::Sheet, "TabTps", PageMisc)
                    .groups(GroupMisc, GroupMisc, 3790));
    // With no defaults group and no stored default, the table offers nothing to reset this field
    // to. The same holds for the synchronization method, the lobe count and the channel count
    // below.
    t.push_back(Row("BIKE", AdrbBike)
                    .control(K::Combo, "ComboBoxBike", PageBike)
                    .groups(GroupBike, kNoGroup)
                    .value(&PV::bike));
    t.push_back(Row("NO_READING", AdrbNoReading)
                    .control(K::Check, "CheckBoxZakazCteni", PageMisc)
                    .groups(GroupMisc, GroupMisc, 0)
                    .value(&PV::noReading));
    t.push_back(Row("ComboBoxSynchro", AdrbSynchro)
                    .control(K::Combo, "ComboBoxSynchro", PageBike)
                    .groups(GroupBike, kNoGroup)
                    .value(&PV::syncMethod));
    t.push_back(Row("PocPalcu", AdrbLobes)
                    .number("EditPocPalcu", PageBike, 1, kLobeMax)
                    .groups(GroupBike, kNoGroup)
                    .value(&PV::lobes));
    t.push_back(Row("PocKanalu", AdrbChannels)
                    .number("EditPocKanalu", PageBike, 1, kChannelCount)
                    .groups(GroupBike, kNoGroup)
                    .value(&PV::channels));
    // The reader's group and the defaults' group need not agree: this row, BASE_ADV, PocSynchro
    // and PILOT_LIGHT are read with one group and reset with another. The default 1 is the first
    // list entry, since geberIndexOf(1) is 0.
    t.push_back(Row("GEBER_MODE", AdrbGeberMode)
                    .control(K::Combo, "ComboBoxNasobekPalcu", PageBike)
                    .groups(GroupBike, GroupMisc, 1)
                    .value(&PV::geberMode));
    t.push_back(Row("RadioGroupPickup1Polarita", AdrbPickup1Polarity)
                    .control(K::Radio, "RadioGroupPickup1Polarita", PageBike)
                    .groups(GroupBike, GroupBike, 2)
                    .value(&PV::pickup1Polarity));
    t.push_back(Row("RadioGroupPickup2Polarita", AdrbPickup2Polarity)
                    .control(K::Radio, "RadioGroupPickup2Polarita", PageBike)
                    .groups(GroupBike, GroupBike, 2)
                    .value(&PV::pickup2Polarity));
    t.push_back(Row("BASE_ADV", AdrbBaseAdv)
                    .number("EditBaseAdv", PageAdvance, 0, 40)
                    .groups(GroupAdvanceMap, GroupBike, 10)
                    .value(&PV::baseAdvance));
    // Shares TabAdvance with the RPM_ADV and ADVANCE maps but is pushed earlier, so fieldByControl
    // returns this single byte for that sheet and not a map.
    t.push_back(Row("ADV_MAPA", AdrbAdvMapa)
                    .control(K::Sheet, "TabAdvance", PageAdvance)
                    .groups(GroupAdvanceMap, GroupAdvanceMap, 0)
                    .value(&PV::advMapa));
    t.push_back(Row("TPSIAP_SENSOR", AdrbSensor)
                    .control(K::Radio, "RadioGroupTpsIap", PageMisc)
                    .groups(GroupMisc, GroupMisc, 0)
                    .value(&PV::sensor));
    t.push_back(Row("PocSynchro", AdrbRevsWithoutIgnition)
                    .number("EditPocSynchro", PageMisc, 0, 40)
                    .groups(GroupBike, GroupMisc, 1)
                    .value(&PV::revsWithoutIgnition));
    t.push_back(Row("RpmPulsu", AdrbTachoPulses)
                    .number("EditRpmPulsu", PageBike, 0, 6)
                    .groups(GroupBike, GroupBike)
                    .value(&PV::tachoPulses));
    // The stored default kSignedBias shows as 0, because the bias is subtracted again on reading.
    t.push_back(Row("RpmKorekce", AdrbTachoCorrection)
                    .number("EditRpmKorekce", PageBike, -60, 60)
                    .signedByBias()
                    .groups(GroupBike, GroupBike, kSignedBias)
                    .value(&PV::tachoCorrection));
    // The edit's step equals the scale, so one step moves the stored byte by one; the other scaled
    // rows follow the same pattern. The default 110 is a stored value and shows as 110 *
    // kRpmPerUnit.
    t.push_back(Row("LIMITER", AdrbLimiter)
                    .number("EditOmez2", PageMisc, 999, 25000, kRpmPerUnit)
                    .unit(kRpmPerUnit)
                    .groups(GroupMisc, GroupMisc, 110)
                    .value(&PV::limiter));
    t.push_back(Row("RadioGroupDwell", AdrbDwellMode)
                    .control(K::Radio, "RadioGroupDwell", PageMisc)
                    .groups(GroupMisc, GroupMisc, 3)
                    .value(&PV::dwellMode));
    t.push_back(Row("DwellTime", AdrbDwellTime)
                    .number("EditDwellTime", PageMisc, 0, 20000, kMicrosPerUnit)
                    .unit(kMicrosPerUnit)
                    .groups(GroupMisc, GroupMisc, 30)
                    .value(&PV::dwellTime));
    t.push_back(Row("DwellCor", AdrbDwellCor)
                    .number("EditDwellCor", PageMisc, 25, 250)
                    .groups(GroupMisc, GroupMisc, 100)
                    .value(&PV::dwellCorrection));
    t.push_back(Row("DwellDyn", AdrbDwellDyn)
                    .number("EditDwellDyn", PageMisc, 0, 30)
                    .groups(GroupMisc, GroupMisc, 12)
                    .value(&PV::dwellDynamic));
    t.push_back(Row("DwellMaxTime", AdrbDwellMaxTime)
                    .number("EditDwellMaxTime", PageMisc, 0, 20000, kMicrosPerUnit)
                    .unit(kMicrosPerUnit)
                    .groups(GroupMisc, GroupMisc, 100)
                    .value(&PV::dwellMaxTime));
    t.push_back(Row("DwellMaxRPMLobe", AdrbDwellMaxRpmLobe)
                    .number("EditDwellMaxRPMLobe", PageMisc, 100, 25000, kRpmPerUnit)
                    .unit(kRpmPerUnit)
                    .groups(GroupMisc, GroupMisc, 9)
                    .value(&PV::dwellMaxRpmLobe));
    t.push_back(Row("SERVO_ENABLE", AdrbServoEnable)
                    .control(K::Check, "CheckBoxServoEnable", PageServo)
                    .groups(GroupServo, GroupServo, 0)
                    .value(&PV::servoEnable));
    t.push_back(Row("SERVO_PERCENT", AdrbServoPercent)
                    .control(K::Check, "CheckBoxServoProcenta", PageServo)
                    .groups(GroupServo, GroupServo, 0)
                    .value(&PV::servoPercent));
    t.push_back(Row("SERVO_HYSTER", AdrbServoHyster)
                    .number("EditServoHyster", PageServo, 0, 1275, kHysteresisPerUnit)
                    .unit(kHysteresisPerUnit)
                    .groups(GroupServo, GroupServo, 20)
                    .value(&PV::servoHysteresis));
    t.push_back(Row("SERVO_NO", AdrbServoNo)
                    .number("EditServoNo", PageServo, 0, 250)
                    .groups(GroupServo, GroupServo, 0)
                    .value(&PV::servoOff));
    // One row per channel at consecutive bytes, all under one name, so the name lists the channels
    // in order. A correction of -30 is stored as kSignedBias - 30.
    for (int c = 0; c < kChannelCount; ++c)
        t.push_back(Row("CORR_ADVANCE", AdrbCorrAdvance + c)
                        .number(kKorAdvEdits[c], PageMisc, -30, 30)
                        .signedByBias()
                        .groups(GroupMisc, GroupMisc, kSignedBias)
                        .value(&PV::cylinderCorrection, c));
    // Here the control's name also serves as the field name, so each channel has an entry of its
    // own instead of sharing one as the rows above do.
    for (int c = 0; c < kChannelCount; ++c)
        t.push_back(Row(kKompenzEdits[c], AdrbKompenz + c)
                        .number(kKompenzEdits[c], PageMisc, 0, kFactoryCompensationMax)
                        .groups(GroupMisc, GroupMisc, kFactoryCompensation)
                        .value(&PV::compensation, c));
    // Both CLUTCH rows share the name, with the time before the pause. Swapping them would swap
    // the two values listed under it.
    t.push_back(Row("CLUTCH", AdrbClutchTime)
                    .number("EditClutchTime", PageMisc, 0, 2500, kMillisPerUnit)
                    .unit(kMillisPerUnit)
                    .groups(GroupMisc, GroupMisc, 10)
                    .value(&PV::clutchTime));
    t.push_back(Row("CLUTCH", AdrbClutchPause)
                    .number("EditClutchPause", PageMisc, 0, 2500, kMillisPerUnit)
                    .unit(kMillisPerUnit)
                    .groups(GroupMisc, GroupMisc, 50)
                    .value(&PV::clutchPause));
    t.push_back(Row("RETARD", AdrbRetard)
                    .number("EditRetard", PageMisc, 0, 25)
                    .groups(GroupMisc, GroupMisc, 6)
                    .value(&PV::retard));
    for (int c = 0; c < kChannelCount; ++c)
        addLobe(t, AdrbLobeMaxAdv + c, kMaxAdvLobes[c], &PV::maxAdvLobe, &PV::maxAdvSecondEdge,
                &PV::maxAdvSecondPickup, c);
    for (int c = 0; c < kChannelCount; ++c)
        addLobe(t, AdrbLobeStartAdv + c, kStartAdvLobes[c], &PV::startAdvLobe,
                &PV::startAdvSecondEdge, &PV::startAdvSecondPickup, c);
    // No stored default is given for the two inputs and the neutral check box, so theirs must come
    // from a rule outside the table.
    t.push_back(Row("RadioGroupInput1", AdrbInput1)
                    .control(K::Radio, "RadioGroupInput1", PageMisc)
                    .groups(GroupMisc, GroupMisc)
                    .value(&PV::input1));
    t.push_back(Row("RadioGroupInput2", AdrbInput2)
                    .control(K::Radio, "RadioGroupInput2", PageMisc)
                    .groups(GroupMisc, GroupMisc)
                    .value(&PV::input2));
    t.push_back(Row("CheckBoxInNeutralSs", AdrbInNeutralSs)
                    .control(K::Check, "CheckBoxInNeutralSs", PageMisc)
                    .groups(GroupMisc, GroupMisc)
                    .value(&PV::inNeutralSs));
    t.push_back(Row("PICKUPS_INTERCHANGE", AdrbPickupsInterchange)
                    .control(K::Check, "CheckBoxZamenaPickup", PageBike)
                    .groups(GroupBike, GroupBike, 0)
                    .value(&PV::pickupsInterchange));
    t.push_back(Row("NO_LOBE_CHECK", AdrbNoLobeCheck)
                    .control(K::Check, "CheckBoxNehlidaPalec", PageBike)
                    .groups(GroupBike, GroupBike, 0)
                    .value(&PV::noLobeCheck));
    t.push_back(Row("SPARK_BEFORE_LOBE", AdrbSparkBeforeLobe)
                    .control(K::Check, "CheckBoxPredPalec", PageBike)
                    .groups(GroupBike, GroupBike, 0)
                    .value(&PV::sparkBeforeLobe));
    t.push_back(Row("SPECIAL_START", AdrbSpecialStart)
                    .control(K::Check, "CheckBoxSpecStart", PageBike)
                    .groups(GroupBike, GroupBike, 0)
                    .value(&PV::specialStart));
    t.push_back(Row("TestRpm", AdrbTestRpm)
                    .number("EditTestRpm", PageTest, 200, 25000, kRpmPerUnit)
                    .unit(kRpmPerUnit)
                    .groups(GroupTest, GroupTest, 50)
                    .value(&PV::testRpm));
    t.push_back(Row("TestServo", AdrbTestServo)
                    .number("EditTestServo", PageTest, 10, 2500, kMillisPerUnit)
                    .unit(kMillisPerUnit)
                    .groups(GroupTest, GroupTest, 50)
                    .value(&PV::testServoTime));
    t.push_back(Row("PILOT_LIGHT", AdrbPilotLight)
                    .number("EditPilotLight", PageMisc, 1000, 25000, kRpmPerUnit)
                    .unit(kRpmPerUnit)
                    .groups(GroupMisc, GroupPowerOut, 90)
                    .value(&PV::gearShiftLight));
    // The four maps have no page value and no plain default. This one is the first row on
    // TabServo, so it is what a lookup of that sheet returns.
    t.push_back(Row("SERVO_RPM", AdrbServoRpm, FieldKind::Map)
                    .map(kServoPointCount)
                    .control(K::Sheet, "TabServo", PageServo)
                    .groups(GroupServo, GroupServo));
    t.push_back(Row("SERVO_MV", AdrbServoMv, FieldKind::Map)
                    .map(kServoPointCount)
                    .control(K::Sheet, "TabServo", PageServo)
                    .groups(GroupServo, GroupServo));
    t.push_back(Row("RPM_ADV", AdrbRpmAdv, FieldKind::Map)
                    .map(kAdvanceRpmCount)
                    .control(K::Sheet, "TabAdvance", PageAdvance)
                    .groups(GroupAdvanceMap, GroupAdvanceMap));
    t.push_back(Row("ADVANCE", AdrbAdvance, FieldKind::Map)
                    .map(kAdvanceCellCount)
                    .control(K::Sheet, "TabAdvance", PageAdvance)
                    .groups(GroupAdvanceMap, GroupAdvanceMap));
    return t;
}

// Converting to unsigned first makes negative values wrap in a defined way: -1 gives 255 and 256
// gives 0.
std::uint8_t low8(std::int32_t value) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

} // namespace

// The list is built on the first call and never modified, so references and pointers to its rows
// stay valid as long as it exists.
const std::vector<FieldDef> &fieldTable() {
    static const std::vector<FieldDef> table = buildTable();
    return table;
}

// A field of several bytes is found from any of them: a Word at offset 10 is returned for both 10
// and 11.
const FieldDef *fieldAt(int offset) {
    // Every image offset to the first field covering it, built once: the file reader and
    // the group rules ask for every byte of the image.
    static const std::array<const FieldDef *, kImageSize> byOffset = [] {
        // Starts with every slot null, so a byte that no row covers stays nullptr.
        std::array<const FieldDef *, kImageSize> index{};
        // A slot that is already filled is left alone, which is how the earlier row wins. The
        // bounds on the inner loop keep a row that starts before the image or runs past its end
        // from writing outside the array.
        for (const FieldDef &f : fieldTable())
            for (int at = std::max(f.offset, 0); at < f.offset + f.bytes() && at < kImageSize; ++at)
                if (!index[static_cast<std::size_t>(at)])
                    index[static_cast<std::size_t>(at)] = &f;
        return index;
    }();
    // This must come before the cast below, which would turn a negative offset into a huge index.
    if (offset < 0 || offset >= kImageSize)
        return nullptr;
    return byOffset[static_cast<std::size_t>(offset)];
}

// Walks the table and compares whole names, case included. Rows without a control are skipped,
// since strcmp must not be given a null pointer.
const FieldDef *fieldByControl(const char *objectName) {
    if (objectName == nullptr)
        return nullptr;
    for (const FieldDef &f : fieldTable())
        if (f.objectName && std::strcmp(f.objectName, objectName) == 0)
            return &f;
    return nullptr;
}

// Reads the field's first byte and converts it by kind. The offset is not checked here, so a
// definition must lie inside the image.
std::int32_t FieldDef::toDisplay(const ParamImage &image) const {
    const std::int32_t stored = image[static_cast<std::size_t>(offset)];
    switch (kind) {
    case FieldKind::Byte:
        // The bias is taken off after scaling. With scale 1, a stored byte below the bias gives a
        // negative value.
        return stored * scale - bias;
    case FieldKind::Word:
        return getU16(image, offset);
    case FieldKind::LobeNumber:
    case FieldKind::LobeFlag:
        // A set flag comes back as the value of its bit rather than 1, so callers should test for
        // non-zero.
        return stored & mask;
    case FieldKind::Map:
        // A map has no single value; the return below gives just its first byte, unscaled.
        break;
    }
    return stored;
}

// The reverse of toDisplay for everything but maps. It does not limit the value, so one outside
// the control's range is cut to the field's bits; clampToControl has to be applied first where
// that matters.
void FieldDef::store(std::int32_t display, ParamImage &image) const {
    std::uint8_t &b = image[static_cast<std::size_t>(offset)];
    switch (kind) {
    // Values between two units lose the remainder: with a scale of 100, 1250 is stored as 12 and
    // reads back as 1200.
    case FieldKind::Byte:
        // Division truncates toward zero.
        b = low8(display / scale + bias);
        break;
    // Only the low 16 bits are kept, so 65536 would be stored as 0.
    case FieldKind::Word:
        setU16(image, offset, static_cast<std::uint16_t>(display & 0xFFFF));
        break;
    // Replaces only the bits under the mask. The descriptor's flags share this byte and must
    // survive, which also lets the number and the flags be stored in any order.
    case FieldKind::LobeNumber:
        b = static_cast<std::uint8_t>((b & ~mask) | (low8(display) & mask));
        break;
    case FieldKind::LobeFlag:
        // Any non-zero value sets the flag.
        b = static_cast<std::uint8_t>(display != 0 ? (b | mask) : (b & ~mask));
        break;
    // Nothing is written, because one value cannot stand for a whole map.
    case FieldKind::Map:
        break;
    }
}

// Check boxes, radio groups, lists and sheets have no range in the table, and their min and max
// are both 0. Clamping them would force every value to 0, so they pass through unchanged.
std::int32_t FieldDef::clampToControl(std::int32_t display) const {
    return control == ControlKind::Number ? std::clamp(display, min, max) : display;
}

// 0 becomes 1, 3 stays 3 and 7 becomes kChannelCount. This affects only the returned value; the
// image keeps its byte.
std::int32_t shownChannels(std::int32_t stored) {
    return stored == 0 ? 1 : std::min(stored, std::int32_t(kChannelCount));
}

// maxCode is itself a valid code, and only larger ones become InputOff. The caller passes the
// limit, so lists of different lengths can share the rule.
std::int32_t shownInputCode(std::int32_t stored, int maxCode) {
    return stored > maxCode ? std::int32_t(InputOff) : stored;
}

namespace {
constexpr int kGeberModes = 4; // list index = (mode + 3) mod 4
} // namespace

// Indexes 0, 1, 2 and 3 give modes 1, 2, 3 and 0. An index of -1 also gives mode 0.
int geberModeOfIndex(int listIndex) {
    return (listIndex + 1) % kGeberModes;
}

// The inverse of geberModeOfIndex: modes 1, 2, 3 and 0 give indexes 0, 1, 2 and 3. A larger mode
// wraps, so 5 shows like 1. Adding kGeberModes - 1 instead of subtracting 1 keeps mode 0 from
// giving -1, since % keeps the sign in C++.
int geberIndexOf(int geberMode) {
    return ((geberMode % kGeberModes) + kGeberModes - 1) % kGeberModes;
}
