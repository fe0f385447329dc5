/*
 * Runs the code that fills a parameter image with general defaults and bike presets, and checks
 * byte by byte what was written and what was left alone. Each image starts filled with one marker
 * value and a bike id; the function under test writes into it, and the result is compared with a
 * copy taken before or with literal values. loadDefaults and applyBikePreset are tried separately,
 * then together through resetToDefaults, which also records the chosen page's group in the
 * selection passed to it. The last tests hold the preset geometry against validateImage and check
 * the mapping between bike ids and positions in the displayed list.
 */
#include "params/defaults.h"

#include "params/image_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

// The tests rest on this: a default equal to 0xEE (238) would look like an untouched byte.
// Expected values use it too, to say "not written".
constexpr std::uint8_t kDirty = 0xEE; // no default or preset stores this value

// The bike id is the one byte that isn't the marker, because defaults and presets are chosen by
// it. Ids up to 255 fit, so ids beyond the list can be tried as well.
static ParamImage dirtyImage(int bike) {
    ParamImage image;
    image.fill(kDirty);
    // Must follow the fill, which would otherwise overwrite the id with 238.
    image[AdrbBike] = static_cast<std::uint8_t>(bike);
    return image;
}

// Reports a byte only if its value differs, so a write that stores the old value goes unseen. That
// is why the image before the call has to hold the marker.
static std::set<int> changedOffsets(const ParamImage &before, const ParamImage &after) {
    std::set<int> s;
    for (int o = 0; o < kImageSize; ++o) {
        if (before[o] != after[o])
            s.insert(o);
    }
    return s;
}

// The end is exclusive: range(26, 7) gives offsets 26 to 32, and a count of 0 gives an empty set.
static std::set<int> range(int first, int count) {
    std::set<int> s;
    for (int o = first; o < first + count; ++o)
        s.insert(o);
    return s;
}

// Overlapping parts merge silently, so an offset listed twice by mistake does not show up as an
// error.
static std::set<int> join(std::initializer_list<std::set<int>> parts) {
    std::set<int> s;
    for (const auto &p : parts)
        s.insert(p.begin(), p.end());
    return s;
}

// Widens the bytes to int so that they compare with plain number lists and are printed as numbers
// when a test fails. There is no bounds check: first + count must not pass the end of the image.
static std::vector<int> bytesAt(const ParamImage &image, int first, int count) {
    return std::vector<int>(image.begin() + first, image.begin() + first + count);
}

// Each group's general defaults touch exactly its fields, including the four fields whose
// default group differs from the file reader's (17, 23 in 0; 20 in 1; 65 in 3).
TEST(Defaults, EachGroupSetsExactlyItsFields) {
    struct Case {
        int group;
        std::set<int> offsets;
    };
    // Offsets are written as numbers rather than address names, so a field that moves in the
    // layout fails here. For example, range(90, 110) stands for bytes 90 to 199.
    const Case cases[] = {
        {GroupMisc,
         join({range(0, 4), {13, 17, 22, 23}, range(26, 7), range(37, 11), range(56, 3)})},
        {GroupBike, join({{18, 19, 20, 24, 25}, range(48, 8), range(59, 4)})},
        {GroupAdvanceMap, join({{21}, range(90, 110)})},
        {GroupPowerOut, {65}},
        {GroupServo, join({range(33, 4), range(70, 20)})},
        {GroupTest, {63, 64}},
    };
    for (const Case &c : cases) {
        // The id matters even for general defaults: with 22 or 200 the tacho pulses stay
        // unwritten, and the exact comparison would find one offset too few.
        const ParamImage before = dirtyImage(5);
        ParamImage image = before;
        loadDefaults(image, GroupSelection::only(c.group));
        // Equality works both ways: a field the group forgets and a byte it should not touch both
        // fail.
        EXPECT_EQ(changedOffsets(before, image), c.offsets) << "group " << c.group;
    }
}

