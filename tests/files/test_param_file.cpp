#include "files/param_file.h"
#include "i18n/language.h"
#include "i18n/text_slots.h"
#include "params/defaults.h"
#include "params/param_groups.h"
#include "sample_image.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Bytes the file does not carry: reserved bytes and the test page's values.
bool carriedByFile(int offset) {
    // Offset 65 is carried although its neighbours 63, 64 and 66 to 69 are not, so the second gap
    // cannot be merged into one range. Round-trip tests skip the offsets rejected here, because
    // after a load they still hold whatever the target image held before.
    return !((offset >= 4 && offset <= 11) || offset == 63 || offset == 64 ||
             (offset >= 66 && offset <= 69));
}

// Gives the image a known content before a read, since the reader changes some bytes and leaves
// others as they were.
ParamImage filled(std::uint8_t value) {
    ParamImage image;
    image.fill(value);
    return image;
}

// Reads `body` after a version-80 signature into an image of 0xEE bytes.
ParamImage readBody(const QByteArray &body, int page = kAllGroups) {
    // An expected value of 0xEE in the callers therefore means that nothing was stored at that
    // offset.
    ParamImage image = filled(0xEE);
    // The signature line ends in a newline, so the body starts with a fresh word. The empty
    // ParamFileNoticeFn also shows that a read works with no callback set.
    const int version = readParameterFile("QUENTARO_KEY 80 ZTQ71/Korvalent\n" + body, image, page,
                                          ParamFileNoticeFn());
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be used
    // in a function that returns an image.
    EXPECT_EQ(version, 80);
    return image;
}

// Records notices in the order they arrive, so tests can check both their kind and how often each
// was raised.
struct Notices {
    std::vector<ParamFileNotice> seen;
    // The returned callback holds a pointer to this object, so the Notices must stay alive and in
    // place for as long as the callback may be called.
    ParamFileNoticeFn fn() {
        return [this](ParamFileNotice n) { seen.push_back(n); };
    }
};

// GoogleTest builds a new fixture object for each test, so every test gets its own temporary
// folder, and file names may repeat between tests. The folder is removed when the fixture is
// destroyed.
class ParamFileTest : public ::testing::Test {
protected:
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    QTemporaryDir dir;
};

// The layout is part of the format here: blanks, line ends and key order all count, because the
// output is compared as bytes and not by reading it back.
TEST(ParamFileWriter, MatchesTheFixtureByteForByte) {
    const QByteArray expected = readAll(testData("sample_v80.qtr"));
    // Stops here on an empty fixture, since the size arithmetic below needs at least two bytes.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(formatParameterFile(sampleImage(), 57), expected);

    // Without a connected unit the coefficient key stands alone at the very end.
    const QByteArray noUnit = formatParameterFile(sampleImage(), std::nullopt);
    // The two texts differ by exactly two bytes at the end, the length of the number 57, and no
    // newline follows it. A coefficient with another digit count would need another number here.
    EXPECT_EQ(noUnit, expected.left(expected.size() - 2));
    EXPECT_TRUE(noUnit.endsWith("\nNO_READING      1\nMon_Calib_Coef  "));
}

// With the percent flag set, the stored byte 50 is written as 50 * 20 = 1000, and reading 1000
// gives 1000 / 20 = 50 again. Both directions must use the same factor, or a saved servo value
// would change on each load.
TEST(ParamFileWriter, ServoValuesInPercentAreWrittenTimesTwenty) {
    ParamImage image = sampleImage();
    image[AdrbServoPercent] = 1;
    image[AdrbServoMv] = 50;
    EXPECT_TRUE(formatParameterFile(image, std::nullopt).contains("\nSERVO_MV     1000 "));
    EXPECT_EQ(readBody("SERVO_MV 1000")[AdrbServoMv], 50);
}

