/*
 * Fills a parameter image with default values and with the preset of the motorcycle whose id the
 * image already holds. General defaults go in first, partly from the field table and partly from
 * rules and arrays here; the preset then overwrites single bytes, so the order of the two steps
 * decides the result. Both work on the selected groups and neither writes the bike id, which
 * therefore has to be in the image beforehand. The preset, list index and list text tables are
 * constant, and the lookups translate between stored ids and positions in the motorcycle list.
 */
#include "params/defaults.h"

#include "params/field_table.h"
#include "params/page_values.h"

// Value sentinel of the preset table: the field keeps its value.
constexpr int kKeep = -1;

// Defaults that depend on the bike or fill a map; the plain ones stand in the field table.
constexpr std::uint8_t kDefaultAdvanceRpm[kAdvanceRpmCount] = {15, 20, 30, 40, 50,
                                                               60, 70, 80, 90, 100};

// Entry i of this axis and entry i of kServoMvBike19 form one curve point: 3 pairs with 30, while
// 4 and 41 both pair with 45. Change the two arrays together and keep the axis ascending.
constexpr std::uint8_t kServoRpmBike19[kServoPointCount] = {3, 4, 41, 46, 65, 70, 75, 83, 90, 105};
constexpr std::uint8_t kServoMvBike19[kServoPointCount] = {30, 45, 45, 61, 61, 64, 68, 80, 93, 93};
constexpr std::uint8_t kServoRpmDefault[kServoPointCount] = {12, 20,  30,  40,  60,
                                                             80, 100, 120, 140, 160};
constexpr std::uint8_t kServoMvDefault[kServoPointCount] = {100, 105, 110, 115, 120,
                                                            125, 130, 135, 140, 145};

// The header's extern declaration gives this const array external linkage; without that include it
// would be private to this translation unit.
const std::int8_t kDefaultAdvanceMap[kAdvanceLoadCount][kAdvanceRpmCount] = {
    {10, 13, 16, 25, 28, 32, 33, 33, 33, 33}, {10, 16, 22, 31, 33, 35, 35, 35, 35, 35},
    {10, 24, 35, 44, 45, 45, 43, 41, 41, 41}, {10, 19, 32, 39, 45, 47, 46, 43, 43, 43},
    {10, 12, 15, 25, 31, 33, 32, 32, 32, 31}, {10, 12, 16, 25, 28, 30, 33, 32, 32, 32},
    {10, 12, 16, 25, 28, 30, 33, 31, 33, 31}, {10, 12, 15, 25, 28, 30, 32, 32, 32, 32},
    {10, 12, 15, 25, 28, 30, 32, 32, 32, 32}, {10, 12, 15, 25, 28, 30, 32, 32, 32, 32},
};

// Trigger geometry of one motorcycle: synchronization method, lobes, channels and the lobe
// descriptors of the four channels (kKeep = unchanged).
struct Geometry {
    // Stored as it stands in AdrbSynchro, or left alone when kKeep.
    int method;
    int lobes;
    int channels;
    // Complete descriptor bytes, lobe number and both flags packed together, with channel 1 first.
    // They are written raw, not through FieldDef::store().
    int maxAdv[kChannelCount];
    int startAdv[kChannelCount];
};

// Each member has to be spelled out as kKeep: members left out would be zero, and zero is a value
// that applyGeometry() writes.
constexpr Geometry kNoGeometry = {
    kKeep, kKeep, kKeep, {kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep}};

