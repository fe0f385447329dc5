// korvalent-cli log against simulated rides, and cells on logs made by hand.
#include "cli_fixture.h"
#include "datalog/log_map_axes.h"
#include "datalog/log_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

namespace {

// Advance-map columns 1000 ... 10000 rpm, no load sensor: every sample is on the last row.
const char *const kHandLog = "# Korvalent datalog 1\n"
                             "# map_rpm: 1000 2000 3000 4000 5000 6000 7000 8000 9000 10000\n"
                             "# map_load_pct: \n"
                             "# map_load_sensor: none\n"
                             "t_s,rpm,supply_v\n"
                             "0.000,2600,13.0\n"  // 3000 column: 330 ms
                             "0.330,2600,12.0\n"  //              330 ms
                             "0.660,900,13.0\n"   // below the first column: 340 ms
                             "1.000,5000,13.0\n"  // 5000 column: a 5 s gap, counted 1 s
                             "6.000,0,13.0\n"     // engine stopped: nowhere
                             "6.330,5000,13.5\n"; // last sample: one monitor period

// Helpers for the tests below: log files written by hand, rows picked out of a printed table, and
// the check that a recording was closed whole. The two static helpers keep no state between calls.
class CliLogTest : public CliProcessTest {
protected:
    // Returns the full path. The QFile closes as the function ends, so the text is on disk before
    // the program under test opens it.
    QString writeText(const char *name, const QByteArray &text) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    // Counts `row` from the first line that begins with `title`: 0 is the heading, 10 the tenth
    // line below it. The expression ends in ".*" because a search in a string list matches whole
    // entries. A missing title gives an empty list and a row past the end a list of one empty
    // string, so a size check of 11 catches both.
    static QStringList tsvRow(const QString &tsv, const QString &title, int row) {
        const QStringList lines = tsv.split(QLatin1Char('\n'));
        const int at = int(lines.indexOf(QRegularExpression(QLatin1String("^") + title + ".*")));
        return at < 0 ? QStringList() : lines.value(at + row).split(QLatin1Char('\t'));
    }
    // Reads the file twice: as raw bytes for the closing newline, then through LogReader for cut
    // or skipped rows. ASSERT_ leaves only this function, so after such a failure the caller goes
    // on with whatever `log` holds.
    static void expectWholeLog(const QString &path, LogTable &log) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().endsWith('\n')) << "the last line is whole";
        const LogReadResult r = LogReader::readFile(path, log);
        ASSERT_TRUE(r.ok());
        EXPECT_FALSE(log.cutLastLine);
        EXPECT_EQ(log.skippedRows, 0);
    }
};

} // namespace

