// Copy, Copy table and the three pastes, byte for byte.

#include "i18n/language.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

namespace {

// X "RPM" x100: 1000, 2000, 4500 (capacity 5); Y "TPS" 0, 100 (not editable);
// cells "U" in mV shown as V: 2.5 1 0 / 5 1.234 0.001.
CSheet &addVoltageSheet(RecordingTab &tab) {
    // The sheet has room for 5 columns, but the X axis below uses only 3, so the tests can tell
    // unused room from the table itself.
    const int i = tab.doc().AddSheet("Title", "RPM", "TPS", "Voltage", 5, 2, 0);
    tab.doc().SetAxis(i, kAxisX, "RPM", "", 0, 200, 100.0, 1, nullptr, 1, 1, 1, 3, 0, 0, 1, -1, 0);
    tab.doc().SetAxis(i, kAxisY, "TPS", "%", 0, 100, 1.0, 1, nullptr, 0, 1, 1, 2, 1, 0, 0, -2, 0);
    tab.doc().SetAxis(i, kAxisData, "U", "V", 0, 5000, 0.001, 1, nullptr, 1, 0, 1, 1, 0, 0, 0, -1,
                      0);
    CSheet &s = tab.doc().sheets[i];
    // These are stored values. The X scale of 100 turns 45 into 4500, and the data scale of 0.001
    // turns 2500 into 2.5.
    s.axisX.values[0] = 10, s.axisX.values[1] = 20, s.axisX.values[2] = 45;
    s.axisY.values[0] = 0, s.axisY.values[1] = 100;
    setRow(s, 0, {2500, 1000, 0});
    setRow(s, 1, {5000, 1234, 1});
    // Normalizing has to follow the direct writes to the axes and cells. The events are cleared
    // last, so a test counts only its own.
    tab.doc().Normalize(i, kNormFull);
    tab.SelectSheet(i);
    tab.events.clear();
    return s;
}

// Numbers carry no digit group marks: a spreadsheet reads each field as one number.
const QByteArray kGrid = "\t1000\t2000\t4500\n0\t2.5\t1\t0\n100\t5\t1.234\t0.001";
// The OnlyXY line that comes next is left out because it depends on which axis is collapsed; each
// test adds its own.
const QByteArray kHeader = "Label:\tTitle\nLabelX:\tRPM\nLabelY:\tTPS\nLabelData:\tU\n"
                           "SizeX:\t3\nSizeY:\t2\n";

// The language is a global setting, so it goes back to English before and after each test.
// Otherwise the number format expected here would depend on which test ran before.
class ClipboardText : public ::testing::Test {
protected:
    void SetUp() override { setCurrentLanguage(LangEnglish); }
    void TearDown() override { setCurrentLanguage(LangEnglish); }
    RecordingTab tab;
};

} // namespace

TEST_F(ClipboardText, CopyTableWritesTheLabelledAndThePlainText) {
    CSheet &s = addVoltageSheet(tab);
    EXPECT_EQ(tab.doc().clipboard().CopyTableLabelledText(), kHeader + "OnlyXY:\t\n" + kGrid);
    EXPECT_EQ(tab.doc().clipboard().CopyTablePlainText(), kGrid);

    // The labelled text still carries the whole grid and only names the collapsed axis. The plain
    // text follows the view: the X values and the fixed last row, without the column of Y values.
    s.axisY.collapsed = 1; // fixed on the last row
    tab.view().RecomputeLayout();
    EXPECT_EQ(tab.doc().clipboard().CopyTableLabelledText(), kHeader + "OnlyXY:\tY\n" + kGrid);
    EXPECT_EQ(tab.doc().clipboard().CopyTablePlainText(), "1000\t2000\t4500\n5\t1.234\t0.001");

    s.axisY.collapsed = 0;
    // Now only the first column is written, with its Y values and without the row of X values.
    s.axisX.collapsed = 1; // fixed on the first column
    tab.view().RecomputeLayout();
    EXPECT_EQ(tab.doc().clipboard().CopyTablePlainText(), "0\t2.5\n100\t5");
}

