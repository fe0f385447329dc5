// Time per cell on the 2D graph and on the servo curve, and the engine's trail over the
// graphs: fed by the window's live feed as the unit's replies would feed it, switched from
// the map editors' popup menus, looked at in the pixels a person sees.

#include "window_fixture.h"

#include "../mapview/gui_input.h"
#include "app/cell_tint_session.h"
#include "datalog/cell_stats.h"
#include "datalog/map_trail.h"
#include "mapview/paint_overlays.h"
#include "mapview/ttab.h"

#include <QApplication>
#include <QClipboard>

namespace {

struct Visit {
    int col;
    int row;
    int samples;
};

// Samples 330 ms apart, each visit's at its cell's axis values (the servo's load axis has
// no throttle of its own: its samples run at full throttle).
std::vector<LogSample> ride(const CSheet &s, const std::vector<Visit> &visits, qint64 t0 = 0) {
    std::vector<LogSample> out;
    qint64 t = t0;
    for (const Visit &v : visits) {
        for (int i = 0; i < v.samples; ++i) {
            LogSample sample;
            sample.tMs = t;
            t += 330;
            sample.set(LogChannel::Rpm, s.axisX.values[size_t(v.col)] * s.axisX.scale + 1);
            sample.set(LogChannel::ThrottlePct,
                       s.axisY.collapsed ? 100.0 : s.axisY.values[size_t(v.row)] * s.axisY.scale);
            out.push_back(sample);
        }
    }
    return out;
}

void appendTo(LogTable &table, const LogSample &s) {
    table.tMs.push_back(s.tMs);
    for (int ch = 0; ch < kLogChannelCount; ++ch) {
        table.present[ch] = true;
        table.raw[ch].push_back(s.raw[ch]);
    }
}

bool orange(const QColor &c) {
    return c.red() > c.blue() + 60 && c.red() > 200;
}

bool trailPixel(const QColor &c) {
    const QColor t = trailColour();
    return std::abs(c.red() - t.red()) < 30 && std::abs(c.green() - t.green()) < 30 &&
           std::abs(c.blue() - t.blue()) < 30;
}

int count(const QImage &image, const QRect &r, bool (*test)(const QColor &)) {
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

bool figureInk(const QColor &c) {
    return c.red() < 190 && c.green() < 120 && c.blue() < 80 && c.red() > c.blue();
}

void shot(const QImage &image, const char *name) {
    if (qEnvironmentVariableIsSet("KV_SHOTS"))
        image.save(QStringLiteral("/tmp/%1.png").arg(QLatin1String(name)));
}

} // namespace

class MapGraphsTest : public WindowTest {
protected:
    TTab *openMap(int page, const char *name) {
        create();
        setBytes({{AdrbSensor, 1}, {AdrbAdvMapa, 1}, {AdrbServoEnable, 1}});
        activate();
        showPage(page);
        auto *tab = find<TTab>(name);
        EXPECT_NE(tab, nullptr);
        return tab;
    }
    // A right click where the view shows its graph or its table, and a pick from the menu.
    static bool choose(TTab *tab, const QString &item) {
        const QPoint at = tab->model().view().graphShown() ? tab->layoutBox().graphArea().center()
                                                           : tab->elementRect(0, 0).center();
        gui::rightClick(tab, at);
        return gui::chooseMenuItem(item);
    }
    static bool menuOffers(TTab *tab, const QString &item, bool *checked = nullptr) {
        gui::rightClick(tab, tab->layoutBox().graphArea().center());
        bool found = false;
        if (QMenu *menu = gui::openMenu())
            for (QAction *a : menu->actions())
                if (a->text() == item) {
                    found = true;
                    if (checked)
                        *checked = a->isChecked();
                }
        gui::closeMenu();
        return found;
    }
    void feed(const std::vector<LogSample> &samples, LogTable *log = nullptr) {
        for (const LogSample &s : samples) {
            emit window->liveFeed().sampled(s);
            if (log)
                appendTo(*log, s);
        }
        QApplication::processEvents();
    }
};

TEST_F(MapGraphsTest, TheGraphShadesOnlyTheReachedPointsAndWritesTheirFigures) {
    TTab *tab = openMap(PageAdvance, "TabAdvance");
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(choose(tab, QStringLiteral("View as graph 2D")));
    ASSERT_EQ(tab->model().view().viewMode & kView2D, kView2D);
    const CSheet &sheet = *tab->model().doc().sheet;
    LogTable log;
    feed(ride(sheet, {{1, 4, 9}, {4, 2, 3}, {7, 6, 5}}), &log);
    const CellStats expected = cellStatistics(log, sheet);
    menuOffers(tab, QStringLiteral("Show time per cell")); // the right click selects a curve
    const QImage plain = tab->grab().toImage();

    ASSERT_TRUE(choose(tab, QStringLiteral("Show time per cell")));
    const QImage tinted = tab->grab().toImage();
    shot(tinted, "tint_2d");
    const Graph2DGeometry &g = tab->graphs().g2;
    ASSERT_TRUE(g.valid);
    const GraphAxes &a = g.axes;
    int reached = 0;
    for (int k = 0; k < a.curveCount; ++k)
        for (int i = 0; i < a.pointCount; ++i) {
            const int index = a.cellIndexOf(i, k);
            const int col = index % kRowStride, row = index / kRowStride;
            // Just under the point, inside the stretch its curve shades down to its foot.
            const QPoint probe = g.points[size_t(k)][size_t(i)] + QPoint(2, 7);
            if (expected.time(col, row) > 0) {
                ++reached;
                EXPECT_TRUE(orange(tinted.pixelColor(probe))) << col << "," << row;
            } else if (col != 1 && col != 4 && col != 7) {
                EXPECT_EQ(tinted.pixelColor(probe), plain.pixelColor(probe)) << col << "," << row;
            }
        }
    EXPECT_EQ(reached, 3);
    // The longest stay is the strongest shade.
    auto probeOf = [&](int col, int row) {
        const int point = a.swapped ? row : col, curve = a.swapped ? col : row;
        return g.points[size_t(curve)][size_t(point)] + QPoint(2, 7);
    };
    EXPECT_LT(tinted.pixelColor(probeOf(1, 4)).blue(), tinted.pixelColor(probeOf(4, 2)).blue());
    // Its seconds are written just above the point.
    const QPoint top = probeOf(1, 4) - QPoint(2, 7);
    const QRect figure(top.x() - 20, top.y() - 25, 40, 20);
    EXPECT_GT(count(tinted, figure, figureInk), 5);
    EXPECT_EQ(count(plain, figure, figureInk), 0);

    // Hits write other figures; the shade stays.
    ASSERT_TRUE(choose(tab, QStringLiteral("Show hits per cell")));
    const QImage hits = tab->grab().toImage();
    EXPECT_NE(hits.copy(figure), tinted.copy(figure));
    EXPECT_TRUE(orange(hits.pixelColor(probeOf(1, 4))));

    ASSERT_TRUE(choose(tab, QStringLiteral("Clear")));
    EXPECT_EQ(tab->grab().toImage(), plain);
}

TEST_F(MapGraphsTest, TheServoCurveCountsTimePerRpmColumnAndCopiesItsOwnAxis) {
    TTab *tab = openMap(PageServo, "TabServo");
    ASSERT_NE(tab, nullptr);
    const CSheet &sheet = *tab->model().doc().sheet;
    ASSERT_TRUE(sheet.enabled);
    ASSERT_TRUE(sheet.axisY.collapsed);
    const int row = sheet.axisY.fixedIndex;
    LogTable log;
    feed(ride(sheet, {{2, row, 6}, {5, row, 2}}), &log);
    const CellStats expected = cellStatistics(log, sheet);
    ASSERT_GT(expected.time(2, row), expected.time(5, row));
    const QImage plain = tab->grab().toImage();

    ASSERT_TRUE(choose(tab, QStringLiteral("Show time per cell")));
    const QImage table = tab->grab().toImage();
    shot(table, "tint_servo_table");
    for (int c = 0; c < expected.cols; ++c) {
        const QPoint in = tab->elementRect(c, row).topLeft() + QPoint(3, 3);
        if (expected.time(c, row) > 0)
            EXPECT_TRUE(orange(table.pixelColor(in))) << c;
        else
            EXPECT_EQ(table.pixelColor(in), plain.pixelColor(in)) << c;
    }

    // The TSV: the servo's own rpm axis over one row, as the table shows the curve.
    ASSERT_TRUE(choose(tab, QStringLiteral("Copy time per cell")));
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    ASSERT_GE(lines.size(), 5) << lines.join('\n').toStdString();
    QStringList header = lines[0].split('\t');
    ASSERT_EQ(header.size(), 1 + sheet.axisX.count) << lines[0].toStdString();
    EXPECT_TRUE(header[0].startsWith(QLatin1String("time_s ")));
    for (int c = 0; c < sheet.axisX.count; ++c)
        EXPECT_EQ(header[c + 1].toDouble(), sheet.axisX.values[size_t(c)] * sheet.axisX.scale);
    const QStringList seconds = lines[1].split('\t');
    ASSERT_EQ(seconds.size(), 1 + sheet.axisX.count);
    EXPECT_EQ(lines[2], QString()) << "one row of seconds, then the hits";
    EXPECT_TRUE(lines[3].startsWith(QLatin1String("hits ")));
    const QStringList hitRow = lines[4].split('\t');
    ASSERT_EQ(hitRow.size(), 1 + sheet.axisX.count);
    for (int c = 0; c < sheet.axisX.count; ++c) {
        EXPECT_NEAR(seconds[c + 1].toDouble(), expected.time(c, row) / 1000.0, 0.0005) << c;
        EXPECT_EQ(hitRow[c + 1].toLongLong(), expected.hitsAt(c, row)) << c;
    }

    // The servo's 2D graph shades the same columns.
    ASSERT_TRUE(choose(tab, QStringLiteral("View as graph 2D")));
    const QImage graph = tab->grab().toImage();
    shot(graph, "tint_servo_2d");
    const Graph2DGeometry &g = tab->graphs().g2;
    ASSERT_TRUE(g.valid);
    ASSERT_EQ(g.axes.curveCount, 1);
    for (int i = 0; i < g.axes.pointCount; ++i) {
        const QPoint probe = g.points[0][size_t(i)] + QPoint(2, 7);
        EXPECT_EQ(orange(graph.pixelColor(probe)), expected.time(i, row) > 0) << i;
    }
}

TEST_F(MapGraphsTest, TheTrailFollowsTheLiveSamplesOnTheGraphAndTheSurface) {
    TTab *tab = openMap(PageAdvance, "TabAdvance");
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(choose(tab, QStringLiteral("View as graph 2D")));
    EXPECT_TRUE(menuOffers(tab, QStringLiteral("Show trail")));
    ASSERT_TRUE(choose(tab, QStringLiteral("Show trail")));
    ASSERT_TRUE(tab->model().view().trail.shown);
    const Graph2DGeometry &g = tab->graphs().g2;
    const QRect plot = g.plotRect();
    EXPECT_EQ(count(tab->grab().toImage(), plot, trailPixel), 0) << "no samples yet";

    // A pull at part throttle: the trail runs along the 40 % curve from 2nd to 6th column.
    const CSheet &sheet = *tab->model().doc().sheet;
    feed(ride(sheet, {{2, 6, 2}, {3, 6, 2}, {4, 6, 2}, {5, 6, 2}, {6, 6, 2}}));
    const QImage drawn = tab->grab().toImage();
    shot(drawn, "trail_2d");
    // Along the newest stretch, between the 5th and 6th column of that curve.
    const int curve = g.axes.swapped ? 5 : 6;
    const QPoint p5 = g.points[size_t(curve)][5], p6 = g.points[size_t(curve)][6];
    const QRect newest = QRect(p5, p6).normalized().adjusted(-4, -6, 4, 6);
    EXPECT_GT(count(drawn, newest, trailPixel), 10);
    // None far from the path.
    const QRect elsewhere(plot.left(), plot.top(), plot.width(),
                          std::max(1, g.points[0][0].y() - plot.top() - 10));
    EXPECT_EQ(count(drawn, elsewhere, trailPixel), 0);

    // Ticks without a unit leave samples fed from elsewhere (a replay) alone.
    ticks(3);
    EXPECT_FALSE(window->mapTrail().empty());

    // The surface draws it along its heights.
    ASSERT_TRUE(choose(tab, QStringLiteral("View as graph 3D")));
    const QImage surface = tab->grab().toImage();
    shot(surface, "trail_3d");
    EXPECT_GT(count(surface, tab->layoutBox().graphArea(), trailPixel), 20);

    // Reset (a lost link, a stopped replay) leaves no trail.
    window->mapTrail().reset();
    QApplication::processEvents();
    EXPECT_EQ(count(tab->grab().toImage(), tab->layoutBox().graphArea(), trailPixel), 0);

    // Switched off, new samples draw nothing.
    feed(ride(sheet, {{2, 6, 3}, {6, 6, 3}}, 10000));
    ASSERT_TRUE(choose(tab, QStringLiteral("Show trail")));
    ASSERT_FALSE(tab->model().view().trail.shown);
    EXPECT_EQ(count(tab->grab().toImage(), tab->layoutBox().graphArea(), trailPixel), 0);
}

TEST_F(MapGraphsTest, TheTrailChoiceIsRememberedPerMap) {
    TTab *tab = openMap(PageAdvance, "TabAdvance");
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(choose(tab, QStringLiteral("View as graph 3D")));
    ASSERT_TRUE(choose(tab, QStringLiteral("Show trail")));
    window->close();
    window.reset();

    QFile settings(configFile(QStringLiteral("Korvalent_v80ini")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray text = settings.readAll();
    EXPECT_TRUE(text.contains("TabAdvance.Trail=1")) << text.toStdString();
    EXPECT_TRUE(text.contains("TabServo.Trail=0")) << text.toStdString();

    tab = openMap(PageAdvance, "TabAdvance");
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->model().view().trail.shown);
    EXPECT_FALSE(window->pages().servoEditor().view().trail.shown);
    ASSERT_TRUE(choose(tab, QStringLiteral("View as graph 3D")));
    bool checked = false;
    EXPECT_TRUE(menuOffers(tab, QStringLiteral("Show trail"), &checked));
    EXPECT_TRUE(checked);
}
