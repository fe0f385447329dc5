// Programming several units from one process: N simulated units on pseudo-terminals, one
// job thread per unit as korvalent-cli runs them. The time for N units should stay close
// to the time for one, since each unit's link, not the process, sets the pace.
#include "cli/unit_job.h"
#include "params/image_rules.h"
#include "sim_server.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

QCoreApplication &application() {
    static int argc = 1;
    static char name[] = "bench_cli";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void BM_ProgramUnitsAtOnce(benchmark::State &state) {
    application();
    const int units = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    std::vector<std::unique_ptr<SimServer>> sims;
    UnitSettings fast;
    fast.saveMs = 0;
    for (int i = 0; i < units; ++i) {
        sims.push_back(std::make_unique<SimServer>(fast, quint32(i + 1)));
        QString error;
        if (!sims.back()->start(dir.filePath(QStringLiteral("tty%1").arg(i)), &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    ParamImage image{};
    for (int i = 0; i < kImageSize; ++i)
        image[i] = static_cast<quint8>(i * 3 + 1);
    validateImage(image);

    for (auto _ : state) {
        std::atomic<int> ok{0};
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < units; ++i) {
            UnitJob job;
            job.port.path = sims[size_t(i)]->portPath();
            job.task = UnitTask::Program;
            job.image = image;
            threads.emplace_back(QThread::create([job, &ok] {
                if (runUnitJob(job).exit == ExitOk)
                    ++ok;
            }));
            threads.back()->start();
        }
        // The simulated units answer on this thread.
        for (auto &t : threads)
            while (!t->wait(1))
                QCoreApplication::processEvents();
        if (ok != units)
            state.SkipWithError("a unit was not programmed");
    }
    state.counters["units"] = units;
}

} // namespace

BENCHMARK(BM_ProgramUnitsAtOnce)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
