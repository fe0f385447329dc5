// The datalog: a 24-hour log (the monitor's three replies a second) read back, its time
// per advance-map cell counted, and the writer's cost per sample. Goals: reading ready in
// 1 s, the statistics in 50 ms.
#include "datalog/cell_stats.h"
#include "datalog/log_reader.h"
#include "datalog/log_writer.h"
#include "mapmodel/tab_model.h"
#include "session/page_sheets.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kSamples24h = 86400 * 1000 / 330; // 261 818

class ZeroClock final : public LogClock {
public:
    // Time stands still unless a benchmark changes now, so the writer's clock does not depend on
    // the machine's speed.
    qint64 nowMs() const override { return now; }
    qint64 now = 0;
};

// A ride: engine speed and throttle sweep, advance follows, the rest moves a little.
LogSample rideSample(int i) {
    // Everything comes from i and fixed constants, wall time included, so each run writes the same
    // log.
    LogSample s;
    s.tMs = qint64(i) * 330;
    s.wallMs = 1830204000000 + s.tMs;
    const double phase = i * 0.01;
    // i = 0 gives 1200 + 5000 = 6200; the result stays within 1200 to 11599. The product i * 7919
    // must fit in an int: the day's last, 261 817 * 7919 = 2 073 328 823, does, but from i = 271
    // 182 on it would overflow.
    const int rpm = 1200 + int(5000 * (1 + std::sin(phase)) + (i * 7919) % 400);
    s.raw[LogChannel::Rpm] = rpm;
    s.raw[LogChannel::ThrottlePct] = int(50 * (1 + std::sin(phase * 1.3))) % 101;
    // Reads the throttle set just above, so the order matters: 0 to 100 gives 500 to 4500.
    s.raw[LogChannel::SensorV] = 500 + s.raw[LogChannel::ThrottlePct] * 40;
    s.raw[LogChannel::SupplyV] = 13800 + (i * 31) % 900;
    for (int c = 0; c < 4; ++c) {
        // Relies on the four channels following one another from Adv1Deg: at 6200 rpm they get 25,
        // 24, 23 and 22.
        s.raw[LogChannel::Adv1Deg + c] = 10 + rpm / 400 - c;
        s.raw[LogChannel::MaxAdv1Deg + c] = 40;
    }
    s.raw[LogChannel::DwellMs] = 25 + (i % 5);
    s.raw[LogChannel::DwellOptMs] = 28;
    s.raw[LogChannel::ServoSetPct] = 5000 + (i * 13) % 2000;
    s.raw[LogChannel::ServoMeasPct] = 4980 + (i * 17) % 2000;
    s.raw[LogChannel::Pickup1] = 1;
    s.raw[LogChannel::Pickup2] = 1;
    s.raw[LogChannel::Input1Grounded] = 0;
    s.raw[LogChannel::Input2Grounded] = (i / 1000) % 2;
    s.raw[LogChannel::KillSwitch] = 0;
    s.raw[LogChannel::Blocking] = 0;
    s.raw[LogChannel::ClutchMaster] = 0;
    s.raw[LogChannel::Faults] = 0;
    s.raw[LogChannel::SavingCountdown] = 0;
    s.raw[LogChannel::CellRpmIdx] = rpm / 1000;
    s.raw[LogChannel::CellLoadIdx] = 5;
    return s;
}

struct Fixture {
    Fixture() {
        path = dir.filePath(QStringLiteral("day.csv"));
        ZeroClock clock;
        LogWriter w(clock);
        LogInfo info;
        info.program = QStringLiteral("Korvalent bench");
        info.setCrc = 0x12345678;
        w.open(path, info);
        for (int i = 0; i < kSamples24h; ++i)
            w.append(rideSample(i));
        // Closed before the file is read back, so that no row is still waiting in the writer.
        w.close();
        LogReader::readFile(path, table);
        tab = std::make_unique<TabModel>(kAdvanceEditorOptions);
        sheet = addAdvanceSheet(*tab, 1, 1);
        for (int c = 0; c < 10; ++c)
            sheet->axisX.values[std::size_t(c)] = (c + 1) * 12;
    }
    // Declared first, so it exists before the log is written into it and is destroyed last,
    // removing the files with it.
    QTemporaryDir dir;
    QString path;
    LogTable table;
    std::unique_ptr<TabModel> tab;
    CSheet *sheet = nullptr;
};

// Built once, by whichever benchmark asks first, before its timed loop. Even BM_AppendSample alone
// waits for the whole day's log, since it needs the folder.
Fixture &fixture() {
    static Fixture f;
    return f;
}

void BM_ReadLog24h(benchmark::State &state) {
    Fixture &f = fixture();
    for (auto _ : state) {
        LogTable table;
        benchmark::DoNotOptimize(LogReader::readFile(f.path, table));
        if (table.size() != kSamples24h)
            state.SkipWithError("samples lost");
    }
    state.counters["samples"] = kSamples24h;
    state.counters["MB"] = double(QFileInfo(f.path).size()) / 1e6;
}
BENCHMARK(BM_ReadLog24h)->Unit(benchmark::kMillisecond);

void BM_CellStats24h(benchmark::State &state) {
    Fixture &f = fixture();
    CellStatsOptions options;
    options.filters = {{LogChannel::ThrottlePct, LogFilter::Greater, 5.0},
                       {LogChannel::Rpm, LogFilter::Greater, 2000.0}};
    for (auto _ : state)
        benchmark::DoNotOptimize(cellStatistics(f.table, *f.sheet, options));
}
BENCHMARK(BM_CellStats24h)->Unit(benchmark::kMillisecond);

void BM_AppendSample(benchmark::State &state) {
    Fixture &f = fixture();
    ZeroClock clock;
    LogWriter w(clock);
    w.open(f.dir.filePath(QStringLiteral("append.csv")), LogInfo());
    int i = 0;
    for (auto _ : state) {
        // Cycles through the first 1000 samples, so i * 7919 stays small however many iterations
        // run. tMs falls back to 0 after 329 670 while the clock keeps advancing. Building the
        // sample is part of the measured time.
        w.append(rideSample(i++ % 1000));
        clock.now += 330;
    }
    w.close();
}
BENCHMARK(BM_AppendSample);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
