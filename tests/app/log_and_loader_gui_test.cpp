// The event log viewer on the main window and the firmware loader's local socket.
#include "window_fixture.h"

#include "app/event_log_viewer.h"
#include "app/port_lending_server.h"
#include "files/event_log.h"
#include "link/port_control.h"

#include <QLineEdit>
#include <QLocalSocket>
#include <QPushButton>
#include <QTest>
#include <QUuid>

TEST_F(WindowTest, LogViewerFindsARecordAndLoadsItsImage) {
    const QString logPath = dir.filePath("QTR_ZTQ71_v80.log");
    EventLog log(logPath);
    log.setServiceMode(true);
    ParamImage image{};
    for (int limiter : {50, 60, 70}) {
        image[AdrbLimiter] = std::uint8_t(limiter);
        log.sourceInt = limiter == 50 ? -1 : -2;
        log.logStep(image);
    }
    create();
    EventLogViewer *viewer = window->logViewer;
    EXPECT_TRUE(viewer->LogFind->isHidden());
    viewer->chooseFile = [&] { return logPath; };
    QTest::mouseClick(find<QPushButton>("LogOpen"), Qt::LeftButton);
    ASSERT_FALSE(viewer->Log_Edit->isHidden());
    ASSERT_FALSE(viewer->LogFind->isHidden());

    const ParamImage before = window->image();
    viewer->Log_Edit->setText("no such record");
    QTest::mouseClick(viewer->LogFind, Qt::LeftButton);
    EXPECT_EQ(viewer->Log_Edit->text(), "Not found...");
    EXPECT_EQ(window->image(), before);

    viewer->Log_Edit->setText("SOURC_INT=-2");
    QTest::mouseClick(viewer->LogFind, Qt::LeftButton);
    EXPECT_EQ(viewer->Log_Edit->text(), "Loaded...");
    EXPECT_EQ(window->image()[AdrbLimiter], 60);

    viewer->chooseFile = [&] { return dir.filePath("missing.log"); };
    viewer->LogOpenClick();
    EXPECT_TRUE(viewer->LogFind->isHidden());
    EXPECT_TRUE(viewer->Log_Edit->isHidden());
}

TEST(PortLendingServer, PassesWellFormedLinesAndKeepsARunningOwner) {
    const QString name =
        QStringLiteral("korvalent-test-") + QUuid::createUuid().toString(QUuid::Id128);
    PortLendingServer server;
    std::vector<LendMessage> received;
    server.onMessage = [&](const LendMessage &m) { received.push_back(m); };
    ASSERT_TRUE(server.listen(name));

    PortLendingServer second;
    EXPECT_FALSE(second.listen(name)) << "a running instance keeps its socket";

    QLocalSocket loader;
    loader.connectToServer(name);
    ASSERT_TRUE(loader.waitForConnected(2000));
    loader.write("0 0x7FFFFFA1\nnot a message\n");
    loader.write(QByteArray(1000, 'x')); // no line feed: cut off, nothing passed on
    loader.flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, 2000));
    QTest::qWait(50);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].portParam, 0);
    EXPECT_EQ(received[0].action, kLoaderLend);

    QLocalSocket again;
    again.connectToServer(name);
    ASSERT_TRUE(again.waitForConnected(2000));
    again.write("1 0x7FFFFFA4\n");
    again.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 2000));
    EXPECT_EQ(received.back().action, kLoaderTakeBack);
}
