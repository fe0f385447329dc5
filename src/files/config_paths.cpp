/*
 * Derives the paths of the program's own files from the environment. configPaths() only builds
 * strings; ensureConfigFolder() is the step that touches the disk.
 */
#include "files/config_paths.h"

#include <QDir>

namespace {

const char kProductWord[] = "Korvalent";

QString configHome() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Relative values are invalid for the variable and ignored, as other programs do.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

ConfigPaths configPaths() {
    ConfigPaths p;
    p.folder = configHome() + QLatin1Char('/') + QLatin1String(kProductWord);
    // There is no dot before "ini": with version 80 the name is Korvalent_v80ini. Changing the
    // pattern would leave existing settings unread.
    const QString settingsName =
        QStringLiteral("%1_v%2ini").arg(QLatin1String(kProductWord)).arg(kFileVersion);
    p.settingsFile = p.folder + QLatin1Char('/') + settingsName;
    p.backupFile = p.folder + QStringLiteral("/_") + settingsName;
    p.switchFile = p.folder + QStringLiteral("/test_vendel.txt");
    p.logFile = p.folder + QStringLiteral("/QTR_ZTQ71_v%1.log").arg(kFileVersion);
    return p;
}

bool ensureConfigFolder(const ConfigPaths &paths) {
    return QDir().mkpath(paths.folder);
}
