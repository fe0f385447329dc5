#include "app/command_line.h"
#include "app/glyphs.h"
#include "app/tformhlav.h"
#include "app/widget_map.h"

#include <QApplication>
#include <QDir>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

// Signals that end the program the normal way: a polite kill, Ctrl+C, and the terminal
// the program was started from being closed.
constexpr int kCloseSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

sigset_t closeSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kCloseSignals)
        sigaddset(&set, signal);
    return set;
}

// Until the window can close itself properly, the signals wait: a kill during start-up is
// acted on as soon as the window stands, rather than ending the program half set up.
void holdCloseSignals() {
    const sigset_t set = closeSignalSet();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

// The signals close the window the normal way, so the settings and the image backup are
// written as on any other exit.
void closeOnTerminate(QWidget *window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, window);
        QObject::connect(notifier, &QSocketNotifier::activated, window, [window, notifier] {
            char byte = 0;
            [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
            notifier->setEnabled(false);
            window->close();
        });
        struct sigaction action {};
        action.sa_handler = onTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : kCloseSignals)
            sigaction(signal, &action, nullptr);
    }
    const sigset_t set = closeSignalSet();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace
#else
namespace {
void holdCloseSignals() {}
void closeOnTerminate(QWidget *) {}
} // namespace
#endif

int main(int argc, char *argv[]) {
    holdCloseSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvalent"));
    QApplication::setOrganizationName(QStringLiteral("Korvalent"));
    QApplication::setWindowIcon(appIcon());

    const QStringList arguments = QApplication::arguments().mid(1);
    const CommandLine commandLine = parseCommandLine(arguments);
    for (const QString &unknown : commandLine.ignored)
        qWarning("Ignored option: %s", qPrintable(unknown));

    StartOptions options;
    options.arguments = arguments;
    options.comOverrides = commandLine.comOverrides;
    options.record = commandLine.record;
    options.exeDir = QApplication::applicationDirPath() + QDir::separator();

    TFormHlav window(options);
    window.FormCreate();
    window.show();
    closeOnTerminate(&window);
    startWidgetMapWriter(&window);
    return QApplication::exec();
}
