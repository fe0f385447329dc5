// The event log viewer on the main window and the firmware loader's local socket.
#include "window_fixture.h"

#include "app/event_log_viewer.h"
#include "app/port_lending_server.h"
#include "files/event_log.h"
#include "link/port_control.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPushButton>
#include <QTest>

#include "../support/scoped_env.h"

#include <memory>
#include <unistd.h>

// The log gets three records that differ in limiter and source, so the limiter left in the
// window's set tells which record the search picked.
TEST_F(WindowTest, LogViewerFindsARecordAndLoadsItsImage) {
    const QString logPath = dir.filePath("QTR_ZTQ71_v80.log");
    EventLog log(logPath);
    // The records are kept in service mode, so this has to come before the first logStep.
    log.setServiceMode(true);
    ParamImage image{};
    for (int limiter : {50, 60, 70}) {
        image[AdrbLimiter] = std::uint8_t(limiter);
        // Limiter 50 is logged with source -1, 60 and 70 both with -2. A search for -2 therefore
        // has two candidates, and loading 60 shows that the earlier one in the file wins.
        log.sourceInt = limiter == 50 ? -1 : -2;
        log.logStep(image);
    }
    create();
    EventLogViewer *viewer = find<EventLogViewer>("PanelLog");
    EXPECT_TRUE(viewer->LogFind->isHidden());
    // The path comes from this callback, so the click on LogOpen runs through without anyone
    // picking a file.
    viewer->chooseFile = [&] { return logPath; };
    QTest::mouseClick(find<QPushButton>("LogOpen"), Qt::LeftButton);
    ASSERT_FALSE(viewer->Log_Edit->isHidden());
    ASSERT_FALSE(viewer->LogFind->isHidden());

    // A search without a hit must leave the set alone. The image is kept here to compare after the
    // failed search, before the successful one replaces it.
    const ParamImage before = window->image();
    viewer->Log_Edit->setText("no such record");
    QTest::mouseClick(viewer->LogFind, Qt::LeftButton);
    EXPECT_EQ(viewer->Log_Edit->text(), "Not found...");
    EXPECT_EQ(window->image(), before);

    viewer->Log_Edit->setText("SOURC_INT=-2");
    QTest::mouseClick(viewer->LogFind, Qt::LeftButton);
    EXPECT_EQ(viewer->Log_Edit->text(), "Loaded...");
    EXPECT_EQ(window->image()[AdrbLimiter], 60);

    // Opening a log that does not exist has to take back the search controls which the good log
    // brought up, or a search could still be started with no log behind it.
    viewer->chooseFile = [&] { return dir.filePath("missing.log"); };
    viewer->LogOpenClick();
    EXPECT_TRUE(viewer->LogFind->isHidden());
    EXPECT_TRUE(viewer->Log_Edit->isHidden());
}

TEST(PortLendingServer, PassesWellFormedLinesAndKeepsARunningOwner) {
    QTemporaryDir dir;
    // A full path in a temporary folder keeps the test's socket apart from that of a program
    // running on the same machine.
    const QString name = dir.filePath(QStringLiteral("korvalent-v80"));
    PortLendingServer server;
    std::vector<LendMessage> received;
    server.onMessage = [&](const LendMessage &m) {
        received.push_back(m);
        return true;
    };
    ASSERT_TRUE(server.listen(name));
    EXPECT_EQ(server.serverName(), name);

    PortLendingServer second;
    EXPECT_FALSE(second.listen(name)) << "a running instance keeps its socket";
    EXPECT_FALSE(second.errorString().isEmpty());

    QLocalSocket loader;
    loader.connectToServer(name);
    ASSERT_TRUE(loader.waitForConnected(2000));
    // Two lines arrive in one write, so the server has to split them at the line feeds itself. The
    // first parses to port 0 and the lend action, the second to nothing.
    loader.write("0 0x7FFFFFA1\nnot a message\n");
    loader.write(QByteArray(1000, 'x')); // no line feed: cut off, nothing passed on
    loader.flush();
    // The server reads on to the overlong tail and lets the loader go: by then every line
    // before it has been handled, and only the well-formed one was passed on and answered.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return loader.state() == QLocalSocket::UnconnectedState; }, 2000));
    // What arrived before the disconnect can still be read. A single "ok" means that neither the
    // malformed line nor the overlong tail got an answer.
    EXPECT_EQ(loader.readAll(), QByteArray("ok\n"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].portParam, 0);
    EXPECT_EQ(received[0].action, kLoaderLend);

    // Dropping the first loader must not end the service: a fresh connection is heard by the same
    // server.
    QLocalSocket again;
    again.connectToServer(name);
    ASSERT_TRUE(again.waitForConnected(2000));
    again.write("1 0x7FFFFFA4\n");
    again.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 2000));
    EXPECT_EQ(received.back().action, kLoaderTakeBack);
}

