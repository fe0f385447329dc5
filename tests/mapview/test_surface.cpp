// The painters that draw straight into the pixels, against what they replace: the 3D
// surface near to far with each pixel set once, against the same surface far to near with
// every triangle painted over what lies behind it (the painter's algorithm), the same
// picture at every angle and without cracks; the 2D graph's grid, curves and points
// against the painter's own drawing; the near-first raster on its own.
#include "mapmodel/tab_model.h"
#include "mapview/map_painters.h"
#include "mapview/raster.h"
#include "mapview/ttab.h"
#include "session/page_sheets.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const QSize kControl(1100, 520);

// The advance map of the pages, 10 x 10, with a lively set of values and a live point.
std::unique_ptr<TabModel> advanceMap() {
    auto model = std::make_unique<TabModel>(kAdvanceEditorOptions);
    CSheet *s = addAdvanceSheet(*model, 1, 1);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            s->cell(c, r) = 8 + 3 * c + r - (c * r) / 4;
    for (int c = 0; c < 10; ++c)
        s->axisX.values[size_t(c)] = 10 + 12 * c;
    model->doc().baseValue = 10;
    model->doc().markerB = 110;
    model->doc().Normalize(0, kNormFull);
    model->doc().liveRpm = 4300;
    model->doc().liveTps = 35;
    model->doc().UpdateLivePoint();
    model->view().g3.quality = 4;
    return model;
}

// The largest sheet (50 x 30) as a rolling surface, with a selected block.
std::unique_ptr<TabModel> largestMap() {
    auto model = std::make_unique<TabModel>(kAdvanceEditorOptions);
    const int i = model->doc().AddSheet("Advance", "RPM", "TPS", "Advance", kMaxColumns, kMaxRows,
                                        kAdvanceSheetOptions);
    const GridEntry grid[] = {
        {10, 5, 1, 1, 2}, {30, 5, 5, 5, 5}, {100, 20, 10, 10, 20}, {0, 0, 0, 0, 0}};
    model->doc().SetAxis(i, kAxisX, "RPM", "", 0, 1000, 1.0, 1, nullptr, 1, kAxisProportional, 1,
                         kMaxColumns, 0, 0, 1, kFixedFirst, 0);
    model->doc().SetAxis(i, kAxisY, "TPS", "%", 0, 1000, 1.0, 1, nullptr, 1, kAxisProportional, 1,
                         kMaxRows, 1, 0, 1, kFixedLast, 0);
    model->doc().SetAxis(i, kAxisData, "ADV", "", -20, 60, 1.0, 1, grid, 1, 0, 1, 1, 0, 0, 0,
                         kFixedFirst, 0);
    CSheet &s = model->doc().sheets[size_t(i)];
    for (int c = 0; c < kMaxColumns; ++c)
        s.axisX.values[size_t(c)] = 10 * c;
    for (int r = 0; r < kMaxRows; ++r)
        s.axisY.values[size_t(r)] = 10 * r;
    for (int r = 0; r < kMaxRows; ++r)
        for (int c = 0; c < kMaxColumns; ++c)
            s.cell(c, r) = int(20 + 25 * std::sin(c / 7.0) * std::cos(r / 5.0) + c / 3);
    model->doc().Normalize(i, kNormFull);
    model->SelectSheet(i);
    model->doc().sheets[size_t(i)].sel.selectSingle(12, 7);
    model->view().g3.quality = 5;
    return model;
}

