/*
 * Compares parameter images in memory and checks both the rows shown to the user and the taking
 * over of chosen differences. The tests start from the defaults of one preset, change a few bytes
 * in a copy and look at what the comparison reports. One group fixes the wording, number format
 * and units in several languages, another the place of a value on its map, and the last applies a
 * selection and compares again to see what is left.
 */
#include "compare/compare_rows.h"
#include "i18n/language.h"
#include "params/defaults.h"
#include "params/image_rules.h"
#include "params/param_groups.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// GoogleTest finds PrintTo through the namespace of the argument's type, so this overload must sit
// where QString does, also when Qt is built inside a namespace of its own.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The motorcycle number is set before the reset because the defaults depend on it. Several
// expected texts below, such as the limiter of 11,000 rpm, come straight from this preset.
ParamImage defaultImage() {
    ParamImage image{};
    image[AdrbBike] = 20;
    GroupSelection groups;
    resetToDefaults(image, groups, kAllGroups);
    validateImage(image);
    return image;
}

// One changed parameter and the row it must produce: imageText is the value before the change,
// otherText the one after it.
struct RowCase {
    const char *what;
    std::function<void(ParamImage &)> change; // made to the other set
    int language;
    int group;
    const char *name;
    const char *imageText;
    const char *otherText;
};

// Names the case in a failure; without this GoogleTest would print the raw bytes of the struct.
void PrintTo(const RowCase &c, std::ostream *os) {
    *os << c.what;
}

class CompareRowTexts : public ::testing::TestWithParam<RowCase> {};

TEST_P(CompareRowTexts, OneChangeGivesOneRowAsThePageNamesAndShowsIt) {
    const RowCase &c = GetParam();
    // The values below are pinned so that the row texts do not depend on the preset. The map has
    // ten cells per row, so offset 62 is row 6, column 2, and its name takes 3,000 rpm from axis
    // point 2. Corrections are stored with 100 added: 97 reads as -3 and 102 as 2.
    ParamImage image = defaultImage();
    image[AdrbRpmAdv + 2] = 30;      // 3000 rpm column
    image[AdrbServoRpm + 4] = 50;    // 5000 rpm point
    image[AdrbAdvance + 62] = 12;    // row 6 (40 %), column 2
    image[AdrbLobeMaxAdv] = 0x05;    // lobe 5, no flags
    image[AdrbCorrAdvance + 1] = 97; // -3 degrees
    image[AdrbServoMv + 4] = 0;
    image[AdrbSynchro] = 0;
    ParamImage other = image;
    c.change(other);
    const std::vector<CompareRow> rows = compareRows(image, other, c.language);
    // Exactly one row also shows that a change does not leak into neighbouring fields, and it
    // guards the rows[0] accesses below.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].group, c.group);
    EXPECT_EQ(rows[0].name, QString::fromUtf8(c.name));
    EXPECT_EQ(rows[0].imageText, QString::fromUtf8(c.imageText));
    EXPECT_EQ(rows[0].otherText, QString::fromUtf8(c.otherText));
}