TEST_F(ClipboardText, OnlyCzechChangesTheClipboardForm) {
    CSheet &s = addVoltageSheet(tab);
    // The screen's digit grouping ("1,000", "1.000", "1 000") never reaches the clipboard.
    for (int language : {LangEnglish, LangGerman, LangFrench}) {
        setCurrentLanguage(language);
        EXPECT_EQ(tab.doc().clipboard().CopyTablePlainText(), kGrid) << language;
    }
    setCurrentLanguage(LangCzech);
    // Czech replaces the decimal point with a comma but adds no grouping either: 1000 stays in one
    // piece.
    EXPECT_EQ(tab.doc().clipboard().CopyTablePlainText(),
              "\t1000\t2000\t4500\n0\t2,5\t1\t0\n100\t5\t1,234\t0,001");
    EXPECT_TRUE(tab.doc().clipboard().CopyTableLabelledText().contains("\n0\t2,5\t1\t0\n"));
    s.sel.selectSingle(2, 0);
    // The decimal comma written in Czech is also read back: 2,5 V is stored as 2500.
    tab.doc().clipboard().PasteText("2,5");
    EXPECT_EQ(s.cell(2, 0), 2500);
}

TEST_F(ClipboardText, CopyWritesTheSelectionWithGapsLeftEmpty) {
    CSheet &s = addVoltageSheet(tab);
    EXPECT_EQ(tab.view().clipboard().CopyText(), QByteArray()); // nothing selected

    // Marked elements become the selection only with commitPending. Columns 0 and 2 are taken, so
    // the unselected column 1 leaves an empty field between two tabs.
    s.sel.markPending(0, -1);
    s.sel.markPending(2, -1);
    s.sel.commitPending();
    EXPECT_EQ(tab.view().clipboard().CopyText(), "1000\t\t4500");

    s.sel.clear();
    // The two cells lie at opposite corners, so the text covers the 3 x 2 rectangle around them
    // and each line keeps its two tabs.
    s.sel.markPending(0, 0);
    s.sel.markPending(2, 1);
    s.sel.commitPending();
    EXPECT_EQ(tab.view().clipboard().CopyText(), "2.5\t\t\n\t\t0.001");
}

