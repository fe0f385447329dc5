// The built korvalent-cli against simulated units.
#include "cli_fixture.h"

#include "cli/cli_options.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSerialPort>

TEST_F(CliProcessTest, ProgramsSeveralUnitsAtOnceAndReportsEach) {
    SimProcess a(dir, QStringLiteral("ttyA")), b(dir, QStringLiteral("ttyB")),
        bad(dir, QStringLiteral("ttyC"),
            {QStringLiteral("--drop"), QStringLiteral("20"), QStringLiteral("--corrupt"),
             QStringLiteral("10")});
    ASSERT_TRUE(a.ready && b.ready && bad.ready);
    const QString file = parameterFile("set.qtr", 123);

    const CliRun run = cli({QStringLiteral("program"), file, QStringLiteral("-p"), a.link,
                            QStringLiteral("-p"), b.link, QStringLiteral("-p"), bad.link});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    for (const SimProcess *s : {&a, &b, &bad}) {
        EXPECT_TRUE(run.out.contains(s->link + QStringLiteral(": programmed and verified")))
            << run.out.toStdString();
        EXPECT_TRUE(equalButReadProhibit(s->stored().image, fileImage(file)))
            << s->link.toStdString();
        EXPECT_EQ(s->stored().programmings, 1);
    }
    // Not a terminal: progress comes as plain lines, one per phase and unit.
    EXPECT_TRUE(run.err.contains(a.link + QStringLiteral(": writing")));
    EXPECT_FALSE(run.err.contains(QLatin1Char('\r')));
}

TEST_F(CliProcessTest, ReadVerifyAndInfoAgainstOneUnit) {
    SimProcess unit(dir, QStringLiteral("ttyU"),
                    {QStringLiteral("--name"), QStringLiteral("RACE7")});
    ASSERT_TRUE(unit.ready);
    const QString read = dir.filePath(QStringLiteral("read.qtr"));
    CliRun run = cli(
        {QStringLiteral("read"), QStringLiteral("-o"), read, QStringLiteral("--port"), unit.link});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(equalButReadProhibit(fileImage(read), unit.stored().image));

    run = cli({QStringLiteral("verify"), read, QStringLiteral("-p"), unit.link});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral(": equal")));

    const QString other = parameterFile("other.qtr", 99);
    run = cli({QStringLiteral("verify"), other, QStringLiteral("-p"), unit.link});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("different")));
    EXPECT_EQ(unit.stored().programmings, 0); // verify never writes

    run = cli({QStringLiteral("info"), QStringLiteral("-p"), unit.link});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("firmware:     80.02"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("unit:         RACE7")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("lock:         unlocked")));
}

TEST_F(CliProcessTest, FailuresEndWithTheirExitCodeAndAClearMessage) {
    SimProcess silent(dir, QStringLiteral("ttyS"), {QStringLiteral("--silent")});
    SimProcess other(dir, QStringLiteral("ttyV"),
                     {QStringLiteral("--unit-version"), QStringLiteral("80.01")});
    SimProcess closed(dir, QStringLiteral("ttyN"), {QStringLiteral("--no-read")});
    SimProcess locked(dir, QStringLiteral("ttyL"),
                      {QStringLiteral("--locked"), QStringLiteral("secret1")});
    ASSERT_TRUE(silent.ready && other.ready && closed.ready && locked.ready);
    const QString file = parameterFile("set.qtr", 110);
    const QString notAFile = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(notAFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just some words\n");
    }
    struct Case {
        QStringList args;
        int exitCode;
        const char *says;
    };
    const Case cases[] = {
        {{"program", file, "-p", silent.link}, 5, "no answer"},
        {{"program", file, "-p", other.link}, 6, "80.01"},
        {{"verify", file, "-p", other.link}, 6, "80.01"}, // not "different"
        {{"program", file, "-p", locked.link}, 6, "is locked"},
        {{"read", "-o", dir.filePath("x.qtr"), "-p", locked.link}, 6, "is locked"},
        {{"read", "-o", dir.filePath("x.qtr"), "-p", closed.link}, 6, "forbids reading"},
        {{"program", notAFile, "-p", silent.link}, 3, "not a parameter file"},
        {{"verify", dir.filePath("missing.qtr"), "-p", silent.link}, 3, "cannot be read"},
        {{"program", file, "-p", dir.filePath("no-such-tty")}, 4, "No such device"},
        {{"frobnicate"}, 2, "unknown command"},
    };
    for (const Case &c : cases) {
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE((run.out + run.err).contains(QLatin1String(c.says)))
            << c.args.join(' ').toStdString() << "\n"
            << run.out.toStdString() << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.qtr"))));
}

TEST_F(CliProcessTest, APortHeldByAnotherProgramIsNamedBusyNotAPermissionProblem) {
    SimProcess unit(dir, QStringLiteral("ttyH"));
    ASSERT_TRUE(unit.ready);
    // Another program (no Korvalent window, so nobody to lend it) holds the port.
    QSerialPort holder(unit.link);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    const CliRun run = cli({QStringLiteral("-p"), unit.link, QStringLiteral("info")});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_TRUE(run.err.contains(QStringLiteral("in use by another program")))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("Permission denied"))) << run.err.toStdString();
}