TEST_F(ParamFileTest, WrittenFileLoadsBackToTheSameImage) {
    const ParamImage original = sampleImage();
    ASSERT_TRUE(writeParameterFile(path("round.qtr"), original, 57));

    // Starts from a filler instead of a copy of the original, so a carried byte that the reader
    // skips differs from the sample unless the sample holds 0x5A there.
    ParamImage loaded = filled(0x5A);
    Notices notices;
    const ParamFileLoad load =
        loadParameterFile(path("round.qtr"), loaded, kAllGroups, notices.fn());
    EXPECT_TRUE(load.opened);
    EXPECT_TRUE(load.accepted);
    EXPECT_EQ(load.version, 80);
    // Version 80 is the version the writer produces, so loading it must raise neither the
    // older-version nor the unmatched-version notice.
    EXPECT_TRUE(notices.seen.empty());
    for (int i = 0; i < kImageSize; ++i)
        if (carriedByFile(i)) {
            EXPECT_EQ(loaded[size_t(i)], original[size_t(i)]) << "offset " << i;
        }
    // A literal check beside the loop: 246 is the byte form of -10 (256 - 10), so a negative
    // advance has to survive being written as text and read back.
    EXPECT_EQ(loaded[105], 246);
    EXPECT_EQ(loaded[kReadProhibitOffset], 1);
}

// The file holds all groups, but loading it with GroupServo must act as a filter: servo bytes come
// from the file and the others keep what the user already had on the remaining pages.
TEST_F(ParamFileTest, OpenForTheServoPageChangesOnlyServoFields) {
    ASSERT_TRUE(writeParameterFile(path("full.qtr"), sampleImage(), 57));
    const ParamImage before = filled(0xEE);
    ParamImage image = before;
    // The empty braces stand for an empty notice callback.
    ASSERT_TRUE(loadParameterFile(path("full.qtr"), image, GroupServo, {}).accepted);

    const ParamImage sample = sampleImage();
    for (int i = 0; i < kImageSize; ++i) {
        // These are the same two ranges as in the fifth entry of the table in
        // EachGroupTakesOnlyItsOwnFields, so a servo field that moves must be changed in both
        // places.
        const bool servo = (i >= 33 && i <= 36) || (i >= 70 && i <= 89);
        EXPECT_EQ(image[size_t(i)], servo ? sample[size_t(i)] : before[size_t(i)])
            << "offset " << i;
    }
}

// Reads the same fixture once per group into a fresh 0xEE image. Each offset is checked in both
// directions: a byte inside the group must equal the sample, and one outside it must still be
// 0xEE.
TEST(ParamFileReader, EachGroupTakesOnlyItsOwnFields) {
    // Both ends are included, so range(0, 3) yields four offsets.
    auto range = [](int first, int last) {
        std::set<int> r;
        for (int i = first; i <= last; ++i)
            r.insert(i);
        return r;
    };
    // Builds the union of the parts. An offset named twice is merged silently.
    auto join = [](std::initializer_list<std::set<int>> parts) {
        std::set<int> all;
        for (const auto &p : parts)
            all.insert(p.begin(), p.end());
        return all;
    };
    // The index is the group number; groups 3 and 5 take nothing from the file. The sets do not
    // overlap, and together they hold exactly the offsets up to 199 that carriedByFile accepts. A
    // newly carried byte therefore needs an entry in one of these sets and a matching change in
    // carriedByFile.
    const std::set<int> expected[kGroupCount] = {
        join({range(0, 3), {13, 22, 26}, range(27, 32), range(37, 47), range(56, 58), {65}}),
        join({{12}, range(14, 19), range(23, 25), range(48, 55), range(59, 62)}),
        join({range(20, 21), range(90, 199)}),
        {},
        join({range(33, 36), range(70, 89)}),
        {},
    };
    const QByteArray file = readAll(testData("sample_v80.qtr"));
    const ParamImage sample = sampleImage();
    for (int group = 0; group < kGroupCount; ++group) {
        SCOPED_TRACE(group);
        ParamImage image = filled(0xEE);
        // The version is returned even for groups that take no field, so 80 means that the
        // signature was accepted, not that something was stored.
        ASSERT_EQ(readParameterFile(file, image, group, {}), 80);
        for (int i = 0; i < kImageSize; ++i) {
            const bool inGroup = expected[group].count(i) > 0;
            EXPECT_EQ(image[size_t(i)], inGroup ? sample[size_t(i)] : 0xEE) << "offset " << i;
        }
    }
}

