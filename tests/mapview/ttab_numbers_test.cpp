// Numbers of the map editor as a user meets them: shown with the language's digit
// grouping, and carried through the clipboard in a fixed form that Paste reads back
// unchanged and a spreadsheet reads as numbers.
#include "gui_input.h"
#include "i18n/language.h"
#include "mapview/ttab.h"
#include "session/page_sheets.h"

#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// The sheet kinds the pages use.
enum class Kind {
    AdvanceRpmTps,
    AdvanceRpmOnly,
    AdvanceTpsSensorRpmOnly,
    ServoVolts,
    ServoPercent,
    Tps
};

const char *kindName(Kind kind) {
    switch (kind) {
    case Kind::AdvanceRpmTps:
        return "advance over rpm and throttle";
    case Kind::AdvanceRpmOnly:
        return "advance over rpm, no load sensor";
    case Kind::AdvanceTpsSensorRpmOnly:
        return "advance over rpm, throttle axis unused";
    case Kind::ServoVolts:
        return "servo curve in volts";
    case Kind::ServoPercent:
        return "servo curve in percent";
    default:
        return "throttle sensor calibration";
    }
}

// The number indexes the array directly, so names needs an entry for each language below
// kLanguageCount, the bound of the loop in the first test.
const char *languageName(int language) {
    static const char *const names[] = {"English", "German", "French", "Czech"};
    return names[language];
}

// A map editor as its page builds it, with values that show digit groups and decimals.
struct Editor {
    // The tab is built on *model, so model is declared first: members are destroyed in reverse
    // order, and the tab goes before the model it works on.
    std::unique_ptr<TabModel> model;
    std::unique_ptr<TTab> tab;
    // Points at the sheet that the add function put into the model; nothing here deletes it.
    CSheet *sheet = nullptr;

    explicit Editor(Kind kind) {
        // Stored values, not rpm: on the advance sheet 105 is displayed as 10,500. The list runs
        // from 800 rpm, too short for a digit group, to five-digit numbers.
        const qint32 rpm[] = {8, 15, 20, 35, 50, 65, 80, 105, 130, 160};
        switch (kind) {
        case Kind::Tps:
            model = std::make_unique<TabModel>(kTpsEditorOptions);
            sheet = addTpsSensorSheet(*model);
            // Chosen for the decimal mark: 4489 is displayed as 4.489 V, or 4,489 V in German.
            sheet->cell(0, 0) = 512;
            sheet->cell(0, 1) = 4489;
            break;
        case Kind::ServoVolts:
        case Kind::ServoPercent: {
            const bool percent = kind == Kind::ServoPercent;
            model = std::make_unique<TabModel>(kServoEditorOptions);
            sheet = addServoSheet(*model, percent);
            // The remainder keeps percent cells in 0..100 and volt cells in 0..250 as stored. Cell
            // (9, 9) starts as 207 + 99 + 7 = 313 and becomes 10 in percent and 62 in volts.
            for (int c = 0; c < 10; ++c)
                for (int r = 0; r < 10; ++r)
                    sheet->cell(c, r) = (c * 23 + r * 11 + 7) % (percent ? 101 : 251);
            break;
        }
        default: {
            model = std::make_unique<TabModel>(kAdvanceEditorOptions);
            // The three advance kinds differ in these two arguments: AdvanceRpmTps passes 1 and 1,
            // AdvanceRpmOnly 0 and 0, AdvanceTpsSensorRpmOnly 1 and 0.
            const int sensor = kind == Kind::AdvanceRpmOnly ? 0 : 1;
            const int advMapa = kind == Kind::AdvanceRpmTps ? 1 : 0;
            sheet = addAdvanceSheet(*model, sensor, advMapa);
            // Stored cells span -20 to 60, so the clipboard also has to carry negative numbers:
            // cell (0, 0) gives 0 - 20 = -20 and cell (8, 8) gives 80 - 20 = 60.
            for (int c = 0; c < 10; ++c)
                for (int r = 0; r < 10; ++r)
                    sheet->cell(c, r) = (c * 7 + r * 3) % 81 - 20;
            break;
        }
        }
        // The sensor sheet keeps the X axis it was created with. For the others std::copy writes
        // ten values without a bounds check, so axisX.values must already hold at least ten.
        if (kind != Kind::Tps)
            std::copy(std::begin(rpm), std::end(rpm), sheet->axisX.values.begin());
        // Cells and axis values were written straight into the sheet, so this follows them. It
        // also comes before a test takes its Snapshot, which therefore records the normalized
        // state.
        model->doc().Normalize(0, kNormFull);
        tab = std::make_unique<TTab>(*model);
        tab->resize(760, 460);
        // Window activation completes later, in the event loop, which is why the tests wait with
        // qWaitForWindowActive before they send mouse and key input.
        tab->show();
        tab->activateWindow();
    }
};

