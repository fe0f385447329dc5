// Painting the map editor into an image, as its paint cycle does on every change: the
// table, the 2D graph and the 3D surface, and a rotate-and-paint loop as a 3D drag runs
// it. The 3D surface is measured three ways in the same run, so that the figure reads as a
// ratio on any machine: fill 0 near to far into the pixels, each pixel once (the
// program's way); fill 1 far to near into the pixels, each triangle over what lies behind
// it (the painter's algorithm); fill 2 the naive way, one antialiased QPainter polygon per
// triangle. The control's paints run at device pixel ratio 1 and 2 (`ratio` in percent):
// at 2 the back buffer has four times the pixels, as on a high density screen.
#include "mapmodel/tab_model.h"
#include "mapview/map_painters.h"
#include "session/page_sheets.h"

#include "../tests/support/sample_maps.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

const QSize kControl(1100, 520); // the Advance page's map editor on a 1280 x 800 window

using sample_maps::advanceMap;
using sample_maps::largestMap;

QImage backBuffer(qreal ratio) {
    QImage image(kControl * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

struct Frame {
    std::unique_ptr<TabModel> model;
    QImage image;
    GraphGeometry graphs;
    PaintStyle style;
    Frame(std::unique_ptr<TabModel> m, int view, qreal ratio = 1.0)
        : model(std::move(m)), image(backBuffer(ratio)) {
        model->view().SetView(view);
        model->view().Layout(kControl.width(), kControl.height());
        recompute();
    }
    void recompute() {
        if (model->view().viewMode & kView2D)
            graphs.g2 = computeGraph2D(model->doc(), model->view());
        if (model->view().viewMode & kView3D)
            graphs.g3 = computeGraph3D(model->doc(), model->view());
    }
    void paint() { paintControl(image, model->doc(), model->view(), graphs, style); }
    void paintSurface(SurfaceFill fill) {
        QPainter p(&image);
        paintGraph3D(p, image, model->doc(), model->view(), graphs.g3, style, fill);
    }
};

qreal ratioOf(const benchmark::State &state, int arg) {
    return state.range(arg) / 100.0;
}

void BM_TableAdvance10x10(benchmark::State &state) {
    Frame f(advanceMap(), kViewTable, ratioOf(state, 0));
    f.model->doc().sheets[0].sel.selectSingle(3, 4);
    for (auto _ : state) {
        f.paint();
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_TableAdvance10x10)
    ->ArgName("ratio")
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

void BM_Graph2D10Curves(benchmark::State &state) {
    Frame f(advanceMap(), kView2D, ratioOf(state, 0));
    for (auto _ : state) {
        f.paint();
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_Graph2D10Curves)->ArgName("ratio")->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The largest sheet as 30 curves of 50 points each.
// At ratio 1.5 the painter draws the grid, the curves and the points itself.
void BM_Graph2D30Curves50Points(benchmark::State &state) {
    Frame f(largestMap(), kView2D, ratioOf(state, 0));
    for (auto _ : state) {
        f.paint();
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_Graph2D30Curves50Points)
    ->ArgName("ratio")
    ->Arg(100)
    ->Arg(200)
    ->Arg(150)
    ->Unit(benchmark::kMillisecond);

// The same with the time per cell on every cell (each stretch shaded, the figures thinned
// to those that fit) and a trail of 100 samples (ten seconds at ten a second) over it.
void BM_Graph2D30Curves50PointsTintTrail(benchmark::State &state) {
    Frame f(largestMap(), kView2D, ratioOf(state, 0));
    CellTint &tint = f.model->view().tint;
    const CSheet &s = *f.model->doc().sheet;
    tint.cols = s.axisX.count;
    tint.rows = s.axisY.count;
    tint.mode = CellTint::Time;
    tint.timeMs.resize(size_t(tint.cols * tint.rows));
    tint.hits.resize(tint.timeMs.size());
    for (size_t i = 0; i < tint.timeMs.size(); ++i) {
        tint.timeMs[i] = qint64(1 + (i * 37) % 5000);
        tint.hits[i] = qint64(1 + i % 15);
        tint.maxTimeMs = std::max(tint.maxTimeMs, tint.timeMs[i]);
        tint.maxHits = std::max(tint.maxHits, tint.hits[i]);
    }
    TrailView &trail = f.model->view().trail;
    trail.attached = trail.shown = true;
    for (int i = 0; i < 100; ++i) {
        TrailPoint p;
        p.in.rpm = 20 + 4 * i;
        p.in.tps = 150 + int(100 * std::sin(i / 9.0));
        p.age = 1.0 - i / 99.0;
        trail.points.push_back(p);
    }
    for (auto _ : state) {
        f.paint();
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_Graph2D30Curves50PointsTintTrail)
    ->ArgName("ratio")
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

void BM_Surface10x10Quality4(benchmark::State &state) {
    Frame f(advanceMap(), kView3D);
    const auto fill = SurfaceFill(state.range(0));
    for (auto _ : state) {
        f.paintSurface(fill);
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_Surface10x10Quality4)
    ->ArgName("fill")
    ->Arg(int(SurfaceFill::Raster))
    ->Arg(int(SurfaceFill::FarToNearRaster))
    ->Arg(int(SurfaceFill::PainterPolygons))
    ->Unit(benchmark::kMillisecond);

void BM_SurfaceLargestQuality5(benchmark::State &state) {
    Frame f(largestMap(), kView3D);
    const auto fill = SurfaceFill(state.range(0));
    for (auto _ : state) {
        f.paintSurface(fill);
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_SurfaceLargestQuality5)
    ->ArgName("fill")
    ->Arg(int(SurfaceFill::Raster))
    ->Arg(int(SurfaceFill::FarToNearRaster))
    ->Arg(int(SurfaceFill::PainterPolygons))
    ->Unit(benchmark::kMillisecond);

// A 3D drag: every step turns the view, rebuilds the geometry and paints the whole control.
void BM_RotateAndPaint(benchmark::State &state) {
    Frame f(state.range(0) ? largestMap() : advanceMap(), kView3D, ratioOf(state, 1));
    int step = 0;
    for (auto _ : state) {
        f.model->view().g3.angleXY = TabView::wrapAngle(24 + (step++ % 72));
        f.recompute();
        f.paint();
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_RotateAndPaint)
    ->ArgNames({"largest", "ratio"})
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({0, 200})
    ->Args({1, 200})
    ->Args({1, 150})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // Painting text needs the font database of a GUI application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
