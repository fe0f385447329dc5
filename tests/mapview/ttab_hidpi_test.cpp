// The map editor control on a high density screen: its back buffer in device pixels, so
// that lines stay sharp and text and the surface are drawn at the screen's resolution,
// while the mouse keeps working in logical pixels. The screen's ratio is 2 here; the
// other ratios are set on the control.
#include "../mapmodel/model_fixture.h"
#include "gui_input.h"
#include "mapview/ttab.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

constexpr int kAllViews = kTabToolbar | kTabViewTable | kTabView2D | kTabView3D;

void shot(const QImage &image, const QString &name) {
    const QString dir = qEnvironmentVariable("KV_SHOTS_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}

struct Map {
    RecordingTab model;
    std::unique_ptr<TTab> tab;
    explicit Map(int view) : model(kAllViews) {
        addGrid(model, 8, 6, {500, 1000, 1500, 2000, 3000, 4000, 5000, 6000},
                {0, 10, 20, 40, 60, 100});
        CSheet &s = model.doc().sheets[0];
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 8; ++c)
                s.cell(c, r) = 12 + 3 * c + 2 * r - (c * r) / 3;
        model.doc().Normalize(0, kNormFull);
        model.SelectSheet(0);
        model.view().SetView(view);
        tab = std::make_unique<TTab>(model);
        tab->resize(700, 420);
        tab->show();
        tab->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(tab.get()));
    }
    // The back buffer painted at `ratio` (0: the screen's).
    QImage buffer(qreal ratio) {
        tab->setDeviceRatio(ratio);
        tab->PaintCycle();
        return tab->backBuffer();
    }
};

const char *viewName(int view) {
    return view == kViewTable ? "table" : view == kView2D ? "graph2d" : "graph3d";
}

} // namespace

// The screen's ratio reaches the back buffer: twice the control's size in pixels, at the
// control's logical size.
TEST(TTabHighDensity, BackBufferFollowsTheScreensRatio) {
    Map map(kViewTable);
    EXPECT_EQ(map.tab->devicePixelRatioF(), 2.0);
    const QImage buffer = map.buffer(0);
    EXPECT_EQ(buffer.devicePixelRatio(), 2.0);
    EXPECT_EQ(buffer.size(), QSize(1400, 840));
    EXPECT_EQ(buffer.deviceIndependentSize(), QSizeF(700, 420));
    const QImage fractional = map.buffer(1.5);
    EXPECT_EQ(fractional.size(), QSize(1050, 630));
    // What the window shows is the buffer pixel for pixel.
    map.buffer(0);
    const QImage window = map.tab->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(window.size(), buffer.size());
    EXPECT_EQ(window, map.tab->backBuffer().convertToFormat(QImage::Format_RGB32));
}

