#include "cli/unit_job.h"

#include "cli/lend_client.h"
#include "cli/link_pacer.h"
#include "link/com_ports.h"
#include "link/lock_code.h"
#include "params/param_document.h"

#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <memory>
#include <poll.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The command timer's host: no window, so a message box becomes the job's message.
struct JobHost : CommandHost {
    QString box;
    LinkDisplay display;
    bool monitorSeen = false;
    QString openFailure; // why the port did not open, as the port explains it
    void messageBox(const QString &text) override { box = text; }
    void portOpenFailed(const QString &reason) override { openFailure = reason; }
    void displayChanged(const LinkDisplay &d) override { display = d; }
    void monitorChanged(const MonitorUpdate &) override { monitorSeen = true; }
};

// "block 2 of 2", or the status block the commands begin with.
QString blockName(int block) {
    if (block == kStatusBlock)
        return QStringLiteral("the status block");
    return QStringLiteral("block %1 of %2").arg(block).arg(int(kLastBlock));
}

QString phaseOf(RunningCommand c) {
    switch (c) {
    case RunningCommand::Program:
        return QStringLiteral("writing");
    case RunningCommand::Verify:
        return QStringLiteral("verifying");
    case RunningCommand::Read:
        return QStringLiteral("reading");
    case RunningCommand::UnlockQuery:
        return QStringLiteral("asking");
    default:
        return QStringLiteral("waiting");
    }
}

// A window that holds a port is asked again this often while the port stays busy.
constexpr int kBorrowRetryMs = 100;
// Jobs served by one thread.
constexpr size_t kJobsPerThread = 8;
// A port that cannot be waited on is looked at this often.
constexpr int kNoHandlePollMs = 1;

// One job as a sequence of steps that never block on the line: advance() goes as far as it
// can and then says what it waits for (its port's descriptor, a time), so that one wait can
// serve every job of a run.
class UnitRun {
public:
    UnitRun(const UnitJob &job, const SerialPortFactory &factory, const std::atomic_bool *cancel,
            const WindowPort &window, const QString &windowProblem, UnitProgressFn progress)
        : m_job(job), m_cancel(cancel), m_window(window), m_windowProblem(windowProblem),
          m_progress(std::move(progress)), m_timer(&m_host, &m_document, nullptr, nullptr, factory),
          m_line(m_timer) {
        // The parameters the unit is programmed with or compared to, validated as the
        // window validates its own; a Read stores the unit's blocks here.
        m_document.start(job.image, 0);
        // The window gives up on a block after five frames; here the time the user gave is
        // what counts, so a bad line gets every resend that fits into it.
        m_timer.setFrameLimit(0);
        m_timer.comMap().setSystemDevices({});
        m_timer.comMap().setOverrides({{1, job.port.path}});
        m_timer.port().restore(0, 0);
        const int seconds = job.timeoutSeconds > 0 ? job.timeoutSeconds : kDefaultTimeoutSeconds;
        m_seconds = seconds;
        m_limitMs = qint64(seconds) * 1000;
        m_where = portTitle(job.port);
    }

    bool finished() const { return m_step == Step::Done; }
    UnitResult &result() { return m_result; }

    // Runs the job on until it has to wait; sets what it waits for.
    void advance() {
        m_waitMs = -1;
        while (m_step != Step::Done && m_waitMs < 0)
            stepOnce();
        m_dueAt = Clock::now() + std::chrono::milliseconds(std::max(0, m_waitMs));
    }

    // The descriptor to wait on for a reply (-1: none), whether a reply may already wait
    // in the port's own buffer, and when advance() is due without one.
    int readHandle() { return waitsForLine() ? m_timer.port().readHandle() : -1; }
    bool replyBuffered() {
        return waitsForLine() && m_timer.port().bytesBuffered() >= static_cast<qint64>(kFrameSize);
    }
    // An open port that cannot be waited on is asked for its bytes at every wake.
    bool pollsWithoutHandle() {
        return waitsForLine() && m_timer.port().isOpen() && m_timer.port().readHandle() < 0;
    }
    Clock::time_point dueAt() {
        if (pollsWithoutHandle())
            return std::min(m_dueAt, Clock::now() + std::chrono::milliseconds(kNoHandlePollMs));
        return m_dueAt;
    }

