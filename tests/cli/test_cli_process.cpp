// The built korvalent-cli against simulated units.
#include "cli_fixture.h"

#include "cli/cli_options.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSerialPort>

// Runs the built command-line program as a child process and judges it from outside: by its exit
// code, the text on both output streams, and what a simulated unit has stored afterwards. The
// units are started first and asserted ready, so that a later failure belongs to the command and
// not to a missing simulator. The exit codes checked are 0 for done or equal, 1 for differences, 2
// for an unknown command, 3 for an unusable file, 4 for the port, 5 for no answer, 6 for a unit
// that turns the command down and 7 for a refused import value.
TEST_F(CliProcessTest, ProgramsSeveralUnitsAtOnceAndReportsEach) {
    // The third unit gets a faulty line. It must still succeed, and its trouble must not spill
    // over to the two that run beside it.
    SimProcess a(dir, QStringLiteral("ttyA")), b(dir, QStringLiteral("ttyB")),
        bad(dir, QStringLiteral("ttyC"),
            {QStringLiteral("--drop"), QStringLiteral("20"), QStringLiteral("--corrupt"),
             QStringLiteral("10")});
    ASSERT_TRUE(a.ready && b.ready && bad.ready);
    const QString file = parameterFile("set.qtr", 123);

    // One -p per unit; a single exit code covers them together, so the loop below looks for each
    // unit's own line in the output.
    const CliRun run = cli({QStringLiteral("program"), file, QStringLiteral("-p"), a.link,
                            QStringLiteral("-p"), b.link, QStringLiteral("-p"), bad.link});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    for (const SimProcess *s : {&a, &b, &bad}) {
        EXPECT_TRUE(run.out.contains(s->link + QStringLiteral(": programmed and verified")))
            << run.out.toStdString();
        EXPECT_TRUE(equalButReadProhibit(s->stored().image, fileImage(file)))
            << s->link.toStdString();
        // Exactly one, on the faulty line too: recovering from lost or damaged frames must not
        // count as programming the unit again.
        EXPECT_EQ(s->stored().programmings, 1);
    }
    // Not a terminal: progress comes as plain lines, one per phase and unit.
    EXPECT_TRUE(run.err.contains(a.link + QStringLiteral(": writing")));
    // A carriage return would be the mark of a line redrawn in place, which only suits a terminal.
    EXPECT_FALSE(run.err.contains(QLatin1Char('\r')));
}

// The steps build on each other: the file that read writes is first compared with the unit's own
// memory and then handed to verify, so a wrong read is not mistaken for a wrong verify.
TEST_F(CliProcessTest, ReadVerifyAndInfoAgainstOneUnit) {
    SimProcess unit(dir, QStringLiteral("ttyU"),
                    {QStringLiteral("--name"), QStringLiteral("RACE7")});
    ASSERT_TRUE(unit.ready);
    const QString read = dir.filePath(QStringLiteral("read.qtr"));
    CliRun run = cli(
        {QStringLiteral("read"), QStringLiteral("-o"), read, QStringLiteral("--port"), unit.link});
    // Asserted rather than expected, because the steps below need read.qtr.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(equalButReadProhibit(fileImage(read), unit.stored().image));

    run = cli({QStringLiteral("verify"), read, QStringLiteral("-p"), unit.link});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral(": equal")));

    // This file differs from what the unit holds, so verify has to end with 1. That code reports a
    // finished comparison with differences, apart from the codes from 2 upwards that report
    // failures.
    const QString other = parameterFile("other.qtr", 99);
    run = cli({QStringLiteral("verify"), other, QStringLiteral("-p"), unit.link});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("different")));
    EXPECT_EQ(unit.stored().programmings, 0); // verify never writes

    run = cli({QStringLiteral("info"), QStringLiteral("-p"), unit.link});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The spaces are part of the match, so a change to the column layout of info breaks these
    // three checks.
    EXPECT_TRUE(run.out.contains(QStringLiteral("firmware:     80.02"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("unit:         RACE7")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("lock:         unlocked")));
}

// Each kind of failure gets a unit or a path that provokes it, and the table then runs one command
// per row. A new failure needs only a new row, plus a unit if none of these four fits.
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
        // The inner block closes the file at its end, so the text is on disk before a command
        // reads it.
        QFile f(notAFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just some words\n");
    }
    struct Case {
        QStringList args;
        int exitCode;
        // Looked for in both streams joined, so a row does not say which of the two carries the
        // message.
        const char *says;
    };
    // The two rows with an unusable file name the silent unit on purpose. Had the unit's silence
    // decided the outcome, the code would be 5; getting 3 shows that the file's fault is the one
    // reported.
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
    // Two rows tried to read into this path, one from the locked unit and one from the unit that
    // forbids reading. Neither may leave a file behind that could pass for a real read.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.qtr"))));
}

