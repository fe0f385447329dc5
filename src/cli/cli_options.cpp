/*
 * Turns the arguments of korvalent-cli into a CliOptions, or into one error message. Parsing runs
 * in two passes: the first reads the options in any position and gathers the remaining words, the
 * second looks up the command and checks operands and options against it. Checks that depend on
 * the command wait for the second pass, because an option may come before the command's name.
 * Filter expressions have a parser of their own, and the help text is kept here beside the rules
 * it describes.
 */
#include "cli/cli_options.h"

#include "app/command_line.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// One row per command word; the parser takes both the command and its operand count from it.
struct CommandName {
    const char *name;
    CliCommand command;
    int operands; // how many operands the command takes
};

// Names are matched exactly, including case. Version has no row because it is reached only through
// --version. A new command needs a row here, a line in cliHelpText() and, if it writes a file, a
// place in needsOutput() or allowsOutput().
const CommandName kCommands[] = {
    {"info", CliCommand::Info, 0},       {"read", CliCommand::Read, 0},
    {"program", CliCommand::Program, 1}, {"verify", CliCommand::Verify, 1},
    {"diff", CliCommand::Diff, 2},       {"export", CliCommand::Export, 1},
    {"import", CliCommand::Import, 1},   {"log", CliCommand::Log, 0},
    {"cells", CliCommand::Cells, 1},     {"help", CliCommand::Help, 0},
};

// Longest recording --duration names: a week.
constexpr int kMaxDurationSeconds = 7 * 24 * 3600;

// Longest timeout accepted, so that the tick arithmetic can never overflow.
constexpr int kMaxTimeoutSeconds = 24 * 3600;

// Commands that cannot run without -o.
bool needsOutput(CliCommand c) {
    return c == CliCommand::Read || c == CliCommand::Import || c == CliCommand::Log;
}
// Commands that accept -o, which includes those that need it; for the others a given -o is an
// error rather than being ignored.
bool allowsOutput(CliCommand c) {
    return needsOutput(c) || c == CliCommand::Export || c == CliCommand::Cells;
}

} // namespace

// Splits an expression at its comparison sign. "rpm >= 3000" gives the channel rpm, GreaterEqual
// and the threshold 3000; spaces around the parts are dropped. `filter` is written only on
// success, and `error` may be null.
bool parseLogFilter(const QString &text, LogFilter &filter, QString *error) {
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("--filter %1: %2").arg(text, why);
        return false;
    };
    const int at = text.indexOf(QRegularExpression(QStringLiteral("[<>]")));
    // Covers both a text without a sign (-1) and one that begins with it (0), which leaves no
    // channel name.
    if (at <= 0)
        return fail(QStringLiteral("expected CHANNEL>VALUE (or >=, <, <=)"));
    const QString name = text.left(at).trimmed();
    QString rest = text.mid(at);
    LogFilter f;
    // The two-character signs are tested first. Otherwise ">=3000" would be taken as ">" and leave
    // "=3000", which is not a number.
    if (rest.startsWith(QLatin1String(">=")))
        f.op = LogFilter::GreaterEqual;
    else if (rest.startsWith(QLatin1String("<=")))
        f.op = LogFilter::LessEqual;
    else if (rest.startsWith(QLatin1Char('>')))
        f.op = LogFilter::Greater;
    else
        f.op = LogFilter::Less;
    // Drops the sign just recognised, two characters or one, so that only the number remains.
    rest = rest.mid(f.op == LogFilter::GreaterEqual || f.op == LogFilter::LessEqual ? 2 : 1);
    const QByteArray latin = name.toLatin1();
    const int channel = logChannelIndex(latin.constData(), std::size_t(latin.size()));
    if (channel < 0)
        return fail(QStringLiteral("no log channel %1").arg(name));
    bool ok = false;
    f.threshold = rest.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(f.threshold))
        return fail(QStringLiteral("%1 is not a number").arg(rest));
    f.channel = channel;
    filter = f;
    return true;
}

namespace {} // namespace

