// The field table: every byte of the image declared once, the groups of the file reader and
// of the defaults, and the controls' ranges.
#include "params/field_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// For each offset the whole table is scanned, and the result is compared with what fieldAt
// returns. Counting names and entries separately tells a byte claimed by two different fields (two
// names) from a lobe descriptor, which has three entries under one name.
TEST(FieldTable, EveryByteBelongsToOneFieldExceptTheReservedOnes) {
    const std::set<int> reserved = {4, 5, 6, 7, 8, 9, 10, 11, 66, 67, 68, 69};
    for (int offset = 0; offset < kImageSize; ++offset) {
        std::set<std::string> names; // the three parts of a lobe descriptor share one name
        int parts = 0;
        const FieldDef *first = nullptr;
        for (const FieldDef &f : fieldTable()) {
            if (f.covers(offset)) {
                names.insert(f.name);
                ++parts;
                if (!first)
                    first = &f;
            }
        }
        // The look-up by offset finds the first field in table order.
        EXPECT_EQ(fieldAt(offset), first) << "offset " << offset;
        if (reserved.count(offset)) {
            EXPECT_EQ(parts, 0) << "offset " << offset;
            EXPECT_EQ(fieldAt(offset), nullptr) << "offset " << offset;
        } else {
            EXPECT_EQ(names.size(), 1u) << "offset " << offset;
            // Relies on the two lobe fields lying next to each other, directly before AdrbInput1.
            const bool lobe = offset >= AdrbLobeMaxAdv && offset < AdrbInput1;
            EXPECT_EQ(parts, lobe ? 3 : 1) << "offset " << offset;
        }
    }
    // The first offsets outside the image on either side must give null and not read beyond the
    // table.
    EXPECT_EQ(fieldAt(-1), nullptr);
    EXPECT_EQ(fieldAt(kImageSize), nullptr);
}

TEST(FieldTable, ReaderAndDefaultsGroups) {
    struct Case {
        int offset;
        int reader;
        int defaults;
    };
    // Offsets such as AdrbServoMv + 9 and AdrbAdvance + 99 lie inside an array field, so the
    // look-up has to work for later bytes and not just for the first.
    const Case cases[] = {
        {AdrwTpsLow, GroupMisc, GroupMisc},
        {AdrbBike, GroupBike, kNoGroup},
        {AdrbNoReading, GroupMisc, GroupMisc},
        {AdrbSynchro, GroupBike, kNoGroup},
        {AdrbLobeStartAdv + 3, GroupBike, GroupBike},
        {AdrbKompenz + 2, GroupMisc, GroupMisc},
        {AdrbTestServo, GroupTest, GroupTest},
        {AdrbServoMv + 9, GroupServo, GroupServo},
        {AdrbAdvance + 99, GroupAdvanceMap, GroupAdvanceMap},
        // The four fields defaulted by another group than the file reader's.
        {AdrbBaseAdv, GroupAdvanceMap, GroupBike},
        {AdrbGeberMode, GroupBike, GroupMisc},
        {AdrbRevsWithoutIgnition, GroupBike, GroupMisc},
        {AdrbPilotLight, GroupMisc, GroupPowerOut},
    };
    for (const Case &c : cases) {
        const FieldDef *f = fieldAt(c.offset);
        // Ends the test before a null pointer is dereferenced below.
        ASSERT_NE(f, nullptr) << c.offset;
        EXPECT_EQ(f->readerGroup, c.reader) << f->name;
        EXPECT_EQ(f->defaultsGroup, c.defaults) << f->name;
        EXPECT_EQ(readerGroup(c.offset), c.reader) << f->name;
    }
    int differing = 0;
    for (const FieldDef &f : fieldTable())
        if (f.defaultsGroup != kNoGroup && f.defaultsGroup != f.readerGroup)
            ++differing;
    EXPECT_EQ(differing, 4);
    EXPECT_EQ(readerGroup(AdrbReserved), kNoGroup);
}

TEST(FieldTable, EveryControlIsNamedOnceAndNumberFieldsHaveARange) {
    std::set<std::string> controls;
    for (const FieldDef &f : fieldTable()) {
        if (!f.objectName || f.control == ControlKind::Sheet)
            continue;
        // insert reports false in second when the name is already there, which is how a duplicate
        // is caught.
        EXPECT_TRUE(controls.insert(f.objectName).second) << f.objectName;
        EXPECT_GE(f.page, PageMisc) << f.objectName;
        EXPECT_TRUE(f.value.valid()) << f.objectName;
        // Compares addresses, so the loop must take f by reference; a copy would never match the
        // entry that the look-up returns.
        EXPECT_EQ(fieldByControl(f.objectName), &f);
        if (f.control == ControlKind::Number) {
            EXPECT_LT(f.min, f.max) << f.objectName;
            EXPECT_GT(f.step, 0) << f.objectName;
        }
    }
    EXPECT_EQ(fieldByControl("CheckBoxProgHned"), nullptr) << "not a parameter";
    const FieldDef *limiter = fieldByControl("EditOmez2");
    ASSERT_NE(limiter, nullptr);
    // Values outside the range move to the nearest limit: 500 rises to 999 and 30000 drops to
    // 25000. The control checked last returns 7 unchanged.
    EXPECT_EQ(limiter->clampToControl(500), 999);
    EXPECT_EQ(limiter->clampToControl(30000), 25000);
    EXPECT_EQ(fieldByControl("CheckBoxZakazCteni")->clampToControl(7), 7);
}

TEST(FieldTable, DisplayRules) {
    struct Case {
        int stored;
        int channels;
        int input1;
        int input2;
    };
    // The two rules treat bad values differently. A channel count is moved to the nearest end of 1
    // to 4, so 0 shows as 1 and 200 as 4. An input code above its maximum shows as 0, not as the
    // maximum: 3 becomes 0 for input 1 but stays 3 for input 2.
    const Case cases[] = {{0, 1, 0, 0}, {2, 2, 2, 2}, {3, 3, 0, 3},
                          {4, 4, 0, 4}, {5, 4, 0, 0}, {200, 4, 0, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(shownChannels(c.stored), c.channels) << c.stored;
        EXPECT_EQ(shownInputCode(c.stored, kInput1MaxCode), c.input1) << c.stored;
        EXPECT_EQ(shownInputCode(c.stored, kInput2MaxCode), c.input2) << c.stored;
    }
    // The list of ignitions per revolution: 1, 2, 3, then one per two revolutions (0).
    const int modes[] = {1, 2, 3, 0};
    // Checks both directions, so that a mode shown in the list is stored again as the same value;
    // the last entry, index 3, stands for 0.
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(geberModeOfIndex(index), modes[index]);
        EXPECT_EQ(geberIndexOf(modes[index]), index);
    }
}