TEST_F(ParamFileTest, UnmatchedVersionIsReportedOnceThenTheNextSignatureLoads) {
    // The first signature has an unknown version, so reading goes on to the second one. The word x
    // after 80 fills the free rest of the signature and is no key. The last two keys stand on one
    // line, which shows that pairs are separated by blanks and need no line of their own.
    const QByteArray text = "QUENTARO_KEY 99 LIMITER 111\nQUENTARO_KEY 80 x\nLIMITER 120 RETARD 7";
    ASSERT_TRUE(writeAll(path("two.qtr"), text));
    ParamImage image = filled(0xEE);
    Notices notices;
    const ParamFileLoad load = loadParameterFile(path("two.qtr"), image, kAllGroups, notices.fn());
    EXPECT_TRUE(load.accepted);
    EXPECT_EQ(load.version, 80);
    // Comparing the whole list also proves that accepting version 80 afterwards adds no second
    // notice.
    EXPECT_EQ(notices.seen, std::vector<ParamFileNotice>{ParamFileNotice::UnmatchedVersion});
    EXPECT_EQ(image[AdrbLimiter], 120);
    EXPECT_EQ(image[AdrbRetard], 7);
}

// ParamFileNotices gathers the notices of one load and turns them into a single message. One
// occurrence gives the plain text, three give the text with "(3×)", and different kinds are
// separated by an empty line in the order they were first added.
TEST(ParamFileNotices, OneTextPerLoadWithTheCountOfARepeatedNotice) {
    TextSlots texts;
    texts.refill(LangEnglish);
    ParamFileNotices notices;
    EXPECT_TRUE(notices.empty());
    notices.add(ParamFileNotice::UnmatchedVersion);
    EXPECT_EQ(notices.text(texts), "Unmatched version of *.qtr file!");
    notices.add(ParamFileNotice::UnmatchedVersion);
    notices.add(ParamFileNotice::UnmatchedVersion);
    EXPECT_EQ(notices.text(texts), QStringLiteral("Unmatched version of *.qtr file! (3\u00D7)"));
    notices.add(ParamFileNotice::OlderVersion);
    EXPECT_EQ(notices.text(texts),
              QStringLiteral("Unmatched version of *.qtr file! (3\u00D7)\n\n") + texts.olderFile);
    // The same notices now come out in Czech, so the object must keep the kinds and counts and
    // look up the words on each call to text(). Storing finished strings in add() would break
    // this.
    texts.refill(LangCzech);
    EXPECT_TRUE(notices.text(texts).startsWith("Neshodná verze souboru *.qtr! (3"));
}

// A refused load has to be free of side effects. Opened and accepted are separate results: a file
// with unusable content is opened but not accepted, while an absent file is not even opened. In
// both cases the image must equal the one passed in.
TEST_F(ParamFileTest, RefusedFileLeavesTheImageAsItWas) {
    // The second case has a well-formed signature but no later one with a known version. The third
    // ends right after the signature word, where the reader expects a number.
    const std::pair<const char *, QByteArray> cases[] = {
        {"no signature", "LIMITER 120 RETARD 7"},
        {"unknown version only", "QUENTARO_KEY 99 LIMITER 120"},
        {"signature without version", "QUENTARO_KEY"},
        {"empty", ""},
    };
    for (const auto &[name, text] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(writeAll(path("bad.qtr"), text));
        // Uses real values as the starting point, because older versions begin by loading
        // defaults; doing that before the version is accepted would show up here.
        ParamImage image = sampleImage();
        const ParamFileLoad load = loadParameterFile(path("bad.qtr"), image, kAllGroups, {});
        EXPECT_TRUE(load.opened);
        EXPECT_FALSE(load.accepted);
        // Version 0 stands for no accepted signature, so callers cannot mistake 99 for a loaded
        // version.
        EXPECT_EQ(load.version, 0);
        EXPECT_EQ(image, sampleImage());
    }
    ParamImage image = sampleImage();
    EXPECT_FALSE(loadParameterFile(path("missing.qtr"), image, kAllGroups, {}).opened);
    EXPECT_EQ(image, sampleImage());
}

