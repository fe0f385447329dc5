#include "app/manual_lookup.h"

#include <QDir>

// The build names both; without them (a build by hand) only the first two folders count.
#ifndef KV_DOC_DIR_FROM_BIN
#define KV_DOC_DIR_FROM_BIN ""
#endif
#ifndef KV_INSTALLED_DOC_DIR
#define KV_INSTALLED_DOC_DIR ""
#endif

QStringList manualFolders(const QString &currentDir, const QString &exeDir) {
    QStringList folders;
    auto add = [&folders](const QString &folder) {
        if (folder.isEmpty())
            return;
        const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
        if (!folders.contains(clean))
            folders << clean;
    };
    add(currentDir);
    add(exeDir);
    const QString fromBin = QString::fromUtf8(KV_DOC_DIR_FROM_BIN);
    if (!exeDir.isEmpty() && !fromBin.isEmpty())
        add(QDir(exeDir).filePath(fromBin));
    add(QString::fromUtf8(KV_INSTALLED_DOC_DIR));
    return folders;
}
