#include "app/command_line.h"
#include "app/tformhlav.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvalent"));
    QApplication::setOrganizationName(QStringLiteral("Korvalent"));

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
    return QApplication::exec();
}