TEST_F(CliLogTest, RecordsRidesOfTwoUnitsWithTheUnitsHeaderAndAxes) {
    SimProcess a(dir, QStringLiteral("bikeA"), {QStringLiteral("--ride"), QStringLiteral("track")});
    SimProcess b(dir, QStringLiteral("bikeB"), {QStringLiteral("--ride"), QStringLiteral("city")});
    ASSERT_TRUE(a.ready && b.ready);
    const CliRun run =
        cli({QStringLiteral("log"), QStringLiteral("-p"), a.link, QStringLiteral("-p"), b.link,
             QStringLiteral("-o"), dir.filePath(QStringLiteral("run.csv")),
             QStringLiteral("--duration"), QStringLiteral("3")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The unit's parameters as `read` gives them: the axes in the header are the unit's.
    const QString qtr = dir.filePath(QStringLiteral("a.qtr"));
    // Runs after the recording has ended, so the two commands do not compete for the unit's port.
    ASSERT_EQ(cli({QStringLiteral("read"), QStringLiteral("-p"), a.link, QStringLiteral("-o"), qtr})
                  .exitCode,
              0);
    const LogMapAxes unitAxes = logMapAxesFromImage(fileImage(qtr));

    // The one -o name run.csv becomes a file for each unit, with the last part of its link added
    // before the extension.
    for (const char *name : {"run-bikeA.csv", "run-bikeB.csv"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(run.out.contains(QStringLiteral("into ") + path)) << run.out.toStdString();
        LogTable log;
        expectWholeLog(path, log);
        EXPECT_TRUE(log.signature);
        EXPECT_TRUE(log.info.program.startsWith(QLatin1String("Korvalent ")));
        EXPECT_FALSE(log.info.unitVersion.isEmpty());
        EXPECT_FALSE(log.info.unitId.isEmpty());
        // A recording from a unit names no set file but still carries a CRC of the set.
        EXPECT_TRUE(log.info.setFile.isEmpty());
        EXPECT_TRUE(log.info.setCrc.has_value());
        ASSERT_TRUE(log.info.mapAxes.has_value());
        // Both files are held against the axes read from bikeA, so this counts on the two
        // simulated units having the same rpm axis.
        EXPECT_EQ(log.info.mapAxes->rpm, unitAxes.rpm);
        // About three replies a second, as the window records them.
        EXPECT_GE(log.size(), 6);
        // Three seconds at about three samples each give 9; the bounds leave room for a slow start
        // and uneven timing.
        EXPECT_LE(log.size(), 13);
        EXPECT_TRUE(log.hasChannel(LogChannel::CellRpmIdx));
        for (int i = 1; i < log.size(); ++i)
            EXPECT_GE(log.tMs[size_t(i)] - log.tMs[size_t(i - 1)], 250);

        // A Python script reads the same file, so the format is checked by a reader other than
        // LogReader too.
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral(KV_DATALOG_CSV_CHECK), path});
        ASSERT_TRUE(python.waitForFinished(20000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    }
    // The same unit on both -p: one file for two recordings is refused before anything runs.
    const CliRun twice =
        cli({QStringLiteral("log"), QStringLiteral("-p"), a.link, QStringLiteral("-p"), a.link,
             QStringLiteral("-o"), dir.filePath(QStringLiteral("x.csv")),
             QStringLiteral("--duration"), QStringLiteral("1")});
    EXPECT_EQ(twice.exitCode, 2);
    EXPECT_TRUE(twice.err.contains(QLatin1String("same file"))) << twice.err.toStdString();
}

// No --duration is given, so the recording goes on until the signal ends it.
TEST_F(CliLogTest, InterruptStopsRecordingWithAClosedWholeFile) {
    SimProcess sim(dir, QStringLiteral("bike"),
                   {QStringLiteral("--ride"), QStringLiteral("mixed")});
    ASSERT_TRUE(sim.ready);
    const QString path = dir.filePath(QStringLiteral("ride.csv"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KV_CLI_EXE),
            {QStringLiteral("log"), QStringLiteral("-p"), sim.link, QStringLiteral("-o"), path});
    ASSERT_TRUE(p.waitForStarted());
    // Until a few samples have reached the file (they are handed on once a second).
    QDeadlineTimer deadline(15000);
    int rows = 0;
    while (rows < 4 && !deadline.hasExpired()) {
        // Serves as a pause of 200 ms that is cut short if the program ends by itself.
        p.waitForFinished(200);
        QFile f(path);
        // A file that is not there yet counts as 0 rows, and the next round tries again.
        rows = f.open(QIODevice::ReadOnly) ? int(f.readAll().count(",20")) : 0;
    }
    ASSERT_GE(rows, 4) << "no samples recorded";
    // Has to come before the kill: processId() is 0 once the process has ended, and kill(0, ...)
    // would signal the test's own process group.
    ASSERT_EQ(p.state(), QProcess::Running);
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(10000));
    // A process that dies of SIGINT counts as crashed, so a normal exit shows that the program
    // handled the signal and closed down itself.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    LogTable log;
    expectWholeLog(path, log);
    // `rows` was counted before the signal, and more samples may have been written since.
    EXPECT_GE(log.size(), rows);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("recorded %1 samples").arg(log.size())))
        << out.toStdString();
}