    // Bytes may have arrived: routes a reply, then goes on.
    void lineReadable() {
        if (waitsForLine())
            m_line.receive();
        advance();
    }

private:
    enum class Step {
        Open,       // ask the window, open the port
        BorrowWait, // a lent port not yet let go by the window
        Opened,     // the port opened or failed
        Connect,    // monitor requests until the unit answers
        Command,    // the job's device command
        AfterCommand,
        InfoWait, // Info: the monitor reply after the command
        LogStart, // Log: the parameters are read; start recording
        LogAsk,   // Log: one monitor request
        LogReply, // Log: its reply
        LogPause, // Log: the rest of the monitor period
        Finish,
        Done
    };

    bool waitsForLine() const {
        return m_step == Step::Connect || m_step == Step::Command || m_step == Step::InfoWait ||
               m_step == Step::LogReply;
    }
    bool cancelled() const { return m_cancel && m_cancel->load(); }
    bool outOfTime() const { return m_clock.elapsed() > m_limitMs || cancelled(); }

    void report(const QString &phase, int value, int maximum) {
        if (!m_progress)
            return;
        if (m_reported && phase == m_last.phase && value == m_last.value &&
            maximum == m_last.maximum)
            return;
        m_reported = true;
        m_last = UnitProgress{phase, value, maximum};
        m_progress(m_last);
    }

    // One step of the line while `done` has not come: false when the job waits (m_waitMs set)
    // and the caller must ask again; true when `done` held, false with `*stopped` when
    // `stop` did.
    template <class Done, class Stop> bool paced(Done done, Stop stop, bool *stopped) {
        *stopped = false;
        for (;;) {
            if (done())
                return true;
            if (stop()) {
                *stopped = true;
                return false;
            }
            const qint64 left = m_line.msUntilResend();
            if (left <= 0) {
                m_line.send();
                continue;
            }
            m_waitMs = static_cast<int>(std::min<qint64>(left, kPacedWaitSliceMs));
            return false;
        }
    }

    // Opens the port for the job itself: no trial open first, which would cost a second
    // open and close of the device (and its lock file) for every unit.
    void tryOpen() {
        m_host.openFailure.clear();
        m_timer.openPort();
        if (m_timer.port().isOpen()) {
            m_kind = SerialOpenError::None;
            m_failure.clear();
            return;
        }
        m_kind = m_timer.port().lastOpenError();
        m_failure = m_host.openFailure.isEmpty()
                        ? QStringLiteral("%1 cannot be opened").arg(m_job.port.path)
                        : m_host.openFailure;
    }

    void giveBack() {
        if (m_result.borrowed)
            sendLendRequest(m_lentParam, kLoaderTakeBack);
    }

