// Clipboard texts pasted into a sheet: the plain text paste, the labelled (private
// format) paste and the paste into the open editor. The first byte picks the paste and
// the sheet's shape; the rest is the clipboard text. Whatever the paste left, Copy table
// then Paste and the editor's own text of a value must leave the sheet unchanged in every
// language.

#include "i18n/language.h"
#include "mapmodel/tab_model.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Values {
    std::vector<qint32> x, y, cells;
    int countX, countY, collapsedX, collapsedY;
    explicit Values(const CSheet &s)
        : x(s.axisX.values), y(s.axisY.values), cells(s.data.values), countX(s.axisX.count),
          countY(s.axisY.count), collapsedX(s.axisX.collapsed), collapsedY(s.axisY.collapsed) {}
    bool operator==(const Values &o) const {
        return x == o.x && y == o.y && cells == o.cells && countX == o.countX &&
               countY == o.countY && collapsedX == o.collapsedX && collapsedY == o.collapsedY;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::uint8_t mode = data[0];
    const QByteArray text(reinterpret_cast<const char *>(data + 1), int(size - 1));

    TabModel tab(0x071);
    const int i = tab.doc().AddSheet("Advance", "RPM", "TPS", "Advance", 10, 10, 0x701);
    tab.doc().SetAxis(i, kAxisX, "RPM", "", 0, 200, 100.0, 1, nullptr, 1, 1, 1, 8, 0, 0, 1, -1, 0);
    // Collapse policy 0, 1 or 2; an axis of policy 2 is collapsed, as every host sets it.
    const int policy = std::min((mode >> 3) & 3, 2);
    const int collapsed = policy == 2 ? 1 : (mode >> 5) & 1;
    tab.doc().SetAxis(i, kAxisY, "TPS", "%", 0, 100, 1.0, 1, nullptr, (mode >> 2) & 1, 1, 1, 10,
                      policy, collapsed, (mode >> 6) & 1, -2, 0);
    tab.doc().SetAxis(i, kAxisData, "ADV", "", -20, 60, (mode & 0x80) ? 0.001 : 1.0, 1, nullptr, 1,
                      0, 1, 1, 0, 0, 0, -1, 0);
    tab.doc().Normalize(i, kNormFull);
    tab.SelectSheet(i);
    CSheet &s = tab.doc().sheets[i];

    switch (mode & 3) {
    case 0:
        s.sel.selectSingle((mode >> 4) % 3, (mode >> 2) % 3 - 1);
        tab.doc().clipboard().PasteText(text);
        break;
    case 1:
        tab.doc().clipboard().PasteLabelled(text);
        break;
    case 2:
        tab.view().editing().OpenEditor(1, 1, true);
        tab.view().editing().PasteIntoEditor(text);
        tab.view().editing().CommitEditor();
        break;
    default:
        s.sel.selectSingle(-1, 0);
        tab.view().clipboard().Paste(text, text.left(text.size() / 2));
        break;
    }
    for (int t = 0; t < 6; ++t) {
        tab.Tick();
    }

    // The sheet must stay inside its limits whatever was pasted.
    const bool sane = s.axisX.count >= 1 && s.axisX.count <= s.axisX.capacity &&
                      s.axisY.count >= 1 && s.axisY.count <= s.axisY.capacity &&
                      tab.view().editor.editText.size() <= CellEditor::kMaxLength;
    if (!sane) {
        std::abort();
    }
    for (int r = 0; r < s.axisY.count; ++r) {
        for (int c = 0; c < s.axisX.count; ++c) {
            if (s.cell(c, r) < s.data.min || s.cell(c, r) > s.data.max) {
                std::abort();
            }
        }
    }
    (void)tab.view().clipboard().CopyText();

    tab.view().editing().CancelEditor();
    const Values pasted(s);
    for (int language = 0; language < kLanguageCount; ++language) {
        setCurrentLanguage(language);
        tab.doc().clipboard().PasteLabelled(tab.doc().clipboard().CopyTableLabelledText());
        // The editor opens with the value as the table shows it and commits it unchanged.
        if (tab.view().editing().OpenEditor(1, 1, true)) {
            tab.view().editing().CommitEditor();
        }
        if (tab.view().editing().OpenEditor(2, -1, true)) {
            tab.view().editing().CommitEditor();
        }
        if (!(Values(s) == pasted)) {
            std::abort();
        }
    }
    setCurrentLanguage(LangEnglish);
    return 0;
}