struct Surface {
    std::unique_ptr<TabModel> model;
    Graph3DGeometry g;
    PaintStyle style;
    explicit Surface(std::unique_ptr<TabModel> m) : model(std::move(m)) {
        model->view().SetView(kView3D);
        model->view().Layout(kControl.width(), kControl.height());
    }
    void turn(int x, int xy, int xyz) {
        model->view().g3.angleX = x;
        model->view().g3.angleXY = xy;
        model->view().g3.angleXYZ = xyz;
        g = computeGraph3D(model->doc(), model->view());
    }
    QImage paint(SurfaceFill fill) const {
        QImage image(kControl, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        paintGraph3D(p, image, model->doc(), model->view(), g, style, fill);
        return image;
    }
};

struct Difference {
    int unmatched = 0; // pixels of the surface found nowhere in the other's 3 x 3 around them
    int holes = 0;     // background pixels enclosed by the surface where the other has none
    int pixels = 0;
};

// A pixel matches when the reference has its colour at the same place or next to it: where
// two triangles meet, the two ways may give a border pixel to either side.
Difference compare(const QImage &drawn, const QImage &reference, const QRect &area,
                   QRgb background) {
    Difference d;
    const QRgb black = QColor(Qt::black).rgb();
    for (int y = area.top() + 1; y < area.bottom(); ++y) {
        for (int x = area.left() + 1; x < area.right(); ++x) {
            ++d.pixels;
            const QRgb c = drawn.pixel(x, y);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = reference.pixel(x + dx, y + dy) == c;
            d.unmatched += found ? 0 : 1;
            // A crack: the background showing through the surface. The edge of the
            // surface does not count (the reference can leak a pixel beyond a sliver's
            // edge there), nor the axes' black lines that border it.
            bool enclosed = c == background && reference.pixel(x, y) != background;
            for (int dy = -1; dy <= 1 && enclosed; ++dy)
                for (int dx = -1; dx <= 1 && enclosed; ++dx) {
                    const QRgb n = drawn.pixel(x + dx, y + dy);
                    enclosed = (dx == 0 && dy == 0) || (n != background && n != black);
                }
            if (enclosed)
                ++d.holes;
        }
    }
    return d;
}

void expectSamePicture(const Surface &s, const QString &what) {
    const QImage drawn = s.paint(SurfaceFill::Raster);
    const QImage reference = s.paint(SurfaceFill::FarToNearRaster);
    const Difference d = compare(drawn, reference, s.g.area, QColor(0xF0, 0xF0, 0xF0).rgb());
    EXPECT_EQ(d.holes, 0) << what.toStdString();
    EXPECT_LE(d.unmatched, d.pixels / 200) << what.toStdString();
    if (const QByteArray dir = qgetenv("KV_SHOTS_DIR"); !dir.isEmpty()) {
        drawn.save(QDir(QString::fromLocal8Bit(dir)).filePath(what + QStringLiteral(".png")));
        reference.save(
            QDir(QString::fromLocal8Bit(dir)).filePath(what + QStringLiteral("-reference.png")));
    }
}

} // namespace

// A whole turn in 72 steps, tilted and rolled a different way at each step, at the
// quality of each map's page.
TEST(SurfaceRaster, SamePictureAsThePaintersAlgorithmAtEveryAngle) {
    const int tilts[] = {-5, -18, 5, 12, -30, 0};
    for (bool largest : {false, true}) {
        Surface s(largest ? largestMap() : advanceMap());
        for (int step = 0; step < 72; ++step) {
            const int x = tilts[step % 6];
            const int xy = TabView::wrapAngle(step - 35);
            const int xyz = step % 3 - 1;
            s.turn(x, xy, xyz);
            expectSamePicture(s, QStringLiteral("%1-%2_%3_%4")
                                     .arg(largest ? "largest" : "advance")
                                     .arg(x)
                                     .arg(xy)
                                     .arg(xyz));
        }
    }
}

// Wire frame, flat, and each depth of the gradient, at the page's angles and the top view.
TEST(SurfaceRaster, SamePictureAtEveryQuality) {
    Surface s(largestMap());
    for (int quality = 0; quality <= 5; ++quality) {
        s.model->view().g3.quality = quality;
        s.turn(-5, 24, 0);
        expectSamePicture(s, QStringLiteral("iso2-q%1").arg(quality));
        s.turn(-18, 0, 0);
        expectSamePicture(s, QStringLiteral("top-q%1").arg(quality));
    }
}

namespace {

QImage paint2D(TabModel &model, bool throughThePainter) {
    model.view().SetView(kView2D);
    model.view().Layout(kControl.width(), kControl.height());
    const Graph2DGeometry g = computeGraph2D(model.doc(), model.view());
    QImage image(kControl, QImage::Format_RGB32);
    image.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&image);
    if (throughThePainter) {
        p.setClipRect(image.rect()); // a clipped painter draws everything itself
    }
    paintGraph2D(p, model.doc(), model.view(), g, PaintStyle{});
    return image;
}

int channelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