    void stepOnce() {
        bool stopped = false;
        switch (m_step) {
        case Step::Open: {
            // The port: free, or held by a window that lends it on request. The window is
            // asked first: a device it holds under another name (a link) may still open
            // here, and two programs would then read each other's replies. Whichever name
            // each side uses (COM number, path, link), the device decides.
            report(QStringLiteral("opening"), 0, 1);
            const bool windowHoldsIt =
                m_window.reply == LendReply::Done && m_window.held &&
                portDevice(m_window.held->device) == portDevice(m_job.port.path);
            m_step = Step::Opened;
            if (windowHoldsIt) {
                QString problem;
                if (sendLendRequest(m_window.held->portParam, kLoaderLend, &problem) ==
                    LendReply::Done) {
                    m_lentParam = m_window.held->portParam;
                    m_result.borrowed = true;
                    m_borrowWaited.start();
                    tryOpen();
                    if (m_kind == SerialOpenError::Busy) {
                        m_step = Step::BorrowWait;
                        m_waitMs = kBorrowRetryMs;
                    }
                } else {
                    m_notLent = problem;
                    m_kind = SerialOpenError::Busy;
                }
            } else {
                tryOpen();
                if (m_kind == SerialOpenError::Busy && m_window.reply == LendReply::NoAnswer)
                    m_notLent = m_windowProblem;
            }
            break;
        }
        case Step::BorrowWait:
            tryOpen();
            if (m_kind != SerialOpenError::Busy) {
                m_step = Step::Opened;
            } else if (m_borrowWaited.elapsed() < kBorrowWaitMs) {
                m_waitMs = kBorrowRetryMs;
            } else {
                m_notLent = QStringLiteral("the port stayed busy");
                m_step = Step::Opened;
            }
            break;
        case Step::Opened:
            if (m_kind != SerialOpenError::None) {
                giveBack();
                m_result.exit = ExitPort;
                if (!m_notLent.isEmpty())
                    m_result.message =
                        QStringLiteral("%1: the Korvalent window did not lend the port (%2)")
                            .arg(m_job.port.path, m_notLent);
                // QSerialPort reports a port locked by another program as a permission
                // error, so its text would send the user to a group they may already be in.
                else if (m_kind == SerialOpenError::Busy)
                    m_result.message =
                        QStringLiteral("%1 is in use by another program").arg(m_job.port.path);
                else
                    m_result.message = m_failure;
                m_step = Step::Done;
                break;
            }
            m_clock.start();
            // Connect: a monitor request at once, and again until the unit answers.
            // Replies are read as they arrive and the next frame leaves at once; the
            // window's resend interval is kept for frames that go unanswered.
            report(QStringLiteral("connecting"), 0, 1);
            m_line.send();
            m_step = Step::Connect;
            break;
        case Step::Connect:
            if (paced([&] { return m_line.replies() > 0; }, [&] { return outOfTime(); },
                      &stopped)) {
                startCommand();
            } else if (stopped) {
                m_timer.closePort();
                giveBack();
                m_result.exit = ExitNoAnswer;
                m_result.message = QStringLiteral("no answer from the unit on %1 within %2 s")
                                       .arg(m_where)
                                       .arg(m_seconds);
                m_step = Step::Done;
            }
            break;
        case Step::Command:
            if (paced(
                    [&] {
                        if (m_timer.runningCommand() == RunningCommand::Idle)
                            return true;
                        const LinkDisplay &d = m_timer.display();
                        report(phaseOf(m_timer.runningCommand()), d.gaugeValue,
                               std::max(1, d.gaugeMaximum));
                        return false;
                    },
                    [&] { return outOfTime(); }, &stopped) ||
                stopped)
                m_step = Step::AfterCommand;
            break;
        case Step::AfterCommand:
            // Out of time: the block being sent is where it stopped.
            m_timer.giveUp();
            if (m_job.task == UnitTask::Info) {
                // The monitor reply after the command carries the programming count and
                // lock state; it is waited for as long as the window would wait for two
                // monitor replies.
                m_repliesBefore = m_line.replies();
                m_infoWaited.start();
                m_line.send();
                m_step = Step::InfoWait;
            } else {
                m_step = Step::LogStart;
            }
            break;
        case Step::InfoWait:
            if (paced([&] { return m_line.replies() > m_repliesBefore; },
                      [&] {
                          return m_infoWaited.elapsed() > 2 * kMonitorTicks * kCliTickMs ||
                                 cancelled();
                      },
                      &stopped) ||
                stopped)
                m_step = Step::Finish;
            break;
        case Step::LogStart:
            m_step = Step::Finish;
            // Log: the parameters are the unit's own; from now on the monitor replies are
            // recorded at the window's pace, until the time is up, the job is cancelled or
            // the unit is lost.
            if (m_job.task == UnitTask::Log && m_timer.outcome() == CommandOutcome::Ok &&
                m_timer.runningCommand() == RunningCommand::Idle) {
                report(QStringLiteral("recording"), 0, 1);
                const ParamImage image = m_document.image();
                if (!m_job.onLogStart || !m_job.onLogStart(image, m_timer.statusBlock())) {
                    m_logRefused = true;
                } else {
                    m_inputs = monitorInputsFromImage(image.data());
                    m_recording.start();
                    m_step = Step::LogAsk;
                }
            }
            break;
        case Step::LogAsk:
            if (logOver()) {
                m_step = Step::Finish;
                break;
            }
            m_asked.start();
            m_repliesBefore = m_line.replies();
            m_line.send();
            m_step = Step::LogReply;
            break;
        case Step::LogReply:
            if (paced([&] { return m_line.replies() > m_repliesBefore; },
                      [&] { return logOver() || m_asked.elapsed() > m_limitMs; }, &stopped)) {
                if (const std::optional<MonitorSample> &m = m_timer.monitorSample()) {
                    ++m_result.logReplies;
                    if (m_job.onLogReply)
                        m_job.onLogReply(*m, pickupSystemError(*m, m_inputs));
                }
                m_step = Step::LogPause;
            } else if (stopped) {
                m_logLost = !logOver();
                m_step = Step::Finish;
            }
            break;
        case Step::LogPause: {
            // One request per monitor period, as the window asks.
            const qint64 periodMs = qint64(kMonitorTicks) * kCliTickMs;
            if (logOver() || m_asked.elapsed() >= periodMs)
                m_step = Step::LogAsk;
            else
                m_waitMs = static_cast<int>(std::min<qint64>(20, periodMs - m_asked.elapsed()));
            break;
        }
        case Step::Finish:
            finish();
            m_step = Step::Done;
            break;
        case Step::Done:
            break;
        }
    }