// Indexed by bike id.
static const Geometry kGeometry[kBikeCount] = {
    /* 0 */ {1, 3, 2, {1, 2, kKeep, kKeep}, {65, 66, kKeep, kKeep}},
    /* 1 */ {4, 7, 2, {2, 6, kKeep, kKeep}, {67, 71, kKeep, kKeep}},
    /* 2 */ {3, 9, 2, {1, 7, kKeep, kKeep}, {67, 73, kKeep, kKeep}},
    /* 3 */ {3, 9, 2, {6, 8, kKeep, kKeep}, {7, 9, kKeep, kKeep}},
    /* 4 */ {4, 7, 2, {4, 6, kKeep, kKeep}, {5, 7, kKeep, kKeep}},
    /* 5 */ {4, 7, 2, {65, 197, kKeep, kKeep}, {66, 198, kKeep, kKeep}},
    /* 6 */ {4, 7, 2, {3, 4, kKeep, kKeep}, {68, 69, kKeep, kKeep}},
    /* 7 */ {0, 1, 2, {1, 129, 129, 1}, {65, 193, 193, 65}},
    /* 8 */ {3, 4, 2, {1, 3, kKeep, kKeep}, {2, 4, kKeep, kKeep}},
    /* 9 */ {2, 6, 2, {1, 4, kKeep, kKeep}, {2, 5, kKeep, kKeep}},
    /* 10 */ {2, 6, 2, {2, 5, kKeep, kKeep}, {3, 6, kKeep, kKeep}},
    /* 11 */ {2, 4, 2, {4, 2, kKeep, kKeep}, {1, 3, kKeep, kKeep}},
    /* 12 */ {2, 4, 2, {4, 1, kKeep, kKeep}, {1, 2, kKeep, kKeep}},
    /* 13 */ {3, 4, 2, {2, 3, kKeep, kKeep}, {3, 4, kKeep, kKeep}},
    /* 14 */ {2, 4, 2, {3, 2, kKeep, kKeep}, {4, 3, kKeep, kKeep}},
    /* 15 */ {2, 4, 2, {3, 4, kKeep, kKeep}, {4, 1, kKeep, kKeep}},
    /* 16 */ {3, 2, 2, {1, 2, kKeep, kKeep}, {65, 66, kKeep, kKeep}},
    /* 17 */ {4, 2, 2, {2, 193, kKeep, kKeep}, {193, 194, kKeep, kKeep}},
    /* 18 */ {2, 8, 2, {3, 7, kKeep, kKeep}, {4, 8, kKeep, kKeep}},
    /* 19 */ {2, 4, 2, {3, 1, kKeep, kKeep}, {4, 2, kKeep, kKeep}},
    /* 20 */ {1, 5, 2, {65, 67, kKeep, kKeep}, {66, 68, kKeep, kKeep}},
    /* 21 */ {2, 4, 1, {4, 2, kKeep, kKeep}, {1, 3, kKeep, kKeep}},
    /* 22 */ kNoGeometry,
    /* 23 */ {1, 4, 3, {1, 2, 3, kKeep}, {65, 66, 67, kKeep}},
    /* 24 */ {4, 11, 4, {68, 71, 74, 65}, {69, 72, 75, 66}},
    /* 25 */ {1, 7, 4, {65, 66, 68, 69}, {66, 67, 69, 70}},
    /* 26 */ {5, 7, 3, {2, 4, 6, kKeep}, {3, 5, 1, kKeep}},
    /* 27 */ {2, 4, 4, {4, 2, 2, 4}, {1, 3, 3, 1}},
    /* 28 */ {0, 1, 2, {1, 129, 129, 1}, {65, 193, 193, 65}},
    /* 29 */ {0, 1, 1, {1, 129, 129, 1}, {65, 193, 193, 65}},
    /* 30 */ {0, 1, 2, {1, 129, 129, 1}, {65, 193, 193, 65}},
    /* 31 */ {7, 2, 2, {1, 2, kKeep, kKeep}, {65, 66, kKeep, kKeep}},
    /* 32 */ {8, 46, 2, {82, 100, kKeep, kKeep}, {87, 105, kKeep, kKeep}},
    /* 33 */ {9, 2, 3, {1, 129, 130, kKeep}, {65, 193, 194, kKeep}},
    /* 34 */ {10, 4, 3, {2, 3, 4, kKeep}, {66, 67, 68, kKeep}},
    /* 35 */ {9, 4, 3, {1, 129, 131, kKeep}, {2, 130, 132, kKeep}},
    /* 36 */ {12, 44, 4, {90, 102, 80, 68}, {93, 105, 83, 71}},
    /* 37 */ {12, 46, 4, {91, 103, 80, 68}, {94, 106, 83, 71}},
};

