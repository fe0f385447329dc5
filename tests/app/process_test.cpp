// The built program as the desktop runs it: started under the offscreen platform with its
// own configuration folder, and ended by the signals a session sends.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// A pseudo-terminal for COM 1, so that the start-up open succeeds and asks nothing. What
// the program sends there is drained.
class Terminal {
public:
    // The master is non-blocking so that drain() can stop when nothing is left, and O_NOCTTY keeps
    // it from becoming the test's controlling terminal. The slave's path is filled in only if
    // every step succeeds, so an empty slave() means there is no terminal.
    Terminal() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_slave = QString::fromLocal8Bit(::ptsname(m_master));
    }
    // Closing the master hangs up the slave's side, so the object has to outlive the program that
    // uses it.
    ~Terminal() {
        if (m_master >= 0)
            ::close(m_master);
    }
    QString slave() const { return m_slave; }
    // Reads and discards until read() returns 0 or -1; on an empty non-blocking master it returns
    // -1 at once instead of waiting.
    void drain() {
        char buffer[4096];
        while (::read(m_master, buffer, sizeof buffer) > 0) {
        }
    }

private:
    int m_master = -1;
    QString m_slave;
};

// Checks the condition before the time, so one that already holds succeeds without a pause. The
// terminal is emptied on each round, about every 20 ms, because a full buffer could block the
// program in a write and the condition would then never come true.
bool waitFor(const std::function<bool()> &condition, Terminal &terminal, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        terminal.drain();
        QThread::msleep(20);
    }
    return true;
}

} // namespace

TEST(KorvalentProcess, HangUpAndTerminateCloseTheWindowAndWriteSettingsAndBackup) {
    for (const int signal : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(signal);
        // Each signal gets fresh folders, so files left by the SIGHUP round cannot satisfy the
        // checks of the SIGTERM round. They and the terminal are declared before the process, so
        // on an early return the process is destroyed first, while they still exist.
        QTemporaryDir config;
        QTemporaryDir runtime;
        Terminal terminal;
        ASSERT_FALSE(terminal.slave().isEmpty());

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(KV_KORVALENT_EXE),
                      {QStringLiteral("--com"), QStringLiteral("1=") + terminal.slave()});
        ASSERT_TRUE(program.waitForStarted(5000));

        // The loader's socket appears at the end of the start-up sequence.
        const QString socket = runtime.filePath(QStringLiteral("korvalent-v80"));
        // The runtime folder is new, so the socket can only come from this start. Waiting for it
        // keeps the signal from arriving halfway through the start-up.
        ASSERT_TRUE(waitFor([&] { return QFile::exists(socket); }, terminal, 20000));
        ::kill(pid_t(program.processId()), signal);
        // waitForFinished() also returns false for a process that has already ended, so the state
        // is asked as well. The short 10 ms wait lets waitFor() get back to draining the terminal
        // while the program closes.
        ASSERT_TRUE(waitFor(
            [&] { return program.waitForFinished(10) || program.state() == QProcess::NotRunning; },
            terminal, 20000));
        // A signal left to its default action would end the process as CrashExit; a normal exit
        // with code 0 shows that the program caught it and closed by itself.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);

        const QDir folder(config.filePath(QStringLiteral("Korvalent")));
        QFile settings(folder.filePath(QStringLiteral("Korvalent_v80ini")));
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        EXPECT_TRUE(settings.readAll().contains("[FORM_HLAV]"));
        QFile backup(folder.filePath(QStringLiteral("_Korvalent_v80ini")));
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
        // simplified() turns each run of spaces and line breaks into one space, so the split
        // counts values however they are laid out: "1 2\n 3" would give 3.
        EXPECT_EQ(backup.readAll().simplified().split(' ').size(), 200);
    }
}

// Killed while recording: the log reads up to its last whole line, the header and every
// sample before it intact.
TEST(KorvalentProcess, KilledWhileRecordingLeavesALogThatReadsToItsLastWholeLine) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir config;
    QTemporaryDir runtime;
    const QString logs = config.filePath(QStringLiteral("logs"));
    QDir().mkpath(config.filePath(QStringLiteral("Korvalent")));
    {
        // The log folder has to be named before the program starts. The inner block closes the
        // file at its end, which puts the text on disk by then.
        QFile settings(config.filePath(QStringLiteral("Korvalent/Korvalent_v80ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[FORM_HLAV]\nLogFolder=" + logs.toUtf8() + "\n");
    }

    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Only standard error is forwarded; standard output stays readable here, because its first
    // line names the terminal to connect to.
    sim.start(QStringLiteral(KV_SIM_EXE),
              {QStringLiteral("--ride"), QStringLiteral("city"), QStringLiteral("--seed"),
               QStringLiteral("4"), QStringLiteral("--save-ms"), QStringLiteral("0")});
    ASSERT_TRUE(sim.waitForStarted(5000));
    ASSERT_TRUE(sim.waitForReadyRead(5000));
    const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();
    ASSERT_FALSE(pty.isEmpty());

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With --record the recording starts without a click, on the simulator's terminal as COM 1.
    program.start(
        QStringLiteral(KV_KORVALENT_EXE),
        {QStringLiteral("--com"), QStringLiteral("1=") + pty, QStringLiteral("--record")});
    ASSERT_TRUE(program.waitForStarted(5000));

    // Samples reach the disk at least once a second: wait for a few of them.
    QString file;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        // A folder that does not exist yet gives an empty list, so the loop simply tries again.
        const QStringList found =
            QDir(logs).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
        if (!found.isEmpty()) {
            file = QDir(logs).filePath(found.first());
            // Line breaks are counted, not lines, so a half-written last line does not count: 9 +
            // 5 asks for 14 finished lines.
            QFile f(file);
            // The head's comment lines and column header, then five samples.
            if (f.open(QIODevice::ReadOnly) && f.readAll().count('\n') >= 9 + 5)
                break;
        }
        QThread::msleep(50);
    }
    ASSERT_FALSE(file.isEmpty());
    ::kill(pid_t(program.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the program had no chance to finish its file; CrashExit
    // confirms that it ended this way and not by itself before.
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    sim.terminate();
    sim.waitForFinished(5000);

    QProcess check;
    // The two dashes fill the places where the recording test passes the checksums of its sets.
    check.start(python, {QStringLiteral(KV_RECORD_CSV_CHECK), file, QStringLiteral("-"),
                         QStringLiteral("-"), QStringLiteral("--cut")});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().constData();
}