    bool logOver() const {
        return cancelled() || (m_job.durationMs > 0 && m_recording.elapsed() >= m_job.durationMs);
    }

    void startCommand() {
        // The monitor reply that made the connection carries the lock state (the timer
        // takes it over only from the next reply on).
        m_locked = m_timer.liveValues().lockStateValue == kLockStateLocked;
        // Verify compares blocks only and would call another firmware's memory
        // "different"; the monitor reply has already told which firmware answers.
        if (m_job.task == UnitTask::Verify && m_timer.display().versionVisible) {
            m_timer.closePort();
            giveBack();
            m_result.exit = ExitUnitRefused;
            m_result.message = m_timer.display().versionText.simplified();
            m_step = Step::Done;
            return;
        }
        switch (m_job.task) {
        case UnitTask::Info:
            m_timer.startUnlockQuery();
            break;
        case UnitTask::Read:
        case UnitTask::Log:
            m_timer.startRead();
            break;
        case UnitTask::Program:
            m_timer.startProgram();
            break;
        case UnitTask::Verify:
            m_timer.startVerify();
            break;
        }
        m_line.send();
        m_step = Step::Command;
    }

    void finish() {
        m_timer.closePort();
        giveBack();

        UnitResult &result = m_result;
        result.status = m_timer.statusBlock();
        result.haveStatus = m_timer.outcome() != CommandOutcome::Failed;
        result.identification = identificationFromStatus(result.status.data());
        result.monitor = m_timer.monitorSample();
        result.lockState = m_timer.lockState().state;
        result.image = m_document.image();

        // A locked unit takes no writes and gives no reads.
        const QString &where = m_where;
        const QString lockedText =
            QStringLiteral("the unit on %1 is locked: unlock it in the window first").arg(where);
        const int block = m_timer.failedHeader() & kHeaderBlockMask;
        const RunningCommand failed = m_timer.failedCommand();
        switch (m_timer.outcome()) {
        case CommandOutcome::Ok:
            result.exit = ExitOk;
            break;
        case CommandOutcome::VersionMismatch:
            result.exit = ExitUnitRefused;
            result.message = m_host.box.isEmpty() ? QStringLiteral("the unit runs another firmware")
                                                  : m_host.box.simplified();
            break;
        case CommandOutcome::ReadingForbidden:
            result.exit = ExitUnitRefused;
            result.message =
                m_locked ? lockedText : QStringLiteral("the unit on %1 forbids reading").arg(where);
            break;
        default:
            if (m_locked && failed != RunningCommand::Verify) {
                result.exit = ExitUnitRefused;
                result.message = lockedText;
            } else if (!m_timer.failedReplies().confirmed) {
                // Lost or damaged replies say nothing about what the unit holds.
                result.exit = ExitNoAnswer;
                result.message =
                    QStringLiteral("no answer from the unit on %1 within %2 s: stopped %3 at %4")
                        .arg(where)
                        .arg(m_seconds)
                        .arg(phaseOf(failed), blockName(block));
            } else if (failed == RunningCommand::Verify && m_job.task == UnitTask::Verify) {
                result.exit = ExitDifferent;
                result.message =
                    QStringLiteral("the unit on %1 differs in %2").arg(where, blockName(block));
            } else if (failed == RunningCommand::Verify && m_job.task == UnitTask::Program) {
                result.exit = ExitDifferent;
                result.message = QStringLiteral("the unit on %1 was written but does not verify "
                                                "equal: %2 differs")
                                     .arg(where, blockName(block));
            } else if (failed == RunningCommand::Program) {
                result.exit = ExitUnitRefused;
                result.message = QStringLiteral("the unit on %1 does not take the parameters: %2 "
                                                "echoes other values")
                                     .arg(where, blockName(block));
            } else {
                // A Read whose read-back disagrees with what was read: nothing to trust.
                result.exit = ExitNoAnswer;
                result.message = QStringLiteral("the unit on %1 gave other values for %2 when "
                                                "read back; nothing was saved")
                                     .arg(where, blockName(block));
            }
            break;
        }
        if (result.exit == ExitOk && m_logRefused) {
            result.exit = ExitFile;
            result.message.clear(); // the caller names the file and its reason
        } else if (result.exit == ExitOk && m_logLost) {
            result.exit = ExitNoAnswer;
            result.message =
                QStringLiteral("no answer from the unit on %1 for %2 s: recording stopped")
                    .arg(where)
                    .arg(m_seconds);
        }
    }