// Everything of a sheet that Copy and Paste could change.
struct Snapshot {
    // Copies, not references, so that later edits of the sheet leave the snapshot as it was taken.
    std::vector<qint32> x, y, cells;
    int countX, countY, collapsedX, collapsedY;
    explicit Snapshot(const CSheet &s)
        : x(s.axisX.values), y(s.axisY.values), cells(s.data.values), countX(s.axisX.count),
          countY(s.axisY.count), collapsedX(s.axisX.collapsed), collapsedY(s.axisY.collapsed) {}
    // The selection is not compared: the tests change it by clicking, and that must not count as a
    // changed sheet.
    bool operator==(const Snapshot &o) const {
        return x == o.x && y == o.y && cells == o.cells && countX == o.countX &&
               countY == o.countY && collapsedX == o.collapsedX && collapsedY == o.collapsedY;
    }
};

// A grid of expected numbers; NaN stands for an empty field.
using Grid = std::vector<std::vector<double>>;
// NaN compares unequal even to itself, so expectGrid has to look for it with std::isnan and not
// with ==.
const double kEmpty = std::nan("");

double shown(qint32 stored, double scale) {
    return stored * scale;
}

// What Copy table's plain text holds.
Grid tableGrid(const CSheet &s) {
    const CAxe &X = s.axisX, &Y = s.axisY, &D = s.data;
    Grid g;
    // With X collapsed there is no heading row: each line holds a Y value and the cell of the
    // fixed column, two fields in all.
    if (X.collapsed) {
        for (int r = 0; r < Y.count; ++r)
            g.push_back({shown(Y.values[r], Y.scale), shown(s.cell(X.fixedIndex, r), D.scale)});
        return g;
    }
    // The heading row starts with an empty corner field only if the rows below start with a Y
    // value. A full 10 x 10 sheet gives 11 rows of 11 fields; with Y collapsed it is 2 rows of 10.
    std::vector<double> head;
    if (!Y.collapsed)
        head.push_back(kEmpty);
    for (int c = 0; c < X.count; ++c)
        head.push_back(shown(X.values[c], X.scale));
    g.push_back(head);
    for (int r = 0; r < Y.count; ++r) {
        if (Y.collapsed && r != Y.fixedIndex)
            continue;
        std::vector<double> row;
        if (!Y.collapsed)
            row.push_back(shown(Y.values[r], Y.scale));
        for (int c = 0; c < X.count; ++c)
            row.push_back(shown(s.cell(c, r), D.scale));
        g.push_back(row);
    }
    return g;
}

// What Copy writes with every element of one kind selected.
Grid selectionGrid(const CSheet &s, int kind) {
    const CAxe &X = s.axisX, &Y = s.axisY;
    Grid g;
    // X values form one row and Y values one field per row. Cells come without headings, and a
    // collapsed axis reduces them to its fixed column or row.
    if (kind == kKindX) {
        g.emplace_back();
        for (int c = 0; c < X.count; ++c)
            g.back().push_back(shown(X.values[c], X.scale));
    } else if (kind == kKindY) {
        for (int r = 0; r < Y.count; ++r)
            g.push_back({shown(Y.values[r], Y.scale)});
    } else {
        for (int r = 0; r < Y.count; ++r) {
            if (Y.collapsed && r != Y.fixedIndex)
                continue;
            g.emplace_back();
            for (int c = 0; c < X.count; ++c)
                if (!X.collapsed || c == X.fixedIndex)
                    g.back().push_back(shown(s.cell(c, r), s.data.scale));
        }
    }
    return g;
}

