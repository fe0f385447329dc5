// Time and hits per cell on the advance map: the live session's samples as the window's
// feed announces them, switched from the map editor's popup menu, and a recorded log.

#include "window_fixture.h"

#include "../mapview/gui_input.h"
#include "app/cell_tint_session.h"
#include "datalog/cell_stats.h"
#include "mapview/ttab.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QSpinBox>

namespace {

// Adds one row to the column-wise table. Every channel gets a value, so the columns stay as long
// as tMs, and channels the sample never set are marked present as well.
void appendTo(LogTable &table, const LogSample &s) {
    table.tMs.push_back(s.tMs);
    for (int ch = 0; ch < kLogChannelCount; ++ch) {
        table.present[ch] = true;
        table.raw[ch].push_back(s.raw[ch]);
    }
}

struct Visit {
    int col;
    int row;
    int samples;
    double throttle; // percent; the row's own value when negative
};

// Samples 330 ms apart, each visit's at the middle of its cell's axis values.
std::vector<LogSample> ride(const CSheet &s, const std::vector<Visit> &visits) {
    std::vector<LogSample> out;
    // The clock runs on across visits: after 8 samples the next visit starts at 8 x 330 = 2640 ms.
    qint64 t = 0;
    for (const Visit &v : visits) {
        for (int i = 0; i < v.samples; ++i) {
            LogSample sample;
            sample.tMs = t;
            t += 330;
            // One rpm above the column's axis value, converted from stored units by the axis
            // scale.
            sample.set(LogChannel::Rpm, s.axisX.values[v.col] * s.axisX.scale + 1);
            // A throttle of 0 is a real override; only a negative one falls back to the load of
            // the row.
            sample.set(LogChannel::ThrottlePct,
                       v.throttle >= 0 ? v.throttle : s.axisY.values[v.row] * s.axisY.scale);
            out.push_back(sample);
        }
    }
    return out;
}

// The colour inside a cell, away from its value and its count.
QColor cellColour(const QImage &image, const QRect &cell) {
    // Three pixels in from the corner lies in the cell's background, so grabs can be compared
    // without the digits disturbing them.
    return image.pixelColor(cell.topLeft() + QPoint(3, 3));
}

// One table of cellStatsTsv's text: [row][col] after the header row and column.
std::vector<std::vector<double>> tsvTable(const QString &text, int which) {
    // A new block starts at a line whose first character is neither a digit nor white space. Data
    // lines begin with their axis number and stay in the block, and the lookahead keeps the first
    // character of the title.
    const QStringList blocks = text.trimmed().split(QRegularExpression("\n(?=[^\\d\\s])"));
    std::vector<std::vector<double>> out;
    // A missing block gives an empty table, which the size checks of the caller then report.
    if (which >= blocks.size())
        return out;
    const QStringList lines = blocks[which].split('\n', Qt::SkipEmptyParts);
    // Both loops start at 1 to pass over the heading line and the axis value in front of each row.
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split('\t');
        std::vector<double> row;
        for (int f = 1; f < fields.size(); ++f)
            row.push_back(fields[f].toDouble());
        out.push_back(row);
    }
    return out;
}

} // namespace

class CellTintTest : public WindowTest {
protected:
    TTab *openAdvance() {
        create();
        // With a sensor and ADV_MAPA set the load axis is in use, so samples at different
        // throttles fall into different rows. With either at 0 the rows would be collapsed.
        setBytes({{AdrbSensor, 1}, {AdrbAdvMapa, 1}});
        activate();
        showPage(PageAdvance);
        auto *tab = find<TTab>("TabAdvance");
        EXPECT_NE(tab, nullptr);
        return tab;
    }
    // Opens the popup on the first cell. The result has to be asserted, since a false return means
    // the item was not chosen and later checks would test the old state.
    bool choose(TTab *tab, const char *item) {
        gui::rightClick(tab, tab->elementRect(0, 0).center());
        return gui::chooseMenuItem(QString::fromUtf8(item));
    }
};

