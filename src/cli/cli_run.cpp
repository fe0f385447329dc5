/*
 * Carries out one parsed command line and returns its exit code. runCli answers help and version
 * first, then loads the settings, resolves ports for the commands that cannot do without one, and
 * calls one function per command. Work on units is described as UnitJob values and goes through
 * runJobs, which drives the progress display and hands back one UnitResult per job. Program,
 * verify, export, cells with a set and the file sides of diff share loadParameters, which puts the
 * file over the defaults, validates the image and decides what to do about damage. Functions that
 * may fail before having a result return an empty optional and leave the exit code in a variable
 * of their caller.
 */
#include "cli/cli_run.h"

#include "cli/cli_log.h"
#include "cli/port_choice.h"
#include "cli/progress_board.h"
#include "cli/unit_job.h"
#include "datalog/cell_stats.h"
#include "datalog/log_map_axes.h"
#include "datalog/log_reader.h"
#include "files/app_settings.h"
#include "files/atomic_file.h"
#include "files/config_paths.h"
#include "files/param_export.h"
#include "files/param_file.h"
#include "i18n/language.h"
#include "i18n/text_slots.h"
#include "mapmodel/tab_model.h"
#include "params/defaults.h"
#include "params/image_rules.h"
#include "params/named_values.h"
#include "params/param_groups.h"
#include "session/page_sheets.h"
#include "session/sheet_transfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <vector>

