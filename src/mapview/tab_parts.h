#pragma once
// The parts of the map editor control TTab, one responsibility each: the clipboard glue,
// the popup menu, the autoscroll during drags, the table's pointer handling (header corner,
// scroll bars, button bar, bands, spin pair, selection handles) and the graphs' pointer
// handling. Each works on the control and its model; TTab's event handlers dispatch to
// them.

#include <QByteArray>
#include <QPoint>

class ScrollBarState;
class TTab;

class TabClipboard {
public:
    explicit TabClipboard(TTab &tab) : m_tab(tab) {}

    // Puts the texts on the clipboard (plain text and, when given, the sheet text).
    void copyToClipboard(const QByteArray &plain, const QByteArray &labelled);
    // Reads the clipboard's texts, bounded, and pastes them into the view.
    void pasteFromClipboard();
    // Puts the graph picture on the clipboard (nothing without a graph).
    void copyGraph();
    // Reads what the clipboard offers now.
    void refreshClipboardFormats();
    // What the clipboard offers has changed (the clipboard's own signal): the next
    // followClipboardAndStates reads it again.
    void clipboardChanged() { m_formatsStale = true; }
    // Clipboard formats and the enabled states of the bar's buttons as they stand now;
    // repaints when any changed. The formats are read only after the clipboard changed:
    // asking the display server what it holds is a round trip, too dear for every tick.
    void followClipboardAndStates();

private:
    TTab &m_tab;
    bool m_formatsStale = true;
};

class TabPopupMenu {
public:
    explicit TabPopupMenu(TTab &tab) : m_tab(tab) {}

    // Builds the control's popup menu for a right click at pos (after the context
    // selection).
    void build(QPoint pos);

private:
    TTab &m_tab;
};

class TabAutoscroll {
public:
    explicit TabAutoscroll(TTab &tab) : m_tab(tab) {}

    // Scrolls towards the mouse while a band or block drag runs outside the data area.
    void autoScroll();

private:
    TTab &m_tab;
};

class TablePointer {
public:
    explicit TablePointer(TTab &tab) : m_tab(tab) {}

    // The header corner: selects all cells, X values or Y values; a left press on the
    // select-all square (toggle) clears a complete selection instead.
    bool pressCorner(QPoint pos, bool toggle);
    // A press (or the second press of a double click) on an enabled button of the bar.
    bool pressButton(QPoint pos);
    bool pressScrollBar(QPoint pos);
    bool pressTable(QPoint pos);
    // Pointer moved over the bars: hot part, thumb drag. Returns whether a bar drags.
    bool moveScrollBars(QPoint pos);
    // Copies a bar's position into its axis after the bar reported a change.
    void scrollToBar(const ScrollBarState &bar);
    // Table part of the hover update: editor, handles, interpolation corners, spin pair.
    void hoverTable(QPoint pos);
    // Forgets what the mouse hovered (focus lost).
    void clearHover();
    void updateBand(QPoint pos);
    void updateSpin(QPoint pos);
    // Selection handles and interpolation corners under the mouse (hover update).
    void updateHandles(QPoint pos);
    void updateHint(int button);

private:
    TTab &m_tab;
};

class GraphPointer {
public:
    explicit GraphPointer(TTab &tab) : m_tab(tab) {}

    bool pressGraph(QPoint pos);
    void moveGraph(QPoint pos);
    bool overGraph(QPoint pos) const;

private:
    TTab &m_tab;
};
