#include "cli/unit_job.h"

#include "cli/lend_client.h"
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
    void messageBox(const QString &text) override { box = text; }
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

QString openFailure(const SerialPortFactory &factory, const QString &path, SerialOpenError *kind) {
    std::unique_ptr<SerialPort> probe = factory();
    QString reason;
    if (probe->open(path, &reason)) {
        probe->close();
        *kind = SerialOpenError::None;
        return QString();
    }
    *kind = probe->lastOpenError();
    return reason.isEmpty() ? QStringLiteral("%1 cannot be opened").arg(path) : reason;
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

    // The port: free, or held by a window that lends it on request.
    report(QStringLiteral("opening"), 0, 1);
    SerialOpenError kind = SerialOpenError::None;
    QString failure = openFailure(factory, job.port.path, &kind);
    if (kind == SerialOpenError::Busy && job.port.comNumber > 0 &&
        sendLendRequest(job.port.comNumber, kLoaderLend)) {
        result.borrowed = true;
        QElapsedTimer waited;
        waited.start();
        while (kind == SerialOpenError::Busy && waited.elapsed() < kBorrowWaitMs) {
            waitMs(100);
            failure = openFailure(factory, job.port.path, &kind);
        }
    }
    auto giveBack = [&] {
        if (result.borrowed)
            sendLendRequest(job.port.comNumber, kLoaderTakeBack);
    };
    if (kind != SerialOpenError::None) {
        giveBack();
        result.exit = ExitPort;
        // QSerialPort reports a port locked by another program as a permission error, so its
        // text would send the user to a group they may already be in.
        result.message = kind == SerialOpenError::Busy
                             ? QStringLiteral("%1 is in use by another program").arg(job.port.path)
                             : failure;
        return result;
    }

    JobHost host;
    // The parameters the unit is programmed with or compared to, validated as the window
    // validates its own; a Read stores the unit's blocks here.
    ParamDocument document;
    document.start(job.image, 0);
    CommandTimer timer(&host, &document, nullptr, nullptr, factory);
    timer.comMap().setSystemDevices({});
    timer.comMap().setOverrides({{1, job.port.path}});
    timer.port().restore(0, 0);
    timer.openPort();

    const qint64 limitMs = job.timeoutSeconds > 0 ? qint64(job.timeoutSeconds) * 1000 : -1;
    QElapsedTimer clock;
    clock.start();
    qint64 nextTick = 0;
    auto tick = [&] {
        const qint64 wait = nextTick - clock.elapsed();
        if (wait > 0)
            waitMs(static_cast<int>(wait));
        nextTick = std::max(nextTick + kCliTickMs, clock.elapsed());
        timer.tick();
    };
    auto outOfTime = [&] {
        return (limitMs >= 0 && clock.elapsed() > limitMs) || (cancel && cancel->load());
    };

    // Connect: the idle timer asks for a monitor reply every sixth tick.
    report(QStringLiteral("connecting"), 0, 1);
    for (int i = 0; i < kConnectTicks && !timer.connected() && !outOfTime(); ++i)
        tick();
    if (!timer.connected()) {
        timer.closePort();
        giveBack();
        result.exit = ExitNoAnswer;
        result.message = QStringLiteral("no answer from the unit on %1").arg(portTitle(job.port));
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
        timer.startRead();
        break;
    case UnitTask::Program:
        timer.startProgram();
        break;
    case UnitTask::Verify:
        timer.startVerify();
        break;
    }
    while (timer.runningCommand() != RunningCommand::Idle && !outOfTime()) {
        tick();
        const LinkDisplay &d = timer.display();
        if (timer.runningCommand() != RunningCommand::Idle)
            report(phaseOf(timer.runningCommand()), d.gaugeValue, std::max(1, d.gaugeMaximum));
    }
    // A unit that kept replying to a Verify that never matched differs; a silent one is gone.
    const bool answering = timer.connected();
    // The monitor reply after the command carries the programming count and lock state.
    if (job.task == UnitTask::Info)
        for (int i = 0; i < 2 * kMonitorTicks && !outOfTime(); ++i)
            tick();
    timer.closePort();
    giveBack();

    result.status = timer.statusBlock();
    result.haveStatus = timer.outcome() != CommandOutcome::Failed;
    result.identification = identificationFromStatus(result.status.data());
    result.monitor = timer.monitorSample();
    result.lockState = timer.lockState().state;
    result.image = document.image();

    const CommandOutcome outcome =
        timer.runningCommand() == RunningCommand::Idle ? timer.outcome() : CommandOutcome::Failed;
    const QString where = portTitle(job.port);
    // A locked unit takes no writes and gives no reads.
    const QString lockedText =
        QStringLiteral("the unit on %1 is locked: unlock it in the window first").arg(where);
    switch (outcome) {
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
        if (locked && timer.failedCommand() != RunningCommand::Verify) {
            result.exit = ExitUnitRefused;
            result.message = lockedText;
        } else if (timer.failedCommand() == RunningCommand::Verify && answering) {
            result.exit = ExitDifferent;
            result.message = job.task == UnitTask::Program
                                 ? QStringLiteral("the unit on %1 was written but does not "
                                                  "verify equal")
                                       .arg(where)
                                 : QStringLiteral("the unit on %1 differs").arg(where);
        } else {
            result.exit = ExitNoAnswer;
            result.message = QStringLiteral("the unit on %1 stopped answering").arg(where);
        }
        break;
    }
    return result;
}
