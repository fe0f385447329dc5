#pragma once
// korvalent-cli log: records the monitor replies of one or more units into datalog files,
// as the window records them, until the time is up or the user stops it (SIGINT, SIGTERM).

#include "cli/cli_run.h"
#include "cli/port_choice.h"

#include <vector>

// The file a port records into: `output` itself for one port, else "run-COM1.csv" (the
// port's COM name, or its device's file name, before the extension). Empty `names` when two
// ports would write the same file.
QStringList logFileNames(const QString &output, const std::vector<PortChoice> &ports);

int runLogCommand(const CliOptions &options, const CliStreams &io,
                  const std::vector<PortChoice> &ports);