TEST_F(CliProcessTest, APortHeldByAnotherProgramIsNamedBusyNotAPermissionProblem) {
    SimProcess unit(dir, QStringLiteral("ttyH"));
    ASSERT_TRUE(unit.ready);
    // Another program (no Korvalent window, so nobody to lend it) holds the port.
    QSerialPort holder(unit.link);
    // An open QSerialPort keeps the port locked until holder is destroyed at the end of the test,
    // so the command meets the lock during its whole run.
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    const CliRun run = cli({QStringLiteral("-p"), unit.link, QStringLiteral("info")});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_TRUE(run.err.contains(QStringLiteral("in use by another program")))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("Permission denied"))) << run.err.toStdString();
}

// Differs from the test before in that something does listen where the window would. The command
// can then ask for the port, and its message has to blame the window instead of an unknown
// program.
TEST_F(CliProcessTest, AWindowThatDoesNotLendThePortIsNamed) {
    SimProcess unit(dir, QStringLiteral("ttyH"));
    ASSERT_TRUE(unit.ready);
    QSerialPort holder(unit.link);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    // Something listens on the window's socket but never answers, or turns every client
    // away at once.
    for (const bool refuses : {false, true}) {
        SCOPED_TRACE(refuses ? "refuses" : "silent");
        // Made anew in each round: its destructor stops listening and removes the socket file,
        // without which the second listen on the same path would fail.
        QLocalServer window;
        ASSERT_TRUE(window.listen(dir.filePath(QStringLiteral("runtime/korvalent-v80"))));
        QObject::connect(&window, &QLocalServer::newConnection, [&] {
            // Draining the queue matters because one signal may stand for several clients. In the
            // silent round the sockets are taken but left open; they belong to the server and go
            // with it.
            while (QLocalSocket *s = window.nextPendingConnection())
                refuses ? s->abort() : void();
        });
        // Started by hand because the server lives in this process and its events have to be
        // handled while the command is still running.
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KV_CLI_EXE),
                {QStringLiteral("-p"), unit.link, QStringLiteral("info")});
        QDeadlineTimer deadline(30000);
        // Waits in short slices of 20 ms. waitForFinished does not run this process's event loop,
        // so without processEvents the newConnection handler would not be called and the refusing
        // round would behave like the silent one.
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
    // The longer timeout leaves room for more resends. The verify below needs it as well, since
    // its replies cross the same lossy line.
    CliRun run = cli({QStringLiteral("program"), file, QStringLiteral("-p"), unit.link,
                      QStringLiteral("--timeout"), QStringLiteral("40")});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(equalButReadProhibit(unit.stored().image, fileImage(file)));
    run = cli({QStringLiteral("verify"), file, QStringLiteral("-p"), unit.link,
               QStringLiteral("--timeout"), QStringLiteral("40")});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
}