TEST(PortLendingServer, ServesOnlyAFewLoadersAtOnce) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("korvalent-v80"));
    PortLendingServer server;
    int received = 0;
    // Counts the message and accepts it in one expression; the count is at least 1 after the
    // increment, so the result is true.
    server.onMessage = [&](const LendMessage &) { return ++received > 0; };
    ASSERT_TRUE(server.listen(name));

    constexpr int kTried = PortLendingServer::kMaxConnections + 3;
    std::vector<std::unique_ptr<QLocalSocket>> loaders;
    for (int i = 0; i < kTried; ++i) {
        loaders.push_back(std::make_unique<QLocalSocket>());
        loaders.back()->connectToServer(name);
        // This holds for the three surplus loaders too: the system completes the connection before
        // the server gets to accept or drop it.
        ASSERT_TRUE(loaders.back()->waitForConnected(2000));
    }
    // Runs the event loop so that the server, which lives in this same thread, can take the
    // connections and the loaders can notice being dropped.
    QTest::qWait(100);
    EXPECT_EQ(server.connectionCount(), PortLendingServer::kMaxConnections);
    int open = 0;
    // The limit is checked from the loaders' side as well, since the server's own count would not
    // show a surplus socket left open.
    for (const auto &loader : loaders)
        open += loader->state() == QLocalSocket::ConnectedState ? 1 : 0;
    EXPECT_EQ(open, PortLendingServer::kMaxConnections);

    // A served loader still gets through; once it leaves, a new one is served.
    loaders.front()->write("0 0x7FFFFFA1\n");
    loaders.front()->flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return received == 1; }, 2000));
    loaders.front()->disconnectFromServer();
    // The place must be free before the late loader connects. The remaining ones have sent no
    // line, and against a full house the newcomer would be turned away like the surplus above.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return server.connectionCount() == PortLendingServer::kMaxConnections - 1; }, 2000));
    QLocalSocket late;
    late.connectToServer(name);
    ASSERT_TRUE(late.waitForConnected(2000));
    late.write("0 0x7FFFFFA4\n");
    late.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return received == 2; }, 2000));
}

TEST(PortLendingServer, AnswersEachRequestAndLetsSilentClientsGo) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("korvalent-v80"));
    PortLendingServer server;
    // The handler's result picks the answer: true for port 0 gives "ok", false for port 3 gives
    // "ignored".
    server.onMessage = [](const LendMessage &m) { return m.portParam == 0; };
    server.onQuery = [] { return std::optional<HeldPort>(HeldPort{0, "/dev/ttyUSB0"}); };
    ASSERT_TRUE(server.listen(name));

    QLocalSocket client;
    client.connectToServer(name);
    ASSERT_TRUE(client.waitForConnected(2000));
    // Sends one line and waits for one line back. The wait has to run the event loop, because
    // client and server share the thread and a blocking read would keep the server from answering.
    // EXPECT is used since a fatal ASSERT cannot stand in a lambda that returns a value.
    auto ask = [&](const QByteArray &line) {
        client.write(line);
        client.flush();
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.canReadLine(); }, 2000)) << line.data();
        return client.readLine().trimmed();
    };
    EXPECT_EQ(ask("port?\n"), "port 0 /dev/ttyUSB0");
    EXPECT_EQ(ask("0 0x7FFFFFA1\n"), "ok");
    EXPECT_EQ(ask("3 0x7FFFFFA1\n"), "ignored") << "another port";

    // Clients that never finish a line take the other places, then are let go; the one
    // that spoke may wait between its lines.
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    // Counting starts at 1 because the client above already holds a place.
    for (int i = 1; i < PortLendingServer::kMaxConnections; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(name);
        ASSERT_TRUE(silent.back()->waitForConnected(2000));
        // Half a line does not count as having spoken, so this one must be let go like those that
        // sent nothing.
        if (i == 1) {
            silent.back()->write("0 0x7FF"); // half a line
            silent.back()->flush();
        }
    }
    // Wait until all places are seen taken. Otherwise the wait for a count of 1 could succeed at
    // once, before the silent clients were even accepted.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.connectionCount() == PortLendingServer::kMaxConnections; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connectionCount() == 1; },
                                PortLendingServer::kLineTimeoutMs + 2000));
    for (const auto &s : silent)
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return s->state() == QLocalSocket::UnconnectedState; }, 1000));
    EXPECT_EQ(client.state(), QLocalSocket::ConnectedState);
    // The client was already quiet while the silent ones ran out their full timeout. With this
    // further half its pause is longer than kLineTimeoutMs, yet it must still be answered.
    QTest::qWait(PortLendingServer::kLineTimeoutMs / 2);
    EXPECT_EQ(ask("0 0x7FFFFFA4\n"), "ok") << "still served after a pause";

    // Every place taken by clients that spoke: a newcomer is served in place of the one
    // that has been quiet longest.
    std::vector<std::unique_ptr<QLocalSocket>> talkers;
    for (int i = 1; i < PortLendingServer::kMaxConnections; ++i) {
        // The gap sets the times of the last lines apart, so that the client, which spoke before
        // the first talker, is clearly the one quiet longest.
        QTest::qWait(20);
        talkers.push_back(std::make_unique<QLocalSocket>());
        talkers.back()->connectToServer(name);
        ASSERT_TRUE(talkers.back()->waitForConnected(2000));
        talkers.back()->write("port?\n");
        talkers.back()->flush();
        // The reply proves that the server has handled the line, so this talker counts as one that
        // spoke before the newcomer arrives.
        ASSERT_TRUE(QTest::qWaitFor([&] { return talkers.back()->canReadLine(); }, 2000));
    }
    QLocalSocket late;
    late.connectToServer(name);
    ASSERT_TRUE(late.waitForConnected(2000));
    late.write("0 0x7FFFFFA4\n");
    late.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return late.canReadLine(); }, 2000));
    EXPECT_EQ(late.readLine().trimmed(), "ok");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, 1000))
        << "the longest quiet";
    for (const auto &t : talkers)
        EXPECT_EQ(t->state(), QLocalSocket::ConnectedState);
    // One went and one came: the total stays at the limit.
    EXPECT_EQ(server.connectionCount(), PortLendingServer::kMaxConnections);
}