    const UnitJob &m_job;
    const std::atomic_bool *m_cancel;
    const WindowPort &m_window;
    const QString &m_windowProblem;
    UnitProgressFn m_progress;
    UnitProgress m_last;
    bool m_reported = false;

    JobHost m_host;
    ParamDocument m_document;
    CommandTimer m_timer;
    PacedLine m_line;

    Step m_step = Step::Open;
    int m_waitMs = -1;
    Clock::time_point m_dueAt{};
    int m_seconds = kDefaultTimeoutSeconds;
    qint64 m_limitMs = 0;
    QString m_where;
    QElapsedTimer m_clock; // from the open on: the time the user gave

    SerialOpenError m_kind = SerialOpenError::None;
    QString m_failure;
    QString m_notLent;             // why a window that may hold the port did not lend it
    std::int64_t m_lentParam = -1; // the window's number for the port it lent us
    QElapsedTimer m_borrowWaited;

    bool m_locked = false;
    int m_repliesBefore = 0;
    QElapsedTimer m_infoWaited;
    MonitorInputs m_inputs;
    QElapsedTimer m_recording;
    QElapsedTimer m_asked;
    bool m_logLost = false;
    bool m_logRefused = false;

    UnitResult m_result;
};

} // namespace

namespace {

// Jobs `first` .. `first + count - 1` on the calling thread, until each has ended.
void runGroup(const std::vector<UnitJob> &jobs, size_t first, size_t count,
              std::vector<UnitResult> &results, const UnitsProgressFn &progress,
              const std::function<void()> &between, const SerialPortFactory &factory,
              const std::atomic_bool *cancel, const WindowPort &window,
              const QString &windowProblem) {
    std::vector<std::unique_ptr<UnitRun>> runs;
    runs.reserve(count);
    for (size_t i = first; i < first + count; ++i) {
        UnitProgressFn report;
        if (progress)
            report = [&progress, i](const UnitProgress &p) { progress(static_cast<int>(i), p); };
        runs.push_back(std::make_unique<UnitRun>(jobs[i], factory, cancel, window, windowProblem,
                                                 std::move(report)));
    }
    // Each job opens its port and sends its first frame before the next one opens, so the
    // first units are on the line while the others still open.
    for (auto &r : runs)
        r->advance();

    std::vector<pollfd> fds;
    std::vector<UnitRun *> waiting; // the job of each descriptor
    for (;;) {
        fds.clear();
        waiting.clear();
        bool anyLeft = false;
        bool readyNow = false;
        Clock::time_point wake = Clock::time_point::max();
        for (auto &r : runs) {
            if (r->finished())
                continue;
            anyLeft = true;
            wake = std::min(wake, r->dueAt());
            if (r->replyBuffered())
                readyNow = true;
            const int fd = r->readHandle();
            if (fd >= 0) {
                fds.push_back(pollfd{fd, POLLIN, 0});
                waiting.push_back(r.get());
            }
        }
        if (!anyLeft)
            break;
        const Clock::time_point now = Clock::now();
        const auto left = readyNow || wake <= now ? Clock::duration::zero() : wake - now;
        if (fds.empty()) {
            if (left > Clock::duration::zero())
                std::this_thread::sleep_for(left);
        } else {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timespec timeout{static_cast<time_t>(ns / 1000000000),
                             static_cast<long>(ns % 1000000000)};
            if (::ppoll(fds.data(), fds.size(), &timeout, nullptr) < 0 && errno != EINTR)
                std::this_thread::sleep_for(std::chrono::milliseconds(kNoHandlePollMs));
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            // A hung-up or failed device counts as readable: the read finds out and closes.
            if (fds[i].revents != 0)
                waiting[i]->lineReadable();
        }
        const Clock::time_point after = Clock::now();
        for (auto &r : runs) {
            if (r->finished())
                continue;
            if (r->replyBuffered() || r->pollsWithoutHandle())
                r->lineReadable();
            else if (r->dueAt() <= after)
                r->advance();
        }
        if (between)
            between();
    }
    for (size_t i = 0; i < count; ++i)
        results[first + i] = std::move(runs[i]->result());
}

} // namespace

