/*
 * Converts parameter images to page values and back and compares both sides with known numbers.
 * pageValuesFromImage turns stored bytes into the units a page shows; pageValuesToImage writes
 * them into an image the caller supplies, and its last argument decides whether the compensation
 * values are taken over or forced. Exact conversions, lossy ones and packed lobe descriptors are
 * tested separately, and a round trip over the whole image then shows that the fields keep to
 * their own offsets.
 */
#include "params/page_values.h"

#include "params/image_rules.h"

#include <gtest/gtest.h>

#include <set>

using Field = std::int32_t PageValues::*;

// Fields whose conversion is exact both ways for every byte in the range used here.
struct ScalarCase {
    const char *name;
    // A pointer to member lets one loop read and write whichever field the row names.
    Field field;
    int offset;
    // The raw byte as a number from 0 to 255, before any scale or offset is applied.
    int stored;
    int shown;
};

// The rows fix the scale of each field. The limiter counts in hundreds (110 is 11000), the clutch
// times in tens and the servo hysteresis in fives, where 255 gives 1275. The tacho correction is
// stored with 100 added, so 40 means -60 and 160 means 60.
static const ScalarCase kScalarCases[] = {
    {"limiter", &PageValues::limiter, AdrbLimiter, 110, 11000},
    {"clutch time", &PageValues::clutchTime, AdrbClutchTime, 250, 2500},
    {"clutch pause", &PageValues::clutchPause, AdrbClutchPause, 50, 500},
    {"retard", &PageValues::retard, AdrbRetard, 25, 25},
    {"revolutions without ignition", &PageValues::revsWithoutIgnition, AdrbRevsWithoutIgnition, 40,
     40},
    {"sensor", &PageValues::sensor, AdrbSensor, 1, 1},
    {"dwell mode", &PageValues::dwellMode, AdrbDwellMode, 3, 3},
    {"dwell time", &PageValues::dwellTime, AdrbDwellTime, 200, 20000},
    {"dwell correction", &PageValues::dwellCorrection, AdrbDwellCor, 250, 250},
    {"dwell dynamic", &PageValues::dwellDynamic, AdrbDwellDyn, 30, 30},
    {"max dwell time", &PageValues::dwellMaxTime, AdrbDwellMaxTime, 100, 10000},
    {"max rpm by lobe", &PageValues::dwellMaxRpmLobe, AdrbDwellMaxRpmLobe, 9, 900},
    {"neutral inputs", &PageValues::inNeutralSs, AdrbInNeutralSs, 1, 1},
    {"input 1", &PageValues::input1, AdrbInput1, 2, 2},
    {"input 2", &PageValues::input2, AdrbInput2, 4, 4},
    {"no reading", &PageValues::noReading, AdrbNoReading, 1, 1},
    {"gear shift light", &PageValues::gearShiftLight, AdrbPilotLight, 250, 25000},
    {"bike", &PageValues::bike, AdrbBike, 37, 37},
    {"tacho pulses", &PageValues::tachoPulses, AdrbTachoPulses, 6, 6},
    {"tacho correction -60", &PageValues::tachoCorrection, AdrbTachoCorrection, 40, -60},
    {"tacho correction +60", &PageValues::tachoCorrection, AdrbTachoCorrection, 160, 60},
    {"pick-up 1 polarity", &PageValues::pickup1Polarity, AdrbPickup1Polarity, 2, 2},
    {"pick-up 2 polarity", &PageValues::pickup2Polarity, AdrbPickup2Polarity, 1, 1},
    {"pickups interchange", &PageValues::pickupsInterchange, AdrbPickupsInterchange, 1, 1},
    {"no lobe check", &PageValues::noLobeCheck, AdrbNoLobeCheck, 1, 1},
    {"spark before lobe", &PageValues::sparkBeforeLobe, AdrbSparkBeforeLobe, 1, 1},
    {"lower advance by start", &PageValues::specialStart, AdrbSpecialStart, 1, 1},
    {"synchronization method", &PageValues::syncMethod, AdrbSynchro, 12, 12},
    {"lobes", &PageValues::lobes, AdrbLobes, 58, 58},
    {"ignitions per revolution", &PageValues::geberMode, AdrbGeberMode, 0, 0},
    {"base advance", &PageValues::baseAdvance, AdrbBaseAdv, 40, 40},
    {"servo enable", &PageValues::servoEnable, AdrbServoEnable, 1, 1},
    {"servo percent", &PageValues::servoPercent, AdrbServoPercent, 1, 1},
    {"servo hysteresis", &PageValues::servoHysteresis, AdrbServoHyster, 255, 1275},
    {"servo off", &PageValues::servoOff, AdrbServoNo, 250, 250},
    {"test rpm", &PageValues::testRpm, AdrbTestRpm, 2, 200},
    {"test servo time", &PageValues::testServoTime, AdrbTestServo, 250, 2500},
    {"channels", &PageValues::channels, AdrbChannels, 3, 3},
    {"load axis in use", &PageValues::advMapa, AdrbAdvMapa, 1, 1},
};