// Python's csv module reads each text as tab-separated values; every non-empty field must
// convert to a float as a spreadsheet would read it (with the decimal comma of a Czech one).
// Returns the rows as text, one line per row, fields "" or repr(float) or "ERR".
std::vector<QStringList> readWithPythonCsv(const std::vector<std::pair<QByteArray, bool>> &texts) {
    // Latin-1 maps each byte to one character, so decoding cannot fail on odd bytes, and
    // newline='' leaves the line ends to the csv module. A digit group makes float() fail:
    // "10,500" in a text marked P becomes ERR, while in one marked C the comma is turned into a
    // point first.
    static const char *const script = R"(
import csv, io, sys
data = sys.stdin.buffer.read().decode('latin-1')
results = []
for chunk in data.split('\x1e')[:-1]:
    comma = chunk[0] == 'C'
    rows = []
    for row in csv.reader(io.StringIO(chunk[1:], newline=''), delimiter='\t'):
        fields = []
        for f in row:
            if f == '':
                fields.append('')
                continue
            try:
                fields.append(repr(float(f.replace(',', '.') if comma else f)))
            except ValueError:
                fields.append('ERR')
        rows.append('\t'.join(fields))
    results.append('\n'.join(rows))
sys.stdout.write('\x1e'.join(results))
)";
    // All texts go through one Python run. Each is framed by a leading C (decimal comma) or P
    // (decimal point) and a closing 0x1e; the script drops the empty piece after the last
    // separator with [:-1].
    QByteArray input;
    for (const auto &[text, comma] : texts)
        input += (comma ? "C" : "P") + text + '\x1e';
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and this function has
    // to return one.
    EXPECT_TRUE(python.waitForStarted(10000)) << "python3 is needed to read the texts";
    python.write(input);
    // The script reads stdin to its end, so without closing the channel it would keep waiting and
    // waitForFinished would time out.
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    std::vector<QStringList> out;
    // The script puts 0x1e between results and none after the last, so the split yields one entry
    // per text, in the order sent.
    for (const QString &chunk :
         QString::fromLatin1(python.readAllStandardOutput()).split(QChar(0x1e)))
        out.push_back(chunk.split(QLatin1Char('\n')));
    return out;
}

// An ASSERT here leaves only this function, so the caller's loop still checks the remaining texts.
void expectGrid(const QStringList &rows, const Grid &grid, const std::string &what) {
    ASSERT_EQ(rows.size(), qsizetype(grid.size())) << what << "\n" << rows.join('\n').toStdString();
    for (size_t r = 0; r < grid.size(); ++r) {
        const QStringList fields = rows[int(r)].split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), qsizetype(grid[r].size())) << what << " row " << r;
        for (size_t c = 0; c < grid[r].size(); ++c) {
            const QString &f = fields[int(c)];
            if (std::isnan(grid[r][c])) {
                EXPECT_TRUE(f.isEmpty()) << what << " " << r << "," << c;
                continue;
            }
            // A field that Python could not convert arrives as "ERR" and stops here, with the text
            // shown in the message.
            bool ok = false;
            const double v = f.toDouble(&ok);
            ASSERT_TRUE(ok) << what << " " << r << "," << c << " reads as " << f.toStdString();
            // The tolerance is relative above 1 and absolute below it: 10500 may differ by about
            // 0.00001, 0.512 by 0.000000001.
            EXPECT_NEAR(v, grid[r][c], 1e-9 * std::max(1.0, std::abs(grid[r][c])))
                << what << " " << r << "," << c;
        }
    }
}

QByteArray clipboardText() {
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    return mime != nullptr ? mime->data(QStringLiteral("text/plain")) : QByteArray();
}