TEST_F(CellTintTest, LiveSamplesTintTheCellsTheEngineRanInAndCopyAsTsv) {
    TTab *tab = openAdvance();
    ASSERT_NE(tab, nullptr);
    const CSheet &sheet = *tab->model().doc().sheet;
    // Taken before any sample arrives, as the untinted reference for all colour comparisons below.
    const QImage plain = tab->grab().toImage();

    // Rows 4, 3 and 1 are the loads 20, 10 and 2 %, and the visits last 8, 3 and 4 samples. The
    // differing lengths let the tint strengths be compared, and the 2 % stay is the one the filter
    // removes later.
    const auto samples = ride(sheet, {{1, 4, 8, -1}, {3, 3, 3, -1}, {4, 1, 4, -1}});
    LogTable expectedLog;
    for (const LogSample &s : samples) {
        // The same samples go to the window and into a table, so the expected statistics are
        // counted separately from what the window collected.
        emit window->liveFeed().sampled(s);
        appendTo(expectedLog, s);
    }
    const CellStats expected = cellStatistics(expectedLog, sheet);

    // The tint is switched on only after the samples came, so they must have been counted while it
    // was off.
    ASSERT_TRUE(choose(tab, "Show time per cell"));
    EXPECT_EQ(tab->model().view().tint.mode, CellTint::Time);
    QImage tinted = tab->grab().toImage();
    if (qEnvironmentVariableIsSet("KV_SHOTS"))
        tinted.save(QStringLiteral("/tmp/tint_table.png"));
    int reached = 0;
    for (int r = 0; r < expected.rows; ++r)
        for (int c = 0; c < expected.cols; ++c) {
            const QRect cell = tab->elementRect(c, r);
            // An empty rectangle has no pixels to compare, so such a cell is passed over.
            if (cell.isEmpty())
                continue;
            if (expected.time(c, r) > 0) {
                ++reached;
                EXPECT_NE(cellColour(tinted, cell), cellColour(plain, cell)) << c << "," << r;
            } else {
                EXPECT_EQ(cellColour(tinted, cell), cellColour(plain, cell)) << c << "," << r;
            }
        }
    // Guards the loop above, which would also pass if no cell had any time; the ride visits three
    // different cells.
    EXPECT_GE(reached, 3);
    // The longer stay is the stronger tint.
    const QColor longStay = cellColour(tinted, tab->elementRect(1, 4));
    const QColor shortStay = cellColour(tinted, tab->elementRect(3, 3));
    // The tint takes blue away, so less blue means a stronger tint: 8 samples in cell (1, 4)
    // against 3 in cell (3, 3).
    EXPECT_LT(longStay.blue(), shortStay.blue());

    ASSERT_TRUE(choose(tab, "Copy time per cell"));
    const QString text = QApplication::clipboard()->text();
    // The copied text holds the seconds first and the hits second, whichever of the two is shown.
    const auto seconds = tsvTable(text, 0);
    const auto hits = tsvTable(text, 1);
    ASSERT_EQ(int(seconds.size()), expected.rows) << text.toStdString();
    ASSERT_EQ(int(hits.size()), expected.rows) << text.toStdString();
    for (int r = 0; r < expected.rows; ++r) {
        ASSERT_EQ(int(seconds[r].size()), expected.cols);
        for (int c = 0; c < expected.cols; ++c) {
            // The statistics are in milliseconds and the text in seconds; the tolerance is half a
            // millisecond, the rounding error of three decimals.
            EXPECT_NEAR(seconds[r][c], expected.time(c, r) / 1000.0, 0.0005);
            EXPECT_EQ(qint64(hits[r][c]), expected.hitsAt(c, r));
        }
    }

    ASSERT_TRUE(choose(tab, "Show hits per cell"));
    EXPECT_EQ(tab->model().view().tint.mode, CellTint::Hits);
    EXPECT_EQ(tab->model().view().tint.value(1, 4), expected.hitsAt(1, 4));

    // A throttle filter drops the stay at 2 % throttle.
    ASSERT_TRUE(choose(tab, "Filter\u2026"));
    QDialog *dialog = window->cellTint().filterDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->activateWindow(); // the platform's window manager gives a new dialog the focus
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    auto *spin = dialog->findChild<QSpinBox *>(QStringLiteral("FilterThrottle"));
    ASSERT_NE(spin, nullptr);
    // Clicks near the left edge, in the text and away from the step buttons, which would change
    // the value.
    gui::click(spin, QPoint(6, spin->height() / 2));
    QWidget *field = gui::focused();
    ASSERT_NE(field, nullptr);
    // The focus may sit on the spin box or on the line edit inside it, and either takes the keys.
    ASSERT_TRUE(field == spin || spin->isAncestorOf(field));
    // Selects the present number so that the typed 3 replaces it instead of being inserted into
    // it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("3"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(window->cellTint().filters().size(), 1u);
    tinted = tab->grab().toImage();
    // Cell (4, 1) was visited at 2 %, below the limit of 3, and looks plain again. Cell (1, 4),
    // visited at 20 %, keeps its tint.
    EXPECT_EQ(cellColour(tinted, tab->elementRect(4, 1)),
              cellColour(plain, tab->elementRect(4, 1)));
    EXPECT_NE(cellColour(tinted, tab->elementRect(1, 4)),
              cellColour(plain, tab->elementRect(1, 4)));

    // Clearing drops the samples but not the mode: the hits entry is still the shown one, which is
    // why choosing it below turns the tint off.
    ASSERT_TRUE(choose(tab, "Clear"));
    tinted = tab->grab().toImage();
    EXPECT_EQ(cellColour(tinted, tab->elementRect(1, 4)),
              cellColour(plain, tab->elementRect(1, 4)));

    // Choosing the shown entry again switches the tint off.
    ASSERT_TRUE(choose(tab, "Show hits per cell"));
    EXPECT_EQ(tab->model().view().tint.mode, CellTint::Off);
}