// List index of every bike id.
static const int kBikeListIndex[kBikeCount] = {
    5,  8,  9,  10, 11, 13, 14, 15, 20, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31,
    32, 33, 34, 37, 0,  12, 35, 28, 6,  16, 17, 18, 7,  3,  19, 36, 4,  2,  1,
};

// English list entries by list index (trailing spaces and commas are part of the names).
static const char *const kBikeListTexts[kBikeCount] = {
    "3 Cylinder, 1 pickup",
    "24-1 4 cyl, cam",
    "24-2 4 cyl, cam",
    "Ducati inj. 48-2",
    "Kawasaki KZ 1300",
    "Kawasaki ZX ",
    "Kawasaki ZX9R 00",
    "Harley",
    "Honda CBR 7P",
    "Honda CBR 9P",
    "Honda Shadow",
    "Honda VFR 400",
    "Honda VFR 750",
    "Honda VT 600 Shadow",
    "Honda VT 1100",
    "Classic (1 lobe, 1 or 2 pick-up) ",
    "Classic (2 lobe per revolution, 1 or 2 pick-up)",
    "Classic (3 lobe per revolution, 1 pick-up)",
    "Classic (1 lobe per 2 rev. (CMPS),1 or 2 pick-up)",
    "Laverda 3x120",
    "Suzuki 800",
    "Suzuki GSF 400 A",
    "Suzuki GSF 400 B",
    "Suzuki GSX",
    "Suzuki SV 650",
    "Suzuki Tci 125",
    "Suzuki VS 800,",
    "TDM 850",
    "Triumph Tigra",
    "Virago XV",
    "Yamaha 125 SR",
    "Yamaha Fz 750",
    "Yamaha R1",
    "Yamaha R6",
    "Yamaha XT600E",
    "Yamaha XVZ 1300",
    "3 Cylinder, 1 pickup - kick start",
    "Special setting",
};

// Id 0 gives list index 5 and id 22 gives 37, the last entry. The range test keeps the array
// access in bounds.
int bikeIdToListIndex(int bikeId) {
    if (bikeId < 0 || bikeId >= kBikeCount)
        return -1;
    return kBikeListIndex[bikeId];
}

// Searches the id table backwards. That table holds each index from 0 to 37 once, so the first
// match is the sole one (33 gives id 20), and an index outside the range matches nothing and ends
// in -1.
int listIndexToBikeId(int listIndex) {
    for (int id = 0; id < kBikeCount; ++id) {
        if (kBikeListIndex[id] == listIndex)
            return id;
    }
    return -1;
}

QString bikeListText(int listIndex) {
    if (listIndex < 0 || listIndex >= kBikeCount)
        return QString();
    return QString::fromLatin1(kBikeListTexts[listIndex]);
}

// The position in the result is the list index that listIndexToBikeId() takes, so sorting or
// filtering the list would select wrong motorcycles.
QStringList bikeListTexts() {
    QStringList list;
    for (int i = 0; i < kBikeCount; ++i)
        list << bikeListText(i);
    return list;
}

static bool bikeIn(int bike, std::initializer_list<int> ids) {
    for (int id : ids) {
        if (id == bike)
            return true;
    }
    return false;
}

// Neither end is checked: `values` must hold `count` bytes and the range must lie inside the
// image.
static void setBytes(ParamImage &image, int first, const std::uint8_t *values, int count) {
    for (int i = 0; i < count; ++i)
        image[first + i] = values[i];
}

static void fill(ParamImage &image, int first, int count, std::uint8_t value) {
    for (int i = 0; i < count; ++i)
        image[first + i] = value;
}

// Bike 22 keeps the value set by hand. The range test comes first because the open-ended `bike >=
// 34` below would otherwise also accept ids without an entry. Examples: bike 4 gets 4, bike 35
// gets 1, bike 19 gets 2.
static void tachoPulsesByBike(ParamImage &image, int bike) {
    if (bike == kBikeSpecial || bike < 0 || bike >= kBikeCount)
        return;
    if (bike == 4)
        image[AdrbTachoPulses] = 4;
    else if ((bike >= 7 && bike <= 14) || bikeIn(bike, {21, 23, 26, 28, 29, 30}) || bike >= 34)
        image[AdrbTachoPulses] = 1;
    else
        image[AdrbTachoPulses] = 2;
}

