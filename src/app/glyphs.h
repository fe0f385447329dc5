#pragma once
// The tool buttons' pictures, drawn in code so they stay sharp at any size.

#include <QIcon>
#include <QString>

// "new", "open", "save", "print", "undo", "redo", "lock", "unlock", "read", "verify",
// "program"; an unknown name gives an empty icon.
QIcon toolGlyph(const QString &name);

// The program's own icon (window title bar, task bar): a spark on a dark rounded square.
QIcon appIcon();