TEST_F(CellTintTest, ARecordedLogIsShownInPlaceOfTheLiveSession) {
    TTab *tab = openAdvance();
    ASSERT_NE(tab, nullptr);
    const CSheet &sheet = *tab->model().doc().sheet;
    LogTable log;
    // Two cells are visited in the log, (2, 3) and (0, 1). The live ride below goes to (5, 0), so
    // a live sample that got through would show up as time in a cell the log never reached.
    for (const LogSample &s : ride(sheet, {{2, 3, 5, -1}, {0, 1, 2, -1}}))
        appendTo(log, s);
    window->showLogCellStats(log);
    // Live samples keep coming but do not change what the log shows.
    for (const LogSample &s : ride(sheet, {{5, 0, 4, -1}}))
        emit window->liveFeed().sampled(s);

    const CellStats expected = cellStatistics(log, sheet);
    // Held by reference on purpose: after the axis change further down the same name shows the
    // recounted values.
    const CellTint &tint = tab->model().view().tint;
    ASSERT_EQ(tint.cols, expected.cols);
    ASSERT_EQ(tint.rows, expected.rows);
    EXPECT_EQ(tint.timeMs, expected.timeMs);
    EXPECT_EQ(tint.hits, expected.hits);
    // Rules out that the comparisons above matched only because both sides were empty.
    EXPECT_GT(expected.time(2, 3), 0);

    // Using only the rpm axis counts the same samples again on the map as it is now.
    for (const TabButton &b : tab->buttons())
        if (b.code == TabCommand::OnlyX)
            gui::click(tab, b.rect.center());
    // Confirms that the button was found and took effect, as the loop would pass silently without
    // a match.
    ASSERT_EQ(tab->model().doc().axisUse(), TabCommand::OnlyX);
    // Counted afresh on the sheet as it stands after the switch, with the same log as before.
    const CellStats after = cellStatistics(log, *tab->model().doc().sheet);
    ASSERT_NE(after.timeMs, expected.timeMs); // the rows fold into one
    EXPECT_EQ(tint.timeMs, after.timeMs);
    EXPECT_EQ(tint.hits, after.hits);
}

// The 3D surface blends the reached cells' quads toward the tint; without samples it is
// drawn as before.
TEST_F(CellTintTest, TheSurfaceShowsWhereTheEngineRan) {
    TTab *tab = openAdvance();
    ASSERT_NE(tab, nullptr);
    gui::rightClick(tab, tab->elementRect(0, 0).center());
    ASSERT_TRUE(gui::chooseMenuItem(QStringLiteral("View as graph 3D")));
    ASSERT_EQ(tab->model().view().viewRequest, kView3D);
    const QRect area = tab->layoutBox().graphArea();
    gui::rightClick(tab, area.center());
    ASSERT_TRUE(gui::chooseMenuItem(QStringLiteral("Show time per cell")));
    // The time tint is already on here but has no samples, so a difference in the later grab comes
    // from the samples and not from the mode.
    const QImage before = tab->grab().toImage();

    // Ten samples each in the neighbouring cells (2, 4) and (3, 4), so the reached part of the
    // surface is one connected patch.
    const CSheet &sheet = *tab->model().doc().sheet;
    for (const LogSample &s : ride(sheet, {{2, 4, 10, -1}, {3, 4, 10, -1}}))
        emit window->liveFeed().sampled(s);
    const QImage after = tab->grab().toImage();
    if (qEnvironmentVariableIsSet("KV_SHOTS")) {
        before.save(QStringLiteral("/tmp/tint_3d_before.png"));
        after.save(QStringLiteral("/tmp/tint_3d_after.png"));
    }
    // Pixels turned toward the strong orange: red up, blue down.
    int turned = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor a = before.pixelColor(x, y), b = after.pixelColor(x, y);
            // Red may stay equal, as it can already be at its maximum, but blue has to fall.
            if (a != b && b.red() >= a.red() && b.blue() < a.blue())
                ++turned;
        }
    // Asks for a patch of changed pixels; a few stray ones are not enough.
    EXPECT_GT(turned, 50);

    gui::rightClick(tab, area.center());
    ASSERT_TRUE(gui::chooseMenuItem(QStringLiteral("Clear")));
    // The whole grab is compared, so clearing must bring back every pixel, with the tint mode
    // still on.
    EXPECT_EQ(tab->grab().toImage(), before);
}
