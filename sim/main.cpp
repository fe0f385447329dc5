// ztq71-sim: a simulated ZTQ71 ignition unit on a pseudo-terminal.
#include "memory_file.h"
#include "sim_options.h"
#include "sim_server.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

// A signal can interrupt the program anywhere, even inside the allocator, so the handler calls
// nothing but write(), which is allowed there. The byte wakes the event loop, where quitting is an
// ordinary call.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

void printLine(FILE *stream, const QString &text) {
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    // Standard output is block-buffered when it is a pipe, so without the flush a script waiting
    // for the port path would see nothing until exit.
    std::fflush(stream);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ztq71-sim"));

    SimOptions options;
    QString error, help;
    if (!parseSimOptions(QCoreApplication::arguments(), options, &error, &help)) {
        printLine(stderr, QStringLiteral("ztq71-sim: %1\nTry ztq71-sim --help.").arg(error));
        return 2;
    }
    if (options.showHelp) {
        printLine(stdout, help);
        return 0;
    }

    SimServer server(options.unit, options.seed);
    server.faults() = options.faults;
    if (options.verbose)
        server.setLog([](const QString &line) { printLine(stderr, line); });
    else
        server.setWarningSink(
            [](const QString &line) { printLine(stderr, QStringLiteral("ztq71-sim: ") + line); });
    if (!options.memoryPath.isEmpty() && !server.useMemoryFile(options.memoryPath, &error)) {
        printLine(stderr, QStringLiteral("ztq71-sim: cannot use the memory file: %1").arg(error));
        return 1;
    }
    // Comes after the memory file is loaded, so a lock given on the command line replaces the
    // stored one. Only the lock fields change in the copy; the image and the programming count
    // stay.
    if (options.startLocked) {
        UnitMemory memory = server.unit().memory();
        memory.locked = true;
        memory.passwordCode = options.lockedCode;
        memory.lockId = makeLockId();
        server.unit().setMemory(memory);
    }
    if (!server.start(options.linkPath, &error)) {
        printLine(stderr,
                  QStringLiteral("ztq71-sim: cannot open a pseudo-terminal: %1").arg(error));
        return 1;
    }
    printLine(stdout, server.portPath());

    // Ctrl+C and kill end the event loop, so the link is removed and the memory kept.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        // The first byte at this end makes the notifier call quit(), which lets exec() below
        // return and stop() run.
        auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        std::signal(SIGHUP, onSignal);
    }
    const int rc = app.exec();
    server.stop();
    return rc;
}