// Stored bytes are scaled for display: limiter 120 is 12,000 rpm, and servo byte 60 is 1,200 mV at
// 20 mV a step. The limiter cases repeat one change in three languages because the name, the
// thousands separator and the unit all follow the language. The two lobe cases change different
// bits of the same byte and must each give only their own row.
INSTANTIATE_TEST_SUITE_P(
    Fields, CompareRowTexts,
    ::testing::Values(
        RowCase{"limiter", [](ParamImage &o) { o[AdrbLimiter] = 120; }, LangEnglish, GroupMisc,
                "Limiter", "11,000 rpm", "12,000 rpm"},
        RowCase{"limiter in Czech", [](ParamImage &o) { o[AdrbLimiter] = 120; }, LangCzech,
                GroupMisc, "Omezovač", "11 000 ot/min", "12 000 ot/min"},
        RowCase{"limiter in German", [](ParamImage &o) { o[AdrbLimiter] = 120; }, LangGerman,
                GroupMisc, "Begrenzer", "11.000 U/min", "12.000 U/min"},
        RowCase{"advance cell", [](ParamImage &o) { o[AdrbAdvance + 62] = 15; }, LangEnglish,
                GroupAdvanceMap, "Advance Map: 3,000 rpm, 40 %", "12°", "15°"},
        RowCase{"advance cell in French", [](ParamImage &o) { o[AdrbAdvance + 62] = 15; },
                LangFrench, GroupAdvanceMap, "Carte d'avance: 3 000 tr/min, 40 %", "12°", "15°"},
        RowCase{"rpm axis point", [](ParamImage &o) { o[AdrbRpmAdv + 2] = 31; }, LangEnglish,
                GroupAdvanceMap, "Advance Map: rpm point 3", "3,000 rpm", "3,100 rpm"},
        RowCase{"servo point in mV", [](ParamImage &o) { o[AdrbServoMv + 4] = 60; }, LangEnglish,
                GroupServo, "Servo: 5,000 rpm", "0 mV", "1,200 mV"},
        RowCase{"lobe flag beside the lobe number",
                [](ParamImage &o) { o[AdrbLobeMaxAdv] |= kLobeSecondEdge; }, LangEnglish, GroupBike,
                "Channel 1: Maximum advance, 2nd Edge", "NO", "YES"},
        RowCase{"lobe number", [](ParamImage &o) { o[AdrbLobeMaxAdv] = 0x07; }, LangCzech,
                GroupBike, "Kanál 1: Maximální předstih", "5", "7"},
        RowCase{"correction per cylinder", [](ParamImage &o) { o[AdrbCorrAdvance + 1] = 102; },
                LangEnglish, GroupMisc, "Correction for cylinder 2", "-3°", "2°"},
        RowCase{"dwell radio group", [](ParamImage &o) { o[AdrbDwellMode] = 2; }, LangGerman,
                GroupMisc, "Schließzeit", "Auto", "Manuell"},
        RowCase{"second pick-up polarity", [](ParamImage &o) { o[AdrbPickup2Polarity] = 0; },
                LangEnglish, GroupBike, "Polarity of pick-up 2", "Auto", "Plus"},
        RowCase{"motorcycle", [](ParamImage &o) { o[AdrbBike] = 22; }, LangEnglish, GroupBike,
                "Motorbike type", "Yamaha R6", "Special setting"},
        RowCase{"synchronization by name", [](ParamImage &o) { o[AdrbSynchro] = 7; }, LangCzech,
                GroupBike, "Způsob synchronizace", "1 palec, 1 nebo 2 snímače", "Harley"},
        RowCase{"TPS calibration", [](ParamImage &o) { setU16(o, AdrwTpsLow, 650); }, LangEnglish,
                GroupMisc, "TPS sensor 0 %", "700 mV", "650 mV"},
        RowCase{"read prohibit", [](ParamImage &o) { o[AdrbNoReading] = 1; }, LangFrench, GroupMisc,
                "Pas axessible", "NON", "OUI"},
        RowCase{"test rpm", [](ParamImage &o) { o[AdrbTestRpm] = 60; }, LangEnglish, GroupTest,
                "Rpm", "5,000 rpm", "6,000 rpm"}));

TEST(CompareRows, ServoCurveInTheOtherUnitShowsEachInItsOwn) {
    ParamImage image = defaultImage();
    // The same byte field has two scales: 100 is 2000 mV at 20 mV a step, while in percent mode 40
    // means 40 %.
    image[AdrbServoMv] = 100; // 2000 mV
    ParamImage other = image;
    other[AdrbServoPercent] = 1;
    other[AdrbServoMv] = 40; // 40 %
    const std::vector<CompareRow> rows = compareRows(image, other, LangEnglish);
    // The switch and every point of the curve, each value in its set's unit.
    ASSERT_EQ(rows.size(), 1u + kServoPointCount);
    EXPECT_EQ(rows[0].name, "Percent");
    EXPECT_EQ(rows[1].imageText, "2,000 mV");
    EXPECT_EQ(rows[1].otherText, "40 %");
}

