// The chart's painter over a 24-hour log (about 260 000 samples of every channel): the
// whole day at 1600 px must repaint within 8 ms with every channel shown, two minutes of it
// within 2 ms. Opening the day's log (reading it and building the chart's block pyramid)
// must take under 1 s, and a live sample must cost the same however full the ring is.
//
// Why a painter of our own: on the same data (four channels, 1600 x 400 px) Qt Charts
// took 192 ms for the day and 100 ms for two minutes, QCustomPlot 26 ms and 0.5 ms; the
// reduction to one low/high pair per pixel column takes about 3 ms and 0.4 ms.

#include "chart/chart_painter.h"
#include "chart/chart_panel.h"
#include "datalog/log_writer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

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

// Open log: the file read and taken by the chart, pyramid included.
void BM_ChartOpenDayLog(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("day.csv"));
    {
        SteadyLogClock clock;
        LogWriter writer(clock);
        LogInfo info;
        info.program = QStringLiteral("Korvalent bench");
        writer.open(path, info);
        const ChartData &data = dayLog();
        LogSample s;
        for (int i = 0; i < data.size(); ++i) {
            s.tMs = data.t(i);
            for (int c = 0; c < kLogChannelCount; ++c)
                s.raw[c] = data.raw(c, i);
            writer.append(s);
        }
        writer.close();
    }
    for (auto _ : state) {
        LogTable table;
        LogReader::readFile(path, table);
        ChartData chart;
        chart.assign(std::move(table));
        benchmark::DoNotOptimize(chart.size());
    }
}

// Taking a day's samples alone: the part of opening that the chart adds.
void BM_ChartTakeDayLog(benchmark::State &state) {
    const ChartData &data = dayLog();
    LogTable table;
    for (int i = 0; i < data.size(); ++i)
        table.tMs.push_back(data.t(i));
    for (int c = 0; c < kLogChannelCount; ++c)
        table.raw[c].assign(data.column(c), data.column(c) + data.size());
    for (auto _ : state) {
        state.PauseTiming();
        LogTable copy = table;
        ChartData chart;
        state.ResumeTiming();
        chart.assign(std::move(copy));
        benchmark::DoNotOptimize(chart.size());
    }
}

// One live sample into a full ring.
void BM_ChartLiveSample(benchmark::State &state) {
    ChartData ring(ChartDock::kLiveCapacity);
    LogSample s;
    for (int c = 0; c < kLogChannelCount; ++c)
        s.raw[c] = 1000 + c;
    qint64 t = 0;
    for (int i = 0; i < ChartDock::kLiveCapacity; ++i, t += 330) {
        s.tMs = t;
        ring.append(s);
    }
    for (auto _ : state) {
        s.tMs = t += 330;
        s.raw[0] = int(t % 5000);
        ring.append(s);
    }
}

} // namespace

BENCHMARK(BM_ChartOpenDayLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartTakeDayLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartLiveSample);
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