// The three bytes are cleared first so that nothing of the previous motorcycle's setting remains.
// Ids not named below, 22 included, end with both inputs off.
static void inputsByBike(ParamImage &image, int bike) {
    image[AdrbInput1] = InputOff;
    image[AdrbInput2] = InputOff;
    image[AdrbInNeutralSs] = 0;
    if (bikeIn(bike, {0, 15, 18, 19, 20, 21, 24, 25, 27})) {
        image[AdrbInput1] = InputBlocking;
    } else if (bike == 2) {
        image[AdrbInput1] = InputBlocking;
        image[AdrbInNeutralSs] = 1;
    } else if (bike == 17) {
        image[AdrbInput1] = InputKillSwitch;
    }
}

void loadDefaults(ParamImage &image, const GroupSelection &groups) {
    // The table row of the bike id carries kRuleDefault, so the loop below cannot change the id
    // that the later rules depend on.
    const int bike = image[AdrbBike];

    for (const FieldDef &f : fieldTable()) {
        // The defaults group decides here, not the reader group: BASE_ADV is reset with the Bike
        // group although its control stands on the advance page.
        if (f.defaultStored == kRuleDefault || !groups.has(f.defaultsGroup))
            continue;
        // defaultStored is already in stored form, so it bypasses FieldDef::store() and its
        // scaling. Words need both bytes; the TPS defaults 700 and 3790 would not fit into one.
        if (f.kind == FieldKind::Word)
            setU16(image, f.offset, static_cast<std::uint16_t>(f.defaultStored));
        else
            image[f.offset] = static_cast<std::uint8_t>(f.defaultStored);
    }

    if (groups.has(GroupMisc))
        inputsByBike(image, bike);

    if (groups.has(GroupBike)) {
        // Bike 22's geometry is being edited by hand: keep it.
        if (bike != kBikeSpecial) {
            // Clearing first matters because presets may give fewer than four channels. Bike 0
            // supplies channels 1 and 2, so the descriptors of channels 3 and 4 stay 0 instead of
            // keeping those of the former motorcycle.
            fill(image, AdrbLobeMaxAdv, kChannelCount, 0);
            fill(image, AdrbLobeStartAdv, kChannelCount, 0);
        }
        tachoPulsesByBike(image, bike);
    }

    if (groups.has(GroupAdvanceMap)) {
        setBytes(image, AdrbRpmAdv, kDefaultAdvanceRpm, kAdvanceRpmCount);
        // The map is stored row by row. With ten columns, row 1, column 3 (31 degrees) goes to
        // AdrbAdvance + 13.
        for (int row = 0; row < kAdvanceLoadCount; ++row) {
            for (int col = 0; col < kAdvanceRpmCount; ++col)
                image[AdrbAdvance + row * kAdvanceRpmCount + col] =
                    static_cast<std::uint8_t>(kDefaultAdvanceMap[row][col]);
        }
    }

    if (groups.has(GroupServo)) {
        // One flag picks both the axis and the values, so points of the two curves can't be mixed.
        const bool r1 = bike == 19;
        setBytes(image, AdrbServoRpm, r1 ? kServoRpmBike19 : kServoRpmDefault, kServoPointCount);
        setBytes(image, AdrbServoMv, r1 ? kServoMvBike19 : kServoMvDefault, kServoPointCount);
    }
}

// The test must come before the cast: kKeep is -1 and would be stored as 255.
static void setIfGiven(ParamImage &image, int offset, int value) {
    if (value != kKeep)
        image[offset] = static_cast<std::uint8_t>(value);
}

