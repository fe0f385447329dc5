// The chart's painter over a 24-hour log (about 260 000 samples of every channel): the
// whole day at 1600 px must repaint within 8 ms, two minutes of it within 2 ms.
//
// Why a painter of our own: on the same data (four channels, 1600 x 400 px) Qt Charts
// took 192 ms for the day and 100 ms for two minutes, QCustomPlot 26 ms and 0.5 ms; the
// reduction to one low/high pair per pixel column takes about 3 ms and 0.4 ms.

#include "chart/chart_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const ChartData &dayLog() {
    static const ChartData data = [] {
        ChartData d;
        LogSample s;
        for (int i = 0; i < 260'000; ++i) {
            s.tMs = qint64(i) * 332;
            const double phase = i * 0.01;
            for (int c = 0; c < kLogChannelCount; ++c)
                s.raw[c] = qint32(1000 + 900 * std::sin(phase + c) + (i * 7919 + c) % 97);
            s.set(LogChannel::Rpm, 3000 + 2500 * std::sin(phase));
            d.append(s);
        }
        return d;
    }();
    return data;
}

void paintSpan(benchmark::State &state, qint64 spanMs, std::vector<int> channels) {
    const ChartData &data = dayLog();
    QImage image(1600, 400, QImage::Format_RGB32);
    ChartPainter painter;
    ChartView view;
    view.channels = std::move(channels);
    view.endMs = data.lastMs() / 2 + spanMs / 2;
    view.startMs = view.endMs - spanMs;
    if (spanMs <= 0) {
        view.startMs = data.firstMs();
        view.endMs = data.lastMs();
    }
    view.cursor = true;
    view.cursorMs = (view.startMs + view.endMs) / 2;
    for (auto _ : state) {
        QPainter p(&image);
        painter.paint(&p, image.rect(), data, view);
    }
}

const std::vector<int> kDefaultChannels = {LogChannel::Rpm, LogChannel::ThrottlePct,
                                           LogChannel::Adv1Deg, LogChannel::DwellMs};
std::vector<int> allChannels() {
    std::vector<int> all;
    for (int c = 0; c < kLogChannelCount; ++c)
        all.push_back(c);
    return all;
}

void BM_ChartWholeDay(benchmark::State &state) {
    paintSpan(state, 0, kDefaultChannels);
}
void BM_ChartWholeDayAllChannels(benchmark::State &state) {
    paintSpan(state, 0, allChannels());
}
void BM_ChartTwoMinutes(benchmark::State &state) {
    paintSpan(state, 120'000, kDefaultChannels);
}
void BM_ChartTwoMinutesAllChannels(benchmark::State &state) {
    paintSpan(state, 120'000, allChannels());
}

} // namespace

BENCHMARK(BM_ChartWholeDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartWholeDayAllChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartTwoMinutes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartTwoMinutesAllChannels)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    // Fonts need a gui application; the offscreen platform needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
