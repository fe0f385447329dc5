#pragma once
// Applies the caption table of captions.h to the widgets and actions of a window.

class QObject;
class QString;
class QWidget;
struct TextSlots;

// Sets the text of every object below `root` (and `root` itself) whose objectName has an
// entry in the caption table, in `language`:
//   Caption: QAction text, QMenu title, button/check box text, QLabel text, QGroupBox
//            title, or the tab text of a page of a QTabWidget;
//   Hint:    tool tip = the part before "|", status tip = the part after it (a text
//            without "|" goes to both);
//   Items:   the radio buttons of a group box in their order, or all items of a combo box;
//   Item:    one combo box item by index (an index beyond the list is skipped).
// Objects the table names but the window lacks are skipped. Returns the number of entries
// that found at least one object.
// Objects below `skip` (when given) are left out: a part of the window that refreshes its
// own texts.
int applyCaptions(QObject *root, int language, const QWidget *skip = nullptr);

// Sets a hint text on one action, menu or widget as the caption table's Hint does.
void applyHint(QObject *object, const QString &text);

// Writes the "No Connection" placeholders of the live read-out labels below `root`.
void applyLiveLabelPlaceholders(QObject *root, const TextSlots &textSlots);
