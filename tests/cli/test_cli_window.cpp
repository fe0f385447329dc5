// korvalent-cli borrowing the port of a running Korvalent window.
#include "cli_fixture.h"

#include <QThread>

TEST_F(CliProcessTest, BorrowsThePortAWindowHoldsAndGivesItBack) {
    SimProcess unit(dir, QStringLiteral("ttyW"), {QStringLiteral("--verbose")});
    ASSERT_TRUE(unit.ready);
    const QString com = QStringLiteral("1=") + unit.link;

    QProcess window;
    QProcessEnvironment windowEnv = env;
    windowEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    window.setProcessEnvironment(windowEnv);
    window.start(QStringLiteral(KV_KORVALENT_EXE), {QStringLiteral("--com"), com});
    ASSERT_TRUE(window.waitForStarted(10000));
    // The window holds the port once the unit hears from it; its lending socket is up then.
    const QString socket = dir.filePath(QStringLiteral("runtime/korvalent-v80"));
    QDeadlineTimer started(20000);
    QByteArray heard;
    while ((!QFile::exists(socket) || heard.isEmpty()) && !started.hasExpired()) {
        unit.process.waitForReadyRead(100);
        heard += unit.process.readAllStandardError();
    }
    ASSERT_TRUE(QFile::exists(socket));
    ASSERT_FALSE(heard.isEmpty());

    const QString file = parameterFile("set.qtr", 131);
    const CliRun run = cli({QStringLiteral("--com"), com, QStringLiteral("--port"),
                            QStringLiteral("1"), QStringLiteral("program"), file});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("programmed and verified")));
    EXPECT_TRUE(equalButReadProhibit(unit.stored().image, fileImage(file)));

    // The window took the port back: the unit hears from it again.
    unit.process.readAllStandardError();
    QDeadlineTimer again(10000);
    QByteArray after;
    while (after.isEmpty() && !again.hasExpired()) {
        unit.process.waitForReadyRead(100);
        after += unit.process.readAllStandardError();
    }
    EXPECT_FALSE(after.isEmpty());

    window.terminate();
    EXPECT_TRUE(window.waitForFinished(10000));
}