// Every line one pixel wide at ratio 1 is two device pixels wide at ratio 2 in its own
// colour and its neighbours' (sharp, not a blurred upscale); the text differs from the
// ratio-1 picture scaled up, because it is drawn at the device's resolution.
TEST(TTabHighDensity, LinesStaySharpAndTextIsDrawnAtDeviceResolution) {
    for (int view : {kViewTable, kView2D, kView3D}) {
        SCOPED_TRACE(viewName(view));
        Map map(view);
        const QImage one = map.buffer(1.0);
        const QImage two = map.buffer(0);
        shot(one, QStringLiteral("hidpi-%1-ratio1").arg(viewName(view)));
        shot(two, QStringLiteral("hidpi-%1-ratio2").arg(viewName(view)));
        shot(map.buffer(1.5), QStringLiteral("hidpi-%1-ratio1.5").arg(viewName(view)));
        // Vertical lines at ratio 1: a pixel unlike its left and right neighbours, which
        // are alike, over five rows of the same.
        int lines = 0, sharp = 0;
        for (int y = 2; y + 2 < one.height(); y += 5) {
            for (int x = 3; x + 3 < one.width(); ++x) {
                const QRgb line = one.pixel(x, y), side = one.pixel(x - 1, y);
                bool isLine = line != side && one.pixel(x + 1, y) == side;
                for (int dy = -2; dy <= 2 && isLine; ++dy)
                    isLine = one.pixel(x, y + dy) == line && one.pixel(x - 1, y + dy) == side &&
                             one.pixel(x + 1, y + dy) == side && one.pixel(x - 2, y + dy) == side &&
                             one.pixel(x + 2, y + dy) == side;
                if (!isLine)
                    continue;
                ++lines;
                // At ratio 2: exactly two device pixels of the line's colour side by side
                // (where the painter puts a scaled line or a scaled fill) and nothing else
                // but the sides' colour around them.
                int ofLine = 0, first = -1;
                bool clean = true;
                for (int dx = 2 * x - 2; dx <= 2 * x + 2; ++dx) {
                    const QRgb c = two.pixel(dx, 2 * y);
                    if (c == line) {
                        ofLine += 1;
                        first = first < 0 ? dx : first;
                    } else if (c != side) {
                        clean = false;
                    }
                }
                if (clean && ofLine == 2 && two.pixel(first + 1, 2 * y) == line &&
                    two.pixel(first, 2 * y + 1) == line)
                    ++sharp;
            }
        }
        EXPECT_GT(lines, 10);
        EXPECT_EQ(sharp, lines);

        const QImage scaled = one.scaled(two.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        int differing = 0;
        for (int y = 0; y < two.height(); ++y)
            for (int x = 0; x < two.width(); ++x)
                differing += two.pixel(x, y) != scaled.pixel(x, y) ? 1 : 0;
        EXPECT_GT(differing, 2000);
    }
}

// Text at ratio 2 is not the ratio-1 text scaled up: inside a cell's box the two pictures
// differ, and the ratio-2 text has shades a doubled picture cannot have (pixels unlike
// their partner in the same 2 x 2 block).
TEST(TTabHighDensity, CellTextHasTheDevicesDetail) {
    Map map(kViewTable);
    const QImage one = map.buffer(1.0);
    const QImage two = map.buffer(0);
    const QRect cell = map.tab->elementRect(3, 2).adjusted(2, 2, -2, -2);
    ASSERT_FALSE(cell.isEmpty());
    int split = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const std::set<QRgb> block = {two.pixel(2 * x, 2 * y), two.pixel(2 * x + 1, 2 * y),
                                          two.pixel(2 * x, 2 * y + 1),
                                          two.pixel(2 * x + 1, 2 * y + 1)};
            split += block.size() > 1 ? 1 : 0;
        }
    }
    EXPECT_GT(split, 10);
    EXPECT_NE(one.copy(cell).scaled(cell.size() * 2),
              two.copy(QRect(cell.topLeft() * 2, cell.size() * 2)));
}

// The mouse stays in logical pixels: a click at a point selects the same cell whatever
// the ratio the control paints at.
TEST(TTabHighDensity, AClickHitsTheSameCellAtEveryRatio) {
    Map map(kViewTable);
    map.buffer(1.0);
    const QRect cell = map.tab->elementRect(4, 3);
    // Off the cell's centre, a pixel inside its bottom right corner.
    const QPoint at = cell.bottomRight() - QPoint(1, 1);
    for (qreal ratio : {1.0, 1.25, 1.5, 2.0, 0.0}) {
        SCOPED_TRACE(ratio);
        map.buffer(ratio);
        map.model.doc().sheets[0].sel.selectSingle(0, 0);
        gui::click(map.tab.get(), QPoint(1, 1) + map.tab->elementRect(0, 0).center());
        gui::click(map.tab.get(), at);
        EXPECT_EQ(map.tab->elementRect(4, 3), cell);
        const TSel &sel = map.model.doc().sheets[0].sel;
        EXPECT_EQ(sel.col1, 4);
        EXPECT_EQ(sel.row1, 3);
    }
}

// "Copy graph" gives the graph at its logical size as before, with the ratio it was drawn
// at: twice the pixels on this screen.
TEST(TTabHighDensity, GraphPictureKeepsItsLogicalSize) {
    for (int view : {kView2D, kView3D}) {
        SCOPED_TRACE(viewName(view));
        Map map(view);
        map.tab->setDeviceRatio(1.0);
        const QImage one = map.tab->graphPicture();
        map.tab->setDeviceRatio(0);
        const QImage two = map.tab->graphPicture();
        shot(two, QStringLiteral("hidpi-%1-picture").arg(viewName(view)));
        ASSERT_FALSE(one.isNull());
        EXPECT_EQ(one.devicePixelRatio(), 1.0);
        EXPECT_EQ(two.devicePixelRatio(), 2.0);
        EXPECT_EQ(two.deviceIndependentSize(), QSizeF(one.size()));
        EXPECT_EQ(two.size(), one.size() * 2);
        // On white, as at ratio 1: the corner is the background.
        EXPECT_EQ(two.pixel(1, 1), QColor(Qt::white).rgb());
    }
}
