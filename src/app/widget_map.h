#pragma once
// A machine-readable map of what the window shows, for driving the program from outside
// with real input (desktop tests, workshop automation): every visible named widget with
// its screen rectangle, text, focus and enabled state, the tabs of tab bars, the items of
// the menu bar and of open menus, the visible cells of the map editors, their own buttons
// (by command number) and their graph areas.
//
// The map is written to the file named by the environment variable KORVALENT_WIDGET_MAP
// whenever it changes; it is read-only introspection and never changes the program.

#include <QByteArray>
#include <QString>

class QObject;

// The map as JSON of the application's visible top-level windows (screen coordinates).
QByteArray widgetMapJson();

// When KORVALENT_WIDGET_MAP names a file, keeps it up to date (checked a few times a
// second) for as long as `owner` lives.
void startWidgetMapWriter(QObject *owner);