TEST_F(ClipboardText, TextPasteSplitsFieldsAndScalesValues) {
    // The fields are written from the selected cell onwards, and a new line starts again at that
    // cell's column. In the third case 1 and 2 fill columns 1 and 2, the 9 falls outside the 3
    // used columns, and 3.5 goes to (1, 1). A plain 2500 is kept as thousandths, the same stored
    // value as 2.5 V. In the last case "4 500" is split: 4 / 100 rounds to 0 and 500 / 100 gives
    // 5.
    struct Case {
        const char *name;
        int col, row;
        QByteArray text;
        std::vector<std::pair<int, int>> at;
        std::vector<qint32> expect;
    } cases[] = {
        {"thousandths rule", 0, 0, "2500", {{0, 0}}, {2500}},
        {"volts", 0, 0, "2.5", {{0, 0}}, {2500}},
        {"tabs, lines and carriage returns",
         1,
         0,
         "1\t2\t9\r\n3.5",
         {{1, 0}, {2, 0}, {1, 1}},
         {1000, 2000, 3500}},
        {"blank after a number separates",
         0,
         0,
         "  1 2 \t3",
         {{0, 0}, {1, 0}, {2, 0}},
         {1000, 2000, 3000}},
        {"not a number keeps the value", 0, 0, "-\tx", {{0, 0}, {1, 0}}, {2500, 1000}},
        {"grouped X values become two fields", 0, -1, "4 500", {{0, -1}, {1, -1}}, {0, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTab t;
        CSheet &s = addVoltageSheet(t);
        s.sel.selectSingle(c.col, c.row);
        t.doc().clipboard().PasteText(c.text);
        for (size_t k = 0; k < c.at.size(); ++k) {
            EXPECT_EQ(s.valueAt(c.at[k].first, c.at[k].second), c.expect[k]) << k;
        }
        // However many cells a paste fills, the host is told at most once; the case without a
        // number may send nothing.
        EXPECT_LE(t.events.size(), 1u);
    }
}

TEST_F(ClipboardText, TextPasteIsRefusedOnReadOnlyAxesAndOutsideTheTable) {
    CSheet &s = addVoltageSheet(tab);
    s.sel.selectSingle(-1, 0); // Y values are not editable
    tab.doc().clipboard().PasteText("55");
    EXPECT_EQ(s.axisY.values[0], 0);
    EXPECT_TRUE(tab.events.empty());

    s.sel.selectSingle(2, 1);
    tab.doc().clipboard().PasteText("1\t2\t3\n4\n5"); // only (2, 1) lies inside the table
    // Only the first field is used: 1 V is stored as 1000. Column 3 exists in the sheet's capacity
    // but lies beyond the 3 columns in use, so it stays 0 and the selection stays at one cell.
    EXPECT_EQ(s.cell(2, 1), 1000);
    EXPECT_EQ(s.cell(3, 1), 0);
    EXPECT_EQ(s.sel.count, 1);
    EXPECT_EQ(tab.events, std::vector<int>{kChangeCells});
}

TEST_F(ClipboardText, LabelledPasteRestoresACopiedTable) {
    CSheet &s = addVoltageSheet(tab);
    // The copy is taken before the table is changed, so the paste has to bring the old values
    // back.
    const QByteArray copied = tab.doc().clipboard().CopyTableLabelledText();
    setRow(s, 0, {1, 1, 1});
    s.axisX.values[2] = 30;
    tab.doc().clipboard().PasteLabelled(copied);
    EXPECT_EQ(s.axisX.values[2], 45); // "4500" read as 4500
    EXPECT_EQ(s.cell(0, 0), 2500);
    EXPECT_EQ(s.cell(2, 1), 1);
    // A labelled paste can change axes and cells together; it is reported as one event for
    // everything and leaves nothing selected.
    EXPECT_EQ(tab.events, std::vector<int>{kChangeAll});
    EXPECT_EQ(s.sel.count, 0);
}

TEST_F(ClipboardText, LabelledPasteReadsTheOlderBlankGroupedForm) {
    CSheet &s = addVoltageSheet(tab);
    // Here "4 500" is one field, because labelled text is split at tabs only. A plain paste of the
    // same text would give two.
    const QByteArray older =
        kHeader + "OnlyXY:\t\n" + "\t1 000\t2 000\t4 500\n0\t2.5\t1\t0\n100\t5\t1.234\t0.001";
    const auto x = s.axisX.values;
    const auto cells = s.data.values;
    // One X value and a whole row are spoiled first, so the comparison shows that the paste really
    // wrote them.
    s.axisX.values[2] = 30;
    setRow(s, 1, {7, 7, 7});
    tab.doc().clipboard().PasteLabelled(older);
    EXPECT_EQ(s.axisX.values, x);
    EXPECT_EQ(s.data.values, cells);
}

TEST_F(ClipboardText, LabelledPasteChecksSizesAndLabels) {
    // Builds a labelled table of sizeX columns and 2 rows with values that tell their position: X
    // is 10, 20, 30 and so on, Y is the row number and a cell is 100 x row + column.
    auto text = [](const QByteArray &labelX, int sizeX, const QByteArray &only) {
        QByteArray t = "Label:\tT\nLabelX:\t" + labelX + "\nLabelY:\tTPS\nLabelData:\tADV\n";
        t += "SizeX:\t" + QByteArray::number(sizeX) + "\nSizeY:\t2\nOnlyXY:\t" + only + "\n";
        for (int c = 0; c < sizeX; ++c) {
            t += "\t" + QByteArray::number(10 * (c + 1));
        }
        for (int r = 0; r < 2; ++r) {
            t += "\n" + QByteArray::number(r);
            for (int c = 0; c < sizeX; ++c) {
                t += "\t" + QByteArray::number(100 * r + c);
            }
        }
        return t;
    };
    {
        SCOPED_TRACE("twelve columns into a capacity of ten");
        RecordingTab t;
        CSheet &s = t.doc().sheets[addGrid(t, 10, 2)];
        // The axis starts with 8 of its 10 columns in use, so the paste has to enlarge it as well
        // as cut off the last two of the twelve columns.
        s.axisX.count = 8;
        t.doc().clipboard().PasteLabelled(text("RPM", 12, ""));
        EXPECT_EQ(s.axisX.count, 10);
        EXPECT_EQ(s.axisX.values[9], 100);
        // The last column that fits is 9: its X value is 10 x 10 = 100 and its cell in row 1 is
        // 100 + 9 = 109.
        EXPECT_EQ(s.cell(9, 1), 109);
        EXPECT_EQ(s.axisY.values[1], 1);
        EXPECT_TRUE(t.messages.empty());
    }
    {
        SCOPED_TRACE("size differs on an axis that cannot be resized");
        RecordingTab t;
        CSheet &s = t.doc().sheets[addGrid(t, 10, 2)];
        s.axisX.resizable = 0;
        const auto before = s.data.values;
        // The X size cannot follow the text, so the paste is given up as a whole, with a message
        // and without touching a cell.
        t.doc().clipboard().PasteLabelled(text("RPM", 12, ""));
        ASSERT_EQ(t.messages.size(), 1u);
        EXPECT_EQ(t.messages[0], "Error|Table dimensions are not eqal and there is unable to "
                                 "change it !\nInsertion canceled...");
        EXPECT_EQ(s.data.values, before);
    }
    {
        SCOPED_TRACE("X label differs: X values stay, cells and collapse request apply");
        RecordingTab t;
        CSheet &s = t.doc().sheets[addGrid(t, 3, 2)];
        const qint32 x0 = s.axisX.values[0];
        // Each part is matched by its own label. "IAP" does not fit the sheet's "RPM", so only the
        // X values are left out; the cells still arrive, and "Y" asks for the Y axis to be
        // collapsed.
        t.doc().clipboard().PasteLabelled(text("IAP", 3, "Y"));
        EXPECT_EQ(s.axisX.values[0], x0);
        EXPECT_EQ(s.cell(2, 1), 102);
        EXPECT_EQ(s.axisY.collapsed, 1); // collapse policy 1 lets the request through
    }
    {
        SCOPED_TRACE("no label matches: nothing happens");
        RecordingTab t;
        CSheet &s = t.doc().sheets[addGrid(t, 3, 2)];
        t.events.clear();
        QByteArray other = text("IAP", 3, "");
        // X already differs through "IAP"; changing the other two labels leaves no part of the
        // text that belongs to this sheet.
        other.replace("TPS", "TW").replace("ADV", "INJ");
        t.doc().clipboard().PasteLabelled(other);
        EXPECT_EQ(s.cell(0, 0), 0);
        EXPECT_TRUE(t.events.empty());
    }
}

TEST_F(ClipboardText, EditorTakesCopyAndPasteWhileOpen) {
    CSheet &s = addVoltageSheet(tab);
    s.sel.selectSingle(0, 0);
    ASSERT_TRUE(tab.view().editing().OpenEditor(0, 0, true));
    EXPECT_EQ(tab.view().editor.editText, "2.5");
    // While the editor is open, Copy takes the text selected in it and not the selected cells.
    tab.view().editor.selectAll();
    EXPECT_EQ(tab.view().clipboard().CopyText(), "2.5");
    // Pasted text follows the typing rules: the comma becomes the point, the x is skipped and the
    // tab ends the text, which leaves "1.257".
    tab.view().clipboard().Paste("1,25x7\tignored", QByteArray());
    EXPECT_EQ(tab.view().editor.editText, "1.257");
    tab.view().keys().KeyDown(TabKey::Enter);
    EXPECT_EQ(s.cell(0, 0), 1257);
    ASSERT_TRUE(tab.view().editing().OpenEditor(0, 0, true));
    // The editor holds 16 characters at most, so the last two of the 18 are dropped.
    tab.view().clipboard().Paste("123456789012345678", QByteArray()); // cut to the room left
    EXPECT_EQ(tab.view().editor.editText.size(), 16);
}

// The editor shows the language's number marks; what it puts on the clipboard and what it
// takes from there keep the fixed form, so a value copied out of the editor pastes back
// as the same value.
TEST_F(ClipboardText, EditorTextCrossesTheClipboardInTheFixedForm) {
    // In each row the same value is shown, copied and pasted over. Only Czech copies with a comma,
    // and no language puts its group marks on the clipboard.
    struct Case {
        int language;
        const char *shown;  // the editor's text of 1234.5 V
        const char *copied; // Copy of the whole text
        const char *pasted; // the editor's text after pasting "0.25"
    } cases[] = {
        {LangEnglish, "1,234.5", "1234.5", "0.25"},
        {LangGerman, "1.234,5", "1234.5", "0,25"},
        {LangFrench, "1 234,5", "1234.5", "0,25"},
        {LangCzech, "1 234,5", "1234,5", "0,25"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setCurrentLanguage(c.language);
        RecordingTab t;
        CSheet &s = addVoltageSheet(t);
        // The sheet's own maximum of 5000 would be below the 1234500 stored next.
        s.data.max = 2000000;
        s.cell(0, 0) = 1234500;
        ASSERT_TRUE(t.view().editing().OpenEditor(0, 0, true));
        EXPECT_EQ(t.view().editor.editText, QString::fromUtf8(c.shown));
        // Everything is selected, so the copy takes the whole text and the paste replaces it
        // instead of adding to it.
        t.view().editor.selectAll();
        EXPECT_EQ(t.view().clipboard().CopyText(), c.copied);
        t.view().clipboard().Paste("0.25", QByteArray());
        // The pasted text has a point in each case, and the editor turns it into the decimal mark
        // of the language.
        EXPECT_EQ(t.view().editor.editText, QString::fromUtf8(c.pasted));
        t.view().keys().KeyDown(TabKey::Enter);
        // Enter reads the text by the marks of the language, so "0,25" and "0.25" both store 250.
        EXPECT_EQ(s.cell(0, 0), 250);
    }
}
