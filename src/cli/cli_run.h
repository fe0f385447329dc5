#pragma once
// korvalent-cli's commands: resolve the ports, run the unit jobs (several at once for
// program), write files, and print results on standard output and progress on standard
// error.

#include "cli/cli_options.h"

#include <QTextStream>

struct CliStreams {
    QTextStream *out = nullptr; // results
    QTextStream *err = nullptr; // progress and errors
    bool errIsTerminal = false; // a redrawn bar instead of plain lines
};

// Runs the parsed command; returns the exit code.
int runCli(const CliOptions &options, const CliStreams &streams);
