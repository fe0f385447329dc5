#pragma once
// Where Help > Contents looks for the manual of the current language.

#include <QString>
#include <QStringList>

// Folders to try, in order and without repeats: the working folder (a manual put beside
// the parameter files wins), the program's folder (a build tree), the documentation
// folder of an installation relative to the program (a package installed under any
// prefix), and the documentation folder the build was configured to install into.
QStringList manualFolders(const QString &currentDir, const QString &exeDir);