// A point of the header corner that selects every element of a kind.
QPoint cornerPoint(const TTab &tab, const CSheet &s, int kind) {
    const TabLayout &L = tab.layoutBox();
    const int headerRight = L.rowHeaderLeft + L.rowHeaderWidth;
    // Asking for the kind of a collapsed axis would return the point for the cells, so the caller
    // skips that kind. With both axes in use the corner has three separate spots: top right for X,
    // bottom left for Y, bottom right for the cells.
    if (s.axisX.collapsed)
        return kind == kKindY ? QPoint(L.rowHeaderLeft + 3, L.dataTop - 3)
                              : QPoint(L.dataLeft - 3, L.dataTop - 3);
    if (s.axisY.collapsed)
        return kind == kKindX ? QPoint(headerRight - 10, L.top + 3)
                              : QPoint(headerRight - 10, L.dataTop - 3);
    if (kind == kKindX)
        return QPoint(headerRight - 10, L.top + 3);
    if (kind == kKindY)
        return QPoint(L.rowHeaderLeft + 3, L.dataTop - 3);
    return QPoint(L.dataLeft - 4, L.dataTop - 4);
}

class TTabNumbers : public ::testing::Test {
protected:
    // The language is global state. TearDown also runs after a failed ASSERT, so the next test
    // still starts in English.
    void TearDown() override { setCurrentLanguage(LangEnglish); }
};

} // namespace

// Copy then Paste in place leaves every sheet of the pages as it was, in every language,
// and the plain text reads in a spreadsheet as the numbers the table shows.
TEST_F(TTabNumbers, CopyThenPasteInPlaceLeavesEverySheetUnchanged) {
    const Kind kinds[] = {Kind::AdvanceRpmTps, Kind::AdvanceRpmOnly, Kind::AdvanceTpsSensorRpmOnly,
                          Kind::ServoVolts,    Kind::ServoPercent,   Kind::Tps};
    // Both lists grow together, so texts[i] belongs to expected[i]. They are read after the loops,
    // which saves starting Python for each sheet.
    std::vector<std::pair<QByteArray, bool>> texts;
    std::vector<std::pair<Grid, std::string>> expected;
    for (int language = 0; language < kLanguageCount; ++language) {
        setCurrentLanguage(language);
        for (Kind kind : kinds) {
            const std::string name = std::string(kindName(kind)) + ", " + languageName(language);
            SCOPED_TRACE(name);
            Editor e(kind);
            ASSERT_TRUE(QTest::qWaitForWindowActive(e.tab.get()));
            TTab &tab = *e.tab;
            // A live reference that shows what Paste did, whereas before holds the copied starting
            // state.
            const CSheet &s = *e.sheet;
            const Snapshot before(s);
            // The fixed column and row are the ones that remain of a collapsed axis, so the same
            // expression serves all the kinds.
            const QPoint cell = tab.elementRect(s.axisX.fixedIndex, s.axisY.fixedIndex).center();

            // Copy table and Paste table from the popup menu.
            gui::rightClick(&tab, cell);
            ASSERT_TRUE(gui::chooseMenuItem(lookupText(kTableMapEditor, "Copy table")))
                << gui::menuItems().join('|').toStdString();
            // The text is taken now because the next Copy replaces the clipboard. Only Czech is
            // marked as having a decimal comma; German and French texts must read with a point.
            texts.emplace_back(clipboardText(), language == LangCzech);
            expected.emplace_back(tableGrid(s), name + ", Copy table");
            gui::rightClick(&tab, cell);
            ASSERT_TRUE(gui::chooseMenuItem(lookupText(kTableMapEditor, "Paste table")))
                << gui::menuItems().join('|').toStdString();
            EXPECT_TRUE(Snapshot(s) == before) << "Copy table, Paste table";

            // Copy and Paste of all X values, all Y values and all cells.
            for (int kind2 : {kKindX, kKindY, kKindCells}) {
                if ((kind2 == kKindX && s.axisX.collapsed) ||
                    (kind2 == kKindY && s.axisY.collapsed))
                    continue;
                gui::click(&tab, cornerPoint(tab, s, kind2));
                // Confirms that the click hit the intended corner spot; otherwise Ctrl+C would
                // copy another selection and the grids would differ for the wrong reason.
                ASSERT_EQ(s.sel.kind, kind2);
                gui::key(Qt::Key_C, Qt::ControlModifier);
                texts.emplace_back(clipboardText(), language == LangCzech);
                expected.emplace_back(selectionGrid(s, kind2),
                                      name + ", Copy of kind " + std::to_string(kind2));
                // The selection is still the copied one, so the values land on the elements they
                // came from.
                gui::key(Qt::Key_V, Qt::ControlModifier);
                EXPECT_TRUE(Snapshot(s) == before) << "Copy, Paste of kind " << kind2;
            }
        }
    }
    const std::vector<QStringList> parsed = readWithPythonCsv(texts);
    // Must stop the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(parsed.size(), expected.size());
    for (size_t i = 0; i < parsed.size(); ++i)
        expectGrid(parsed[i], expected[i].first, expected[i].second);
}

