#pragma once
// The command line of korvalent-cli: one command, its operands and the options.

#include <QMap>
#include <QString>
#include <QStringList>

#include "datalog/cell_stats.h"

#include <vector>

enum class CliCommand {
    None,
    Help,
    Version,
    Info,
    Read,
    Program,
    Verify,
    Diff,
    Export,
    Import,
    Log,
    Cells
};

enum class ExportFormat { Json, Csv };
enum class CellsFormat { Tsv, Json };

// The time a unit is given (--timeout) when the command line names none.
constexpr int kDefaultTimeoutSeconds = 10;

struct CliOptions {
    CliCommand command = CliCommand::None;
    QStringList operands;            // files (or "unit" for diff)
    QStringList ports;               // --port, as given: a COM number ("3", "COM3") or a path
    QMap<int, QString> comOverrides; // --com n=PATH, as the window takes it
    QString output;                  // -o / --output
    ExportFormat format = ExportFormat::Json;
    bool quiet = false;         // no progress on standard error
    bool acceptDamaged = false; // use a parameter file with missing or out-of-range fields
    int timeoutSeconds = kDefaultTimeoutSeconds; // per unit, from opening its port
    int durationSeconds = 0;                     // log: 0 records until stopped
    QString setFile;                             // cells: --set, the axes to count on
    std::vector<LogFilter> filters;              // cells: --filter, --min-throttle, --min-rpm
    CellsFormat cellsFormat = CellsFormat::Tsv;
};

// "rpm>3000", "throttle_pct>=20": a log channel, an operator (> >= < <=) and a number.
bool parseLogFilter(const QString &text, LogFilter &filter, QString *error);

// Parses `arguments` (without the program name). On a mistake returns false with `error`,
// one line naming the offending argument.
bool parseCliOptions(const QStringList &arguments, CliOptions &options, QString *error);

// The text of --help.
QString cliHelpText();

// Exit codes, documented in --help and the man page.
enum CliExit : int {
    ExitOk = 0,
    ExitDifferent = 1,   // verify or diff found differences
    ExitUsage = 2,       // the command line is wrong
    ExitFile = 3,        // a file could not be read, is not a parameter file (or a damaged one),
                         // or cannot be written
    ExitPort = 4,        // the port could not be opened (missing, no permission, busy)
    ExitNoAnswer = 5,    // the unit did not answer
    ExitUnitRefused = 6, // wrong firmware version, reading forbidden, locked
    ExitInput = 7        // an imported value or shape is invalid
};