TEST(CompareRows, MapCellsKnowTheirPlaceOnTheGrid) {
    const ParamImage image = defaultImage();
    ParamImage other = image;
    // Flipping the lowest bit guarantees a difference whatever the default is. With ten columns,
    // offset 37 is row 3, column 7.
    other[AdrbAdvance + 37] ^= 1; // row 3, column 7
    other[AdrbServoRpm + 9] ^= 1;
    const std::vector<CompareRow> rows = compareRows(image, other, LangEnglish);
    ASSERT_EQ(rows.size(), 2u);
    // Rows come in the order of the parameter list, not in the order of the changes made above.
    // The servo axis is a single row, so its point 9 sits at (0, 9).
    EXPECT_EQ(rows[0].difference.name, "SERVO_RPM");
    EXPECT_EQ(std::make_pair(rows[0].gridRow, rows[0].gridColumn), std::make_pair(0, 9));
    EXPECT_EQ(rows[1].difference.name, "ADVANCE");
    EXPECT_EQ(std::make_pair(rows[1].gridRow, rows[1].gridColumn), std::make_pair(3, 7));
    EXPECT_EQ(mapShape("ADVANCE").rows, kAdvanceLoadCount);
    EXPECT_EQ(mapShape("SERVO_RPM").columns, kServoPointCount);
}

TEST(CompareRows, EqualSetsHaveNoRows) {
    const ParamImage image = defaultImage();
    EXPECT_TRUE(compareRows(image, image, LangEnglish).empty());
}

TEST(TakeDifferences, TakesOnlyTheChosenValuesAndOnlyTheirBits) {
    ParamImage image = defaultImage();
    image[AdrbLobeMaxAdv] = 0x05;
    ParamImage other = image;
    other[AdrbLimiter] = 120;
    // The lobe number and a flag share this byte, so changing both gives two differences with the
    // same name, Palec1Zac.
    other[AdrbLobeMaxAdv] = static_cast<std::uint8_t>(0x07 | kLobeSecondPickup);
    // Negative advance is stored in two's complement, so -4 becomes byte 252.
    other[AdrbAdvance + 62] = static_cast<std::uint8_t>(-4);
    setU16(other, AdrwTpsHigh, 4000);

    struct Case {
        const char *what;
        std::vector<const char *> taken; // names of the rows to take
        std::vector<const char *> left;  // names of the rows that still differ
    };
    // The names in left must follow the order in which parameterDifferences lists them, because
    // the vectors are compared as a whole. After the flag alone is taken, one Palec1Zac remains:
    // the lobe number, still 5 against 7.
    const Case cases[] = {
        {"nothing", {}, {"TPS", "LIMITER", "Palec1Zac", "Palec1Zac", "ADVANCE"}},
        {"the flag keeps the lobe number",
         {"Palec1Zac#2"},
         {"TPS", "LIMITER", "Palec1Zac", "ADVANCE"}},
        {"a map cell and a word", {"ADVANCE", "TPS"}, {"LIMITER", "Palec1Zac", "Palec1Zac"}},
        {"everything", {"TPS", "LIMITER", "Palec1Zac", "Palec1Zac#2", "ADVANCE"}, {}},
    };
    for (const Case &c : cases) {
        ParamImage result = image;
        std::vector<ParamDifference> taken;
        for (const ParamDifference &d : parameterDifferences(image, other)) {
            // The name alone cannot tell the two Palec1Zac entries apart, so the one with index 2,
            // the flag, is tagged "#2" for the taken lists.
            const QString tag = d.index == 2 && d.name == "Palec1Zac" ? d.name + "#2" : d.name;
            for (const char *t : c.taken)
                if (tag == QLatin1String(t))
                    taken.push_back(d);
        }
        // Only the chosen differences are copied from other into result. Comparing again then
        // shows both that they are gone and that nothing else was taken along with them.
        takeDifferences(result, other, taken);
        std::vector<QString> left;
        for (const ParamDifference &d : parameterDifferences(result, other))
            left.push_back(d.name);
        std::vector<QString> expected(c.left.begin(), c.left.end());
        EXPECT_EQ(left, expected) << c.what;
    }
}

} // namespace