std::vector<UnitResult> runUnitJobs(const std::vector<UnitJob> &jobs,
                                    const UnitsProgressFn &progress,
                                    const std::function<void()> &between,
                                    const SerialPortFactory &factory,
                                    const std::atomic_bool *cancel) {
    std::vector<UnitResult> results(jobs.size());
    if (jobs.empty())
        return results;
    // Which port a Korvalent window holds is asked once for all jobs.
    QString windowProblem;
    const WindowPort window = queryWindowPort(&windowProblem);
    // A few threads, each waiting on all the lines of its jobs: a port whose open or lending
    // blocks for a while (a slow device, a window asked to let go of it) holds up only the
    // jobs of its own thread, and many units cost few threads.
    const size_t groups = (jobs.size() + kJobsPerThread - 1) / kJobsPerThread;
    const size_t base = jobs.size() / groups;
    const size_t extra = jobs.size() % groups;
    std::vector<std::unique_ptr<QThread>> threads;
    size_t first = 0;
    size_t ownFirst = 0;
    size_t ownCount = 0;
    for (size_t g = 0; g < groups; ++g) {
        const size_t count = base + (g < extra ? 1 : 0);
        if (g == 0) {
            ownFirst = first;
            ownCount = count;
        } else {
            threads.emplace_back(QThread::create([&, first, count] {
                runGroup(jobs, first, count, results, progress, {}, factory, cancel, window,
                         windowProblem);
            }));
            threads.back()->start();
        }
        first += count;
    }
    runGroup(jobs, ownFirst, ownCount, results, progress, between, factory, cancel, window,
             windowProblem);
    for (auto &t : threads) {
        while (!t->wait(kPacedWaitSliceMs))
            if (between)
                between();
    }
    return results;
}

UnitResult runUnitJob(const UnitJob &job, const UnitProgressFn &progress,
                      const SerialPortFactory &factory, const std::atomic_bool *cancel) {
    UnitsProgressFn each;
    if (progress)
        each = [&progress](int, const UnitProgress &p) { progress(p); };
    return runUnitJobs({job}, each, {}, factory, cancel).front();
}
