// korvalent-cli borrowing the port of a running Korvalent window.
#include "cli_fixture.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Runs a real Korvalent window without a display, lets it hold a unit's port, and checks that the
// command line can borrow that port and that the window takes it back. startWindow launches the
// window and uses holds to wait until it answers on its local socket that COM1 is open; only then
// may a test run the command. The window process belongs to the fixture and is ended by the
// destructor, after the simulated unit, which is local to the test body, has gone.
class CliWindowTest : public CliProcessTest {
protected:
    // Runs before the base class is torn down, and also when an assertion ended the test early.
    // The window is asked to quit and given ten seconds; if it is still running then, QProcess
    // kills it on destruction.
    ~CliWindowTest() override {
        if (window.state() != QProcess::NotRunning) {
            window.terminate();
            window.waitForFinished(10000);
        }
    }

    // Starts the window with COM1 on `device`; true once it holds the port and listens.
    bool startWindow(const QString &device, const QString &socket,
                     const QProcessEnvironment &windowEnv) {
        // A copy, so the offscreen setting reaches the window but not the commands run with the
        // caller's environment.
        QProcessEnvironment e = windowEnv;
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        window.setProcessEnvironment(e);
        window.start(QStringLiteral(KV_KORVALENT_EXE),
                     {QStringLiteral("--com"), QStringLiteral("1=") + device});
        if (!window.waitForStarted(10000))
            return false;
        QDeadlineTimer started(20000);
        while (!QFile::exists(socket) && !started.hasExpired())
            QThread::msleep(50);
        // The socket file only shows that the window listens; whether the port is open has to be
        // asked.
        return holds(socket, 20000);
    }

    // Asks the window which port it holds, as the command line does; true once it holds
    // COM1 open.
    static bool holds(const QString &socket, int waitMs = 5000) {
        QDeadlineTimer deadline(waitMs);
        while (!deadline.hasExpired()) {
            // A new connection in each round, closed at the end of it, so repeated questions do
            // not use up the connections the window serves.
            QLocalSocket s;
            s.connectToServer(socket);
            if (s.waitForConnected(1000)) {
                s.write("port?\n");
                s.flush();
                // Reads until a whole line is there or a second passes without data. After a
                // timeout readLine gives nothing that matches, and the next round asks again.
                while (!s.canReadLine() && s.waitForReadyRead(1000)) {
                }
                // Ports count from 0 here, so COM1 is port 0. The slash requires a device path to
                // follow, which an answer without an open port would lack.
                if (s.readLine().startsWith("port 0 /"))
                    return true;
            }
            QThread::msleep(100);
        }
        return false;
    }

    QProcess window;
};

} // namespace

TEST_F(CliWindowTest, BorrowsThePortWhicheverWayItIsNamedAndGivesItBack) {
    // The unit's link sits in a folder of its own, so that a relative name has a "/".
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("port")));
    SimProcess unit(dir, QStringLiteral("port/ttyW"));
    ASSERT_TRUE(unit.ready);
    const QString socket = dir.filePath(QStringLiteral("runtime/korvalent-v80"));
    ASSERT_TRUE(startWindow(unit.link, socket, env));
    // Follows the link to the terminal itself, giving a second name for the same port.
    const QString device = QFileInfo(unit.link).canonicalFilePath();
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/pts/"))) << device.toStdString();

    struct Case {
        const char *name;
        QStringList port;
    };
    const Case cases[] = {
        {"COM number", {"--com", "1=" + unit.link, "-p", "1"}},
        {"the window's path", {"-p", unit.link}},
        {"the terminal the link points to", {"-p", device}},
        {"a path relative to the working folder", {"-p", "port/ttyW"}},
    };
    // Raised before each use, so the four cases program 121 to 124. A command that wrote nothing
    // would leave the previous case's image and fail the comparison.
    quint8 limiter = 120;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(holds(socket)) << "the window holds the port again";
        const QString file = parameterFile("set.qtr", ++limiter);
        QProcess p;
        p.setProcessEnvironment(env);
        // Needed for the relative path: port/ttyW only leads to the link from this folder.
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(KV_CLI_EXE), c.port + QStringList{QStringLiteral("program"), file});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString() << err.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("programmed and verified"))) << out.toStdString();
        EXPECT_TRUE(equalButReadProhibit(unit.stored().image, fileImage(file)));
    }

    // The window took the port back.
    EXPECT_TRUE(holds(socket));
}

TEST_F(CliWindowTest, IdleClientsOnTheLendingSocketDoNotKeepThePortFromTheCommandLine) {
    SimProcess unit(dir, QStringLiteral("ttyI"));
    ASSERT_TRUE(unit.ready);
    const QString socket = dir.filePath(QStringLiteral("runtime/korvalent-v80"));
    ASSERT_TRUE(startWindow(unit.link, socket, env));

    // As many connections as the window serves, all silent.
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(socket);
        // Each connection must stand before the command starts, or it might find a free place and
        // prove nothing.
        ASSERT_TRUE(idle.back()->waitForConnected(2000));
    }
    const QString file = parameterFile("set.qtr", 133);
    const CliRun run = cli({QStringLiteral("-p"), unit.link, QStringLiteral("program"), file});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(equalButReadProhibit(unit.stored().image, fileImage(file)));
    // The silent ones were let go.
    for (const auto &s : idle) {
        // No event loop has run here, so the wait lets the socket notice that the other end
        // closed. Its result does not matter; the state is checked next.
        s->waitForDisconnected(100);
        EXPECT_NE(s->state(), QLocalSocket::ConnectedState);
    }
}

TEST_F(CliWindowTest, ARuntimeFolderOthersMayWriteToIsPassedOverByWindowAndCommandLine) {
    SimProcess unit(dir, QStringLiteral("ttyR"));
    ASSERT_TRUE(unit.ready);
    // A runtime folder anyone may write to, where another user has made the socket first.
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString tmp = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(shared) && QDir().mkpath(tmp));
    // Each hex digit 7 grants read, write and execute to one class: owner, current user, group and
    // others.
    ASSERT_TRUE(QFile::setPermissions(shared, QFileDevice::Permissions(0x7777)));
    QLocalServer impostor;
    impostor.setSocketOptions(QLocalServer::WorldAccessOption);
    ASSERT_TRUE(impostor.listen(shared + QStringLiteral("/korvalent-v80")));

    // Set before the window starts, so that window and command line search the same folders.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), shared);
    env.insert(QStringLiteral("TMPDIR"), tmp);
    // For user id 1000 this is korvalent-1000/korvalent-v80 inside tmp. Since startWindow waits
    // for this very path, its success shows that the window passed over the shared folder.
    const QString socket = tmp + QStringLiteral("/korvalent-%1/korvalent-v80").arg(::getuid());
    ASSERT_TRUE(startWindow(unit.link, socket, env));

    const QString file = parameterFile("set.qtr", 141);
    const CliRun run = cli({QStringLiteral("-p"), unit.link, QStringLiteral("program"), file});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(equalButReadProhibit(unit.stored().image, fileImage(file)));
    // Gives a connection that may have arrived the chance to be seen; without it the check below
    // could pass merely because no events were handled.
    impostor.waitForNewConnection(100);
    EXPECT_FALSE(impostor.hasPendingConnections()) << "nothing was said to the other user";
}