// The 2D graph's grid, curves and points drawn straight into the image look as the
// painter draws them: the antialiased curves' edges within a shade, hardly a pixel more.
TEST(GraphRaster, TwoDGraphLooksAsThePainterDrawsIt) {
    for (bool largest : {false, true}) {
        auto model = largest ? largestMap() : advanceMap();
        if (!largest) {
            model->doc().sheets[0].sel.selectSingle(3, 4); // a blue point and its frame
        }
        const QImage drawn = paint2D(*model, false);
        const QImage reference = paint2D(*model, true);
        // Pixels that differ at all, and by more than a quarter of the scale.
        int differing = 0, strong = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const int d = channelDifference(drawn.pixel(x, y), reference.pixel(x, y));
                differing += d > 0 ? 1 : 0;
                strong += d > 64 ? 1 : 0;
            }
        }
        const int pixels = drawn.width() * drawn.height();
        EXPECT_LE(differing, pixels / 30) << largest;
        EXPECT_LE(strong, pixels / 10000) << largest;
    }
}

// A fan of triangles with corners between pixels (as the parts of a split triangle have)
// covers its polygon without a gap, and no pixel is written twice however often the fan's
// triangles are drawn again.
TEST(NearFirstRasterTest, AFanCoversItsPolygonOncePerPixel) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::black);
    NearFirstRaster raster(image, image.rect());
    const int k = NearFirstRaster::kSub;
    const QPoint centre(32 * k + 3, 31 * k + 5);
    std::vector<QPoint> rim;
    for (int n = 0; n < 16; ++n) {
        const double angle = n * 2.0 * M_PI / 16;
        rim.emplace_back(int(centre.x() + 25 * k * std::cos(angle)),
                         int(centre.y() + 25 * k * std::sin(angle)));
    }
    const QRgb first = qRgb(255, 0, 0);
    for (int pass = 0; pass < 2; ++pass) // the second pass finds everything drawn
        for (size_t n = 0; n < rim.size(); ++n)
            raster.fillTriangle(centre, rim[n], rim[(n + 1) % rim.size()],
                                n == 0 && pass == 0 ? first : qRgb(0, 0, 255 - int(n)));
    int set = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            set += image.pixel(x, y) != QColor(Qt::black).rgb() ? 1 : 0;
    EXPECT_EQ(raster.written(), set);
    // Every pixel well inside the rim (radius 25 pixels) is covered.
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (std::hypot(x - centre.x() / double(k), y - centre.y() / double(k)) < 23.0) {
                ASSERT_NE(image.pixel(x, y), QColor(Qt::black).rgb()) << x << "," << y;
            }
        }
    }
    // The first triangle drawn keeps its pixels through the second pass.
    const QPoint inFirst = (centre + rim[0] + rim[1]) / (3 * k);
    EXPECT_EQ(image.pixel(inFirst), first);
}

// The 2D graph's live speed line follows the engine on the screen: whatever the rpm does,
// a step within one pixel or a jump, the control shows the line where the rpm puts it
// (it repaints only when the line moves to another pixel).
TEST(GraphLiveLine, ShowsTheLineWhereTheRpmPutsIt) {
    auto model = advanceMap();
    model->view().SetView(kView2D);
    TTab tab(*model);
    tab.resize(kControl);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    QCoreApplication::processEvents();
    const Graph2DGeometry g = computeGraph2D(model->doc(), model->view());
    ASSERT_TRUE(g.valid);
    auto greenInColumn = [&](const QImage &image, int x) {
        int n = 0;
        for (int y = g.plotTop(); y <= g.plotBottom; ++y) {
            const QColor c = image.pixelColor(x, y);
            n += (c.green() > 200 && c.red() < 60 && c.blue() < 60) ? 1 : 0;
        }
        return n;
    };
    int previous = kNoSpeedLine;
    for (int rpm : {4300, 4301, 4305, 4330, 4400, 4401, 6000, 6002, 2500, 4300}) {
        model->doc().liveRpm = rpm;
        model->doc().UpdateLivePoint();
        QCoreApplication::processEvents();
        const QImage shown = tab.grab().toImage();
        const int x = liveSpeedLineX(model->doc(), g);
        ASSERT_NE(x, kNoSpeedLine) << rpm;
        EXPECT_GT(greenInColumn(shown, x), g.plotHeight / 2) << rpm;
        if (previous != kNoSpeedLine && previous != x) {
            EXPECT_LT(greenInColumn(shown, previous), g.plotHeight / 2) << rpm;
        }
        previous = x;
    }
}
