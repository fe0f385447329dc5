// The painters that draw straight into the pixels, against what they replace: the 3D
// surface near to far with each pixel set once, against the same surface far to near with
// every triangle painted over what lies behind it (the painter's algorithm), the same
// picture at every angle and without cracks; the bands of its shading against the split
// they stand for; the 2D graph's grid, curves and points
// against the painter's own drawing; the near-first raster on its own.
#include "mapmodel/tab_model.h"
#include "mapview/map_painters.h"
#include "mapview/paint_primitives.h"
#include "mapview/raster.h"
#include "mapview/ttab.h"
#include "session/page_sheets.h"

#include "../support/sample_maps.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const QSize kControl(1100, 520);

using sample_maps::advanceMap;

// The largest sheet (50 x 30) as a rolling surface, with a selected block.
std::unique_ptr<TabModel> largestMap() {
    auto model = sample_maps::largestMap();
    model->doc().sheets[size_t(model->doc().currentIndex)].sel.selectSingle(12, 7);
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
    // At `ratio` device pixels per logical pixel, as on a high density screen.
    QImage paint(SurfaceFill fill, qreal ratio = 1.0) const {
        QImage image(kControl * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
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

void expectSamePicture(const Surface &s, const QString &what, qreal ratio = 1.0) {
    const QImage drawn = s.paint(SurfaceFill::Raster, ratio);
    const QImage reference = s.paint(SurfaceFill::FarToNearRaster, ratio);
    const QRect area(QPoint(int(s.g.area.left() * ratio), int(s.g.area.top() * ratio)),
                     QPoint(int(s.g.area.right() * ratio), int(s.g.area.bottom() * ratio)));
    const Difference d = compare(drawn, reference, area, QColor(0xF0, 0xF0, 0xF0).rgb());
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

// On a high density screen, whole and fractional: no cracks, and the same picture as the
// reference drawn at that ratio, at the page's angles, a steep one and the top view.
TEST(SurfaceRaster, NoCracksAtHighDensityRatios) {
    const struct {
        int x, xy, xyz;
    } angles[] = {{-5, 24, 0}, {-18, 0, 0}, {-30, 47, 1}, {12, -20, -1}};
    for (bool largest : {false, true}) {
        Surface s(largest ? largestMap() : advanceMap());
        for (qreal ratio : {2.0, 1.5, 1.25}) {
            for (const auto &a : angles) {
                s.turn(a.x, a.xy, a.xyz);
                expectSamePicture(s,
                                  QStringLiteral("%1-ratio%2-%3_%4_%5")
                                      .arg(largest ? "largest" : "advance")
                                      .arg(ratio)
                                      .arg(a.x)
                                      .arg(a.xy)
                                      .arg(a.xyz),
                                  ratio);
            }
        }
    }
}

// The surface at ratio 2 is drawn at the device's resolution: its outline and its edges
// run through pixels a doubled ratio-1 picture would set in pairs, and every pixel of
// the doubled picture's surface is still the surface (nothing moved or shrank).
TEST(SurfaceRaster, RatioTwoDrawsAtTheDevicesResolution) {
    Surface s(largestMap());
    s.turn(-5, 24, 0);
    const QImage one = s.paint(SurfaceFill::Raster);
    const QImage two = s.paint(SurfaceFill::Raster, 2.0);
    const QImage doubled = one.scaled(two.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QRgb background = QColor(0xF0, 0xF0, 0xF0).rgb();
    const QRect area = s.g.area.adjusted(kLegendPanel - s.g.area.left() + 2, 2, -2, -2);
    int split = 0, lost = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb a = two.pixel(2 * x, 2 * y), b = two.pixel(2 * x + 1, 2 * y + 1);
            split += a != b ? 1 : 0;
            // Well inside the ratio-1 surface (its 5 x 5 all surface: the outline's corners
            // lie within half a logical pixel of the ratio-1 ones), ratio 2 has surface.
            bool inside = true;
            for (int dy = -2; dy <= 2 && inside; ++dy)
                for (int dx = -2; dx <= 2 && inside; ++dx)
                    inside = one.pixel(x + dx, y + dy) != background;
            if (inside && doubled.pixel(2 * x, 2 * y) != background &&
                two.pixel(2 * x, 2 * y) == background)
                ++lost;
        }
    }
    EXPECT_GT(split, 2000);
    EXPECT_EQ(lost, 0);
}

namespace {

QImage paint2D(TabModel &model, bool throughThePainter, qreal ratio = 1.0) {
    model.view().SetView(kView2D);
    model.view().Layout(kControl.width(), kControl.height());
    const Graph2DGeometry g = computeGraph2D(model.doc(), model.view());
    QImage image(kControl * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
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

// At a high density ratio the grid, curves and points go into the pixels scaled, as the
// painter draws them scaled: at ratio 2 on its very pixels; at 1.5 on the nearest whole
// pixels, within a device pixel of where the painter puts them.
TEST(GraphRaster, TwoDGraphLooksAsThePainterDrawsItAtHighDensity) {
    for (qreal ratio : {2.0, 1.5}) {
        for (bool largest : {false, true}) {
            SCOPED_TRACE(std::to_string(ratio) + (largest ? " largest" : " advance"));
            auto model = largest ? largestMap() : advanceMap();
            if (!largest) {
                model->doc().sheets[0].sel.selectSingle(3, 4);
            }
            const QImage drawn = paint2D(*model, false, ratio);
            const QImage reference = paint2D(*model, true, ratio);
            const int pixels = drawn.width() * drawn.height();
            if (ratio == 2.0) {
                int differing = 0, strong = 0;
                for (int y = 0; y < drawn.height(); ++y) {
                    for (int x = 0; x < drawn.width(); ++x) {
                        const int d = channelDifference(drawn.pixel(x, y), reference.pixel(x, y));
                        differing += d > 0 ? 1 : 0;
                        strong += d > 64 ? 1 : 0;
                    }
                }
                EXPECT_LE(differing, pixels / 30);
                EXPECT_LE(strong, pixels / 10000);
            } else {
                // Each pixel's colour, within a quarter of the scale, next to it in the
                // reference.
                int unmatched = 0;
                for (int y = 1; y + 1 < drawn.height(); ++y) {
                    for (int x = 1; x + 1 < drawn.width(); ++x) {
                        bool found = false;
                        for (int dy = -1; dy <= 1 && !found; ++dy)
                            for (int dx = -1; dx <= 1 && !found; ++dx)
                                found = channelDifference(drawn.pixel(x, y),
                                                          reference.pixel(x + dx, y + dy)) <= 64;
                        unmatched += found ? 0 : 1;
                    }
                }
                EXPECT_LE(unmatched, pixels / 1000);
            }
            // Not a ratio-1 picture in a corner: the plot fills the scaled image.
            const QRect plot =
                deviceRect(computeGraph2D(model->doc(), model->view()).plotRect(), ratio);
            EXPECT_NE(drawn.pixel(plot.right() - 2, plot.top() + 2),
                      QColor(0xF0, 0xF0, 0xF0).rgb());
        }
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

namespace {

// The split the banded shading stands for, made part by part: a part (barycentric corners
// scaled to the grid, colours) splits at its edges' middles while depth is left, its box
// is at least the smallest split and its colour changes by a whole step from its first
// corner to its second or from its second to its third.
struct Part {
    double u[3], v[3], colour[3];
};

void splitParts(const Part &t, int depth, int box, int smallest, std::vector<Part> &leaves) {
    const bool split =
        depth > 0 && box >= smallest &&
        (std::abs(t.colour[0] - t.colour[1]) >= 1.0 || std::abs(t.colour[1] - t.colour[2]) >= 1.0);
    if (!split) {
        leaves.push_back(t);
        return;
    }
    auto mid = [&](int x, int y, Part &into, int k) {
        into.u[k] = (t.u[x] + t.u[y]) / 2;
        into.v[k] = (t.v[x] + t.v[y]) / 2;
        into.colour[k] = (t.colour[x] + t.colour[y]) / 2;
    };
    auto corner = [&](int x, Part &into, int k) {
        into.u[k] = t.u[x];
        into.v[k] = t.v[x];
        into.colour[k] = t.colour[x];
    };
    Part a{}, b{}, c{}, m{};
    corner(0, a, 0), mid(0, 1, a, 1), mid(2, 0, a, 2);
    mid(0, 1, b, 0), corner(1, b, 1), mid(1, 2, b, 2);
    mid(2, 0, c, 0), mid(1, 2, c, 1), corner(2, c, 2);
    mid(0, 1, m, 0), mid(1, 2, m, 1), mid(2, 0, m, 2);
    for (const Part &p : {a, b, c, m})
        splitParts(p, depth - 1, box / 2, smallest, leaves);
}

} // namespace

// Every part of the split, found by where it lies, has the colour of its own middle, and
// there are as many parts as the split makes: for steep and gentle gradients, each pair of
// edges the steepest, boxes that stop the split early, and each depth.
TEST(BandedShadingTest, EachPartOfTheSplitFoundWhereItLies) {
    const struct {
        double a, b, c;
        int depth, box;
    } cases[] = {
        {0, 0.4, 0.8, 3, 256},   {0, 1, 2, 3, 256},      {0, 6, 3, 3, 256},   {5, 0, 9, 3, 256},
        {9, 4.5, 0, 3, 256},     {20, 21.5, 23, 3, 256}, {0, 60, 30, 3, 256}, {0, 6, 3, 2, 256},
        {0, 6, 3, 1, 256},       {0, 6, 3, 0, 256},      {0, 60, 30, 3, 64},  {0, 60, 30, 3, 16},
        {40, 2.5, 1.25, 3, 256}, {3.5, 3.5, 0, 3, 256},
    };
    const double g = BandedShading::kGrid;
    for (const auto &k : cases) {
        const std::string what = std::to_string(k.a) + " " + std::to_string(k.b) + " " +
                                 std::to_string(k.c) + " depth " + std::to_string(k.depth) +
                                 " box " + std::to_string(k.box);
        const BandedShading shading(k.a, k.b, k.c, k.depth, k.box, 32);
        std::vector<Part> leaves;
        splitParts(Part{{g, 0, 0}, {0, g, 0}, {k.a, k.b, k.c}}, k.depth, k.box, 32, leaves);
        EXPECT_EQ(shading.parts(), int(leaves.size())) << what;
        EXPECT_EQ(shading.flat(), leaves.size() == 1) << what;
        std::set<int> found;
        for (const Part &p : leaves) {
            const double u = (p.u[0] + p.u[1] + p.u[2]) / 3;
            const double v = (p.v[0] + p.v[1] + p.v[2]) / 3;
            const int part = shading.partAt(u, v, g - u - v);
            found.insert(part);
            EXPECT_NEAR(shading.colourOf(part), (p.colour[0] + p.colour[1] + p.colour[2]) / 3, 1e-9)
                << what;
        }
        EXPECT_EQ(found.size(), leaves.size()) << what;
        // Just outside an edge or a corner is the part on it.
        EXPECT_EQ(shading.partAt(g + 0.01, -0.005, -0.005), shading.partAt(g - 0.02, 0.01, 0.01))
            << what;
    }
}

namespace {

QRgb greyOf(double coordinate) {
    const int level = std::clamp(int(std::floor(coordinate + 0.5)), 0, 200);
    return qRgb(level + 40, level + 40, level + 40);
}

} // namespace

// A shaded triangle covers the pixels the same triangle filled flat does, each once, in the
// colours of its parts: large and small, either way round, a sliver, corners far outside the
// image, and over a part already drawn.
TEST(NearFirstRasterTest, AShadedTriangleCoversWhatTheFlatOneDoes) {
    const int k = NearFirstRaster::kSub;
    const struct {
        QPoint a, b, c;
    } cases[] = {
        {{2 * k, 3 * k}, {60 * k, 10 * k}, {20 * k, 61 * k}},
        {{2 * k, 3 * k}, {20 * k, 61 * k}, {60 * k, 10 * k}},
        {{30 * k, 30 * k}, {36 * k, 31 * k}, {33 * k, 37 * k}},
        {{1 * k, 1 * k}, {63 * k, 40 * k}, {62 * k, 39 * k}},
        {{-4000 * k, 20 * k}, {5000 * k, 30 * k}, {40 * k, 9000 * k}},
        {{-300000 * k, 10 * k}, {300000 * k, 12 * k}, {300000 * k, 11 * k}},
    };
    const BandedShading shading(0, 37, 18, 3, 64 * k, 4 * k);
    std::set<QRgb> colours;
    for (int part = 0; part < shading.parts(); ++part)
        colours.insert(greyOf(shading.colourOf(part)));
    for (const auto &t : cases) {
        for (bool overDrawn : {false, true}) {
            QImage flat(64, 64, QImage::Format_RGB32), shaded(64, 64, QImage::Format_RGB32);
            flat.fill(Qt::black);
            shaded.fill(Qt::black);
            NearFirstRaster flatRaster(flat, flat.rect()), shadedRaster(shaded, shaded.rect());
            const QRgb drawn = qRgb(255, 0, 0);
            if (overDrawn) {
                for (NearFirstRaster *r : {&flatRaster, &shadedRaster})
                    r->fillTriangle({10 * k, 10 * k}, {50 * k, 20 * k}, {25 * k, 50 * k}, drawn);
            }
            flatRaster.fillTriangle(t.a, t.b, t.c, qRgb(255, 255, 255));
            shadedRaster.fillShaded(t.a, t.b, t.c, shading, greyOf);
            EXPECT_EQ(shadedRaster.written(), flatRaster.written());
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const QRgb f = flat.pixel(x, y), s = shaded.pixel(x, y);
                    if (f == QColor(Qt::black).rgb() || f == drawn)
                        ASSERT_EQ(s, f) << x << "," << y;
                    else
                        ASSERT_EQ(colours.count(s), 1u) << x << "," << y;
                }
            }
        }
    }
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
