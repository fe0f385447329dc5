#include "cli/unit_job.h"

#include "cli/lend_client.h"
#include "cli/link_pacer.h"
#include "link/com_ports.h"
#include "link/lock_code.h"
#include "params/param_document.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

namespace {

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

// Lets the port's notifiers run until `ms` have passed.
void waitMs(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(
            QEventLoop::AllEvents, static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(5, deadline.remainingTime())));
    }
}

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

} // namespace

UnitResult runUnitJob(const UnitJob &job, const UnitProgressFn &progress,
                      const SerialPortFactory &factory, const std::atomic_bool *cancel) {
    UnitResult result;
    auto report = [&progress](const QString &phase, int value, int maximum) {
        if (progress)
            progress(UnitProgress{phase, value, maximum});
    };

    JobHost host;
    // The parameters the unit is programmed with or compared to, validated as the window
    // validates its own; a Read stores the unit's blocks here.
    ParamDocument document;
    document.start(job.image, 0);
    CommandTimer timer(&host, &document, nullptr, nullptr, factory);
    // The window gives up on a block after five frames; here the time the user gave is
    // what counts, so a bad line gets every resend that fits into it.
    timer.setFrameLimit(0);
    timer.comMap().setSystemDevices({});
    timer.comMap().setOverrides({{1, job.port.path}});
    timer.port().restore(0, 0);
    // Opens the port for the job itself: no trial open first, which would cost a second
    // open and close of the device (and its lock file) for every unit.
    auto openFailure = [&](SerialOpenError *kind) {
        host.openFailure.clear();
        timer.openPort();
        if (timer.port().isOpen()) {
            *kind = SerialOpenError::None;
            return QString();
        }
        *kind = timer.port().lastOpenError();
        return host.openFailure.isEmpty() ? QStringLiteral("%1 cannot be opened").arg(job.port.path)
                                          : host.openFailure;
    };

    // The port: free, or held by a window that lends it on request. The window is asked
    // first: a device it holds under another name (a link) may still open here, and two
    // programs would then read each other's replies.
    report(QStringLiteral("opening"), 0, 1);
    QString problem;
    const WindowPort window = queryWindowPort(&problem);
    // Whichever name each side uses (COM number, path, link), the device decides.
    const bool windowHoldsIt = window.reply == LendReply::Done && window.held &&
                               portDevice(window.held->device) == portDevice(job.port.path);
    std::int64_t lentParam = -1; // the window's number for the port it lent us
    QString notLent;             // why a window that may hold the port did not lend it
    SerialOpenError kind = SerialOpenError::None;
    QString failure;
    if (windowHoldsIt) {
        if (sendLendRequest(window.held->portParam, kLoaderLend, &problem) == LendReply::Done) {
            lentParam = window.held->portParam;
            result.borrowed = true;
            QElapsedTimer waited;
            waited.start();
            failure = openFailure(&kind);
            while (kind == SerialOpenError::Busy && waited.elapsed() < kBorrowWaitMs) {
                waitMs(100);
                failure = openFailure(&kind);
            }
            if (kind == SerialOpenError::Busy)
                notLent = QStringLiteral("the port stayed busy");
        } else {
            notLent = problem;
            kind = SerialOpenError::Busy;
        }
    } else {
        failure = openFailure(&kind);
        if (kind == SerialOpenError::Busy && window.reply == LendReply::NoAnswer)
            notLent = problem;
    }
    auto giveBack = [&] {
        if (result.borrowed)
            sendLendRequest(lentParam, kLoaderTakeBack);
    };
    if (kind != SerialOpenError::None) {
        giveBack();
        result.exit = ExitPort;
        if (!notLent.isEmpty())
            result.message = QStringLiteral("%1: the Korvalent window did not lend the port (%2)")
                                 .arg(job.port.path, notLent);
        // QSerialPort reports a port locked by another program as a permission error, so
        // its text would send the user to a group they may already be in.
        else if (kind == SerialOpenError::Busy)
            result.message = QStringLiteral("%1 is in use by another program").arg(job.port.path);
        else
            result.message = failure;
        return result;
    }

    const int seconds = job.timeoutSeconds > 0 ? job.timeoutSeconds : kDefaultTimeoutSeconds;
    const qint64 limitMs = qint64(seconds) * 1000;
    QElapsedTimer clock;
    clock.start();
    auto outOfTime = [&] { return clock.elapsed() > limitMs || (cancel && cancel->load()); };
    const QString where = portTitle(job.port);
    // Replies are read as they arrive and the next frame leaves at once; the window's
    // resend interval is kept for frames that go unanswered.
    LinkPacer pacer(timer);

    // Connect: a monitor request at once, and again until the unit answers.
    report(QStringLiteral("connecting"), 0, 1);
    if (!pacer.run([&] { return pacer.replies() > 0; }, outOfTime)) {
        timer.closePort();
        giveBack();
        result.exit = ExitNoAnswer;
        result.message =
            QStringLiteral("no answer from the unit on %1 within %2 s").arg(where).arg(seconds);
        return result;
    }

    // The monitor reply that made the connection carries the lock state (the timer takes it
    // over only from the next reply on).
    const bool locked = timer.liveValues().lockStateValue == kLockStateLocked;
    // Verify compares blocks only and would call another firmware's memory "different";
    // the monitor reply has already told which firmware answers.
    if (job.task == UnitTask::Verify && timer.display().versionVisible) {
        timer.closePort();
        giveBack();
        result.exit = ExitUnitRefused;
        result.message = timer.display().versionText.simplified();
        return result;
    }

    switch (job.task) {
    case UnitTask::Info:
        timer.startUnlockQuery();
        break;
    case UnitTask::Read:
    case UnitTask::Log:
        timer.startRead();
        break;
    case UnitTask::Program:
        timer.startProgram();
        break;
    case UnitTask::Verify:
        timer.startVerify();
        break;
    }
    pacer.run(
        [&] {
            if (timer.runningCommand() == RunningCommand::Idle)
                return true;
            const LinkDisplay &d = timer.display();
            report(phaseOf(timer.runningCommand()), d.gaugeValue, std::max(1, d.gaugeMaximum));
            return false;
        },
        outOfTime);
    // Out of time: the block being sent is where it stopped.
    timer.giveUp();
    // The monitor reply after the command carries the programming count and lock state;
    // it is waited for as long as the window would wait for two monitor replies.
    if (job.task == UnitTask::Info) {
        const int before = pacer.replies();
        QElapsedTimer waited;
        waited.start();
        pacer.run([&] { return pacer.replies() > before; },
                  [&] {
                      return waited.elapsed() > 2 * kMonitorTicks * kCliTickMs ||
                             (cancel && cancel->load());
                  });
    }
    // Log: the parameters are the unit's own; from now on the monitor replies are recorded
    // at the window's pace, until the time is up, the job is cancelled or the unit is lost.
    bool logLost = false;
    bool logRefused = false;
    if (job.task == UnitTask::Log && timer.outcome() == CommandOutcome::Ok &&
        timer.runningCommand() == RunningCommand::Idle) {
        report(QStringLiteral("recording"), 0, 1);
        const ParamImage image = document.image();
        if (!job.onLogStart || !job.onLogStart(image, timer.statusBlock())) {
            logRefused = true;
        } else {
            const MonitorInputs inputs = monitorInputsFromImage(image.data());
            QElapsedTimer recording;
            recording.start();
            auto over = [&] {
                return (cancel && cancel->load()) ||
                       (job.durationMs > 0 && recording.elapsed() >= job.durationMs);
            };
            const qint64 periodMs = qint64(kMonitorTicks) * kCliTickMs;
            while (!over()) {
                QElapsedTimer asked;
                asked.start();
                const int before = pacer.replies();
                const bool answered =
                    pacer.run([&] { return pacer.replies() > before; },
                              [&] { return over() || asked.elapsed() > limitMs; });
                if (!answered) {
                    logLost = !over();
                    break;
                }
                if (const std::optional<MonitorSample> &m = timer.monitorSample()) {
                    ++result.logReplies;
                    if (job.onLogReply)
                        job.onLogReply(*m, pickupSystemError(*m, inputs));
                }
                // One request per monitor period, as the window asks.
                while (!over() && asked.elapsed() < periodMs)
                    waitMs(int(std::min<qint64>(20, periodMs - asked.elapsed())));
            }
        }
    }
    timer.closePort();
    giveBack();

    result.status = timer.statusBlock();
    result.haveStatus = timer.outcome() != CommandOutcome::Failed;
    result.identification = identificationFromStatus(result.status.data());
    result.monitor = timer.monitorSample();
    result.lockState = timer.lockState().state;
    result.image = document.image();

    // A locked unit takes no writes and gives no reads.
    const QString lockedText =
        QStringLiteral("the unit on %1 is locked: unlock it in the window first").arg(where);
    const int block = timer.failedHeader() & kHeaderBlockMask;
    const RunningCommand failed = timer.failedCommand();
    switch (timer.outcome()) {
    case CommandOutcome::Ok:
        result.exit = ExitOk;
        break;
    case CommandOutcome::VersionMismatch:
        result.exit = ExitUnitRefused;
        result.message = host.box.isEmpty() ? QStringLiteral("the unit runs another firmware")
                                            : host.box.simplified();
        break;
    case CommandOutcome::ReadingForbidden:
        result.exit = ExitUnitRefused;
        result.message =
            locked ? lockedText : QStringLiteral("the unit on %1 forbids reading").arg(where);
        break;
    default:
        if (locked && failed != RunningCommand::Verify) {
            result.exit = ExitUnitRefused;
            result.message = lockedText;
        } else if (!timer.failedReplies().confirmed) {
            // Lost or damaged replies say nothing about what the unit holds.
            result.exit = ExitNoAnswer;
            result.message =
                QStringLiteral("no answer from the unit on %1 within %2 s: stopped %3 at %4")
                    .arg(where)
                    .arg(seconds)
                    .arg(phaseOf(failed), blockName(block));
        } else if (failed == RunningCommand::Verify && job.task == UnitTask::Verify) {
            result.exit = ExitDifferent;
            result.message =
                QStringLiteral("the unit on %1 differs in %2").arg(where, blockName(block));
        } else if (failed == RunningCommand::Verify && job.task == UnitTask::Program) {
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
    if (result.exit == ExitOk && logRefused) {
        result.exit = ExitFile;
        result.message.clear(); // the caller names the file and its reason
    } else if (result.exit == ExitOk && logLost) {
        result.exit = ExitNoAnswer;
        result.message = QStringLiteral("no answer from the unit on %1 for %2 s: recording stopped")
                             .arg(where)
                             .arg(seconds);
    }
    return result;
}