namespace {

// Shortest time between two redraws of the progress board, which limits drawing to about ten times
// a second.
constexpr int kDrawIntervalMs = 100;

// Holds references to the arguments of runCli, so it must not outlive that call. The settings and
// the map stay default-constructed until help and version have been dealt with.
struct Context {
    const CliOptions &options;
    const CliStreams &io;
    AppSettings settings;
    ComPortMap map;
};

// The context is const but the stream it points to is not, so commands can print through it. The
// pointer is not checked: runCli needs both streams set.
QTextStream &out(const Context &c) {
    return *c.io.out;
}

// Hands `code` back unchanged, so that a command can report and leave in one statement.
int error(const Context &c, int code, const QString &text) {
    *c.io.err << "korvalent-cli: " << text << '\n';
    c.io.err->flush();
    return code;
}

// The ports of the command line, else the one the window used last.
bool resolvePorts(const Context &c, std::vector<PortChoice> &ports, QString *problem) {
    QStringList given = c.options.ports;
    if (given.isEmpty()) {
        // The stored index counts from zero while a port given as a number is a COM number, hence
        // the added one: a stored index of 2 becomes "3". With the automatic setting, the index of
        // the last scan is used instead.
        const int index =
            c.settings.portIndex == kComPortAutoIndex ? c.settings.scanIndex : c.settings.portIndex;
        given.append(QString::number(index + 1));
    }
    // The system's serial devices are asked for once for all ports: the look-up walks
    // the whole device tree, and every port would otherwise pay for it again.
    ComPortMap map = c.map;
    // Set on a local copy because the context is const here; the context's own map stays without
    // the device list.
    map.setSystemDevices(ComPortMap::systemDevices());
    for (const QString &g : given) {
        PortChoice port;
        // The first port that cannot be resolved ends the look-up. `ports` may then already hold
        // earlier ones, so callers must not use it after a false.
        if (!resolvePort(g, map, port, problem))
            return false;
        ports.push_back(port);
    }
    return true;
}

struct Parameters {
    ParamImage image{};
    // Kept beside the image because it is read from the file separately; empty when that second
    // read could not open the file.
    std::optional<int> calibration;
};

// How a command takes a parameter file with missing or out-of-range fields.
enum class DamagePolicy {
    Refuse, // not a set to program, verify or export, unless the user accepts it
    Report  // compared as read; the fields are named
};

// Names each damaged field of `path` on standard error; false when the file is refused.
bool reportDamage(const Context &c, const QString &path, const ParamFileLoad &load,
                  const ParamImage &image, DamagePolicy policy) {
    // An oversized file counts as damage even when no single field is named.
    if (load.damage.empty() && !load.tooLarge)
        return true;
    TextSlots texts;
    texts.refill(LangEnglish);
    // Decided before anything is printed, since the same findings are worded as errors or as
    // warnings depending on it. The Report policy does not refuse, with or without
    // --accept-damaged.
    const bool refused = policy == DamagePolicy::Refuse && !c.options.acceptDamaged;
    QTextStream &err = *c.io.err;
    const QString prefix = refused ? QStringLiteral("korvalent-cli: %1: ").arg(path)
                                   : QStringLiteral("korvalent-cli: warning: %1: ").arg(path);
    if (load.tooLarge)
        err << prefix << texts.fileTooLarge.arg(kMaxParamFileSize / (1024 * 1024)) << '\n';
    for (const FileDamage &d : load.damage)
        err << prefix << damageText(d, image, texts) << '\n';
    if (refused)
        err << "korvalent-cli: " << path
            << ": damaged parameter file, not used (--accept-damaged uses it as read)\n";
    err.flush();
    return !refused;
}

// A parameter file read as the window's Open reads it: the defaults under what it holds.
std::optional<Parameters> loadParameters(const Context &c, const QString &path, int *exitCode,
                                         DamagePolicy policy = DamagePolicy::Refuse) {
    Parameters p;
    // The order matters: start value, then the defaults of all groups, then the file. A field the
    // file lacks keeps its default, whereas a reset after loading would overwrite what was read.
    p.image[AdrbBike] = kBikeStartup;
    GroupSelection groups;
    resetToDefaults(p.image, groups, kAllGroups);
    const ParamFileLoad load = loadParameterFile(path, p.image, kAllGroups, {});
    if (!load.opened) {
        *exitCode = error(c, ExitFile, QStringLiteral("%1: cannot be read").arg(path));
        return std::nullopt;
    }
    if (!load.accepted) {
        *exitCode = error(c, ExitFile, QStringLiteral("%1: not a parameter file").arg(path));
        return std::nullopt;
    }
    // Done before the damage report, so that the messages are built from the image in the state in
    // which the command goes on to use it.
    validateImage(p.image);
    // reportDamage has already printed the reason, so only the exit code is set here.
    if (!reportDamage(c, path, load, p.image, policy)) {
        *exitCode = ExitFile;
        return std::nullopt;
    }
    // The file is opened a second time for the calibration coefficient, which the load above does
    // not deliver. Failing to open it now is not an error; the coefficient just stays empty.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        p.calibration = readCalibrationCoefficient(file.read(kMaxParamFileSize));
    return p;
}

// Writes `data` to the output file, or to standard output without one.
int writeOutput(const Context &c, const QByteArray &data) {
    if (c.options.output.isEmpty()) {
        // The stream takes text, so the bytes are decoded as UTF-8 first; the file branch below
        // passes them on as they are.
        out(c) << QString::fromUtf8(data);
        out(c).flush();
        return ExitOk;
    }
    FileWriteError problem;
    if (!writeFileAtomically(c.options.output, data, &problem))
        return error(c, ExitFile, QStringLiteral("%1: %2").arg(c.options.output, problem.text()));
    return ExitOk;
}

// Runs one job per port, all at once, with progress; results in port order.
std::vector<UnitResult> runJobs(const Context &c, const std::vector<UnitJob> &jobs) {
    // Titles are collected in the order of the jobs, so that the unit number given to the progress
    // callback finds its own line on the board.
    QStringList titles;
    for (const UnitJob &j : jobs)
        titles.append(portTitle(j.port));
    ProgressBoard board(c.options.quiet ? nullptr : c.io.err, c.io.errIsTerminal, titles);
    QElapsedTimer sinceDraw;
    sinceDraw.start();
    // One thread serves every unit: each job waits for its own line, and a single wait
    // covers them all.
    std::vector<UnitResult> results = runUnitJobs(
        jobs, [&board](int unit, const UnitProgress &p) { board.update(unit, p); },
        [&] {
            // The timer restarts only after a draw, so frequent calls add up instead of postponing
            // it: with calls at 40, 80 and 120 ms, only the third one draws.
            if (sinceDraw.elapsed() >= kDrawIntervalMs) {
                board.draw();
                sinceDraw.restart();
            }
        });
    // Ends the display before the caller prints its results, so that the two do not mix on a
    // terminal.
    board.finish();
    return results;
}

QString lockText(int state) {
    switch (state) {
    case 0:
        return QStringLiteral("unlocked");
    case 1:
        return QStringLiteral("locked");
    default:
        return QStringLiteral("unknown");
    }
}

// The job of one port for `task`, with the command line's answer time.
UnitJob jobFor(const Context &c, const PortChoice &port, UnitTask task) {
    // Sets only what all tasks share. A job that programs or verifies also needs its image, which
    // programOrVerify adds.
    UnitJob job;
    job.port = port;
    job.task = task;
    job.timeoutSeconds = c.options.timeoutSeconds;
    return job;
}

int info(const Context &c, const PortChoice &port) {
    const UnitResult r = runJobs(c, {jobFor(c, port, UnitTask::Info)})[0];
    if (r.exit != ExitOk)
        return error(c, r.exit, r.message);
    // The version is put together from two status values, the minor one padded to two digits: 1
    // and 5 print as "1.05".
    const int major = r.status[kStatusVersionMajorPos];
    const int minor = r.status[kStatusVersionMinorPos];
    out(c) << "port:         " << portTitle(port) << '\n';
    out(c) << "firmware:     "
           << QStringLiteral("%1.%2").arg(major).arg(minor, 2, 10, QLatin1Char('0')) << '\n';
    out(c) << "unit:         " << r.identification.name.trimmed() << '\n';
    out(c) << "built:        "
           << QStringLiteral("%1 %2").arg(r.identification.date.trimmed(), r.identification.time)
           << '\n';
    // Without monitor data the count prints as "unknown", so that it cannot be mistaken for a real
    // zero.
    out(c) << "programmings: "
           << (r.monitor ? QString::number(r.monitor->programmings) : QStringLiteral("unknown"))
           << '\n';
    out(c) << "lock:         " << lockText(r.lockState) << '\n';
    out(c).flush();
    return ExitOk;
}

int read(const Context &c, const PortChoice &port) {
    const UnitResult r = runJobs(c, {jobFor(c, port, UnitTask::Read)})[0];
    if (r.exit != ExitOk)
        return error(c, r.exit, r.message);
    FileWriteError problem;
    // When the unit delivered no monitor data, the file is written with a calibration coefficient
    // of 0.
    if (!writeParameterFile(c.options.output, r.image,
                            r.monitor ? r.monitor->calibrationCoefficient : 0, &problem))
        return error(c, ExitFile, QStringLiteral("%1: %2").arg(c.options.output, problem.text()));
    out(c) << portTitle(port) << ": read into " << c.options.output << '\n';
    out(c).flush();
    return ExitOk;
}

int programOrVerify(const Context &c, const std::vector<PortChoice> &ports, UnitTask task) {
    int code = ExitOk;
    // Loaded once, before any job exists: a file that is missing or refused ends the command
    // without a port being opened.
    const std::optional<Parameters> parameters = loadParameters(c, c.options.operands[0], &code);
    if (!parameters)
        return code;
    std::vector<UnitJob> jobs;
    for (const PortChoice &p : ports) {
        jobs.push_back(jobFor(c, p, task));
        jobs.back().image = parameters->image;
    }
    const std::vector<UnitResult> results = runJobs(c, jobs);
    int exit = ExitOk;
    for (size_t i = 0; i < results.size(); ++i) {
        const UnitResult &r = results[i];
        const QString title = portTitle(ports[i]);
        // Failures of single ports go to standard output too, so that it holds one line for each
        // port, in the order of the ports.
        if (r.exit == ExitOk)
            out(c) << title << ": "
                   << (task == UnitTask::Program ? "programmed and verified" : "equal") << '\n';
        else
            out(c) << title << ": " << (r.exit == ExitDifferent ? "different" : "failed") << " ("
                   << r.message << ")\n";
        // The first failure in port order decides the exit code, and later ones are still printed.
        // Results of 0, 5 and 1 end with 5.
        if (exit == ExitOk)
            exit = r.exit;
    }
    out(c).flush();
    return exit;
}

int exportFile(const Context &c) {
    int code = ExitOk;
    const std::optional<Parameters> p = loadParameters(c, c.options.operands[0], &code);
    if (!p)
        return code;
    // Only the JSON form is given the calibration coefficient; the CSV form is made from the image
    // alone.
    return writeOutput(c, c.options.format == ExportFormat::Json
                              ? exportJson(p->image, p->calibration)
                              : exportCsv(p->image));
}

int importFile(const Context &c) {
    const QString &path = c.options.operands[0];
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return error(c, ExitFile, QStringLiteral("%1: cannot be read").arg(path));
    // Reads one byte past the limit, so that an oversized file arrives longer than the limit
    // instead of being cut to exactly that size.
    const QByteArray json = file.read(kMaxImportSize + 1);
    QString problem;
    const std::optional<ImportedParameters> imported = importJson(json, &problem);
    // Content that cannot be imported has its own exit code, apart from the one for a file that
    // cannot be read or written.
    if (!imported)
        return error(c, ExitInput, QStringLiteral("%1: %2").arg(path, problem));
    FileWriteError failure;
    if (!writeParameterFile(c.options.output, imported->image, imported->calibration, &failure))
        return error(c, ExitFile, QStringLiteral("%1: %2").arg(c.options.output, failure.text()));
    return ExitOk;
}

// "unit" reads the unit on the port; anything else is a parameter file.
std::optional<ParamImage> diffSide(const Context &c, const QString &side, int *exitCode) {
    // The word is compared exactly, so a file of that name can still be given as "./unit".
    if (side != QLatin1String("unit")) {
        // A damaged file is still compared, with warnings; one that cannot be opened or is not a
        // parameter file ends the diff.
        const std::optional<Parameters> p = loadParameters(c, side, exitCode, DamagePolicy::Report);
        return p ? std::optional<ParamImage>(p->image) : std::nullopt;
    }
    std::vector<PortChoice> ports;
    QString problem;
    // Resolved here and not in runCli, so that comparing two files needs no port.
    if (!resolvePorts(c, ports, &problem)) {
        *exitCode = error(c, ExitUsage, problem);
        return std::nullopt;
    }
    // Only the first port is read, even if several were given.
    const UnitResult r = runJobs(c, {jobFor(c, ports[0], UnitTask::Read)})[0];
    if (r.exit != ExitOk) {
        *exitCode = error(c, r.exit, r.message);
        return std::nullopt;
    }
    return r.image;
}

int diff(const Context &c) {
    int code = ExitOk;
    const std::optional<ParamImage> a = diffSide(c, c.options.operands[0], &code);
    if (!a)
        return code;
    const std::optional<ParamImage> b = diffSide(c, c.options.operands[1], &code);
    if (!b)
        return code;
    const std::vector<ParamDifference> differences = parameterDifferences(*a, *b);
    for (const ParamDifference &d : differences) {
        // A table cell is named by row and column, as in "name[2][5]", a value of a longer field
        // by its index, as in "name[3]", and a single value by the bare name. The numbers are
        // printed as stored, without adding one.
        QString where = d.name;
        if (d.row >= 0)
            where += QStringLiteral("[%1][%2]").arg(d.row).arg(d.column);
        else if (d.count > 1)
            where += QStringLiteral("[%1]").arg(d.index);
        out(c) << where << ": " << d.a << " -> " << d.b << '\n';
    }
    out(c).flush();
    return differences.empty() ? ExitOk : ExitDifferent;
}

QJsonArray jsonNumbers(const std::vector<double> &values) {
    QJsonArray a;
    for (double v : values)
        a.append(v);
    return a;
}

QByteArray cellStatsJson(const CellStats &st, const QString &logPath, const QString &axesFrom) {
    QJsonArray time;
    QJsonArray hits;
    // Rows form the outer array while the accessors take the column first. An entry [r][c] thus
    // belongs to load[r] and rpm[c].
    for (int r = 0; r < st.rows; ++r) {
        QJsonArray timeRow;
        QJsonArray hitsRow;
        for (int c = 0; c < st.cols; ++c) {
            // Times are kept in milliseconds and written in seconds: 1500 becomes 1.5.
            timeRow.append(st.time(c, r) / 1000.0);
            // Converted because the JSON value is stored as a double, which holds whole counts
            // exactly up to 2^53.
            hitsRow.append(double(st.hitsAt(c, r)));
        }
        time.append(timeRow);
        hits.append(hitsRow);
    }
    QJsonObject o;
    o.insert(QStringLiteral("log"), logPath);
    o.insert(QStringLiteral("axes_from"), axesFrom);
    o.insert(QStringLiteral("rpm_label"), st.xLabel);
    o.insert(QStringLiteral("load_label"), st.yLabel);
    o.insert(QStringLiteral("rpm"), jsonNumbers(st.xValues));
    o.insert(QStringLiteral("load"), jsonNumbers(st.yValues));
    o.insert(QStringLiteral("time_s"), time);
    o.insert(QStringLiteral("hits"), hits);
    o.insert(QStringLiteral("below_first_rpm"),
             QJsonObject{{QStringLiteral("time_s"), st.belowMs / 1000.0},
                         {QStringLiteral("hits"), double(st.belowHits)}});
    o.insert(QStringLiteral("total"), QJsonObject{{QStringLiteral("time_s"), st.totalMs / 1000.0},
                                                  {QStringLiteral("hits"), double(st.totalHits)}});
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// Time and hits per advance-map cell of a log, on the set's axes or the log's own.
int cells(const Context &c) {
    const QString &path = c.options.operands[0];
    LogTable log;
    const LogReadResult read = LogReader::readFile(path, log);
    // Too many samples is the one read error that does not end the command: the table is used as
    // far as it was filled, with a warning.
    if (!read.ok() && read.error != LogReadError::TooManySamples) {
        TextSlots texts;
        texts.refill(LangEnglish);
        return error(c, ExitFile,
                     QStringLiteral("%1: %2").arg(path, logReadErrorText(texts, read)));
    }
    if (read.error == LogReadError::TooManySamples) {
        *c.io.err << "korvalent-cli: warning: " << path << ": only the first " << kLogMaxSamples
                  << " samples are counted\n";
        c.io.err->flush();
    }
    // Must live until the statistics are done, because `advance` is a plain pointer to a sheet
    // obtained from it.
    TabModel tab(kAdvanceEditorOptions);
    const CSheet *advance = nullptr;
    QString axesFrom;
    // A set named on the command line wins over axes recorded in the log.
    if (!c.options.setFile.isEmpty()) {
        int code = ExitOk;
        const std::optional<Parameters> p = loadParameters(c, c.options.setFile, &code);
        if (!p)
            return code;
        // The image is copied in only if the sheet could be added. Otherwise the look-up below may
        // find none, which the null check after both branches catches.
        if (addAdvanceSheet(tab, p->image[AdrbSensor], p->image[AdrbAdvMapa]))
            imageToAdvanceSheet(p->image, tab);
        advance = mapSheet(tab);
        axesFrom = c.options.setFile;
    } else {
        // Reported as a usage error because the remedy is another option, not another file.
        if (!log.info.mapAxes)
            return error(c, ExitUsage,
                         QStringLiteral("%1: the log records no advance-map axes; name the set "
                                        "with --set FILE.qtr")
                             .arg(path));
        advance = addLogAxesSheet(tab, *log.info.mapAxes);
        axesFrom = QStringLiteral("log");
    }
    if (!advance)
        return error(c, ExitFile, QStringLiteral("%1: no advance map").arg(path));
    // The cells are laid out by rpm, so a log without that channel has nothing to place its
    // samples by.
    if (!log.hasChannel(LogChannel::Rpm))
        return error(c, ExitFile, QStringLiteral("%1: the log has no rpm column").arg(path));
    CellStatsOptions opts;
    opts.filters = c.options.filters;
    const CellStats st = cellStatistics(log, *advance, opts);
    return writeOutput(c, c.options.cellsFormat == CellsFormat::Json
                              ? cellStatsJson(st, path, axesFrom)
                              : cellStatsTsv(st));
}

} // namespace

int runCli(const CliOptions &options, const CliStreams &io) {
    Context c{options, io, {}, {}};
    if (options.command == CliCommand::Help) {
        out(c) << cliHelpText();
        return ExitOk;
    }
    if (options.command == CliCommand::Version) {
        out(c) << "korvalent-cli " << QCoreApplication::applicationVersion() << '\n';
        return ExitOk;
    }
    // Has to come before any port is resolved: resolvePorts takes its fallback port from these
    // settings and its paths from the map filled here.
    c.settings = loadAppSettings(configPaths().settingsFile, SettingsDefaults{});
    c.map.setOverrides(options.comOverrides);
    c.map.setConfigured(c.settings.comPortPaths);

    std::vector<PortChoice> ports;
    QString problem;
    // Diff is left out because it resolves a port itself when one side is the unit. The other
    // commands left to the default work on files alone.
    switch (options.command) {
    case CliCommand::Info:
    case CliCommand::Read:
    case CliCommand::Program:
    case CliCommand::Verify:
    case CliCommand::Log:
        if (!resolvePorts(c, ports, &problem))
            return error(c, ExitUsage, problem);
        break;
    default:
        break;
    }
    switch (options.command) {
    // Taking ports[0] is valid here: resolvePorts succeeded, and it puts in the stored port when
    // none was given, so the list has at least one entry.
    case CliCommand::Info:
        return info(c, ports[0]);
    case CliCommand::Read:
        return read(c, ports[0]);
    case CliCommand::Program:
        return programOrVerify(c, ports, UnitTask::Program);
    case CliCommand::Verify:
        return programOrVerify(c, ports, UnitTask::Verify);
    case CliCommand::Diff:
        return diff(c);
    case CliCommand::Export:
        return exportFile(c);
    case CliCommand::Import:
        return importFile(c);
    case CliCommand::Log:
        // Gets the options and streams themselves, not the context, along with the ports already
        // resolved.
        return runLogCommand(options, io, ports);
    case CliCommand::Cells:
        return cells(c);
    // CliCommand::None ends up here; Help and Version have returned further up.
    default:
        return error(c, ExitUsage, QStringLiteral("unknown command"));
    }
}