// For an older version the reader first puts defaults and the bike preset into the image, then
// sets some fields to fixed values, and keys in the file override the result. The file here
// carries a single key, so nearly every byte checked comes from the first two steps.
TEST(ParamFileReader, OlderVersionsStartFromDefaultsAndFillWhatTheyLack) {
    struct Case {
        int version;
        std::uint8_t geberMode, input1, input2;
    };
    // A version-48 file without INPUT gets Blocking and Clutch master on the inputs.
    for (const Case c :
         {Case{48, 1, InputBlocking, InputClutchMaster}, Case{75, 0xEE, 0xEE, 0xEE}}) {
        SCOPED_TRACE(c.version);
        const QByteArray text = "QUENTARO_KEY " + QByteArray::number(c.version) + " LIMITER 120";

        // What the defaults alone give for the fields the version does not override.
        ParamImage defaults = filled(0xEE);
        // The same two calls in the same order as the expected start state: defaults first, then
        // the preset on top of them. Both start from 0xEE like the image under test, so bytes that
        // neither call sets compare equal.
        loadDefaults(defaults, GroupSelection::all());
        applyBikePreset(defaults, GroupSelection::all());

        ParamImage image = filled(0xEE);
        Notices notices;
        EXPECT_EQ(readParameterFile(text, image, kAllGroups, notices.fn()), c.version);
        // An older version is accepted but raises one notice, unlike an unknown version, which is
        // refused until a later signature matches.
        EXPECT_EQ(notices.seen, std::vector<ParamFileNotice>{ParamFileNotice::OlderVersion});
        EXPECT_EQ(image[AdrbLimiter], 120);
        EXPECT_EQ(image[AdrbPilotLight], 90);
        // Walks the offsets from the first to the last named field, so a field inserted between
        // these two constants is also expected to be 0.
        for (int o = AdrbPickupsInterchange; o <= AdrbSpecialStart; ++o)
            EXPECT_EQ(image[size_t(o)], 0);
        EXPECT_EQ(image[AdrbServoNo], 0);
        EXPECT_EQ(image[AdrbGeberMode], c.version == 48 ? c.geberMode : defaults[AdrbGeberMode]);
        EXPECT_EQ(image[AdrbInput1], c.version == 48 ? c.input1 : defaults[AdrbInput1]);
        EXPECT_EQ(image[AdrbInput2], c.version == 48 ? c.input2 : defaults[AdrbInput2]);
        if (c.version == 48) {
            EXPECT_EQ(image[AdrbInNeutralSs], 0);
        }
    }
}

// The text has a signature and no keys, so any changed byte comes from the defaults and fixed
// values of version 48. Those must obey the selected group too; otherwise opening an old file for
// the servo page would reset fields on other pages.
TEST(ParamFileReader, OlderVersionValuesRespectTheGroupSelection) {
    ParamImage image = filled(0xEE);
    readParameterFile("QUENTARO_KEY 48", image, GroupServo, {});
    EXPECT_EQ(image[AdrbServoNo], 0);
    EXPECT_EQ(image[AdrbPilotLight], 0xEE);
    EXPECT_EQ(image[AdrbInput1], 0xEE);
    EXPECT_EQ(image[AdrbGeberMode], 0xEE);
}

// The returned number stays 88 and is not mapped to 80. It raises no notice at all, so a plain
// "not 80" test in the reader would be wrong.
TEST(ParamFileReader, VersionEightyEightReadsLikeEighty) {
    ParamImage image = filled(0xEE);
    Notices notices;
    EXPECT_EQ(readParameterFile("QUENTARO_KEY 88 RETARD 9", image, kAllGroups, notices.fn()), 88);
    EXPECT_TRUE(notices.seen.empty());
    EXPECT_EQ(image[AdrbRetard], 9);
}