// Takes one parameter set through each format and back, then uses diff on two files and on a file
// against a unit.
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
    // Compared byte for byte, so the way through JSON may lose neither a value nor the layout of
    // the file.
    EXPECT_EQ(a.readAll(), b.readAll());

    // Without -o the export goes to standard output. The file's 123 appears there as 12300, and
    // the line breaks around the match pin the whole line.
    run = cli({QStringLiteral("export"), set, QStringLiteral("--format"), QStringLiteral("csv")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains(QStringLiteral("\nLIMITER,12300\n"))) << run.out.toStdString();

    // A mistake in the JSON names the parameter and writes nothing.
    QFile broken(dir.filePath(QStringLiteral("broken.json")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    QFile original(json);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Only this one number changes. If the exporter wrote the pair with other spacing, replace
    // would find nothing, the import would succeed and the check for exit code 7 would fail.
    broken.write(original.readAll().replace("\"LIMITER\": 12300", "\"LIMITER\": 99900"));
    // Flushes the text to disk before the command opens the file.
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
    // Old value first, then new: 123 and 99 in the files are shown as 12300 and 9900.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("LIMITER: 12300 -> 9900\n")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("ADVANCE[0][0]: ")));

    SimProcess unit(dir, QStringLiteral("ttyD"));
    ASSERT_TRUE(unit.ready);
    ASSERT_EQ(cli({QStringLiteral("program"), set, QStringLiteral("-p"), unit.link}).exitCode, 0);
    // The word unit takes the place of a file name, and -p says which unit is meant. Having just
    // been programmed with this set, it must show no difference and print nothing.
    run =
        cli({QStringLiteral("diff"), QStringLiteral("unit"), set, QStringLiteral("-p"), unit.link});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

// A file cut in the middle or holding a value beyond its field is no set to program: the
// unit is not written, each field is named with its line, and --accept-damaged takes the
// file as the window would read it.
TEST_F(CliProcessTest, ADamagedFileIsRefusedWithEachFieldNamedUnlessAccepted) {
    SimProcess unit(dir, QStringLiteral("ttyX"));
    ASSERT_TRUE(unit.ready);
    // A copy taken before any command runs, against which the refusals and the later accepted
    // write are measured.
    const UnitMemory before = unit.stored();
    QFile source(parameterFile("whole.qtr", 123));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    // Returns the full path for use as an argument. The file is closed when the lambda ends, so
    // the command sees the complete text.
    auto write = [this](const char *name, const QByteArray &text) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    };
    // The leading line break ties the match to the start of a line; adding 1 steps over it, so
    // counting the breaks before that point and adding 1 gives a line number that starts at 1.
    const int advanceAt = whole.indexOf("\nADVANCE") + 1;
    const int advanceLine = int(whole.left(advanceAt).count('\n')) + 1;
    // Cut in the third value of the advance map's second line, in the middle of its digits.
    const int cutAt = advanceAt + int(qstrlen("ADVANCE     ")) + 10 * 6 + 13 + 2 * 6 + 4;
    // The cut lies 101 characters into the map: 12 for the name, 60 for ten values of 6, 13 for
    // the line break and indent, 12 for two more values and 4 into the next. Ten plus two whole
    // values make the broken one value 13, on the map's second line.
    const QString truncated = write("truncated.qtr", whole.left(cutAt));
    const int limiterLine = int(whole.left(whole.indexOf("LIMITER")).count('\n')) + 1;
    QByteArray negative = whole;
    // One space fewer makes up for the extra character, so the columns after it stay in place and
    // only the value is at fault.
    negative.replace("LIMITER       123", "LIMITER      -105");
    const QString outOfRange = write("negative.qtr", negative);
    QByteArray huge = whole;
    // Twenty nines exceed even a 64-bit integer, so this covers a number that cannot be converted,
    // not just one outside the field's range.
    huge.replace("LIMITER       123", "LIMITER     99999999999999999999");
    const QString hugeFile = write("huge.qtr", huge);

    CliRun run = cli({QStringLiteral("program"), truncated, QStringLiteral("-p"), unit.link});
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("%1: ADVANCE value 13 (line %2): ").arg(truncated).arg(advanceLine + 1)))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("may be cut off")));
    // This field lies behind the cut and has no line to name, so it is reported as missing without
    // one.
    EXPECT_TRUE(run.err.contains(QStringLiteral("%1: SERVO_MV: missing").arg(truncated)));
    EXPECT_TRUE(run.err.contains(QStringLiteral("damaged parameter file, not used")));
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();

    run = cli({QStringLiteral("program"), outOfRange, QStringLiteral("-p"), unit.link});
    EXPECT_EQ(run.exitCode, 3);
    // The value kept is the low byte of the number: -105 + 256 = 151. It lies within 10 to 250
    // itself, so only the message tells that the file said something else.
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("%1: LIMITER (line %2): -105 is out of range (10 to 250), now 151")
            .arg(outOfRange)
            .arg(limiterLine)))
        << run.err.toStdString();
    EXPECT_EQ(unit.stored().programmings, before.programmings) << "the unit was not written";
    // Compared exactly, since a refused file may not change a single byte.
    EXPECT_EQ(unit.stored().image, before.image);

    run = cli({QStringLiteral("verify"), hugeFile, QStringLiteral("-p"), unit.link});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.err.contains(QStringLiteral("99999999999999999999 is out of range")))
        << run.err.toStdString();
    const QString json = dir.filePath(QStringLiteral("huge.json"));
    run = cli({QStringLiteral("export"), hugeFile, QStringLiteral("-o"), json});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_FALSE(QFile::exists(json));

    // diff compares what was read and names the damage beside the differences.
    run = cli({QStringLiteral("diff"), source.fileName(), outOfRange});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    // The 151 that was read in place of -105 is shown as 15100. The exit code stays 1 for
    // differences, as the damage is only a warning here.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("LIMITER: 12300 -> 15100\n")))
        << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("warning: %1: LIMITER (line").arg(outOfRange)));

    // Accepted: programmed as read, the fields still named.
    run = cli({QStringLiteral("program"), outOfRange, QStringLiteral("--accept-damaged"),
               QStringLiteral("-p"), unit.link});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("warning: %1: LIMITER").arg(outOfRange)));
    EXPECT_EQ(unit.stored().image[AdrbLimiter], 151);
    // One more than at the start, which also confirms that none of the refused commands above
    // wrote to the unit.
    EXPECT_EQ(unit.stored().programmings, before.programmings + 1);

    EXPECT_TRUE(cli({QStringLiteral("--help")}).out.contains(QStringLiteral("--accept-damaged")));

    // A whole file is programmed without a word about damage.
    run = cli({QStringLiteral("program"), source.fileName(), QStringLiteral("-p"), unit.link});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.err.contains(QStringLiteral("warning")));
}
