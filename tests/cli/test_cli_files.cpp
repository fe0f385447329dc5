// The built korvalent-cli and the files it writes when it does not live to finish.
#include "cli_fixture.h"

#include <QThread>

namespace {

// The names in `folder`, hidden ones too, in one line.
std::string entries(const QString &folder) {
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
        .join(QLatin1Char(' '))
        .toStdString();
}

} // namespace

TEST_F(CliProcessTest, AnExportKilledWhileWritingLeavesNoTemporaryFileOnceRunAgain) {
    const QString set = parameterFile("set.qtr", 123);
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QString json = out + QStringLiteral("/set.json");

    // The first export is held just before its rename() and killed there, a fixed time
    // after its temporary file appeared.
    constexpr int kKillDelayMs = 200;
    QProcessEnvironment slow = env;
    slow.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KV_SLOW_RENAME_LIB));
    slow.insert(QStringLiteral("KV_TEST_RENAME_DELAY_MS"), QStringLiteral("60000"));
    // A sanitizer build's runtime would refuse a preloaded library ahead of it.
    slow.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                    QStringLiteral(":verify_asan_link_order=0"));
    QProcess killed;
    killed.setProcessEnvironment(slow);
    killed.start(QStringLiteral(KV_CLI_EXE),
                 {QStringLiteral("export"), set, QStringLiteral("-o"), json});
    ASSERT_TRUE(killed.waitForStarted());
    QDeadlineTimer deadline(30000);
    while (entries(out).empty() && !deadline.hasExpired())
        QThread::msleep(5);
    QThread::msleep(kKillDelayMs);
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(10000));
    const QString left = QString::fromStdString(entries(out));
    ASSERT_TRUE(left.startsWith(QStringLiteral(".set.json.")) && !left.contains(' '))
        << left.toStdString();
    QFile leftover(out + QLatin1Char('/') + left);
    ASSERT_TRUE(leftover.open(QIODevice::ReadOnly));
    const QByteArray whole = leftover.readAll();

    const CliRun run = cli({QStringLiteral("export"), set, QStringLiteral("-o"), json});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(entries(out), "set.json");
    QFile written(json);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), whole); // the leftover was complete, as the kill found it
}