// Each row is a short body and the bytes it must leave. Many values are scaled with the remainder
// dropped: 9050 / 100 = 90, 2500 / 10 = 250, 15 / 10 = 1, 1275 / 5 = 255 and 450 / 100 = 4.
// Corrections are stored with 100 added, so -10 becomes 90 and -60 becomes 40, which keeps the
// byte positive.
TEST(ParamFileReader, StoresValuesByTheKeysRules) {
    struct Case {
        const char *body;
        // A plain int for the byte lets rows use expressions such as 700 >> 8 without narrowing
        // casts.
        std::vector<std::pair<int, int>> expected; // offset, byte
    };
    // Two-byte values are stored low byte first: 700 = 2 * 256 + 188 gives 188 and 2. Larger
    // numbers wrap instead of being clamped, so LIMITER 300 stores 300 - 256 = 44. Keys are
    // case-sensitive, which is why "limiter 99" stores nothing. Keys that store nothing, with or
    // without values, must not swallow the key after them.
    const Case cases[] = {
        {"TPSIAP_SENSOR 2", {{AdrbSensor, 1}}},
        {"TPS 700 3790", {{0, 700 & 0xFF}, {1, 700 >> 8}, {2, 3790 & 0xFF}, {3, 3790 >> 8}}},
        {"TPS 66236 3790", {{0, 700 & 0xFF}, {1, 700 >> 8}}}, // 66236 = 65536 + 700
        {"CORR_ADVANCE -10 0 30 -30", {{37, 90}, {38, 100}, {39, 130}, {40, 70}}},
        {"RPM 4 -60", {{AdrbTachoPulses, 4}, {AdrbTachoCorrection, 40}}},
        {"PILOT_LIGHT 9050 CLUTCH 2500 15", {{AdrbPilotLight, 90}, {45, 250}, {46, 1}}},
        {"SERVO_HYSTER 1275 RPM_ADV 300 450", {{AdrbServoHyster, 255}, {90, 3}, {91, 4}}},
        {"ADVANCE -10 60 246", {{100, 246}, {101, 60}, {102, 246}}},
        {"LIMITER 100 LIMITER 120", {{AdrbLimiter, 120}}}, // last one wins
        {"LIMITER 300", {{AdrbLimiter, 300 & 0xFF}}},      // low 8 bits
        {"NO_READING 1", {{kReadProhibitOffset, 1}}},
        {"EXCITATION 2", {{AdrbDwellMode, 2}}},
        {"TPS_MAPA 3", {{AdrbAdvMapa, 1}, {AdrbSensor, 1}}},
        {"TPS_MAPA 0", {{AdrbAdvMapa, 0}, {AdrbSensor, 0}}},
        {"POWER_OUT1 5 6 POWER_OUT2 LIMITER 99", {{AdrbLimiter, 99}}},
        {"limiter 99 Mon_Calib_Coef 12 TEST_OUT 500 20",
         {{AdrbLimiter, 0xEE}, {63, 0xEE}, {64, 0xEE}}},
        // A missing or non-numeric value stores nothing; the next key still counts.
        {"CLUTCH 250 LIMITER 150", {{45, 25}, {46, 0xEE}, {AdrbLimiter, 150}}},
        {"RETARD abc LIMITER 150", {{AdrbRetard, 0xEE}, {AdrbLimiter, 150}}},
        {"RETARD 12x LIMITER 150", {{AdrbRetard, 0xEE}, {AdrbLimiter, 150}}},
        {"RETARD", {{AdrbRetard, 0xEE}}},
        // Lobe descriptor: number masked to 6 bits, then "2nd Edge" and "2nd Pick-up".
        {"BIKE 22 1 6 2 69 1 0 3 0 1",
         {{AdrbBike, 22}, {14, 1}, {15, 6}, {16, 2}, {48, 5 | 0x40}, {52, 3 | 0x80}}},
        {"BIKE 22 1 6 2 69", {{48, 5}, {52, 0xEE}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        // A fresh image per row keeps one row from feeding the next. In the BIKE rows, 69 masked
        // to six bits is 69 - 64 = 5; bit 0x40 returns only through the flag that follows. The row
        // without flags stores the bare 5 and leaves offset 52 untouched.
        const ParamImage image = readBody(c.body);
        for (const auto &[offset, byte] : c.expected)
            EXPECT_EQ(image[size_t(offset)], byte) << "offset " << offset;
    }
}

// The signature may stand in the middle of a line after other words. LIMITER 50 is passed over
// while searching for it, and only RETARD, which follows it, is stored.
TEST(ParamFileReader, KeysBeforeTheSignatureAreIgnored) {
    ParamImage image = filled(0xEE);
    EXPECT_EQ(readParameterFile("LIMITER 50 QUENTARO_KEY 80 RETARD 3", image, kAllGroups, {}), 80);
    EXPECT_EQ(image[AdrbLimiter], 0xEE);
    EXPECT_EQ(image[AdrbRetard], 3);
}

// Carriage returns and tabs must count as blanks like spaces and newlines. A reader that split on
// spaces alone would take "\r" as part of the last value on a line and then reject it as
// non-numeric.
TEST(ParamFileReader, WindowsLineEndsAndOddBlanksReadTheSame) {
    QByteArray text = readAll(testData("sample_v80.qtr"));
    text.replace("\n", "\r\n");
    // Turns each pair of spaces into a tab and a space, so the column padding becomes mixed while
    // single separators stay as they are.
    text.replace("  ", "\t ");
    ParamImage image = filled(0);
    ASSERT_EQ(readParameterFile(text, image, kAllGroups, {}), 80);
    const ParamImage sample = sampleImage();
    for (int i = 0; i < kImageSize; ++i)
        if (carriedByFile(i)) {
            EXPECT_EQ(image[size_t(i)], sample[size_t(i)]) << "offset " << i;
        }
}

// ---- what a load reports about a file that is not whole ------------------------------------

// The start-up set of a bike as the writer writes it, without a connected unit.
ParamImage presetImage(int bike) {
    ParamImage image{};
    image[AdrbBike] = std::uint8_t(bike);
    GroupSelection groups;
    resetToDefaults(image, groups, kAllGroups);
    return image;
}

// The line (from 1) on which `needle` starts in `text`.
int lineOf(const QByteArray &text, const QByteArray &needle) {
    const int at = text.indexOf(needle);
    EXPECT_GE(at, 0) << needle.constData();
    return int(text.left(at).count('\n')) + 1;
}

class DamageTest : public ParamFileTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        whole = formatParameterFile(presetImage(kBikeStartup), std::nullopt);
    }
    ParamFileLoad load(const QByteArray &text, int page = kAllGroups) {
        EXPECT_TRUE(writeAll(path("file.qtr"), text));
        image = presetImage(kBikeStartup);
        return loadParameterFile(path("file.qtr"), image, page, {});
    }
    // The whole file with one record's values replaced.
    QByteArray withRecord(const QByteArray &record, const QByteArray &replacement) const {
        QByteArray text = whole;
        const int at = text.indexOf(record);
        const int end = text.indexOf('\n', at + 1);
        return text.replace(at, end - at, replacement);
    }
    QByteArray whole;
    ParamImage image{};
};