TEST_F(CliLogTest, CellsGiveTheTimesPerCellOnTheLogsOrTheSetsAxes) {
    const QString log = writeText("hand.csv", kHandLog);
    CliRun run = cli({QStringLiteral("cells"), log});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Row 10 is the last of the ten load rows, where every sample of this log lies. Its first
    // field is the load label, so rpm column n is field n: 3000 rpm is field 3.
    QStringList row = tsvRow(run.out, QStringLiteral("time_s"), 10);
    ASSERT_EQ(row.size(), 11) << run.out.toStdString();
    EXPECT_EQ(row[0], QStringLiteral("100"));
    EXPECT_EQ(row[3], QStringLiteral("0.660"));
    // The 5000 rpm sample at 1.000 counts 1 s of its 5 s gap, and the last sample adds 0.330 s:
    // 1.330 in all.
    EXPECT_EQ(row[5], QStringLiteral("1.330"));
    EXPECT_EQ(tsvRow(run.out, QStringLiteral("hits"), 10)[3], QStringLiteral("2"));

    run = cli({QStringLiteral("cells"), log, QStringLiteral("--format"), QStringLiteral("json"),
               QStringLiteral("--filter"), QStringLiteral("supply_v>=12.5")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(o.value(QStringLiteral("rpm")).toArray().at(2).toDouble(), 3000.0);
    // The JSON rows have no label field, so indexes are one lower than in the TSV: row 9 is the
    // last and column 2 is 3000 rpm.
    const QJsonArray lastRow = o.value(QStringLiteral("time_s")).toArray().at(9).toArray();
    EXPECT_DOUBLE_EQ(lastRow.at(2).toDouble(), 0.33) << "the 12.0 V sample is filtered out";
    EXPECT_DOUBLE_EQ(lastRow.at(4).toDouble(), 1.33);
    EXPECT_EQ(o.value(QStringLiteral("hits")).toArray().at(9).toArray().at(2).toInt(), 1);
    // The 900 rpm sample lasts from 0.660 to 1.000 s. It lies below the first column and is
    // reported apart from the cells.
    EXPECT_DOUBLE_EQ(
        o.value(QStringLiteral("below_first_rpm")).toObject().value("time_s").toDouble(), 0.34);

    // A set with columns 1000, 1800, 2600 ... rpm: 2600 and 5000 land in other columns.
    ParamImage image{};
    image[AdrbBike] = kBikeStartup;
    GroupSelection groups;
    resetToDefaults(image, groups, kAllGroups);
    image[AdrbSensor] = 0;
    // One step of the stored byte is 100 rpm: c = 2 gives 26, the 2600 rpm column, and c = 5 gives
    // 50, the 5000 rpm column.
    for (int c = 0; c < kAdvanceRpmCount; ++c)
        image[size_t(AdrbRpmAdv + c)] = quint8(10 + 8 * c);
    validateImage(image);
    const QString set = dir.filePath(QStringLiteral("race.qtr"));
    ASSERT_TRUE(writeParameterFile(set, image, std::nullopt));
    run = cli({QStringLiteral("cells"), log, QStringLiteral("--set"), set});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The log has axes of its own with 2000 as the second column, so 1800 here shows that --set
    // takes precedence.
    EXPECT_TRUE(run.out.startsWith(QLatin1String("time_s TPS\\RPM\t1000\t1800\t2600\t3400")))
        << run.out.toStdString();
    row = tsvRow(run.out, QStringLiteral("time_s"), 10);
    ASSERT_EQ(row.size(), 11);
    EXPECT_EQ(row[3], QStringLiteral("0.660"));
    EXPECT_EQ(row[6], QStringLiteral("1.330"));
}

TEST_F(CliLogTest, CellsRefuseBadInputWithItsExitCode) {
    const QString log = writeText("hand.csv", kHandLog);
    const QString notLog = writeText("notes.txt", "shopping list\neggs,milk\n");
    // Renaming the one header line leaves a log that is still readable but has no rpm axis.
    QByteArray old = kHandLog;
    old.replace("# map_rpm", "# other");
    const QString noAxes = writeText("old.csv", old);
    struct Case {
        QStringList args;
        int exit;
        const char *message;
    };
    // Exit code 2 goes with arguments that have to change, 3 with a file that cannot be used. The
    // log without axes gets 2, since adding --set would supply them.
    const Case cases[] = {
        {{QStringLiteral("--filter"), QStringLiteral("volume>3"), log}, 2, "no log channel volume"},
        {{QStringLiteral("--filter"), QStringLiteral("rpm=3000"), log},
         2,
         "expected CHANNEL>VALUE"},
        {{QStringLiteral("--filter"), QStringLiteral("rpm>fast"), log}, 2, "not a number"},
        {{QStringLiteral("--format"), QStringLiteral("csv"), log}, 2, "expected tsv or json"},
        {{notLog}, 3, "notes.txt"},
        {{dir.filePath(QStringLiteral("missing.csv"))}, 3, "missing.csv"},
        {{noAxes}, 2, "--set"},
        {{log, QStringLiteral("--set"), notLog}, 3, "not a parameter file"},
    };
    for (const Case &c : cases) {
        const CliRun run = cli(QStringList{QStringLiteral("cells")} + c.args);
        EXPECT_EQ(run.exitCode, c.exit) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        // Nothing may reach standard output on failure, or a script could take it for a table.
        EXPECT_TRUE(run.out.isEmpty());
    }
}
