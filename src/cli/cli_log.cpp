/*
 * Records the monitor replies of several units at once, one thread and one file per port. The main
 * thread names the files, prepares a Recording and a UnitJob for each port, starts the threads and
 * then waits, passing a stop signal on to the jobs. Each job calls back into its Recording, first
 * to open the file once the unit's parameters are known, then for every reply. Only after all
 * threads have ended does the main thread read their results and choose the exit code.
 */
#include "cli/cli_log.h"

#include "cli/unit_job.h"
#include "datalog/log_map_axes.h"
#include "datalog/log_writer.h"
#include "datalog/monitor_log.h"
#include "mapmodel/tab_model.h"
#include "session/page_sheets.h"
#include "session/sheet_transfer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <atomic>
#include <csignal>
#include <memory>

namespace {

// Set from the signal handler: only a lock-free atomic store happens there.
std::atomic_bool g_stopRequested{false};
static_assert(std::atomic_bool::is_always_lock_free, "the signal handler stores a flag");

extern "C" void requestStop(int) {
    g_stopRequested.store(true);
}

// SIGINT and SIGTERM stop the recording (the files are closed) while this lives.
class StopSignals {
public:
    // The flag is cleared before the handlers go in; the other way round, a signal arriving in
    // between would be lost. With sa_flags left at zero the handler stays installed, so a second
    // Ctrl+C sets the flag again instead of killing the process.
    StopSignals() {
        g_stopRequested.store(false);
        struct sigaction sa {};
        sa.sa_handler = requestStop;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &m_oldInt);
        sigaction(SIGTERM, &sa, &m_oldTerm);
    }
    ~StopSignals() {
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
    }
    // A copy would put the old handlers back a second time, possibly while the other object still
    // relies on its own.
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

private:
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
};

// The tag tells the ports' files apart: COM number 3 gives "COM3", the path /dev/ttyUSB0 without a
// number gives "ttyUSB0". Characters outside the listed set become "_", and a path without a file
// name gives "port".
QString portFileTag(const PortChoice &port) {
    if (port.comNumber > 0)
        return QStringLiteral("COM%1").arg(port.comNumber);
    QString name = QFileInfo(port.path).fileName();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return name.isEmpty() ? QStringLiteral("port") : name;
}

// One port's recording; everything in it is touched by its job's thread only while the job
// runs.
struct Recording {
    QString path;
    // The clock must stay declared before the writer, which is constructed from it.
    SteadyLogClock clock;
    LogWriter writer{clock};
    TabModel advanceTab{kAdvanceEditorOptions};
    // Null until the start callback has filled advanceTab; not deleted here.
    const CSheet *advance = nullptr;
    qint64 startMs = 0;
    // The exception to the one-thread rule: the main thread sets it on a signal and the writer's
    // error handler sets it on a failure, while the job is given its address. Hence the atomic.
    std::atomic_bool stop{false};
    bool started = false; // the file was created and recording began
    QString openError;
    QString writeError;
};

LogInfo logInfoFor(const ParamImage &image,
                   const std::array<std::uint8_t, kFrameDataSize> &status) {
    LogInfo info;
    info.program = QStringLiteral("Korvalent %1").arg(QCoreApplication::applicationVersion());
    // The minor number is padded to two digits: major 2 and minor 5 give "2.05".
    info.unitVersion = QStringLiteral("%1.%2")
                           .arg(int(status[kStatusVersionMajorPos]))
                           .arg(int(status[kStatusVersionMinorPos]), 2, 10, QLatin1Char('0'));
    const IdentificationTexts id = identificationFromStatus(status.data());
    // As the window's info line shows it: the date keeps its padding (" 4. 5.2010").
    info.unitId = QStringLiteral("%1 %2 %3").arg(id.name.trimmed(), id.date, id.time).trimmed();
    info.setCrc = imageCrc32(image);
    info.startWallMs = QDateTime::currentMSecsSinceEpoch();
    info.mapAxes = logMapAxesFromImage(image);
    return info;
}

} // namespace

QStringList logFileNames(const QString &output, const std::vector<PortChoice> &ports) {
    if (ports.size() == 1)
        return {output};
    const QFileInfo fi(output);
    const QString suffix = fi.suffix();
    QString base = output;
    // The extra one is the dot: "run.csv" loses four characters and becomes "run", then
    // "run-COM1.csv". A name without a suffix just gets the tag appended.
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    QStringList names;
    QSet<QString> seen;
    for (const PortChoice &p : ports) {
        QString name = base + QLatin1Char('-') + portFileTag(p);
        if (!suffix.isEmpty())
            name += QLatin1Char('.') + suffix;
        // Different devices can share a tag, such as two paths with the same file name in
        // different directories, or the same port given twice.
        if (seen.contains(name))
            return {};
        seen.insert(name);
        names.append(name);
    }
    return names;
}