// Files the tool writes are whole: no preset's set, a unit's coefficient or none, reports
// anything; so a report never stands for a file that is fine.
TEST_F(DamageTest, WrittenFilesOfEveryPresetReportNothing) {
    for (int bike = 0; bike < kBikeCount; ++bike) {
        SCOPED_TRACE(bike);
        for (std::optional<int> coef : {std::optional<int>(), std::optional<int>(117)}) {
            const ParamFileLoad l = load(formatParameterFile(presetImage(bike), coef));
            ASSERT_TRUE(l.accepted);
            for (const FileDamage &d : l.damage)
                ADD_FAILURE() << d.key.constData() << " value " << d.first << " kind "
                              << int(d.kind) << " word " << d.word.constData();
        }
    }
}

// A bad value is named with its line and the word as it stands; the reading rules are
// those of every file (a word that is no number leaves the default, a number is stored
// as the rules store it).
TEST_F(DamageTest, BadValuesAreNamedWithTheirLineAndWhatTheyHoldNow) {
    const int limiterLine = lineOf(whole, "\nLIMITER") + 1;
    struct Case {
        QByteArray limiter;
        FileDamageKind kind;
        int stored;
    };
    const Case cases[] = {
        {"abc", FileDamageKind::NotNumber, 110},
        {"255", FileDamageKind::OutOfRange, 255},
        {"-105", FileDamageKind::OutOfRange, 151},
        {"9", FileDamageKind::OutOfRange, 9},
        {"4294967406", FileDamageKind::OutOfRange, 110}, // 2^32 + 110 reads as 110
        {"99999999999999999999", FileDamageKind::OutOfRange, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limiter.constData());
        const ParamFileLoad l = load(withRecord("\nLIMITER", "\nLIMITER     " + c.limiter));
        ASSERT_TRUE(l.accepted);
        ASSERT_EQ(l.damage.size(), 1u);
        const FileDamage &d = l.damage[0];
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.key, "LIMITER");
        EXPECT_EQ(d.line, limiterLine);
        EXPECT_EQ(d.word, c.limiter);
        if (c.kind == FileDamageKind::OutOfRange) {
            EXPECT_EQ(d.min, 10);
            EXPECT_EQ(d.max, 250);
        }
        if (c.limiter != "99999999999999999999") { // the rules' own wrap of a huge number
            EXPECT_EQ(image[AdrbLimiter], c.stored);
        }
    }

    // Other units and forms: x 100 keys, signed keys, the TPS words, a lobe's flags.
    const std::pair<QByteArray, QByteArray> others[] = {
        {"\nPILOT_LIGHT", "\nPILOT_LIGHT   25100 "},   // 1000 to 25099 rpm
        {"\nRPM ", "\nRPM             2   -61 "},      // correction -60 to 60
        {"\nTPS ", "\nTPS           700 70000 "},      // 16 bits
        {"CORR_ADVANCE", "CORR_ADVANCE    0 0 31 0 "}, // -30 to 30 degrees
    };
    for (const auto &[record, text] : others) {
        SCOPED_TRACE(text.constData());
        const ParamFileLoad l = load(withRecord(record, text));
        ASSERT_EQ(l.damage.size(), 1u);
        EXPECT_EQ(l.damage[0].kind, FileDamageKind::OutOfRange);
    }
}

