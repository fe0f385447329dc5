/*
 * Feeds hand-made parameter images to validateImage, which corrects them in place, and compares
 * the resulting bytes with tables of expected values. The order of the corrections matters: the
 * axes and the TPS span are settled before the optional settings callback runs, and the lobe rules
 * come after it. The remaining tests cover the self check that reports address tables larger than
 * their room, and the lookup from an image offset to the parameter group that reads it.
 */
#include "params/image_rules.h"
#include "params/param_groups.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

// Widens the bytes to int so that they compare with the tables and print as numbers when a check
// fails.
static std::vector<int> bytesAt(const ParamImage &image, int first, int count) {
    return std::vector<int>(image.begin() + first, image.begin() + first + count);
}

struct AxisCase {
    const char *name;
    std::vector<int> in;
    std::vector<int> out;
};

// The parameter is the image offset of the first of the ten axis bytes.
class RpmAxisRule : public ::testing::TestWithParam<int> {};

// Both rpm axes (advance map and servo curve) follow the same clamp-then-rise rule.
TEST_P(RpmAxisRule, ClampsThenRisesStrictly) {
    const int first = GetParam();
    // In these rows point i ends between 3 + i and 191 + i, which leaves room for the later points
    // to keep rising up to 200. In the last row the 200 at point 1 drops to 192, and the 10s after
    // it are then lifted to 193, 194 and so on.
    const AxisCase cases[] = {
        {"all zero", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"all 255",
         {255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
         {191, 192, 193, 194, 195, 196, 197, 198, 199, 200}},
        {"valid kept",
         {15, 20, 30, 40, 50, 60, 70, 80, 90, 100},
         {15, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {"flat and falling",
         {20, 20, 10, 40, 40, 41, 30, 80, 90, 90},
         {20, 21, 22, 40, 41, 42, 43, 80, 90, 91}},
        {"high point pushes the rest to the clamp",
         {10, 200, 10, 10, 10, 10, 10, 10, 10, 10},
         {10, 192, 193, 194, 195, 196, 197, 198, 199, 200}},
    };
    for (const AxisCase &c : cases) {
        ParamImage image{};
        for (int i = 0; i < 10; ++i)
            image[first + i] = static_cast<std::uint8_t>(c.in[i]);
        validateImage(image);
        EXPECT_EQ(bytesAt(image, first, 10), c.out) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(AdvanceAndServo, RpmAxisRule,
                         ::testing::Values(int(AdrbRpmAdv), int(AdrbServoRpm)));

TEST(ValidateImage, TpsFullScaleKeptAboveZeroScale) {
    struct Case {
        int low, high, expectLow, expectHigh;
    };
    // The high value ends at least 10 above the low one: 3000/3009 gives 3010, while 3000/3010 is
    // left alone. To leave room for that span, the low value is capped at 65525, so 65535/0
    // becomes 65525/65535.
    const Case cases[] = {
        {3000, 2000, 3000, 3010},
        {700, 3790, 700, 3790},
        {3000, 3009, 3000, 3010},
        {3000, 3010, 3000, 3010},
        {0, 0, 0, 10},
        // near the top of the 16-bit field the span must not wrap around
        {65535, 0, 65525, 65535},
        {65530, 65531, 65525, 65535},
    };
    for (const Case &c : cases) {
        ParamImage image{};
        setU16(image, AdrwTpsLow, static_cast<std::uint16_t>(c.low));
        setU16(image, AdrwTpsHigh, static_cast<std::uint16_t>(c.high));
        validateImage(image);
        EXPECT_EQ(getU16(image, AdrwTpsLow), c.expectLow) << c.low << "/" << c.high;
        EXPECT_EQ(getU16(image, AdrwTpsHigh), c.expectHigh) << c.low << "/" << c.high;
    }
}

TEST(ValidateImage, LobeDescriptorsFollowMethodAndLobeCount) {
    struct Case {
        int method, lobes, descriptor, expectLobes, expectDescriptor;
    };
    // A descriptor holds the lobe number in bits 0-5 and flags in 0x40 and 0x80. 0xC5 is lobe 5
    // with both flags; with method 2 and 4 lobes it becomes lobe 4 with 0x40 only, 0x44. The lobe
    // is lowered to the count first and raised to 1 second, otherwise a count of 0 would leave
    // lobe 0. A count of 0x45 limits the lobe to 5.
    const Case cases[] = {
        {0, 7, 0xC5, 1, 0xC1},       // method 0 forces one lobe, keeps both flag bits
        {2, 4, 0xC5, 4, 0x44},       // lobe 5 > 4 lobes; second pick-up cleared
        {4, 4, 0xC5, 4, 0xC4},       // two pick-ups: second pick-up kept
        {9, 4, 0x80, 4, 0x81},       // lobe 0 becomes 1
        {3, 9, 0x47, 9, 0x47},       // valid descriptor unchanged
        {3, 0x45, 0x07, 0x45, 0x05}, // only bits 0-5 of the lobe count limit the lobe
        {3, 0, 0x43, 0, 0x41},       // no lobes: clamped to 0, then raised to 1
    };
    for (const Case &c : cases) {
        ParamImage image{};
        image[AdrbSynchro] = static_cast<std::uint8_t>(c.method);
        image[AdrbLobes] = static_cast<std::uint8_t>(c.lobes);
        for (int i = 0; i < kChannelCount; ++i) {
            image[AdrbLobeMaxAdv + i] = static_cast<std::uint8_t>(c.descriptor);
            image[AdrbLobeStartAdv + i] = static_cast<std::uint8_t>(c.descriptor);
        }
        validateImage(image);
        EXPECT_EQ(image[AdrbLobes], c.expectLobes) << "method " << c.method;
        // The eight bytes take in both descriptor rows, which this read expects to lie one after
        // the other.
        EXPECT_EQ(bytesAt(image, AdrbLobeMaxAdv, 8), std::vector<int>(8, c.expectDescriptor))
            << "method " << c.method << " descriptor " << c.descriptor;
    }
}

TEST(ValidateImage, ChannelsLimitedToFour) {
    // Only the upper side is limited: a stored 0 stays 0, and 255 is treated as a large count, not
    // as a negative one.
    const std::pair<int, int> cases[] = {{0, 0}, {3, 3}, {4, 4}, {9, 4}, {255, 4}};
    for (auto [in, out] : cases) {
        ParamImage image{};
        image[AdrbChannels] = static_cast<std::uint8_t>(in);
        validateImage(image);
        EXPECT_EQ(image[AdrbChannels], out) << in;
    }
}

TEST(ValidateImage, SettingsClampRunsAfterAxesAndBeforeLobeRules) {
    ParamImage image{};
    image[AdrbSynchro] = 0;
    image[AdrbLobes] = 9;
    int calls = 0;
    // The callback looks at the same image while it is half validated. From an all-zero start the
    // axes already read 3 to 12 and the TPS high value is 10, but the 9 lobes are cut to 1 by
    // method 0 only after the callback returns.
    validateImage(image, [&] {
        ++calls;
        EXPECT_EQ(image[AdrbRpmAdv], 3);
        EXPECT_EQ(getU16(image, AdrwTpsHigh), 10);
        EXPECT_EQ(image[AdrbServoRpm + 9], 12);
        EXPECT_EQ(image[AdrbLobes], 9); // lobe rules not yet applied
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(image[AdrbLobes], 1);
}

TEST(ValidateImage, ReservedAndUnruledBytesUntouched) {
    ParamImage image;
    image.fill(0x77);
    // The fill value 0x77 would be cut to 4 channels, and method 0 would force the lobe count, so
    // both get values their rules leave as they are.
    image[AdrbChannels] = 2;
    image[AdrbSynchro] = 3;
    ParamImage before = image;
    validateImage(image);
    for (int o = 0; o < kImageSize; ++o) {
        // The low TPS word is not listed because 0x7777 is below its cap and has to survive. The
        // high word starts equal to it and is raised by 10 to 0x7781.
        const bool ruled = (o >= AdrbRpmAdv && o < AdrbRpmAdv + 10) ||
                           (o >= AdrbServoRpm && o < AdrbServoRpm + 10) || o == AdrwTpsHigh ||
                           o == AdrwTpsHigh + 1 || (o >= AdrbLobeMaxAdv && o < AdrbInput1);
        if (!ruled) {
            EXPECT_EQ(image[o], before[o]) << "offset " << o;
        }
    }
}

TEST(AddressTables, SelfCheckSilentForOurTables) {
    QStringList messages;
    checkAddressTables([&](const QString &m) { messages << m; });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST(AddressTables, SelfCheckReportsEveryOverrun) {
    // Changes a copy of the real layout, so each overrun below has a known size.
    AddressTableLayout layout = addressTableLayout();
    layout.adrwEnd = layout.adrwRoom + 2;
    layout.adrbEnd = layout.adrbRoom + 1;
    layout.monwEnd = layout.monwRoom; // exactly full: fine
    layout.monbEnd = layout.monbRoom + 3;
    layout.bitFieldWidths = {8, 9, 6, 12};
    QStringList messages;
    checkAddressTables(layout, [&](const QString &m) { messages << m; });
    // The lists compare in order and by exact text. The enum messages give the number of entries
    // over the room, while the bit field messages give the whole width, 9 and 12, and not the
    // excess over 8.
    EXPECT_EQ(messages, QStringList({
                            "Software error: Enum Adrw to long - 2",
                            "Software error: Enum Adrb to long - 1",
                            "Software error: Enum Monb to long - 3",
                            "Software error: More then 8 bits in bitfield - 9",
                            "Software error: More then 8 bits in bitfield - 12",
                        }));
}

TEST(ParamGroups, SelectAndReaderGroups) {
    GroupSelection g;
    g.select(kAllGroups);
    for (int i = 0; i < kGroupCount; ++i)
        EXPECT_TRUE(g.has(i));
    g.select(GroupServo);
    for (int i = 0; i < kGroupCount; ++i)
        EXPECT_EQ(g.has(i), i == GroupServo);
    // A number that matches no group leaves the selection empty; it does not keep the Servo group
    // chosen before.
    g.select(7);
    for (int i = 0; i < kGroupCount; ++i)
        EXPECT_FALSE(g.has(i));
    EXPECT_FALSE(GroupSelection::all().has(6));

    // Pairs of offset and expected group, with -1 for offsets that no group reads. The pairs 199
    // and 200 check both sides of the end of the advance map.
    const std::pair<int, int> readers[] = {
        {AdrwTpsLow, GroupMisc},
        {5, -1},
        {AdrbBike, GroupBike},
        {AdrbNoReading, GroupMisc},
        {AdrbGeberMode, GroupBike},
        {AdrbBaseAdv, GroupAdvanceMap},
        {AdrbAdvMapa, GroupAdvanceMap},
        {AdrbSensor, GroupMisc},
        {AdrbRevsWithoutIgnition, GroupBike},
        {AdrbServoNo, GroupServo},
        {AdrbKompenz + 3, GroupMisc},
        {AdrbRetard, GroupMisc},
        {AdrbLobeStartAdv + 3, GroupBike},
        {AdrbInput2, GroupMisc},
        {AdrbSpecialStart, GroupBike},
        {AdrbTestServo, GroupTest},
        {AdrbPilotLight, GroupMisc},
        {AdrbReserved + 3, -1},
        {AdrbServoMv + 9, GroupServo},
        {AdrbRpmAdv, GroupAdvanceMap},
        {199, GroupAdvanceMap},
        {200, -1},
    };
    for (auto [offset, group] : readers)
        EXPECT_EQ(readerGroup(offset), group) << "offset " << offset;
}
