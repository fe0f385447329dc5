// The three page sheets as the pages build them, their transfers to and from the parameter
// image, and the reference markers as the editors keep them.

#include "i18n/language.h"
#include "mapmodel/tab_model.h"
#include "params/param_image.h"
#include "session/page_sheets.h"
#include "session/sheet_transfer.h"

#include <QList>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

// Builds the three map models with one sheet each, moves parameter images into them with
// imageToSheets and back with sheetsToImage, and checks that nothing is lost or misread on the
// way. A Pages object owns the models, and its constructor adds the sheets before the accessors
// can be used, because these dereference what mapSheet finds. The transfer tests load an image
// first and then look at the cells, at the image written back, or at the text copied from the
// sheet.
struct Pages {
    TabModel tps{kTpsEditorOptions};
    TabModel advance{kAdvanceEditorOptions};
    TabModel servo{kServoEditorOptions};
    // Keeps the addresses of the models declared above, so it holds only while this object stays
    // in place.
    PageEditors editors{&tps, &advance, &servo};
    Pages() {
        addTpsSensorSheet(tps);
        addAdvanceSheet(advance, 1, 1);
        addServoSheet(servo, false);
    }
    CSheet &tpsSheet() { return *mapSheet(tps); }
    CSheet &adv() { return *mapSheet(advance); }
    CSheet &srv() { return *mapSheet(servo); }
};

// An image as the unit keeps it: rising rpm axes, advance -20..60, servo values in range.
ParamImage randomValidImage(std::mt19937 &rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    ParamImage img{};
    // Noise goes into each byte first and the fields with rules are overwritten after; in the
    // other order the noise would destroy them.
    for (auto &b : img) {
        b = static_cast<std::uint8_t>(pick(0, 255));
    }
    auto risingAxis = [&](int offset) {
        // The set sorts and drops duplicates, so the axis rises strictly: drawing 40, 7, 40 leaves
        // 7 and 40, and the loop goes on until ten different values are there.
        std::set<int> values;
        while (values.size() < 10) {
            values.insert(pick(3, 200));
        }
        int i = 0;
        for (int v : values) {
            img[offset + i++] = static_cast<std::uint8_t>(v);
        }
    };
    setU16(img, AdrwTpsLow, static_cast<std::uint16_t>(pick(0, 4990)));
    setU16(img, AdrwTpsHigh, static_cast<std::uint16_t>(pick(10, 5000)));
    img[AdrbSensor] = static_cast<std::uint8_t>(pick(0, 1));
    // Without the sensor advMapaOf gives 0, so a 1 here would make the round trip fail.
    img[AdrbAdvMapa] = img[AdrbSensor] ? static_cast<std::uint8_t>(pick(0, 1)) : 0;
    img[AdrbServoEnable] = static_cast<std::uint8_t>(pick(0, 1));
    img[AdrbServoPercent] = static_cast<std::uint8_t>(pick(0, 1));
    risingAxis(AdrbServoRpm);
    risingAxis(AdrbRpmAdv);
    // Both limits are the full scale of their unit: 250 steps of 0.02 make 5, while percent counts
    // to 100 in steps of 1.
    const int servoMax = img[AdrbServoPercent] ? 100 : 250;
    for (int c = 0; c < kServoPointCount; ++c) {
        img[AdrbServoMv + c] = static_cast<std::uint8_t>(pick(0, servoMax));
    }
    for (int i = 0; i < kAdvanceCellCount; ++i) {
        // The inner cast keeps the sign in eight bits: -20 is stored as 236, which the sheet must
        // read back as -20.
        img[AdrbAdvance + i] = static_cast<std::uint8_t>(static_cast<std::int8_t>(pick(-20, 60)));
    }
    return img;
}

} // namespace

TEST(PageSheets, SheetsAreBuiltAsThePagesNeedThem) {
    Pages p;
    const CSheet &tps = p.tpsSheet();
    EXPECT_EQ(tps.options, 0x722);
    EXPECT_TRUE(tps.axisX.collapsed);
    EXPECT_EQ(tps.axisX.fixedIndex, 0);
    EXPECT_EQ(tps.axisY.values[0], 0);
    EXPECT_EQ(tps.axisY.values[1], 100);
    EXPECT_EQ(tps.axisY.collapsePolicy, 0);
    EXPECT_DOUBLE_EQ(tps.data.scale, 0.001);
    EXPECT_EQ(tps.data.max, 5000);
    EXPECT_EQ(tps.data.showUnit, 1);
    EXPECT_EQ(tps.titleFont, 9);

    const CSheet &adv = p.adv();
    EXPECT_EQ(p.advance.doc().currentIndex, 0);
    EXPECT_EQ(adv.options, 0x701);
    EXPECT_EQ(adv.axisX.name, "RPM");
    EXPECT_DOUBLE_EQ(adv.axisX.scale, 100.0);
    EXPECT_TRUE(adv.axisX.resizable);
    EXPECT_EQ(adv.axisX.collapsePolicy, 0);
    EXPECT_EQ(adv.axisX.gridCount, 3);
    EXPECT_FALSE(adv.axisY.editable);
    EXPECT_EQ(adv.axisY.collapsePolicy, 1);
    EXPECT_EQ(adv.data.min, -20);
    EXPECT_EQ(adv.data.max, 60);
    EXPECT_EQ(adv.data.unit, QString::fromUtf8("\u00B0"));

    const CSheet &srv = p.srv();
    EXPECT_EQ(srv.options, 0x609);
    EXPECT_EQ(srv.axisX.count, 10); // 15 limited to the capacity
    EXPECT_TRUE(srv.axisY.collapsed);
    EXPECT_EQ(srv.axisY.collapsePolicy, 2);
    // The collapsed servo map uses row 9 alone, which is why the conversion test below writes its
    // cells at (0, 9) and (1, 9).
    EXPECT_EQ(srv.axisY.fixedIndex, 9);
    EXPECT_DOUBLE_EQ(srv.data.scale, 0.02);
    EXPECT_EQ(srv.data.label, "U");
}

