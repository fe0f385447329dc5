/*
 * Checks command-line parsing, port lookup and the help text by direct calls, with no unit and no
 * child process. Parsing fills a CliOptions or returns false with a message; port lookup turns
 * what the user typed into a COM number and a path by way of a ComPortMap. Most tests walk a table
 * of cases and start each one with fresh objects, so nothing carries over from the case before.
 * One test changes the working folder of the whole process and has to put it back.
 */
#include "cli/cli_options.h"
#include "cli/port_choice.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <set>

// Options may stand before or after the command, -p and --port mean the same, and several ports
// keep the order given.
TEST(CliOptions, CommandsOperandsAndOptions) {
    struct Case {
        QStringList args;
        CliCommand command;
        QStringList operands;
        QStringList ports;
        QString output;
    };
    const Case cases[] = {
        {{"info"}, CliCommand::Info, {}, {}, {}},
        {{"--port", "3", "read", "-o", "a.qtr"}, CliCommand::Read, {}, {"3"}, "a.qtr"},
        {{"program", "a.qtr", "-p", "COM1", "--port", "/dev/ttyUSB0"},
         CliCommand::Program,
         {"a.qtr"},
         {"COM1", "/dev/ttyUSB0"},
         {}},
        {{"verify", "a.qtr"}, CliCommand::Verify, {"a.qtr"}, {}, {}},
        {{"diff", "a.qtr", "unit"}, CliCommand::Diff, {"a.qtr", "unit"}, {}, {}},
        {{"export", "a.qtr", "--format", "csv"}, CliCommand::Export, {"a.qtr"}, {}, {}},
        {{"import", "a.json", "-o", "b.qtr"}, CliCommand::Import, {"a.json"}, {}, "b.qtr"},
        {{"program", "--help"}, CliCommand::Help, {}, {}, {}},
    };
    for (const Case &c : cases) {
        CliOptions o;
        QString error;
        ASSERT_TRUE(parseCliOptions(c.args, o, &error))
            << c.args.join(' ').toStdString() << ": " << error.toStdString();
        EXPECT_EQ(o.command, c.command) << c.args.join(' ').toStdString();
        // --help wins over the missing operand of `program`, which alone would be an error. The
        // other fields are not checked for it.
        if (o.command == CliCommand::Help)
            continue;
        EXPECT_EQ(o.operands, c.operands);
        EXPECT_EQ(o.ports, c.ports);
        EXPECT_EQ(o.output, c.output);
    }
}

// Each message need only contain the given text, so its wording can change as long as it still
// names what was wrong.
TEST(CliOptions, MistakesNameTheArgument) {
    struct Case {
        QStringList args;
        const char *mentions;
    };
    const Case cases[] = {
        {{}, "no command"},
        {{"flash"}, "flash"},
        {{"program"}, "program"},
        {{"program", "a.qtr", "b.qtr"}, "program"},
        {{"read"}, "-o"},
        {{"verify", "a.qtr", "-o", "x"}, "-o"},
        {{"info", "--bogus"}, "--bogus"},
        {{"info", "--port"}, "--port"},
        {{"export", "a.qtr", "--format", "xml"}, "xml"},
        {{"info", "--timeout", "0"}, "--timeout"},
        {{"info", "--com", "99=/dev/x"}, "--com"},
        {{"verify", "a.qtr", "-p", "1", "-p", "2"}, "several"},
    };
    for (const Case &c : cases) {
        CliOptions o;
        QString error;
        EXPECT_FALSE(parseCliOptions(c.args, o, &error)) << c.args.join(' ').toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.mentions)))
            << c.args.join(' ').toStdString() << ": " << error.toStdString();
    }
}

