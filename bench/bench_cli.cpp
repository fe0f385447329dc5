// Programming several units from one process: N simulated units on pseudo-terminals, all
// jobs on one thread as korvalent-cli runs them. The time for N units should stay close
// to the time for one, since each unit's link, not the process, sets the pace; and one
// unit should take little more than its frames take on the wire.
//
// The simulated units answer on a thread of their own. Run pinned (taskset -c N), the
// command line's work gets that core and the units move to every other core, so the
// figure is the command line's own; unpinned, everything shares all cores.
#include "cli/unit_job.h"
#include "params/image_rules.h"
#include "sim_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <future>
#include <memory>
#include <sched.h>
#include <thread>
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

// The calling thread leaves the cores the process was pinned to: every other core of the
// machine, unless the process may use them all already.
void leavePinnedCores() {
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    if (sched_getaffinity(0, sizeof(pinned), &pinned) != 0)
        return;
    const int cores = std::thread::hardware_concurrency() > 0
                          ? static_cast<int>(std::thread::hardware_concurrency())
                          : 1;
    cpu_set_t others;
    CPU_ZERO(&others);
    for (int c = 0; c < cores && c < CPU_SETSIZE; ++c)
        if (!CPU_ISSET(c, &pinned))
            CPU_SET(c, &others);
    if (CPU_COUNT(&others) > 0)
        sched_setaffinity(0, sizeof(others), &others);
}

// N simulated units answering on a thread of their own.
class SimUnits {
public:
    SimUnits(int units, bool wirePaced, const QString &folder) {
        std::promise<QString> started;
        std::future<QString> result = started.get_future();
        m_thread.reset(QThread::create([this, units, wirePaced, folder, &started] {
            leavePinnedCores();
            UnitSettings fast;
            fast.saveMs = 0;
            QString error;
            for (int i = 0; i < units && error.isEmpty(); ++i) {
                m_sims.push_back(std::make_unique<SimServer>(fast, quint32(i + 1)));
                if (wirePaced) {
                    m_sims.back()->faults().delayPercent = 100;
                    m_sims.back()->faults().delayMs = kExchangeMs;
                }
                m_sims.back()->start(QStringLiteral("%1/tty%2").arg(folder).arg(i), &error);
            }
            for (const auto &s : m_sims)
                m_paths.append(s->portPath());
            started.set_value(error);
            QEventLoop loop;
            m_loop = &loop;
            m_ready.release();
            loop.exec();
            m_sims.clear();
        }));
        m_thread->start();
        m_error = result.get();
        m_ready.acquire();
    }
    ~SimUnits() {
        QMetaObject::invokeMethod(m_loop, "quit", Qt::QueuedConnection);
        m_thread->wait();
    }
    const QString &error() const { return m_error; }
    const QStringList &paths() const { return m_paths; }

private:
    std::unique_ptr<QThread> m_thread;
    std::vector<std::unique_ptr<SimServer>> m_sims;
    QStringList m_paths;
    QString m_error;
    QEventLoop *m_loop = nullptr;
    QSemaphore m_ready;
};

// range(0): units at once; range(1): 1 when each reply comes as late as the wire would
// make it, 0 when it comes at once (the process's own cost alone).
void BM_ProgramUnitsAtOnce(benchmark::State &state) {
    application();
    const int units = static_cast<int>(state.range(0));
    const bool wirePaced = state.range(1) != 0;
    QTemporaryDir dir;
    SimUnits sims(units, wirePaced, dir.path());
    if (!sims.error().isEmpty()) {
        state.SkipWithError(sims.error().toUtf8().constData());
        return;
    }
    ParamImage image{};
    for (int i = 0; i < kImageSize; ++i)
        image[i] = static_cast<quint8>(i * 3 + 1);
    validateImage(image);
    std::vector<UnitJob> jobs;
    for (const QString &path : sims.paths()) {
        UnitJob job;
        job.port.path = path;
        job.task = UnitTask::Program;
        job.image = image;
        jobs.push_back(job);
    }

    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const std::vector<UnitResult> results = runUnitJobs(jobs);
        totalMs += double(clock.nsecsElapsed()) / 1e6;
        for (const UnitResult &r : results)
            if (r.exit != ExitOk)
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