TEST(Defaults, StoredValues) {
    ParamImage image = dirtyImage(5);
    loadDefaults(image, GroupSelection::all());
    EXPECT_EQ(getU16(image, AdrwTpsLow), 700);
    EXPECT_EQ(getU16(image, AdrwTpsHigh), 3790);
    EXPECT_EQ(bytesAt(image, AdrbLimiter, 7), (std::vector<int>{110, 3, 30, 100, 12, 100, 9}));
    EXPECT_EQ(image[AdrbGeberMode], 1);
    EXPECT_EQ(image[AdrbRevsWithoutIgnition], 1);
    EXPECT_EQ(bytesAt(image, AdrbCorrAdvance, 11),
              (std::vector<int>{100, 100, 100, 100, 11, 11, 11, 11, 10, 50, 6}));
    // The parentheses matter: (8, 0) makes eight zeros, while braces would make a vector of the
    // two values 8 and 0.
    EXPECT_EQ(bytesAt(image, AdrbLobeMaxAdv, 8), std::vector<int>(8, 0));
    EXPECT_EQ(bytesAt(image, AdrbPickup1Polarity, 2), (std::vector<int>{2, 2}));
    EXPECT_EQ(image[AdrbBaseAdv], 10);
    EXPECT_EQ(image[AdrbTachoCorrection], 100);
    EXPECT_EQ(image[AdrbAdvMapa], 0);
    EXPECT_EQ(bytesAt(image, AdrbRpmAdv, 10),
              (std::vector<int>{15, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    // A load row takes ten bytes, so row 2 starts at 10 * 2 = 20 and the list covers cells 20 to
    // 29.
    EXPECT_EQ(bytesAt(image, AdrbAdvance + 20, 10),
              (std::vector<int>{10, 24, 35, 44, 45, 45, 43, 41, 41, 41})); // load row 2
    EXPECT_EQ(image[AdrbAdvance + 10 * 6 + 9], 31);                        // row 6, last column
    EXPECT_EQ(image[AdrbPilotLight], 90);
    EXPECT_EQ(bytesAt(image, AdrbServoEnable, 4), (std::vector<int>{0, 0, 20, 0}));
    EXPECT_EQ(bytesAt(image, AdrbServoRpm, 10),
              (std::vector<int>{12, 20, 30, 40, 60, 80, 100, 120, 140, 160}));
    EXPECT_EQ(bytesAt(image, AdrbServoMv, 10),
              (std::vector<int>{100, 105, 110, 115, 120, 125, 130, 135, 140, 145}));
    EXPECT_EQ(bytesAt(image, AdrbTestRpm, 2), (std::vector<int>{50, 50}));
    // Reserved bytes are no defaults' business.
    EXPECT_EQ(bytesAt(image, 4, 8), std::vector<int>(8, kDirty));
    EXPECT_EQ(bytesAt(image, AdrbReserved, 4), std::vector<int>(4, kDirty));
}

TEST(Defaults, BikeDependentFields) {
    struct Case {
        int bike;
        int tachoPulses;
        int input1, input2, neutral;
    };
    // A tacho value of kDirty means the defaults leave that byte alone, as they do for the special
    // setting (22) and for an id beyond the list (200). The two inputs and the neutral field are
    // still written as 0 for both.
    const Case cases[] = {
        {4, 4, 0, 0, 0},  {7, 1, 0, 0, 0},       {14, 1, 0, 0, 0},       {21, 1, 2, 0, 0},
        {23, 1, 0, 0, 0}, {26, 1, 0, 0, 0},      {28, 1, 0, 0, 0},       {30, 1, 0, 0, 0},
        {34, 1, 0, 0, 0}, {37, 1, 0, 0, 0},      {0, 2, 2, 0, 0},        {2, 2, 2, 0, 1},
        {15, 2, 2, 0, 0}, {17, 2, 1, 0, 0},      {27, 2, 2, 0, 0},       {31, 2, 0, 0, 0},
        {33, 2, 0, 0, 0}, {22, kDirty, 0, 0, 0}, {200, kDirty, 0, 0, 0},
    };
    for (const Case &c : cases) {
        ParamImage image = dirtyImage(c.bike);
        // No preset is applied here, so the differences between bikes come from loadDefaults
        // itself.
        loadDefaults(image, GroupSelection::all());
        EXPECT_EQ(image[AdrbTachoPulses], c.tachoPulses) << "bike " << c.bike;
        EXPECT_EQ(image[AdrbInput1], c.input1) << "bike " << c.bike;
        EXPECT_EQ(image[AdrbInput2], c.input2) << "bike " << c.bike;
        EXPECT_EQ(image[AdrbInNeutralSs], c.neutral) << "bike " << c.bike;
    }
}

TEST(Defaults, SpecialSettingKeepsGeometryBeingEdited) {
    ParamImage image = dirtyImage(kBikeSpecial);
    // Eight different values, 0x41 to 0x48, so that a swapped or cleared byte shows. The general
    // defaults store zeros in this field for an ordinary bike.
    for (int i = 0; i < 8; ++i)
        image[AdrbLobeMaxAdv + i] = static_cast<std::uint8_t>(0x41 + i);
    // Copied after the lobe bytes are set, so the comparison is with the geometry as edited and
    // not with the bare marker.
    const ParamImage before = image;
    GroupSelection groups;
    resetToDefaults(image, groups, kAllGroups);
    EXPECT_EQ(bytesAt(image, AdrbLobeMaxAdv, 8), bytesAt(before, AdrbLobeMaxAdv, 8));
    EXPECT_EQ(bytesAt(image, AdrbSynchro, 3), bytesAt(before, AdrbSynchro, 3));
    EXPECT_EQ(image[AdrbBaseAdv], 10); // everything else is reset
}

TEST(Defaults, NewForServoPageTouchesOnlyServoFields) {
    for (int bike : {20, 19, 36}) {
        const ParamImage before = dirtyImage(bike);
        ParamImage image = before;
        GroupSelection groups;
        resetToDefaults(image, groups, GroupServo);
        std::set<int> changed = changedOffsets(before, image);
        // Erasing an offset that did not change is harmless, so these bytes are allowed to change
        // for bike 36 but are not required to. The servo comparison below stays exact for all
        // three bikes.
        if (bike == 36) // its trigger geometry is written whatever the selection
            for (int o :
                 join({range(AdrbSynchro, 4), {AdrbPickupsInterchange}, range(AdrbLobeMaxAdv, 8)}))
                changed.erase(o);
        EXPECT_EQ(changed, join({range(33, 4), range(70, 20)})) << "bike " << bike;
        // The selection starts out empty and gains the requested page's group, but not the Bike
        // group, even for bike 36, whose geometry was written.
        EXPECT_TRUE(groups.has(GroupServo));
        EXPECT_FALSE(groups.has(GroupBike));
    }
}

TEST(Defaults, NewForMiscPageSetsGeberMode) {
    ParamImage image = dirtyImage(20);
    GroupSelection groups;
    resetToDefaults(image, groups, GroupMisc);
    // The file reader counts this byte with the Bike group, but its default belongs to Misc, so a
    // reset of the Misc page has to write it.
    EXPECT_EQ(image[AdrbGeberMode], 1);
    EXPECT_EQ(image[AdrbRevsWithoutIgnition], 1);
    EXPECT_EQ(image[AdrbSynchro], kDirty); // the Bike page's geometry is left alone
}

TEST(Presets, BikeR1StartsServoCurveLowAndEnablesServo) {
    ParamImage image = dirtyImage(19);
    GroupSelection groups;
    resetToDefaults(image, groups, kAllGroups);
    // The general defaults put 12 here and 0 in the servo enable byte, so the preset has to be
    // applied after them; in the other order its values would be lost.
    EXPECT_EQ(image[AdrbServoRpm], 3); // 300 rpm
    EXPECT_EQ(bytesAt(image, AdrbServoMv, 10),
              (std::vector<int>{30, 45, 45, 61, 61, 64, 68, 80, 93, 93}));
    EXPECT_EQ(image[AdrbServoEnable], 1);

    // With the Bike page alone the servo stays as it was.
    ParamImage bikeOnly = dirtyImage(19);
    applyBikePreset(bikeOnly, GroupSelection::only(GroupBike));
    EXPECT_EQ(bikeOnly[AdrbServoEnable], kDirty);
    // Proves that the preset did run, so the untouched servo byte above is not merely the result
    // of a preset that was skipped.
    EXPECT_EQ(bikeOnly[AdrbSynchro], 2);
}

TEST(Presets, CamBikesApplyWhateverGroupsAreSelected) {
    struct Case {
        int bike;
        std::vector<int> geometry; // method, lobes, channels
        std::vector<int> lobes;    // max-advance then start-advance descriptors
    };
    const Case cases[] = {
        {36, {12, 44, 4}, {90, 102, 80, 68, 93, 105, 83, 71}},
        {37, {12, 46, 4}, {91, 103, 80, 68, 94, 106, 83, 71}},
    };
    for (const Case &c : cases) {
        ParamImage image = dirtyImage(c.bike);
        // Misc is selected on purpose: it is not the group of the geometry, yet the geometry must
        // be written.
        applyBikePreset(image, GroupSelection::only(GroupMisc));
        EXPECT_EQ(bytesAt(image, AdrbSynchro, 3), c.geometry) << c.bike;
        EXPECT_EQ(bytesAt(image, AdrbLobeMaxAdv, 8), c.lobes) << c.bike;
        EXPECT_EQ(image[AdrbGeberMode], 0);
        EXPECT_EQ(image[AdrbPickupsInterchange], 1);
    }
}

TEST(Presets, OtherBikesNeedTheBikeGroup) {
    for (int bike : {0, 7, 19, 21, 31}) {
        const ParamImage before = dirtyImage(bike);
        ParamImage image = before;
        applyBikePreset(image, GroupSelection::only(GroupMisc));
        // Compares the whole image, so a single stray byte fails.
        EXPECT_EQ(image, before) << "bike " << bike;
    }
    // Special setting and ids beyond the list have no preset at all.
    for (int bike : {kBikeSpecial, 38, 255}) {
        const ParamImage before = dirtyImage(bike);
        ParamImage image = before;
        applyBikePreset(image, GroupSelection::all());
        EXPECT_EQ(image, before) << "bike " << bike;
    }
}

TEST(Presets, BikeSpecificExtras) {
    struct Case {
        int bike;
        int offset;
        int value; // kDirty = unchanged
    };
    // Bytes of channels a bike does not use stay as they were: bike 23 writes the third
    // start-advance descriptor (67) but not the fourth. Bike 20 has 0 in its fourth max-advance
    // byte because the general defaults were renewed first.
    const Case cases[] = {
        {21, AdrbChannels, 1},
        {21, AdrbSpecialStart, 1},
        {11, AdrbChannels, 2},
        {11, AdrbSpecialStart, kDirty},
        {28, AdrbGeberMode, 2},
        {29, AdrbGeberMode, 3},
        {29, AdrbChannels, 1},
        {30, AdrbGeberMode, 0},
        {31, AdrbGeberMode, 0},
        {31, AdrbPickup1Polarity, 1},
        {31, AdrbPickup2Polarity, kDirty},
        {32, AdrbGeberMode, 0},
        {33, AdrbGeberMode, kDirty},
        {0, AdrbLobeMaxAdv + 2, kDirty},
        {0, AdrbLobeStartAdv + 3, kDirty},
        {23, AdrbLobeStartAdv + 2, 67},
        {23, AdrbLobeStartAdv + 3, kDirty},
        {28, AdrbLobeMaxAdv + 3, 1},
        {28, AdrbLobeStartAdv + 1, 193},
        // 14, 18 and 20 renew the general defaults first; 13 does not
        {14, AdrbBaseAdv, 10},
        {18, AdrbTachoCorrection, 100},
        {20, AdrbLobeMaxAdv + 3, 0},
        {13, AdrbBaseAdv, kDirty},
    };
    for (const Case &c : cases) {
        ParamImage image = dirtyImage(c.bike);
        // Called without loadDefaults before it, so a byte that still holds the marker is one the
        // preset does not write.
        applyBikePreset(image, GroupSelection::only(GroupBike));
        EXPECT_EQ(image[c.offset], c.value) << "bike " << c.bike << " offset " << c.offset;
    }
}

// Every preset's geometry is one the image rules accept as it stands for its used channels:
// lobe numbers within the lobe count, second pick-up only where the method uses it.
TEST(Presets, EveryGeometrySurvivesValidation) {
    for (int bike = 0; bike < kBikeCount; ++bike) {
        // The special setting keeps whatever geometry the image holds, which here would be the
        // marker and not a geometry to validate.
        if (bike == kBikeSpecial)
            continue;
        ParamImage image = dirtyImage(bike);
        GroupSelection groups;
        resetToDefaults(image, groups, kAllGroups);
        // validateImage corrects the image in place, so it works on a copy and the preset's own
        // bytes remain for comparison.
        ParamImage validated = image;
        validateImage(validated);
        EXPECT_EQ(bytesAt(validated, AdrbSynchro, 3), bytesAt(image, AdrbSynchro, 3))
            << "bike " << bike;
        // The bound is the channel count the preset stored. Descriptors of unused channels are not
        // compared, since validation may change them.
        for (int i = 0; i < image[AdrbChannels]; ++i) {
            EXPECT_EQ(validated[AdrbLobeMaxAdv + i], image[AdrbLobeMaxAdv + i])
                << "bike " << bike << " channel " << i;
            EXPECT_EQ(validated[AdrbLobeStartAdv + i], image[AdrbLobeStartAdv + i])
                << "bike " << bike << " channel " << i;
        }
    }
}

TEST(BikeList, IdsAndListIndexesMapOneToOne) {
    std::set<int> indexes;
    for (int id = 0; id < kBikeCount; ++id) {
        const int index = bikeIdToListIndex(id);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, kBikeCount);
        indexes.insert(index);
        EXPECT_EQ(listIndexToBikeId(index), id);
    }
    // With every index inside the list and as many different ones as there are bikes, no position
    // is left empty or used twice.
    EXPECT_EQ(indexes.size(), std::size_t(kBikeCount));
    for (int outside : {-1, 38, 255}) {
        EXPECT_EQ(bikeIdToListIndex(outside), -1);
        EXPECT_EQ(listIndexToBikeId(outside), -1);
        EXPECT_EQ(bikeListText(outside), QString());
    }

    // Texts are compared exactly, including trailing blanks and commas.
    const std::pair<int, const char *> names[] = {
        {0, "Kawasaki ZX "},
        {7, "Classic (1 lobe, 1 or 2 pick-up) "},
        {14, "Suzuki VS 800,"},
        {20, "Yamaha R6"},
        {22, "Special setting"},
        {23, "3 Cylinder, 1 pickup"},
        {30, "Classic (1 lobe per 2 rev. (CMPS),1 or 2 pick-up)"},
        {37, "24-1 4 cyl, cam"},
    };
    // bikeListText takes a list position, not a bike id, so the id has to be converted first.
    for (auto [id, name] : names)
        EXPECT_EQ(bikeListText(bikeIdToListIndex(id)), QString::fromLatin1(name)) << id;
    // The special setting has id 22 but stands last in the list, so ids and positions must not be
    // mixed up.
    EXPECT_EQ(bikeIdToListIndex(kBikeSpecial), 37);
    const QStringList all = bikeListTexts();
    // Stops the test if the list is short, before at(33) could reach past its end.
    ASSERT_EQ(all.size(), kBikeCount);
    EXPECT_EQ(all.at(33), "Yamaha R6");
    EXPECT_EQ(bikeIdToListIndex(kBikeStartup), 33);
}
