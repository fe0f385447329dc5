// The built program as the desktop runs it: started under the offscreen platform with its
// own configuration folder, and ended by the signals a session sends.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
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
    Terminal() {
        // O_NONBLOCK lets drain() end once nothing is waiting, where a blocking read would hang
        // the test; O_NOCTTY keeps this from becoming the test's controlling terminal.
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        // When any of these steps fails the name stays empty, and the test stops on that before
        // starting the program.
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_slave = QString::fromLocal8Bit(::ptsname(m_master));
    }
    ~Terminal() {
        if (m_master >= 0)
            ::close(m_master);
    }
    QString slave() const { return m_slave; }
    void drain() {
        char buffer[4096];
        while (::read(m_master, buffer, sizeof buffer) > 0) {
        }
    }

private:
    int m_master = -1;
    QString m_slave;
};

// Polls about every 20 ms and empties the terminal each round, so that the program's output cannot
// fill it up. The condition is tried before the clock is read, so it gets at least one chance even
// with ms at 0.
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
        QTemporaryDir config;
        QTemporaryDir runtime;
        Terminal terminal;
        ASSERT_FALSE(terminal.slave().isEmpty());

        // Declared after the folders and the terminal, so it is destroyed first: when an assertion
        // leaves early, QProcess kills the program while they still exist.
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
        ASSERT_TRUE(waitFor([&] { return QFile::exists(socket); }, terminal, 20000));
        ::kill(pid_t(program.processId()), signal);
        // waitForFinished() also returns false for a process that has already ended, so the state
        // is asked as well.
        ASSERT_TRUE(waitFor(
            [&] { return program.waitForFinished(10) || program.state() == QProcess::NotRunning; },
            terminal, 20000));
        // A process ended by a signal's default action would count as CrashExit.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);

        const QDir folder(config.filePath(QStringLiteral("Korvalent")));
        QFile settings(folder.filePath(QStringLiteral("Korvalent_v80ini")));
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        EXPECT_TRUE(settings.readAll().contains("[FORM_HLAV]"));
        QFile backup(folder.filePath(QStringLiteral("_Korvalent_v80ini")));
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
        // simplified() turns each run of white space into one blank, so the split counts values,
        // however the lines are broken.
        EXPECT_EQ(backup.readAll().simplified().split(' ').size(), 200);
    }
}