TEST_F(CliProcessTest, AWindowThatDoesNotLendThePortIsNamed) {
    SimProcess unit(dir, QStringLiteral("ttyH"));
    ASSERT_TRUE(unit.ready);
    QSerialPort holder(unit.link);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    // Something listens on the window's socket but never answers, or turns every client
    // away at once.
    for (const bool refuses : {false, true}) {
        SCOPED_TRACE(refuses ? "refuses" : "silent");
        QLocalServer window;
        ASSERT_TRUE(window.listen(dir.filePath(QStringLiteral("runtime/korvalent-v80"))));
        QObject::connect(&window, &QLocalServer::newConnection, [&] {
            while (QLocalSocket *s = window.nextPendingConnection())
                refuses ? s->abort() : void();
        });
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KV_CLI_EXE),
                {QStringLiteral("-p"), unit.link, QStringLiteral("info")});
        QDeadlineTimer deadline(30000);
        while (!p.waitForFinished(20) && !deadline.hasExpired())
            QCoreApplication::processEvents();
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), ExitPort) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("the Korvalent window did not lend the port")))
            << err.toStdString();
    }
}

TEST_F(CliProcessTest, TheTimeoutGivesALossyLineItsResends) {
    // Most replies are lost: five frames a block would often not be enough.
    SimProcess unit(dir, QStringLiteral("ttyD"),
                    {QStringLiteral("--drop"), QStringLiteral("70"), QStringLiteral("--seed"),
                     QStringLiteral("11")});
    ASSERT_TRUE(unit.ready);
    const QString file = parameterFile("set.qtr", 127);
    CliRun run = cli({QStringLiteral("program"), file, QStringLiteral("-p"), unit.link,
                      QStringLiteral("--timeout"), QStringLiteral("40")});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(equalButReadProhibit(unit.stored().image, fileImage(file)));
    run = cli({QStringLiteral("verify"), file, QStringLiteral("-p"), unit.link,
               QStringLiteral("--timeout"), QStringLiteral("40")});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
}

TEST_F(CliProcessTest, ExportImportAndDiffOfFilesAndAUnit) {
    const QString set = parameterFile("set.qtr", 123);
    const QString json = dir.filePath(QStringLiteral("set.json"));
    const QString back = dir.filePath(QStringLiteral("back.qtr"));
    CliRun run = cli({QStringLiteral("export"), set, QStringLiteral("-o"), json});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    run = cli({QStringLiteral("import"), json, QStringLiteral("-o"), back});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile a(set), b(back);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    run = cli({QStringLiteral("export"), set, QStringLiteral("--format"), QStringLiteral("csv")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains(QStringLiteral("\nLIMITER,12300\n"))) << run.out.toStdString();

    // A mistake in the JSON names the parameter and writes nothing.
    QFile broken(dir.filePath(QStringLiteral("broken.json")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    QFile original(json);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    broken.write(original.readAll().replace("\"LIMITER\": 12300", "\"LIMITER\": 99900"));
    broken.close();
    const QString never = dir.filePath(QStringLiteral("never.qtr"));
    run = cli({QStringLiteral("import"), broken.fileName(), QStringLiteral("-o"), never});
    EXPECT_EQ(run.exitCode, 7);
    EXPECT_TRUE(run.err.contains(QStringLiteral("LIMITER: 99900 is outside")))
        << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(never));

    const QString other = parameterFile("other.qtr", 99);
    run = cli({QStringLiteral("diff"), set, other});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("LIMITER: 12300 -> 9900\n")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("ADVANCE[0][0]: ")));

    SimProcess unit(dir, QStringLiteral("ttyD"));
    ASSERT_TRUE(unit.ready);
    ASSERT_EQ(cli({QStringLiteral("program"), set, QStringLiteral("-p"), unit.link}).exitCode, 0);
    run =
        cli({QStringLiteral("diff"), QStringLiteral("unit"), set, QStringLiteral("-p"), unit.link});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}