// The socket lives in the user's runtime folder, so whatever another user left under the
// shared temporary folder's old name cannot take the port lending away.
TEST_F(WindowTest, LoaderSocketLivesInTheUsersRuntimeFolder) {
    QTemporaryDir runtime;
    QTemporaryDir shared;
    ScopedEnv tmp("TMPDIR", shared.path().toUtf8());
    // A foreign leftover at the old place that this user cannot remove.
    ASSERT_TRUE(QDir().mkpath(shared.filePath("korvalent-v80/owned-by-someone-else")));
    // Like the environment, this has to be set before create(), which is when the window starts to
    // listen.
    listenForLoader = true;
    for (const bool withRuntimeFolder : {true, false}) {
        SCOPED_TRACE(withRuntimeFolder);
        // The first pass has a runtime folder, the second has none and falls back to the temporary
        // folder. There the user's number is part of the path, for example
        // korvalent-1000/korvalent-v80 for user 1000, so it does not meet the leftover directly
        // under korvalent-v80.
        ScopedEnv xdg("XDG_RUNTIME_DIR",
                      withRuntimeFolder ? runtime.path().toUtf8() : QByteArray());
        create();
        const QString expected =
            withRuntimeFolder
                ? runtime.filePath("korvalent-v80")
                : shared.filePath(QStringLiteral("korvalent-%1/korvalent-v80").arg(::getuid()));
        ASSERT_NE(window->lendingServer(), nullptr);
        EXPECT_EQ(window->lendingServer()->serverName(), expected);
        EXPECT_TRUE(find<QLabel>("LabelHlaseni")->isHidden()) << "nothing to report";

        const QString normal = window->windowTitle();
        QLocalSocket loader;
        loader.connectToServer(expected);
        ASSERT_TRUE(loader.waitForConnected(2000));
        loader.write("0 0x7FFFFFA1\n");
        loader.flush();
        // The message has to reach the link itself: a lend request for port 0 makes the window
        // give up its serial port, and the title says so.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->link().port().enabled(); }, 2000));
        EXPECT_EQ(window->windowTitle(), normal + "     (Disconnected by bootloader)");
        loader.disconnectFromServer();
        // The window goes while this pass's environment still stands, so the next pass creates a
        // new one that works out its socket path afresh.
        window.reset();
    }
}

TEST_F(WindowTest, ASocketThatCannotBeOpenedIsReportedOnce) {
    QTemporaryDir runtime;
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // The socket's name is taken by a folder that cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(runtime.filePath("korvalent-v80/in-the-way")));
    writeConfigFile("test_vendel.txt", "TEST_ENABLE"); // service mode keeps the event log
    listenForLoader = true;
    create();
    // Several ticks give a repeated report the chance to show up; the count of log entries below
    // must still be 1.
    ticks(3);
    auto *message = find<QLabel>("LabelHlaseni");
    EXPECT_FALSE(message->isHidden());
    EXPECT_TRUE(
        message->text().startsWith("Port lending to the firmware loader is off: cannot listen on " +
                                   runtime.filePath("korvalent-v80")))
        << message->text().toStdString();
    EXPECT_EQ(informed.filter("Port lending").size(), 0) << "no modal box for it";

    QFile log(configFile("QTR_ZTQ71_v80.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_EQ(text.count("ACTION=PortLendingUnavailable"), 1);
    // The log is compared as raw bytes, so the path is put into the file system's encoding first.
    EXPECT_TRUE(text.contains(QFile::encodeName(runtime.filePath("korvalent-v80"))));
}