// What the table and the editor show follows the language's digit grouping and decimal
// mark, and the editor's own text commits back to the same value.
TEST_F(TTabNumbers, TableAndEditorShowTheLanguagesNumbers) {
    struct Case {
        int language;
        const char *rpm;   // X value 10 500 rpm
        const char *volts; // a TPS sensor cell of 4.489 V
    } cases[] = {
        {LangEnglish, "10,500", "4.489"},
        {LangGerman, "10.500", "4,489"},
        {LangFrench, "10 500", "4,489"},
        {LangCzech, "10 500", "4,489"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(languageName(c.language));
        setCurrentLanguage(c.language);
        {
            Editor e(Kind::AdvanceRpmTps);
            ASSERT_TRUE(QTest::qWaitForWindowActive(e.tab.get()));
            const Snapshot before(*e.sheet);
            EXPECT_EQ(e.sheet->axisX.displayText(105), QString::fromUtf8(c.rpm));
            // Row -1 addresses the X values, and column 7 holds the stored 105 from the rpm list.
            gui::doubleClick(e.tab.get(), e.tab->elementRect(7, -1).center());
            ASSERT_TRUE(e.model->view().editor.editing);
            EXPECT_EQ(e.model->view().editor.editText, QString::fromUtf8(c.rpm));
            // Return makes the editor parse its own grouped text: the German "10.500" must come
            // back as the stored 105, not be read as ten and a half.
            gui::key(Qt::Key_Return);
            EXPECT_FALSE(e.model->view().editor.editing);
            EXPECT_TRUE(Snapshot(*e.sheet) == before);
        }
        {
            Editor e(Kind::Tps);
            ASSERT_TRUE(QTest::qWaitForWindowActive(e.tab.get()));
            const Snapshot before(*e.sheet);
            // The table text carries the unit, while the editor text checked below is the bare
            // number.
            EXPECT_EQ(e.sheet->data.cellText(4489, true),
                      QString::fromUtf8(c.volts) + QStringLiteral(" V"));
            // Column 0, row 1 is the cell that Editor filled with 4489.
            gui::doubleClick(e.tab.get(), e.tab->elementRect(0, 1).center());
            ASSERT_TRUE(e.model->view().editor.editing);
            EXPECT_EQ(e.model->view().editor.editText, QString::fromUtf8(c.volts));
            gui::key(Qt::Key_Return);
            EXPECT_TRUE(Snapshot(*e.sheet) == before);
        }
    }
}

// A German advance map as a picture, on request (KV_SHOTS_DIR).
TEST_F(TTabNumbers, GermanMapPicture) {
    const QString shots = qEnvironmentVariable("KV_SHOTS_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "set KV_SHOTS_DIR for the picture";
    setCurrentLanguage(LangGerman);
    for (Kind kind : {Kind::AdvanceRpmTps, Kind::ServoVolts, Kind::Tps}) {
        Editor e(kind);
        ASSERT_TRUE(QTest::qWaitForWindowActive(e.tab.get()));
        gui::click(e.tab.get(), e.tab->elementRect(1, -1).center() + QPoint(0, 0));
        // Moves the pointer over a cell in the fixed row before painting; the sensor sheet is
        // drawn without this step.
        if (kind != Kind::Tps)
            gui::move(e.tab.get(), e.tab->elementRect(2, e.sheet->axisY.fixedIndex).center());
        QImage image(e.tab->size(), QImage::Format_RGB32);
        QPainter p(&image);
        e.tab->paint(&p, image.rect());
        // Ends painting on the image before it is saved.
        p.end();
        QDir().mkpath(shots);
        // The file number is the position in Kind, so this loop writes 0, 3 and 5; reordering the
        // enum would rename the pictures.
        image.save(shots + QStringLiteral("/ttab-german-%1.png").arg(int(kind)));
    }
}
