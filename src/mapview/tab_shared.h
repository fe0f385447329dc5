#pragma once
// Small helpers the control's parts share.

#include "i18n/language.h"

#include <QString>

namespace tab_shared {

// Truncation toward zero, as pixel positions are derived from float cell sizes.
inline int toInt(double v) {
    return int(v);
}

// A text of the map editor's table in the current language.
inline QString menuText(const char *english) {
    return lookupText(kTableMapEditor, QString::fromLatin1(english));
}

} // namespace tab_shared
