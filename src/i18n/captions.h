#pragma once
// The texts of the controls and menu items, one data table applied by objectName.
//
// The GUI applies the table at every language refresh (or calls applyCaptions() of
// caption_apply.h, which does exactly this):
//   for each entry whose objectName names a control of the window:
//     Caption - the visible text: QAction/QMenu text or title, button or check box
//               text, label text, group box title; for a tab page (a child widget of
//               a QTabWidget, e.g. TabSheetRuzne) the tab's text.
//     Hint    - the tool tip. A text "Short|Long" gives the short part to the tool tip
//               and the long part to the status tip; a plain text goes to both.
//     Items   - the whole item list of a radio group or combo box, one text with the
//               items separated by "\n" (radio buttons of a group in their order).
//     Item    - one combo box item, replaced by index `item`; the other items stay.
// The live read-out labels are not in the table: they show values, and while "No
// Connection" is showing they get the placeholders of liveLabelPlaceholders().

#include "i18n/language.h"

#include <QString>

#include <utility>
#include <vector>

struct TextSlots;

enum class CaptionKind { Caption, Hint, Items, Item };

struct CaptionEntry {
    const char *objectName;
    CaptionKind kind;
    int item; // the item index for CaptionKind::Item, else -1
    TextSet text;
};

// Every caption entry, menus first, then the tool bar and the pages.
// The table is built once and lives for the whole run.
const std::vector<CaptionEntry> &captionTable();

// The entry of `objectName` and `kind` (and `item` for CaptionKind::Item), or nullptr.
const CaptionEntry *findCaption(const char *objectName, CaptionKind kind, int item = -1);

// The placeholder texts of the live read-out labels while "No Connection" shows,
// built from the text slots of the current language: (objectName, text) pairs, e.g.
// ("LabelAdvance1", "Advance 1 = --- [°]") or ("LabelKillSwitch", "Kill switch: ---").
std::vector<std::pair<const char *, QString>> liveLabelPlaceholders(const TextSlots &textSlots);
