// Programming several units from one process: N simulated units on pseudo-terminals, one
// job thread per unit as korvalent-cli runs them. The time for N units should stay close
// to the time for one, since each unit's link, not the process, sets the pace; and one
// unit should take little more than its frames take on the wire.
#include "cli/unit_job.h"
#include "params/image_rules.h"
#include "sim_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// A 102-byte frame at 57600 baud, 10 bits a byte.
constexpr double kFrameOnWireMs = 102 * 10 * 1000.0 / 57600;
// What a request and its reply take on the wire, rounded up.
constexpr int kExchangeMs = 36;
// Program and Verify: one monitor exchange to connect, then the status block, two blocks
// written and two read back.
constexpr double kWireFloorMs = 6 * 2 * kFrameOnWireMs;

QCoreApplication &application() {
    static int argc = 1;
    static char name[] = "bench_cli";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // A runtime folder of its own: a Korvalent window open on this machine would otherwise
    // be asked about every port.
    static QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    return app;
}

// range(0): units at once; range(1): 1 when each reply comes as late as the wire would
// make it, 0 when it comes at once (the process's own cost alone).
void BM_ProgramUnitsAtOnce(benchmark::State &state) {
    application();
    const int units = static_cast<int>(state.range(0));
    const bool wirePaced = state.range(1) != 0;
    QTemporaryDir dir;
    std::vector<std::unique_ptr<SimServer>> sims;
    UnitSettings fast;
    fast.saveMs = 0;
    for (int i = 0; i < units; ++i) {
        sims.push_back(std::make_unique<SimServer>(fast, quint32(i + 1)));
        if (wirePaced) {
            sims.back()->faults().delayPercent = 100;
            sims.back()->faults().delayMs = kExchangeMs;
        }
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

    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::atomic<int> ok{0};
        std::atomic<int> running{units};
        QEventLoop loop;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < units; ++i) {
            UnitJob job;
            job.port.path = sims[size_t(i)]->portPath();
            job.task = UnitTask::Program;
            job.image = image;
            threads.emplace_back(QThread::create([job, &ok, &running, &loop] {
                if (runUnitJob(job).exit == ExitOk)
                    ++ok;
                if (--running == 0)
                    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
            }));
            threads.back()->start();
        }
        // The simulated units answer on this thread.
        loop.exec();
        for (auto &t : threads)
            t->wait();
        totalMs += double(clock.nsecsElapsed()) / 1e6;
        if (ok != units)
            state.SkipWithError("a unit was not programmed");
    }
    state.counters["units"] = units;
    if (wirePaced && state.iterations() > 0)
        state.counters["x_wire"] = totalMs / double(state.iterations()) / kWireFloorMs;
}

} // namespace

BENCHMARK(BM_ProgramUnitsAtOnce)
    ->ArgNames({"units", "wire"})
    ->ArgsProduct({{1, 4, 16, 64}, {1, 0}})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