TEST(PageSheets, RoundTripKeepsEveryValidImage) {
    std::mt19937 rng(20261215);
    for (int n = 0; n < 300; ++n) {
        Pages p;
        const ParamImage img = randomValidImage(rng);
        imageToSheets(img, p.editors);
        ParamImage out = img;
        // Clears the bytes the sheets are to write, here and in the first four below. Without this
        // the copy of img would match even if sheetsToImage wrote nothing.
        std::fill(out.begin() + AdrbServoRpm, out.end(), 0);
        out[0] = out[1] = out[2] = out[3] = 0;
        sheetsToImage(p.editors, out);
        ASSERT_EQ(out, img) << "image " << n;
        ASSERT_EQ(advMapaOf(p.advance, img[AdrbSensor]), img[AdrbAdvMapa]) << "image " << n;
    }
}

TEST(PageSheets, AdvanceBytesAreSignedDegrees) {
    Pages p;
    ParamImage img{};
    for (int c = 0; c < 10; ++c) {
        img[AdrbRpmAdv + c] = static_cast<std::uint8_t>(10 * (c + 1));
    }
    // 0xF6 is 246, and 246 - 256 = -10 as a signed byte.
    img[AdrbAdvance + 3] = 0xF6;
    imageToSheets(img, p.editors);
    EXPECT_EQ(p.adv().cell(3, 0), -10);
    EXPECT_EQ(p.adv().data.displayText(p.adv().cell(3, 0)), "-10");
    ParamImage out{};
    sheetsToImage(p.editors, out);
    EXPECT_EQ(out[AdrbAdvance + 3], 0xF6);
}

TEST(PageSheets, DeletedRpmColumnsRepeatTheLastOne) {
    Pages p;
    ParamImage img{};
    for (int c = 0; c < 10; ++c) {
        img[AdrbRpmAdv + c] = static_cast<std::uint8_t>(10 * (c + 1));
        for (int r = 0; r < 10; ++r) {
            img[AdrbAdvance + 10 * r + c] = static_cast<std::uint8_t>(c + r);
        }
    }
    imageToSheets(img, p.editors);
    CSheet &s = p.adv();
    // Row -1 lies above the data, so the range from column 2 to 3 takes in whole columns and the
    // deletion leaves 10 - 2 = 8.
    s.sel.startCol = 2, s.sel.startRow = -1;
    s.sel.selectRange(3, -1);
    p.advance.doc().lines().DeleteSelectedLines(1);
    ASSERT_EQ(s.axisX.count, 8);
    ParamImage out = img;
    sheetsToImage(p.editors, out);
    // The image has room for ten columns, so the last of the eight is repeated in columns 8 and 9.
    // Column c held c + r, which makes a moved column recognisable: the last one still starts with
    // 9 in row 0.
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(out[AdrbAdvance + 10 * r + 7], out[AdrbAdvance + 10 * r + 8]);
        EXPECT_EQ(out[AdrbAdvance + 10 * r + 9], 9 + r); // old column 9, now column 7
    }
    imageToSheets(out, p.editors);
    EXPECT_EQ(s.axisX.count, 10);
}

TEST(PageSheets, ServoPercentSwitchConvertsTheCells) {
    Pages p;
    CSheet &s = p.srv();
    // A percent value is 0.4 of the step count: 250 becomes 100 and 125 becomes 50, and on the way
    // back 50 becomes 125.
    s.cell(0, 9) = 250;
    s.cell(1, 9) = 125;
    convertServoUnits(s, true);
    EXPECT_EQ(s.cell(0, 9), 100);
    EXPECT_EQ(s.cell(1, 9), 50);
    EXPECT_EQ(s.data.label, "[%]");
    EXPECT_EQ(s.data.max, 100);
    EXPECT_DOUBLE_EQ(s.data.scale, 1.0);
    convertServoUnits(s, false);
    EXPECT_EQ(s.cell(1, 9), 125);
    EXPECT_EQ(s.data.name, "Voltage");
}

