#pragma once
// The map editor's small pictures, drawn in code so they stay sharp at any size: the
// clipboard buttons, the view buttons, the table / graph toggle and the title's check box.

#include "mapmodel/tab_commands.h"

#include <QRect>

class QPainter;

// The picture of a bar button inside its face (the button's rectangle less its edges).
// `sheetOnClipboard` draws Paste with a table on the board.
void drawButtonGlyph(QPainter &p, TabCommand code, const QRect &face, bool enabled,
                     bool sheetOnClipboard);
// The toggle of a control without a button bar: a little graph in the table view, a
// little table in the 2D view.
void drawViewToggleGlyph(QPainter &p, const QRect &r, bool showsTable);
// The title's on/off box.
void drawCheckGlyph(QPainter &p, const QRect &r, bool on);
