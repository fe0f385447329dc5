// Recording a ride into a datalog through the window's own controls, against the simulated
// unit riding a repeatable track day.
#include "window_e2e_fixture.h"

#include "datalog/log_channels.h"
#include "datalog/log_format.h"
#include "link/frame.h"
#include "params/image_rules.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>

namespace {

QString crcText(quint32 crc) {
    return QString::fromLatin1(logformat::crcText(crc));
}

} // namespace

class RecordE2eTest : public WindowE2eTest {
protected:
    void SetUp() override {
        sim.unit().settings().engine.ride = RideProfile::Track;
        sim.unit().settings().engine.rideSeed = 7;
        WindowE2eTest::SetUp();
        logs = dir.filePath(QStringLiteral("logs"));
        writeConfigFile(QStringLiteral("Korvalent_v80ini"),
                        "[FORM_HLAV]\nLogFolder=" + logs.toUtf8() + "\n");
    }

    QStringList logFiles() const {
        return QDir(logs).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    }
    QToolButton *recordButton() { return find<QToolButton>("SpeedButtonRecord"); }
    QLabel *recordLabel() { return find<QLabel>("LabelRecord"); }
    // The samples the status bar says are in the log.
    int samplesShown() {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("(\\d+) samples$")).match(recordLabel()->text());
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    // Steps until the status bar says `n` more samples are in the log. It says so once a
    // second of real time, so the window is stepped at its own pace.
    bool recordSamples(int n) {
        const int until = std::max(0, samplesShown()) + n;
        QDeadlineTimer deadline(3000 + 1000 * n);
        while (samplesShown() < until && !deadline.hasExpired()) {
            step();
            QTest::qWait(20);
        }
        return samplesShown() >= until;
    }
    // The Python check's output, or its complaint.
    QString checkCsv(const QStringList &args, int *exitCode) {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        QProcess p;
        p.start(python, QStringList{QStringLiteral(KV_RECORD_CSV_CHECK)} + args);
        if (!p.waitForFinished(30000))
            return QStringLiteral("timeout");
        *exitCode = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }

    QString logs;
};

TEST_F(RecordE2eTest, ARideRecordedByTheButtonWithAProgramBetweenReadsInPython) {
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    create();
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));
    const quint32 startCrc = imageCrc32(window->image());
    EXPECT_FALSE(recordButton()->isChecked());
    EXPECT_TRUE(recordLabel()->isHidden());

    QTest::mouseClick(recordButton(), Qt::LeftButton);
    ASSERT_TRUE(recordButton()->isChecked());
    EXPECT_TRUE(find<QAction>("MenuRecord")->isChecked());
    EXPECT_FALSE(recordLabel()->isHidden());
    ASSERT_EQ(logFiles().size(), 1);
    ASSERT_TRUE(recordSamples(6));
    EXPECT_TRUE(recordLabel()->text().startsWith(QStringLiteral("\u25CF REC 00:0")))
        << recordLabel()->text().toStdString();
    EXPECT_TRUE(recordLabel()->text().endsWith(QStringLiteral(" samples")));

    // A new limiter, programmed while recording.
    typeInto(find<QSpinBox>("EditOmez2"), "14000");
    key(Qt::Key_Return);
    const quint32 newCrc = imageCrc32(window->image());
    ASSERT_NE(newCrc, startCrc);
    QTest::mouseClick(find<QPushButton>("BitBtnProgram"), Qt::LeftButton);
    ASSERT_TRUE(stepUntil([&] { return message() == "Program device:: OK"; }, 200))
        << message().toStdString();
    ASSERT_TRUE(recordSamples(4));

    QTest::mouseClick(recordButton(), Qt::LeftButton);
    EXPECT_FALSE(recordButton()->isChecked());
    EXPECT_FALSE(find<QAction>("MenuRecord")->isChecked());
    EXPECT_TRUE(recordLabel()->isHidden());

    const QString file = QDir(logs).filePath(logFiles().value(0));
    EXPECT_TRUE(QFileInfo(file).fileName().contains(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.csv$"))));
    int exitCode = -1;
    const QString out = checkCsv({file, crcText(startCrc), crcText(newCrc)}, &exitCode);
    EXPECT_EQ(exitCode, 0) << out.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The edit before Program is noted as a change of the set, with the same checksum.
    EXPECT_TRUE(text.contains(" set changed crc32=" + logformat::crcText(newCrc) + "\n"));
    EXPECT_TRUE(text.contains("# unit_version: 80.02\n")) << text.left(300).constData();
}

TEST_F(RecordE2eTest, CtrlRStartsAndStopsAndANewRecordingNeverOverwrites) {
    create();
    activate();
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));
    for (int round = 0; round < 2; ++round) {
        key(Qt::Key_R, Qt::ControlModifier);
        ASSERT_TRUE(recordButton()->isChecked()) << round;
        ASSERT_TRUE(recordSamples(2));
        key(Qt::Key_R, Qt::ControlModifier);
        ASSERT_FALSE(recordButton()->isChecked());
    }
    // Both started within the same second, or not: two files either way.
    EXPECT_EQ(logFiles().size(), 2) << logFiles().join(' ').toStdString();
}

TEST_F(RecordE2eTest, AFailedWriteStopsTheRecordingKeepsTheFileAndTheWindowWorksOn) {
    create();
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));
    QTest::mouseClick(recordButton(), Qt::LeftButton);
    ASSERT_TRUE(recordSamples(2));
    const QString file = QDir(logs).filePath(logFiles().value(0));

    // The disk is full: no file of this process may grow beyond what the log holds now.
    const qint64 size = QFileInfo(file).size();
    ASSERT_GT(size, 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit full = old;
    full.rlim_cur = rlim_t(size);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    // Lines go to the disk at least once a second.
    QDeadlineTimer deadline(5000);
    while (recordButton()->isChecked() && !deadline.hasExpired())
        step();
    const bool stopped = !recordButton()->isChecked();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(stopped);

    // A failure met while a reply is handled shows with the next tick.
    EXPECT_TRUE(stepUntil(
        [&] {
            return message().startsWith(
                QStringLiteral("Recording stopped: the datalog could not be written ("));
        },
        3))
        << message().toStdString();
    EXPECT_FALSE(find<QLabel>("LabelHlaseni")->isHidden());
    EXPECT_TRUE(recordLabel()->isHidden());
    EXPECT_FALSE(find<QAction>("MenuRecord")->isChecked());
    ASSERT_TRUE(QFileInfo::exists(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith('\n'));
    // The live values go on.
    const int replies = sim.requestsReceived(kMonitorRequestHeader);
    step();
    ASSERT_TRUE(
        stepUntil([&] { return sim.requestsReceived(kMonitorRequestHeader) > replies; }, 40));
}

TEST_F(RecordE2eTest, AFolderThatCannotBeMadeSaysSoAndRecordsNothing) {
    // A file stands where the folder should be.
    QFile blocker(logs);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    create();
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));
    QTest::mouseClick(recordButton(), Qt::LeftButton);
    EXPECT_FALSE(recordButton()->isChecked());
    EXPECT_TRUE(recordLabel()->isHidden());
    EXPECT_TRUE(message().startsWith(QStringLiteral("Recording not started: the datalog ")))
        << message().toStdString();
}