TEST(PageValues, EveryScalarFieldConvertsBothWays) {
    for (const ScalarCase &c : kScalarCases) {
        // Only the byte under test is set, so a field that read a neighbouring offset would get 0.
        ParamImage image{};
        image[c.offset] = static_cast<std::uint8_t>(c.stored);
        const PageValues v = pageValuesFromImage(image);
        EXPECT_EQ(v.*c.field, c.shown) << c.name;

        ParamImage out{};
        // The other fields keep their defaults and write their own bytes, so only the byte of this
        // row is compared.
        PageValues w;
        w.*c.field = c.shown;
        pageValuesToImage(w, out, true);
        EXPECT_EQ(out[c.offset], c.stored) << c.name;
    }
}

TEST(PageValues, PerChannelFieldsConvertBothWays) {
    ParamImage image{};
    // Stored with 100 added, so -100 becomes byte 0 and -30 becomes 70. This keeps negative
    // corrections in an unsigned byte.
    const int corrections[kChannelCount] = {-30, 0, 30, -100};
    for (int i = 0; i < kChannelCount; ++i) {
        image[AdrbCorrAdvance + i] = static_cast<std::uint8_t>(corrections[i] + 100);
        image[AdrbKompenz + i] = static_cast<std::uint8_t>(20 + i);
    }
    const PageValues v = pageValuesFromImage(image);
    ParamImage out{};
    pageValuesToImage(v, out, true);
    for (int i = 0; i < kChannelCount; ++i) {
        EXPECT_EQ(v.cylinderCorrection[i], corrections[i]);
        EXPECT_EQ(v.compensation[i], 20 + i);
        EXPECT_EQ(out[AdrbCorrAdvance + i], image[AdrbCorrAdvance + i]);
        EXPECT_EQ(out[AdrbKompenz + i], 20 + i);
    }
    EXPECT_EQ(out[AdrbCorrAdvance], 70); // -30 degrees
}

// Conversions that lose information or show a value other than the stored one.
TEST(PageValues, LossyAndSubstitutedValues) {
    struct ToImage {
        const char *name;
        Field field;
        int shown;
        int offset;
        int stored;
    };
    // The division comes first and the cut to a byte second. 11099 / 100 gives 110; -150 / 100
    // gives -1, stored as 0xFF, where rounding down would have given 0xFE; 25600 / 100 is 256,
    // whose low byte is 0. The writer does not limit the channel count: 260 is stored as 4 only
    // because its low 8 bits are 4.
    const ToImage toImage[] = {
        {"division truncates", &PageValues::limiter, 11099, AdrbLimiter, 110},
        {"negative division truncates toward zero", &PageValues::dwellTime, -150, AdrbDwellTime,
         0xFF},
        {"byte store keeps the low 8 bits", &PageValues::limiter, 25600, AdrbLimiter, 0},
        {"ms truncate", &PageValues::clutchTime, 2509, AdrbClutchTime, 250},
        {"hysteresis truncates", &PageValues::servoHysteresis, 1274, AdrbServoHyster, 254},
        {"channels 0 stored as 0", &PageValues::channels, 0, AdrbChannels, 0},
        {"low 8 bits of a large channel count", &PageValues::channels, 260, AdrbChannels, 4},
    };
    for (const ToImage &c : toImage) {
        ParamImage out{};
        PageValues v;
        v.*c.field = c.shown;
        pageValuesToImage(v, out, true);
        EXPECT_EQ(out[c.offset], c.stored) << c.name;
    }

    struct ToPage {
        const char *name;
        int offset;
        int stored;
        Field field;
        int shown;
    };
    // Reading replaces codes the page cannot show: the channel count is held to 1 to 4, and
    // unknown input codes turn into off. Such bytes do not survive a trip through the page values,
    // so the round trip test further down avoids them.
    const ToPage toPage[] = {
        {"channels 0 shown as 1", AdrbChannels, 0, &PageValues::channels, 1},
        {"channels 9 shown as 4", AdrbChannels, 9, &PageValues::channels, 4},
        {"input 1 code 3 shown as off", AdrbInput1, 3, &PageValues::input1, 0},
        {"input 2 code 5 shown as off", AdrbInput2, 5, &PageValues::input2, 0},
        {"stored tacho correction 0 is -100", AdrbTachoCorrection, 0, &PageValues::tachoCorrection,
         -100},
    };
    for (const ToPage &c : toPage) {
        ParamImage image{};
        image[c.offset] = static_cast<std::uint8_t>(c.stored);
        const PageValues v = pageValuesFromImage(image);
        EXPECT_EQ(v.*c.field, c.shown) << c.name;
    }

    // Channels 0 survives validation in the image but shows as 1.
    ParamImage zero{};
    // validateImage limits the count only upwards, so raising 0 to 1 is left to the conversion for
    // the page.
    validateImage(zero);
    EXPECT_EQ(zero[AdrbChannels], 0);
}