TEST(PageSheets, WithoutSensorTheAdvanceMapIsOneCurve) {
    Pages p;
    ParamImage img{};
    for (int c = 0; c < 10; ++c) {
        img[AdrbRpmAdv + c] = static_cast<std::uint8_t>(10 * (c + 1));
    }
    // The flag asks for a map while the sensor is off; the sensor decides, so the sheet shows one
    // curve and the flag reads back as 0.
    img[AdrbAdvMapa] = 1;
    img[AdrbSensor] = 0;
    imageToSheets(img, p.editors);
    const CSheet &s = p.adv();
    EXPECT_TRUE(s.axisY.collapsed);
    EXPECT_EQ(s.axisY.collapsePolicy, 2);
    EXPECT_EQ(s.axisY.fixedIndex, 9);
    EXPECT_FALSE(p.advance.doc().axisUseAllowed(TabCommand::BothAxes));
    EXPECT_EQ(advMapaOf(p.advance, img[AdrbSensor]), 0);

    // s is still used after this second load, so imageToSheets has to refill the sheet in place.
    img[AdrbSensor] = 1;
    imageToSheets(img, p.editors);
    EXPECT_FALSE(s.axisY.collapsed);
    EXPECT_EQ(s.axisY.values[1], 2);
}

TEST(PageSheets, AdvanceCopyTableText) {
    setCurrentLanguage(LangEnglish);
    Pages p;
    ParamImage img{};
    for (int c = 0; c < 10; ++c) {
        img[AdrbRpmAdv + c] = static_cast<std::uint8_t>(10 * (c + 1));
    }
    img[AdrbAdvance] = 5;
    img[AdrbAdvMapa] = 1;
    img[AdrbSensor] = 1;
    imageToSheets(img, p.editors);
    const QByteArray labelled = p.advance.doc().clipboard().CopyTableLabelledText();
    const QList<QByteArray> lines = labelled.split('\n');
    ASSERT_EQ(lines.size(), 7 + 1 + 10);
    EXPECT_EQ(lines[0], "Label:\tAdvance");
    EXPECT_EQ(lines[1], "LabelX:\tRPM");
    EXPECT_EQ(lines[3], "LabelData:\tADV");
    EXPECT_EQ(lines[4], "SizeX:\t10");
    EXPECT_EQ(lines[6], "OnlyXY:\t");
    EXPECT_EQ(lines[7], "\t1000\t2000\t3000\t4000\t5000\t6000\t7000\t8000\t9000\t10000");
    EXPECT_EQ(lines[8], "0\t5\t0\t0\t0\t0\t0\t0\t0\t0\t0");
    EXPECT_EQ(lines[17], "100\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0");
    const QByteArray plain = p.advance.doc().clipboard().CopyTablePlainText();
    EXPECT_TRUE(plain.startsWith("\t1000\t"));
    // The first newline followed by a tab comes just before the axis line, since the label lines
    // begin with a word; adding 1 leaves out the newline.
    EXPECT_EQ(plain, labelled.mid(labelled.indexOf("\n\t") + 1));

    // The same table pasted back into a changed sheet restores it.
    p.adv().cell(0, 0) = 20;
    p.advance.doc().clipboard().PasteLabelled(labelled);
    EXPECT_EQ(p.adv().cell(0, 0), 5);
}

// A graph over rpm holds its markers within its axes; the pages take a marker back as the
// user's only when it differs from what the editor made of the value it was given.
TEST(PageSheets, MarkersAsTheEditorsKeepThem) {
    Pages p;
    EXPECT_EQ(limiterAsKept(p.servo, 250), 200) << "the servo graph ends at 20,000 rpm";
    EXPECT_EQ(limiterAsKept(p.servo, 110), 110);
    EXPECT_EQ(limiterAsKept(p.tps, 250), 250) << "the TPS sheet is not over rpm";
    EXPECT_EQ(baseAdvanceAsKept(p.advance, 40), 40);
    EXPECT_EQ(baseAdvanceAsKept(p.advance, 70), 60);

    // What an edit of the sheet makes of the markers, as said.
    setReferenceMarkers(p.servo, 10, 250);
    // The kept values above are predictions; a real change group now closes on each of the two
    // sheets, and the markers found afterwards must agree with them.
    p.servo.doc().Change(kChangeCells, 0);
    EXPECT_EQ(markedLimiter(p.servo), limiterAsKept(p.servo, 250));
    setReferenceMarkers(p.advance, 70, 250);
    p.advance.doc().Change(kChangeCells, 0);
    EXPECT_EQ(markedBaseAdvance(p.advance), baseAdvanceAsKept(p.advance, 70));
    EXPECT_EQ(markedLimiter(p.advance), limiterAsKept(p.advance, 250));
}