// Fills `o` while it reads, so after a false return `o` may be half filled and only `error` is
// meaningful. The first problem found ends the parsing.
bool parseCliOptions(const QStringList &arguments, CliOptions &o, QString *error) {
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    QStringList words;
    // Kept as text until the command is known, since cells accepts other formats than the rest.
    QString formatText;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Moves on to the option's value and returns false when the arguments have run out. It
        // takes the next argument whatever it begins with, so "--min-rpm -5" reads a negative
        // number. The reference `a` still names the option afterwards, which the messages rely on.
        auto value = [&](QString *out) {
            if (i + 1 >= arguments.size())
                return false;
            *out = arguments[++i];
            return true;
        };
        QString v;
        // Help and version end the parsing at once: whatever follows is not checked, and no
        // command is needed. A mistake before them is still reported.
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            o.command = CliCommand::Help;
            return true;
        } else if (a == QLatin1String("--version")) {
            o.command = CliCommand::Version;
            return true;
        } else if (a == QLatin1String("-q") || a == QLatin1String("--quiet")) {
            o.quiet = true;
        } else if (a == QLatin1String("--accept-damaged")) {
            o.acceptDamaged = true;
        } else if (a == QLatin1String("-p") || a == QLatin1String("--port")) {
            if (!value(&v) || v.isEmpty())
                return fail(QStringLiteral("%1 needs a COM number or a device path").arg(a));
            // Ports add up in the order given, which is also the order in which log names its
            // files and picks its exit code.
            o.ports.append(v);
        } else if (a == QLatin1String("--com")) {
            if (!value(&v))
                return fail(QStringLiteral("--com needs n=PATH"));
            // The window's own parser reads the value, so both programs accept the same form. It
            // is handed just this one pair, and an empty result means that the pair was not
            // accepted.
            const CommandLine parsed = parseCommandLine(QStringList{QStringLiteral("--com"), v});
            if (parsed.comOverrides.isEmpty())
                return fail(QStringLiteral("--com %1: expected n=PATH with n from 1 to 31").arg(v));
            for (auto it = parsed.comOverrides.begin(); it != parsed.comOverrides.end(); ++it)
                o.comOverrides.insert(it.key(), it.value());
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (!value(&v) || v.isEmpty())
                return fail(QStringLiteral("%1 needs a file name").arg(a));
            o.output = v;
        } else if (a == QLatin1String("--format")) {
            if (!value(&v))
                return fail(QStringLiteral("--format needs json or csv (cells: tsv or json)"));
            formatText = v;
        } else if (a == QLatin1String("--duration")) {
            bool ok = false;
            // With no value toInt() is not called and `ok` stays false, so a missing value, a
            // non-number and a number out of range share one message. 604800 seconds is the
            // largest accepted. Zero is refused, which lets the later test for a positive duration
            // tell that the option was given.
            const int seconds = value(&v) ? v.toInt(&ok) : 0;
            if (!ok || seconds <= 0 || seconds > kMaxDurationSeconds)
                return fail(QStringLiteral("--duration needs a number of seconds from 1 to %1")
                                .arg(kMaxDurationSeconds));
            o.durationSeconds = seconds;
        } else if (a == QLatin1String("--set")) {
            if (!value(&v) || v.isEmpty())
                return fail(QStringLiteral("--set needs a parameter file"));
            o.setFile = v;
        } else if (a == QLatin1String("--filter")) {
            if (!value(&v))
                return fail(QStringLiteral("--filter needs CHANNEL>VALUE"));
            LogFilter f;
            // The filter parser has already written its own message, so `fail` is not called here;
            // it would replace that message.
            if (!parseLogFilter(v, f, error))
                return false;
            o.filters.push_back(f);
        } else if (a == QLatin1String("--min-throttle") || a == QLatin1String("--min-rpm")) {
            // Shorthand for a filter: "--min-rpm 3000" adds the same entry as "--filter
            // rpm>=3000". It joins the others in the list and does not replace an earlier one.
            bool ok = false;
            const double n = value(&v) ? v.toDouble(&ok) : 0.0;
            if (!ok || !std::isfinite(n))
                return fail(QStringLiteral("%1 needs a number").arg(a));
            LogFilter f;
            f.channel = a == QLatin1String("--min-rpm") ? LogChannel::Rpm : LogChannel::ThrottlePct;
            f.op = LogFilter::GreaterEqual;
            f.threshold = n;
            o.filters.push_back(f);
        } else if (a == QLatin1String("--timeout")) {
            bool ok = false;
            // Works as for --duration, with 86400 seconds as the upper limit. When the option is
            // repeated, the last value counts.
            const int seconds = value(&v) ? v.toInt(&ok) : 0;
            if (!ok || seconds <= 0 || seconds > kMaxTimeoutSeconds)
                return fail(QStringLiteral("--timeout needs a number of seconds from 1 to %1")
                                .arg(kMaxTimeoutSeconds));
            o.timeoutSeconds = seconds;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return fail(QStringLiteral("unknown option %1").arg(a));
        } else {
            // A lone "-" also lands here, since the test above asks for more than one character.
            words.append(a);
        }
    }
    if (words.isEmpty())
        return fail(QStringLiteral("no command given (try --help)"));
    // The first plain word is the command and the rest are its operands, wherever options stand
    // between them: "diff A -q B" leaves A and B.
    const QString name = words.takeFirst();
    const CommandName *found = nullptr;
    for (const CommandName &c : kCommands)
        if (name == QLatin1String(c.name))
            found = &c;
    if (!found)
        return fail(QStringLiteral("unknown command %1 (try --help)").arg(name));
    o.command = found->command;
    // Leaves before the checks below, so "help" followed by other words still shows the help.
    if (o.command == CliCommand::Help)
        return true;
    if (!formatText.isEmpty()) {
        if (o.command == CliCommand::Cells) {
            if (formatText == QLatin1String("tsv"))
                o.cellsFormat = CellsFormat::Tsv;
            else if (formatText == QLatin1String("json"))
                o.cellsFormat = CellsFormat::Json;
            else
                return fail(QStringLiteral("--format %1: expected tsv or json").arg(formatText));
        } else if (formatText == QLatin1String("json")) {
            o.format = ExportFormat::Json;
        } else if (formatText == QLatin1String("csv")) {
            o.format = ExportFormat::Csv;
        } else {
            return fail(QStringLiteral("--format %1: expected json or csv").arg(formatText));
        }
    }
    // The count must match exactly: "diff A" has one operand where the table asks for two, and is
    // refused.
    if (words.size() != found->operands)
        return fail(QStringLiteral("%1 takes %2 file operand(s), got %3")
                        .arg(name)
                        .arg(found->operands)
                        .arg(words.size()));
    o.operands = words;
    // This test and the next read the two helper functions above; because allowsOutput() contains
    // needsOutput(), no command can be told both that it needs -o and that it takes none.
    if (needsOutput(o.command) && o.output.isEmpty())
        return fail(QStringLiteral("%1 needs -o FILE").arg(name));
    if (!allowsOutput(o.command) && !o.output.isEmpty())
        return fail(QStringLiteral("%1 takes no -o").arg(name));
    // Only program and log may run on several units at once; elsewhere a second port is an error
    // instead of being silently dropped.
    if (o.ports.size() > 1 && o.command != CliCommand::Program && o.command != CliCommand::Log)
        return fail(QStringLiteral("only program and log take several --port options"));
    if (o.durationSeconds > 0 && o.command != CliCommand::Log)
        return fail(QStringLiteral("only log takes --duration"));
    // --min-throttle and --min-rpm need no test of their own, as both end up in o.filters.
    if ((!o.setFile.isEmpty() || !o.filters.empty()) && o.command != CliCommand::Cells)
        return fail(QStringLiteral("only cells takes --set, --filter, --min-throttle, --min-rpm"));
    return true;
}