TEST(CliPorts, ComNumbersAndPathsMapAsInTheWindow) {
    ComPortMap map;
    // The serial port is listed first but becomes COM2, and the USB adapter COM1: numbers follow
    // the kind of device here, not the order of the list.
    map.setSystemDevices({QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")});
    // An override works both ways: 5 leads to /tmp/sim, and that path is reported as COM5.
    map.setOverrides({{5, QStringLiteral("/tmp/sim")}});
    struct Case {
        const char *given;
        int com;
        const char *path;
    };
    const Case cases[] = {
        {"5", 5, "/tmp/sim"},
        {"COM5", 5, "/tmp/sim"},
        {"com1", 1, "/dev/ttyUSB0"}, // USB adapters first
        {"2", 2, "/dev/ttyS0"},
        {"/tmp/sim", 5, "/tmp/sim"},
        {"/dev/ttyACM7", 0, "/dev/ttyACM7"}, // no COM number leads there
    };
    for (const Case &c : cases) {
        PortChoice port;
        ASSERT_TRUE(resolvePort(QLatin1String(c.given), map, port, nullptr)) << c.given;
        EXPECT_EQ(port.comNumber, c.com) << c.given;
        EXPECT_EQ(port.path, QLatin1String(c.path)) << c.given;
    }
    // Numbers out of range, a prefix without a number and a name with no device are all refused,
    // and the message repeats what was typed.
    for (const char *bad : {"0", "32", "COM", "ttyNoSuchPort", "-3"}) {
        PortChoice port;
        QString error;
        EXPECT_FALSE(resolvePort(QLatin1String(bad), map, port, &error)) << bad;
        EXPECT_TRUE(error.contains(QLatin1String(bad))) << error.toStdString();
    }
}

// Links to /dev/null stand for serial ports, so different names for one device can be compared
// without hardware.
TEST(CliPorts, ARelativePathOrALinkNamesTheSameDevice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lab")));
    // A link in a folder of the working folder to a device, as the simulator's --link.
    ASSERT_TRUE(
        QFile::link(QStringLiteral("/dev/null"), dir.filePath(QStringLiteral("lab/unit1"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), dir.filePath(QStringLiteral("unit2"))));
    // The working folder belongs to the whole process, and later tests would inherit the change.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ComPortMap map;
    map.setSystemDevices({});
    // COM4 is tied to one link only. The other names still give 4 because they lead to the same
    // device.
    map.setOverrides({{4, dir.filePath(QStringLiteral("lab/unit1"))}});
    struct Case {
        const char *given;
        QString path;
        int com;
    };
    const Case cases[] = {
        {"lab/unit1", dir.filePath(QStringLiteral("lab/unit1")), 4}, // not /dev/lab/unit1
        {"./lab/../lab/unit1", dir.filePath(QStringLiteral("lab/unit1")), 4},
        {"unit2", dir.filePath(QStringLiteral("unit2")), 4}, // a file here first
        {"null", QStringLiteral("/dev/null"), 4},            // else under /dev
        {"/dev/null", QStringLiteral("/dev/null"), 4},
    };
    // The checks in this loop are EXPECT_, not ASSERT_: a failed case must not leave the test
    // before the working folder is restored.
    for (const Case &c : cases) {
        PortChoice port;
        QString error;
        EXPECT_TRUE(resolvePort(QLatin1String(c.given), map, port, &error))
            << c.given << ": " << error.toStdString();
        // The path is made absolute and freed of "..", but the link keeps its own name;
        // portDevice() is what follows it to /dev/null.
        EXPECT_EQ(port.path, c.path) << c.given;
        EXPECT_EQ(port.comNumber, c.com) << c.given << ": the device COM4 stands for";
        EXPECT_EQ(portDevice(port.path), QStringLiteral("/dev/null")) << c.given;
    }
    QDir::setCurrent(before);
    // The serial port's own reading of a bare name: under /dev/.
    EXPECT_EQ(portDevice(QStringLiteral("null")), QStringLiteral("/dev/null"));
}

TEST(CliOptions, LogAndCellsOptions) {
    CliOptions o;
    QString error;
    ASSERT_TRUE(parseCliOptions({"-p", "1", "-p", "2", "log", "-o", "run.csv", "--duration", "60"},
                                o, &error))
        << error.toStdString();
    EXPECT_EQ(o.command, CliCommand::Log);
    EXPECT_EQ(o.durationSeconds, 60);
    EXPECT_EQ(o.ports.size(), 2);

    // Starts afresh, so the ports and the duration of the first command line are gone.
    o = CliOptions();
    // --min-rpm 3000 is short for the filter rpm>=3000, and --min-throttle works likewise. They
    // join the --filter entries in the order of the command line, which makes four. Spaces around
    // the comparison are allowed.
    ASSERT_TRUE(parseCliOptions({"cells", "run.csv", "--filter", "supply_v < 12.5", "--min-rpm",
                                 "3000", "--min-throttle", "20", "--filter", "rpm<=9000",
                                 "--format", "json", "--set", "race.qtr"},
                                o, &error))
        << error.toStdString();
    EXPECT_EQ(o.cellsFormat, CellsFormat::Json);
    EXPECT_EQ(o.setFile, QStringLiteral("race.qtr"));
    // The loop below reads four entries, so a shorter list has to end the test here.
    ASSERT_EQ(o.filters.size(), 4u);
    const struct {
        int channel;
        LogFilter::Op op;
        double threshold;
    } expected[] = {{LogChannel::SupplyV, LogFilter::Less, 12.5},
                    {LogChannel::Rpm, LogFilter::GreaterEqual, 3000},
                    {LogChannel::ThrottlePct, LogFilter::GreaterEqual, 20},
                    {LogChannel::Rpm, LogFilter::LessEqual, 9000}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(o.filters[i].channel, expected[i].channel) << i;
        EXPECT_EQ(o.filters[i].op, expected[i].op) << i;
        EXPECT_DOUBLE_EQ(o.filters[i].threshold, expected[i].threshold) << i;
    }

    // The formats allowed depend on the command: csv is refused for cells and tsv for export.
    // 1e999 is too large for a double and is reported as not a number.
    const struct {
        QStringList args;
        const char *message;
    } mistakes[] = {
        {{"log"}, "log needs -o FILE"},
        {{"log", "-o", "r.csv", "--duration", "0"}, "--duration needs"},
        {{"read", "-o", "a.qtr", "--duration", "5"}, "only log takes --duration"},
        {{"log", "-o", "r.csv", "--set", "a.qtr"}, "only cells takes --set"},
        {{"cells"}, "cells takes 1 file operand"},
        {{"cells", "r.csv", "--format", "csv"}, "expected tsv or json"},
        {{"export", "a.qtr", "--format", "tsv"}, "expected json or csv"},
        {{"cells", "r.csv", "--filter", ">5"}, "expected CHANNEL>VALUE"},
        {{"cells", "r.csv", "--filter", "rpm>1e999"}, "not a number"},
        {{"cells", "r.csv", "--min-rpm", "many"}, "--min-rpm needs a number"},
        {{"-p", "1", "-p", "2", "info"}, "only program and log take several"},
    };
    for (const auto &m : mistakes) {
        CliOptions bad;
        QString why;
        EXPECT_FALSE(parseCliOptions(m.args, bad, &why)) << m.args.join(' ').toStdString();
        EXPECT_TRUE(why.contains(QLatin1String(m.message)))
            << m.args.join(' ').toStdString() << ": " << why.toStdString();
    }
}

// `--help` and the man page list the same options and the same exit codes.
TEST(CliHelp, AgreesWithTheManPage) {
    QFile file(QStringLiteral(KV_TEST_DATA_DIR "/../../docs/man/korvalent-cli.1"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList man = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList help = cliHelpText().split(QLatin1Char('\n'));

    // An option line has two spaces, then a short form such as "-p, " or four more spaces, then
    // the long name. The anchor keeps out options that are only mentioned within a description.
    const QRegularExpression helpOption(QStringLiteral("^  (?:-\\w, |    )--([a-z-]+)"));
    // The man page writes each hyphen as a backslash and a hyphen, so the name is captured with
    // its backslashes: min\-rpm, which becomes min-rpm when they are removed below.
    const QRegularExpression manOption(QStringLiteral("\\\\-\\\\-([a-z\\\\-]+)"));
    const QRegularExpression helpCode(QStringLiteral("^  (\\d)  "));
    // Sets ignore order and repeats, so the two texts may list things differently.
    std::set<std::string> helpOptions, manOptions, helpCodes, manCodes;
    for (const QString &line : help) {
        if (const auto m = helpOption.match(line); m.hasMatch())
            helpOptions.insert(m.captured(1).toStdString());
        if (const auto m = helpCode.match(line); m.hasMatch())
            helpCodes.insert(m.captured(1).toStdString());
    }
    // An option or an exit status of the man page heads a .TP paragraph.
    bool exitStatus = false;
    // Starts at 1 because each line is judged by the one before it.
    for (int i = 1; i < man.size(); ++i) {
        // Has to come before the .TP check: a heading does not follow .TP, so it would be skipped
        // and the section never noticed. Any other heading ends the exit status section.
        if (man[i].startsWith(QLatin1String(".SH")) || man[i].startsWith(QLatin1String(".SS")))
            exitStatus = man[i] == QLatin1String(".SH EXIT STATUS");
        if (man[i - 1] != QLatin1String(".TP"))
            continue;
        if (exitStatus && man[i].startsWith(QLatin1String(".B ")))
            manCodes.insert(man[i].mid(3).trimmed().toStdString());
        // One heading line may name several options, so all matches are taken.
        for (auto it = manOption.globalMatch(man[i]); it.hasNext();)
            manOptions.insert(it.next().captured(1).remove(QLatin1Char('\\')).toStdString());
    }
    EXPECT_EQ(helpOptions, manOptions);
    EXPECT_EQ(helpCodes, manCodes);
    // Two empty sets would also be equal, so the fixed count shows that the patterns found
    // something. A new exit code has to be counted here too.
    EXPECT_EQ(helpCodes.size(), 8u);
}
