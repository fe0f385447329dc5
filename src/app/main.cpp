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

void onTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// Ctrl+C in a terminal or a polite kill closes the window the normal way, so the settings
// and the image backup are written as on any other exit.
void closeOnTerminate(QWidget *window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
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
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace
#else
namespace {
void closeOnTerminate(QWidget *) {}
} // namespace
#endif

int main(int argc, char *argv[]) {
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
    options.exeDir = QApplication::applicationDirPath() + QDir::separator();

    TFormHlav window(options);
    window.FormCreate();
    window.show();
    closeOnTerminate(&window);
    startWidgetMapWriter(&window);
    return QApplication::exec();
}