TEST(PageValues, LobeDescriptorsSplitIntoLobeAndFlags) {
    ParamImage image{};
    // 0xC5 is lobe 5 with both flags, 0x41 is lobe 1 with the second edge, 0x82 is lobe 2 with the
    // second pick-up, and 0x3F is the largest lobe number, 63, without flags.
    const std::uint8_t maxAdv[kChannelCount] = {0xC5, 0x41, 0x82, 0x3F};
    const std::uint8_t startAdv[kChannelCount] = {0x01, 0xFF, 0x40, 0x80};
    for (int i = 0; i < kChannelCount; ++i) {
        image[AdrbLobeMaxAdv + i] = maxAdv[i];
        image[AdrbLobeStartAdv + i] = startAdv[i];
    }
    const PageValues v = pageValuesFromImage(image);
    EXPECT_EQ(v.maxAdvLobe[0], 5);
    // A set flag is shown as its bit value, 64 or 128, and not as 1, so callers should test for
    // non-zero or use the matching constant.
    EXPECT_EQ(v.maxAdvSecondEdge[0], 64);
    EXPECT_EQ(v.maxAdvSecondPickup[0], 128);
    EXPECT_EQ(v.maxAdvSecondEdge[2], 0);
    EXPECT_EQ(v.maxAdvSecondPickup[2], 128);
    EXPECT_EQ(v.startAdvLobe[1], 63);
    EXPECT_EQ(v.startAdvSecondEdge[3], 0);
    EXPECT_EQ(v.startAdvSecondPickup[3], 128);

    ParamImage out{};
    pageValuesToImage(v, out, true);
    for (int i = 0; i < kChannelCount; ++i) {
        // Lobe 0 and lobe 63 both come back unchanged: the conversion does not hold the lobe to
        // the lobe count, which is the task of validateImage.
        EXPECT_EQ(out[AdrbLobeMaxAdv + i], maxAdv[i]) << i;
        EXPECT_EQ(out[AdrbLobeStartAdv + i], startAdv[i]) << i;
    }

    // Any non-zero flag value sets its bit; the lobe number keeps bits 0-5 only.
    PageValues w;
    // Only 70 & 0x3F = 6 is stored; the upper bits of the number must not act as flags.
    w.maxAdvLobe[1] = 70; // 0x46
    w.maxAdvSecondEdge[1] = 1;
    w.maxAdvSecondPickup[1] = -5;
    w.startAdvLobe[2] = 4;
    w.startAdvSecondPickup[2] = 2;
    // The image still holds the bytes written above, so this also shows that a descriptor is
    // replaced as a whole. The third start descriptor was 0x40 and becomes 0x84, with the old
    // second edge bit gone.
    pageValuesToImage(w, out, true);
    EXPECT_EQ(out[AdrbLobeMaxAdv + 1], 0x06 | 0x40 | 0x80);
    EXPECT_EQ(out[AdrbLobeStartAdv + 2], 0x04 | 0x80);
}

TEST(PageValues, CompensationForcedOutsideServiceMode) {
    PageValues v;
    for (int i = 0; i < kChannelCount; ++i)
        v.compensation[i] = 30 + i;
    ParamImage image;
    image.fill(0);
    // Without service mode the given 30 to 33 are ignored and 11 is written for each channel. The
    // page values are not changed by this, so the second call can still write them.
    pageValuesToImage(v, image, false);
    for (int i = 0; i < kChannelCount; ++i)
        EXPECT_EQ(image[AdrbKompenz + i], 11) << i;
    pageValuesToImage(v, image, true);
    for (int i = 0; i < kChannelCount; ++i)
        EXPECT_EQ(image[AdrbKompenz + i], 30 + i) << i;
}

// A full image with a distinct value in every field crosses the page values into an empty
// image unchanged: no field is dropped, swapped or written to another offset. The maps
// (written by their sheets) and the reserved bytes stay as they were.
TEST(PageValues, WholeImageRoundTripsThroughPageValues) {
    // Offsets the page values must not write. The lambda is called on the spot so that the set can
    // be const.
    const std::set<int> notThroughPageValues = [] {
        std::set<int> s;
        for (int o = 0; o < AdrbBike; ++o)
            s.insert(o); // TPS words (sheet) and reserved bytes
        for (int o = AdrbReserved; o < kImageSize; ++o)
            s.insert(o); // reserved tail, servo curve, advance map
        return s;
    }();

    ParamImage image;
    // Since 7 is odd, the bytes repeat only after 256 offsets, so two swapped fields would show
    // up. Values above 255 wrap: offset 37 gives 262, stored as 6.
    for (int o = 0; o < kImageSize; ++o)
        image[o] = static_cast<std::uint8_t>(o * 7 + 3);
    // Fields that show a substitute for some stored values get one shown as stored.
    image[AdrbChannels] = 3;
    image[AdrbInput1] = 2;
    image[AdrbInput2] = 4;

    const PageValues v = pageValuesFromImage(image);
    ParamImage out;
    // A marker other than 0, so an offset that was wrongly cleared is noticed as well as one that
    // was wrongly copied.
    out.fill(0xA5);
    pageValuesToImage(v, out, true);
    for (int o = 0; o < kImageSize; ++o) {
        if (notThroughPageValues.count(o))
            EXPECT_EQ(out[o], 0xA5) << "offset " << o;
        else
            EXPECT_EQ(out[o], image[o]) << "offset " << o;
    }
}