int runLogCommand(const CliOptions &options, const CliStreams &io,
                  const std::vector<PortChoice> &ports) {
    QTextStream &err = *io.err;
    QTextStream &out = *io.out;
    const QStringList names = logFileNames(options.output, ports);
    if (names.isEmpty()) {
        err << "korvalent-cli: two ports would record into the same file\n";
        err.flush();
        return ExitUsage;
    }
    std::vector<std::unique_ptr<Recording>> recordings;
    std::vector<UnitJob> jobs;
    for (size_t i = 0; i < ports.size(); ++i) {
        // Each Recording has its own heap allocation because the callbacks below keep a reference
        // to it; when the vector grows, only the pointers move.
        recordings.push_back(std::make_unique<Recording>());
        Recording &r = *recordings.back();
        r.path = names[int(i)];
        UnitJob job;
        job.port = ports[i];
        job.task = UnitTask::Log;
        job.timeoutSeconds = options.timeoutSeconds;
        job.durationMs = qint64(options.durationSeconds) * 1000;
        // Runs once the job has the unit's parameters, so the log header can carry their checksum
        // and map axes. Returning false refuses the start, and r.started then stays false.
        job.onLogStart = [&r](const ParamImage &image,
                              const std::array<std::uint8_t, kFrameDataSize> &status) {
            const LogInfo info = logInfoFor(image, status);
            r.writer.setErrorHandler([&r](const QString &reason) {
                r.writeError = reason;
                r.stop.store(true);
            });
            if (!r.writer.open(r.path, info)) {
                r.openError = r.writer.errorString();
                return false;
            }
            if (!addAdvanceSheet(r.advanceTab, image[AdrbSensor], image[AdrbAdvMapa]))
                return false;
            imageToAdvanceSheet(image, r.advanceTab);
            r.advance = mapSheet(r.advanceTab);
            // Taken last, so that opening the file and filling the sheet do not count as recording
            // time.
            r.startMs = r.clock.nowMs();
            r.started = true;
            return true;
        };
        job.onLogReply = [&r](const MonitorSample &reply, bool pickupError) {
            const qint64 t = r.clock.nowMs() - r.startMs;
            r.writer.append(logSampleFromMonitor(reply, pickupError, t,
                                                 QDateTime::currentMSecsSinceEpoch(), r.advance));
            r.writer.poll();
        };
        jobs.push_back(job);
    }

    // Installed before any thread starts and kept until the function returns, because the flag is
    // read again when the results are judged.
    StopSignals stopOnSignal;
    if (!options.quiet) {
        for (size_t i = 0; i < ports.size(); ++i)
            err << portTitle(ports[i]) << ": recording into " << recordings[i]->path
                << (options.durationSeconds > 0
                        ? QStringLiteral(" for %1 s").arg(options.durationSeconds)
                        : QStringLiteral(" until stopped (Ctrl+C)"))
                << '\n';
        err.flush();
    }
    // Sized in full before the threads start: each thread writes only its own element, and the
    // vector must not grow under them.
    std::vector<UnitResult> results(jobs.size());
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 0; i < jobs.size(); ++i) {
        // The index is captured by value, since the loop goes on changing it while the thread
        // runs.
        threads.emplace_back(QThread::create([&, i] {
            results[i] = runUnitJob(jobs[i], {}, createCliSerialPort, &recordings[i]->stop);
            recordings[i]->writer.close();
        }));
        threads.back()->start();
    }
    for (auto &t : threads) {
        // A signal is noticed within about 50 ms. It stops all recordings, not just the one being
        // waited for, and the loop keeps waiting until each thread has closed its file.
        while (!t->wait(50)) {
            if (g_stopRequested.load())
                for (auto &r : recordings)
                    r->stop.store(true);
        }
    }

    int exit = ExitOk;
    for (size_t i = 0; i < results.size(); ++i) {
        const UnitResult &res = results[i];
        const Recording &r = *recordings[i];
        const QString title = portTitle(ports[i]);
        int code = res.exit;
        QString problem = res.message;
        // The order of these tests matters: a file that could not be opened explains more than the
        // job's own message. A write error turns even a job that ended with ExitOk into ExitFile.
        if (!r.openError.isEmpty()) {
            code = ExitFile;
            problem = QStringLiteral("%1: %2").arg(r.path, r.openError);
        } else if (code != ExitOk && g_stopRequested.load() && !r.started) {
            // Stopped while the parameters were still being read: nothing was recorded.
            problem = QStringLiteral("stopped before recording began; no file written");
        } else if (!r.writeError.isEmpty()) {
            code = ExitFile;
            problem =
                QStringLiteral("%1: %2 (kept up to its last whole line)").arg(r.path, r.writeError);
        }
        // A failed run reports its samples too: with 120 replies recorded before the unit fell
        // silent, this line goes to standard output and the problem to standard error.
        if (r.writer.samplesWritten() > 0 || code == ExitOk)
            out << title << ": recorded " << r.writer.samplesWritten() << " samples into " << r.path
                << '\n';
        if (code != ExitOk) {
            err << "korvalent-cli: " << title << ": " << problem << '\n';
            if (exit == ExitOk)
                exit = code;
        }
    }
    out.flush();
    err.flush();
    return exit;
}
