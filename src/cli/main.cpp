// korvalent-cli: the ignition unit and parameter files from a terminal or a script.
#include "cli/cli_options.h"
#include "cli/cli_run.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvalent-cli"));
    // Set before runCli, which prints this value for the version command.
    QCoreApplication::setApplicationVersion(QStringLiteral(KV_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

    CliOptions options;
    QString problem;
    if (!parseCliOptions(QCoreApplication::arguments().mid(1), options, &problem)) {
        err << "korvalent-cli: " << problem << '\n';
        return ExitUsage;
    }
    // Only standard error decides between a redrawn line and plain lines, so sending the results
    // to a file or pipe leaves the progress display as it is.
    const CliStreams streams{&out, &err, ::isatty(STDERR_FILENO) == 1};
    return runCli(options, streams);
}