// A file cut in the middle: what stands before the cut loads, the rest of the cut record
// and every record after it are missing, and a number at the very end without a line break
// may be half of one.
TEST_F(DamageTest, ATruncatedFileNamesTheCutRecordAndEverythingAfterIt) {
    const int advanceAt = whole.indexOf("\nADVANCE");
    const int advanceLine = lineOf(whole, "\nADVANCE");
    // Cut inside the 13th value of the advance map, the third of its second line.
    const int cut = advanceAt + int(qstrlen("\nADVANCE     ")) + 10 * 6 + 13 + 2 * 6;
    const QByteArray cutText = whole.left(cut + 4); // 4 of the value's 5 columns
    ParamFileLoad l = load(cutText);
    ASSERT_TRUE(l.accepted);
    ASSERT_GE(l.damage.size(), 3u);
    EXPECT_EQ(l.damage[0].key, "ADVANCE");
    EXPECT_EQ(l.damage[0].kind, FileDamageKind::CutOff);
    EXPECT_EQ(l.damage[0].first, 12);
    EXPECT_EQ(l.damage[0].line, advanceLine + 2);
    EXPECT_EQ(l.damage[1].key, "ADVANCE");
    EXPECT_EQ(l.damage[1].kind, FileDamageKind::Missing);
    EXPECT_EQ(l.damage[1].first, 13);
    EXPECT_EQ(l.damage[1].last, 99);
    std::set<QByteArray> missing;
    for (const FileDamage &d : l.damage)
        if (d.kind == FileDamageKind::Missing && d.first == 0 && d.line == 0)
            missing.insert(d.key);
    EXPECT_EQ(missing, (std::set<QByteArray>{"SERVO_ENABLE", "SERVO_PERCENT", "SERVO_HYSTER",
                                             "SERVO_NO", "SERVO_RPM", "SERVO_MV", "NO_READING"}));

    // Cut after a line break: nothing is half, the rest is still missing.
    const int lineEnd = whole.indexOf('\n', advanceAt + 1);
    l = load(whole.left(lineEnd + 1));
    ASSERT_FALSE(l.damage.empty());
    EXPECT_EQ(l.damage[0].kind, FileDamageKind::Missing);
    EXPECT_EQ(l.damage[0].first, 10);

    // A value followed by the next key is simply missing.
    l = load(withRecord("\nLIMITER", "\nLIMITER"));
    ASSERT_EQ(l.damage.size(), 1u);
    EXPECT_EQ(l.damage[0].kind, FileDamageKind::Missing);
    EXPECT_EQ(l.damage[0].line, lineOf(whole, "\nPILOT_LIGHT") + 1);
}

// What a file's version lacks by nature is no damage; the other keys are. The last
// occurrence of a record counts, and only the groups being opened are told.
TEST_F(DamageTest, OnlyWhatTheVersionShouldHoldAndTheOpenedGroupsCount) {
    auto without = [](QByteArray text, std::initializer_list<const char *> keys) {
        for (const char *k : keys) {
            const int at = text.indexOf(QByteArray("\n") + k);
            text.remove(at, text.indexOf('\n', at + 1) - at);
        }
        return text;
    };
    const QByteArray newer = without(whole, {"PILOT_LIGHT", "PICKUPS_INTERCHANGE", "NO_LOBE_CHECK",
                                             "SPARK_BEFORE_LOBE", "SPECIAL_START", "NO_READING"});
    QByteArray v75 = newer;
    v75.replace("QUENTARO_KEY   80", "QUENTARO_KEY   75");
    EXPECT_TRUE(load(v75).damage.empty());
    EXPECT_EQ(load(newer).damage.size(), 6u) << "version 80 holds them";

    QByteArray v48 = without(v75, {"GEBER_MODE", "INPUT"});
    v48.replace("QUENTARO_KEY   75", "QUENTARO_KEY   48");
    EXPECT_TRUE(load(v48).damage.empty());
    // Older files set the load axis and the sensor with one key.
    QByteArray tpsMapa = without(v48, {"ADV_MAPA", "TPSIAP_SENSOR"}) + "\nTPS_MAPA 1\n";
    EXPECT_TRUE(load(tpsMapa).damage.empty());

    // A damaged first occurrence is mended by a later whole one.
    EXPECT_TRUE(load(whole + "\nLIMITER 999\nLIMITER 120\n").damage.empty());
    EXPECT_EQ(load(whole + "\nLIMITER 120\nLIMITER 999\n").damage.size(), 1u);

    // Open for the Servo page tells nothing about the limiter it does not load.
    const QByteArray badLimiter = withRecord("\nLIMITER", "\nLIMITER   999");
    EXPECT_TRUE(load(badLimiter, GroupServo).damage.empty());
    EXPECT_EQ(load(badLimiter, GroupMisc).damage.size(), 1u);
}