// Writes whole bytes, replacing the flags of a lobe descriptor together with its number. Members
// equal to kKeep leave whatever loadDefaults() or the user put there.
static void applyGeometry(ParamImage &image, const Geometry &g) {
    setIfGiven(image, AdrbSynchro, g.method);
    setIfGiven(image, AdrbLobes, g.lobes);
    setIfGiven(image, AdrbChannels, g.channels);
    for (int i = 0; i < kChannelCount; ++i) {
        setIfGiven(image, AdrbLobeMaxAdv + i, g.maxAdv[i]);
        setIfGiven(image, AdrbLobeStartAdv + i, g.startAdv[i]);
    }
}

// Meant to run after loadDefaults(), which would otherwise overwrite preset values such as
// SERVO_ENABLE or GEBER_MODE with the general ones.
void applyBikePreset(ParamImage &image, const GroupSelection &groups) {
    const int bike = image[AdrbBike];
    // A byte can hold ids up to 255, so this test has to precede the access to kGeometry.
    if (bike >= kBikeCount || bike == kBikeSpecial)
        return;

    // The two cam-sensor bikes need their geometry even when only one page is renewed.
    const bool camBike = bike == 36 || bike == 37;
    // Resetting the Misc group alone has just set GEBER_MODE to its general default 1; writing 0
    // here, ahead of the group tests, puts the value of these bikes back.
    if (camBike) {
        applyGeometry(image, kGeometry[bike]);
        image[AdrbGeberMode] = 0;
        image[AdrbPickupsInterchange] = 1;
        return;
    }

    // Stands before the Bike group test so that it also works when the Servo group is reset alone.
    // The general default has switched the servo off.
    if (bike == 19 && groups.has(GroupServo))
        image[AdrbServoEnable] = 1;

    if (!groups.has(GroupBike))
        return;

    // Has to precede applyGeometry(), because loading the defaults clears the lobe descriptors. It
    // reloads every selected group, not just Bike; after resetToDefaults() has loaded them once,
    // the second pass writes the same values.
    if (bike == 14 || bike == 18 || bike == 20)
        loadDefaults(image, groups);
    applyGeometry(image, kGeometry[bike]);

    // Values that differ from the general defaults. Bikes 7, 28 and 30 have identical geometry, so
    // GEBER_MODE is what tells them apart in the preset.
    switch (bike) {
    case 21:
        image[AdrbSpecialStart] = 1;
        break;
    case 28:
        image[AdrbGeberMode] = 2;
        break;
    case 29:
        image[AdrbGeberMode] = 3;
        break;
    case 30:
    case 32:
        image[AdrbGeberMode] = 0;
        break;
    case 31:
        image[AdrbGeberMode] = 0;
        image[AdrbPickup1Polarity] = 1; // minus
        break;
    default:
        break;
    }
}

// The selection made here stays in `groups` for the caller. For bike 21 with the Bike group, the
// defaults first write 0 to SPECIAL_START and the preset then turns it into 1; reversing the calls
// would lose the 1.
void resetToDefaults(ParamImage &image, GroupSelection &groups, int page) {
    groups.select(page);
    loadDefaults(image, groups);
    applyBikePreset(image, groups);
}

namespace {
// Design-time items of the synchronization method list; the language refresh replaces
// them by index (all but "Harley").
const char *const kSyncMethods[kSyncMethodCount] = {"1 lobe, 1 or 2 pick-up",
                                                    "Short gap between lobes (inserted lobe)",
                                                    "Wide lobe",
                                                    "Long gap between lobes (missing lobe)",
                                                    "2 pick-ups, missing lobe",
                                                    "2 Short gaps between lobes (inserted lobe)",
                                                    "Cam (CMPS)",
                                                    "Harley",
                                                    "Long gap between lobes - more lobes (48-2)",
                                                    "Special for more pickups",
                                                    "Inserted lobe - kick start",
                                                    "Honda Cam (CMPS)",
                                                    "Long gap between lobes + Cam (CMPS)"};
} // namespace

// An index out of range, such as -1 for no selection, gives a null string instead of reading past
// the array.
QString syncMethodText(int index) {
    if (index < 0 || index >= kSyncMethodCount)
        return {};
    return QString::fromUtf8(kSyncMethods[index]);
}
