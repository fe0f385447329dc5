#pragma once
// The parts of a TabView, one responsibility each: the hit tests, the keys (with cursor
// movement and scrolling), the in-place editor and spin pair, the clipboard texts and the
// block drags. Each works on the view's state and its document, and is reached through
// the view (hits(), keys(), editing(), clipboard(), drags()).

#include "mapmodel/tab_commands.h"

#include <QByteArray>
#include <QChar>
#include <QPoint>
#include <QRect>

class SheetDocument;
class TabView;

class ViewHitTest {
public:
    ViewHitTest(TabView &view, SheetDocument &doc) : m_view(view), m_doc(doc) {}

    QRect dataArea() const;
    // Rectangle of an element in client pixels (empty when not visible).
    QRect elementRect(int col, int row) const;
    // Element under a pixel: kind 1 cell, 2 X value, 4 Y value, 0 none (col, row -2).
    int elementAt(QPoint pos, int *col, int *row) const;
    // Every kind hit at a pixel (1 cell, 2 X, 4 Y, 8 column band, 16 row band).
    int bandTest(QPoint pos, int *col, int *row) const;
    int sheetTabAt(QPoint pos) const;
    int buttonAt(QPoint pos) const; // index into the view's buttons, -1 none
    // Pixels of a selection-like frame before clipping.
    QRect framePixels(int c1, int r1, int c2, int r2) const;
    // Area of a selection kind: the data area, the column header band, the row header
    // band.
    QRect kindArea(int kind) const;
    // Index a row (which 0) or column (1) inserted from the menu at pos gets.
    int insertPosition(int which, QPoint pos) const;
    // The spin pair's two boxes beside the element it steps (empty when not shown).
    void spinBoxes(QRect *up, QRect *down) const;
    // The view toggle glyph's place (no button bar): a press there switches table / 2D.
    QRect viewToggleRect() const;
    // Where the switched-off sheet's line stands (empty when nothing shows); a click on it
    // switches the sheet on.
    QRect switchedOffRect() const;
    // The table's extent up to its last cell (band presses, menu tests).
    QRect tableRect() const;

private:
    int colFromX(int x) const;
    int rowFromY(int y) const;
    int visibleColPos(int col) const;
    int visibleRowPos(int row) const;

    TabView &m_view;
    SheetDocument &m_doc;
};

class ViewKeys {
public:
    ViewKeys(TabView &view, SheetDocument &doc) : m_view(view), m_doc(doc) {}

    // Key handler: general keys, then table keys while the table is shown, then the graph
    // keys. Returns whether the key was handled.
    bool KeyDown(TabKey key);
    // A typed character: "+"/"-" steps, digits, ",", ".", " " open the editor.
    bool TypeChar(QChar ch);
    // Tab / Shift+Tab / Ctrl+Tab sheet switching; false when nothing changed.
    bool SwitchSheet();
    // Cursor movement; targets above kAbsoluteThreshold are absolute (target -
    // kAbsoluteTarget).
    bool MoveCursor(int dx, int dy, bool extend);
    void ScrollBy(int dc, int dr);
    void ScrollTo(int col, int row);
    void ScrollSelectionIntoView();

private:
    bool graphKeyDown(TabKey key);
    bool tableKeyDown(TabKey key);
    bool editorKeyDown(TabKey key);
    bool typeIntoTable(QChar ch);

    TabView &m_view;
    SheetDocument &m_doc;
};

class ViewEditing {
public:
    ViewEditing(TabView &view, SheetDocument &doc) : m_view(view), m_doc(doc) {}

    // Opens the editor on an element that may be edited, with its value or empty.
    bool OpenEditor(int col, int row, bool withValue);
    // Reads the text and writes it to the element (key 0), then closes the editor.
    void CommitEditor();
    void CancelEditor();
    void StepSpinElement(int n);
    // Arrow press and release of the spin pair (up true for the up box). Release steps
    // once unless the press auto-repeated; overBox is the box under the mouse (0 none).
    void SpinPress(bool up);
    void SpinRelease(int overBox);
    // Step of an auto-repeating arrow d ticks after its press: 0, 1, 10 or 100.
    static int spinRepeatStep(int ticksHeld);
    void PasteIntoEditor(const QByteArray &text);

private:
    TabView &m_view;
    SheetDocument &m_doc;
};

class ViewClipboard {
public:
    ViewClipboard(TabView &view, SheetDocument &doc) : m_view(view), m_doc(doc) {}

    // Copy: the editor's selected text while it is open, else the selection.
    QByteArray CopyText() const;
    // Paste with the available texts: the labelled text when present, else the plain
    // text (into the editor while it is open, else into the sheet).
    void Paste(const QByteArray &plain, const QByteArray &labelled);

private:
    TabView &m_view;
    SheetDocument &m_doc;
};

class ViewDrags {
public:
    ViewDrags(TabView &view, SheetDocument &doc) : m_view(view), m_doc(doc) {}

    // Fills the view's preview with the document's interpolation values (for the hover
    // preview).
    bool ComputePreview();
    // Drag mode 1 (extend) or 2 (copy); the target starts as the selection bounds.
    bool StartDrag(int mode);
    // Target from the mouse movement in whole cells since the press.
    void UpdateDragTarget(int dc, int dr);
    void ApplyDrag();
    void CancelDrag();

private:
    TabView &m_view;
    SheetDocument &m_doc;
};