// The key of the Advance Map page's group in older files stores the sensor too; the load
// marks it so that Open for that page takes it.
TEST_F(DamageTest, TheOlderLoadAxisKeyMarksTheSensorItStores) {
    const ParamFileLoad l = load("QUENTARO_KEY 75 TPS_MAPA 1", GroupAdvanceMap);
    ASSERT_TRUE(l.accepted);
    EXPECT_TRUE(l.stored.test(AdrbSensor));
    EXPECT_TRUE(l.stored.test(AdrbAdvMapa));
    EXPECT_EQ(image[AdrbSensor], 1);
    EXPECT_FALSE(l.stored.test(AdrbLimiter));
}

// One message per load: the file's name, then what happened; a long list stays short.
TEST_F(DamageTest, OneMessageNamesTheFileAndKeepsALongListShort) {
    TextSlots texts;
    texts.refill(LangEnglish);
    const QString file = path("file.qtr");
    auto message = [&](const QByteArray &text) {
        const ParamFileLoad l = load(text);
        return loadMessage(file, l, ParamFileNotices{}, image, texts);
    };
    EXPECT_EQ(message(whole), QString());
    EXPECT_EQ(message(""), file + "\n\nThis is not a parameter file.\n\nNothing was changed.");
    EXPECT_EQ(message("\x01\x02garbage\xff"),
              file + "\n\nThis is not a parameter file.\n\nNothing was changed.");

    const QString bad = message(withRecord("\nLIMITER", "\nLIMITER     255"));
    EXPECT_EQ(bad, file +
                       "\n\nSome values in this file are missing or damaged. The rest was "
                       "loaded:\nLIMITER (line " +
                       QString::number(lineOf(whole, "\nLIMITER") + 1) +
                       "): 255 is out of range (10 to 250), now 255");

    // Only a signature: every record is missing; twelve lines and the count of the rest.
    const QStringList lines = message("QUENTARO_KEY 80").split('\n');
    ASSERT_EQ(lines.size(), 3 + kMaxDamageLines + 1);
    EXPECT_TRUE(lines[3].startsWith("BIKE: missing, now 20 ")) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(" ...")) << lines[3].toStdString();
    EXPECT_TRUE(lines.last().startsWith("... and ")) << lines.last().toStdString();

    texts.refill(LangGerman);
    const ParamFileLoad l = load(withRecord("\nLIMITER", "\nLIMITER     abc"));
    EXPECT_TRUE(loadMessage(file, l, ParamFileNotices{}, image, texts)
                    .endsWith("LIMITER (Zeile " + QString::number(lineOf(whole, "\nLIMITER") + 1) +
                              "): „abc“ ist keine Zahl, jetzt 110"));
}

// Huge input: a number of millions of digits is out of range and quoted short; a file
// beyond the size the reader takes says so.
TEST_F(DamageTest, HugeNumbersAndFilesAreBoundedAndNamed) {
    const QByteArray digits(1000000, '7');
    ParamFileLoad l = load(withRecord("\nLIMITER", "\nLIMITER " + digits));
    ASSERT_EQ(l.damage.size(), 1u);
    EXPECT_EQ(l.damage[0].kind, FileDamageKind::OutOfRange);
    EXPECT_LT(l.damage[0].word.size(), 40);
    EXPECT_FALSE(l.tooLarge);

    l = load(whole + "\n" + QByteArray(int(kMaxParamFileSize), ' '));
    EXPECT_TRUE(l.tooLarge);
    TextSlots texts;
    texts.refill(LangEnglish);
    EXPECT_TRUE(loadMessage(path("file.qtr"), l, {}, image, texts)
                    .contains("The file is larger than 4 MB: only its beginning was read."));
}

} // namespace