// The help text names the default time.
static_assert(kDefaultTimeoutSeconds == 10, "--help and the man page say 10 seconds");

// Plain text that nothing builds from the tables above, so a change to a command, an option, a
// default or an exit code has to be repeated here by hand. Only the default timeout is guarded, by
// the assertion before this function. The text ends with a line break of its own.
QString cliHelpText() {
    return QStringLiteral(
        "Usage: korvalent-cli [options] COMMAND [FILE...]\n"
        "\n"
        "Reads, programs and compares ZTQ71 ignition units without the window, and converts\n"
        "parameter files.\n"
        "\n"
        "Commands:\n"
        "  info                    firmware version, unit name, programming count, lock state\n"
        "  read -o FILE.qtr        read the unit's parameters into a parameter file\n"
        "  program FILE.qtr        program the unit (several --port: all at once), then verify\n"
        "  verify FILE.qtr         compare the unit with the file\n"
        "  diff A B                list the parameters that differ; A and B are files or 'unit'\n"
        "  export FILE.qtr         print the parameters as JSON or CSV (--format, -o)\n"
        "  import FILE.json -o FILE.qtr\n"
        "                          write a parameter file from JSON\n"
        "  log -o RUN.csv          record the unit's monitor values into a datalog until\n"
        "                          stopped (Ctrl+C) or --duration is over; several --port:\n"
        "                          one file each, RUN-COM1.csv, RUN-COM2.csv, ...\n"
        "  cells RUN.csv           time and hits per advance-map cell of a datalog, on the\n"
        "                          axes the log recorded or those of --set\n"
        "\n"
        "Options:\n"
        "  -p, --port PORT         COM number (3 or COM3) or device path (/dev/ttyUSB0);\n"
        "                          default: the port the window used last\n"
        "      --com n=PATH        COM number n stands for PATH in this run (as in the window)\n"
        "  -o, --output FILE       where read, export, import, log and cells write\n"
        "      --format FORMAT     export: json or csv (default json); cells: tsv or json\n"
        "                          (default tsv)\n"
        "      --timeout SECONDS   time a unit is given, resending what goes unanswered\n"
        "                          (default 10)\n"
        "      --duration SECONDS  log: record this long, then stop (default: until stopped)\n"
        "      --set FILE.qtr      cells: count on this set's advance-map axes\n"
        "      --filter CHANNEL>VALUE\n"
        "                          cells: count only samples where the log channel (rpm,\n"
        "                          throttle_pct, supply_v, ...) is > >= < or <= VALUE;\n"
        "                          repeatable, all must hold\n"
        "      --min-throttle N    cells: the same as --filter throttle_pct>=N\n"
        "      --min-rpm N         cells: the same as --filter rpm>=N\n"
        "      --accept-damaged    program, verify or export a parameter file even when\n"
        "                          fields are missing or out of range (they are listed)\n"
        "  -q, --quiet             no progress on standard error\n"
        "  -h, --help              this text\n"
        "      --version           program version\n"
        "\n"
        "While the Korvalent window holds the port, it is asked to lend it and gets it back\n"
        "afterwards. Progress goes to standard error, results to standard output.\n"
        "\n"
        "log reads the unit's parameters first, as read does, so that the file's checksum\n"
        "and advance-map axes are the unit's. Ctrl+C (SIGINT) or SIGTERM stops it with the\n"
        "file closed; that is a success.\n"
        "\n"
        "A parameter file whose fields are missing (for its version) or out of range is\n"
        "not programmed, verified or exported: each such field is named with its line on\n"
        "standard error. diff lists them and compares what was read.\n"
        "\n"
        "Exit codes:\n"
        "  0  success\n"
        "  1  verify or diff found differences (the unit answered with other values)\n"
        "  2  wrong command line (also a bad --filter, or cells on a log without axes and\n"
        "     without --set)\n"
        "  3  a file cannot be read, is no parameter file (or no datalog, for cells), is\n"
        "     damaged (fields missing or out of range, without --accept-damaged), or cannot\n"
        "     be written\n"
        "  4  the port cannot be opened (missing, no permission, busy, not lent)\n"
        "  5  the unit did not answer in time; the file stays the copy to trust (log: the\n"
        "     unit stopped answering for --timeout seconds; the file keeps what came)\n"
        "  6  the unit refuses (other firmware version, reading forbidden, locked)\n"
        "  7  an imported value or shape is invalid\n"
        "With several ports the exit code is that of the first port (in the order given)\n"
        "that did not succeed.\n");
}
