#pragma once
// TabModel: everything of the map editor control TTab that needs no pixels.
//
// The widget TTab derives from (or owns) a TabModel and only paints and forwards input:
// - it sets shiftDown/ctrlDown, mouse-derived state (spinHot, overEditor) and the number
//   of columns and rows that fit (visibleCols/visibleRows), turns pixels into elements
//   and calls the operations below;
// - it overrides the protected hooks to react (repaint, layout, toolbar rebuild, graph
//   keys, clipboard commands);
// - the host window sets the callbacks (tabEvent, referenceValues, textWidth,
//   errorMessage) and feeds the live values before each Tick().
//
// Input as the widget forwards it (table view):
// - keys: KeyDown(code) with the translated codes below; DoCommand is virtual so the
//   widget adds the clipboard (0, 1, 2: CopyText / CopyTablePlainText +
//   CopyTableLabelledText / Paste), view and graph commands;
// - left press in the table: StartBand(band test kinds, pixel, element), then on every
//   move UpdateBand(index ranges the band overlaps), CommitBand() on release; a press on
//   the selection frame's corner or edge: StartDrag(1 or 2), UpdateDragTarget(whole cells
//   moved), ApplyDrag() on release; a press on an interpolation corner: Interpolate();
//   ComputePreview() fills `preview` while the mouse rests on such a corner;
// - right press: ContextSelect(...), then the menu from InsertRowAllowed /
//   InsertColumnAllowed / DeleteRowCount / DeleteColumnCount / selectionCopyable /
//   pastePossible / axisUseAllowed;
// - spin pair: set spinShown/spinCol/spinRow/spinHot from the mouse, SpinPress /
//   SpinRelease, the wheel calls StepSpinElement(+1 / -1);
// - editor: OpenEditor / CommitEditor / CancelEditor, CellEditor::boundaryAt for the
//   caret under the mouse;
// - every host tick: Tick() first, then the widget's own steps (auto-scroll, scroll bar
//   repeat, language change, repaint when `dirty` bit 0 is set).
//
// Every edit goes through Change(flags, key): it normalises the current sheet and, when a
// change group closes, hands baseValue/markerB back (referenceValues) and then calls
// tabEvent. Keys: groupOpen/groupClose bracket a compound edit; key 0 closes at once;
// any other key groups repeated steps on one element, closed 5 ticks after the last one.

#include "mapedit/cell_editor.h"
#include "mapedit/sheet.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>

constexpr int kMaxSheets = 8;

// Change flags.
constexpr int kChangeX = 1;
constexpr int kChangeY = 2;
constexpr int kChangeCells = 4;
constexpr int kChangeAll = 7;

// Normalize flags.
constexpr int kNormX = 1;
constexpr int kNormY = 2;
constexpr int kNormCells = 4;
constexpr int kNormForget = 0x100;
constexpr int kNormFull = 0x107;

// SetAxis `which` bits.
constexpr int kAxisX = 1;
constexpr int kAxisY = 2;
constexpr int kAxisData = 4;
// SetAxis axis options bits.
constexpr int kAxisProportional = 1;
constexpr int kAxisColourByLimits = 2;

// Control options.
constexpr int kTabToolbar = 0x001;
constexpr int kTabViewTable = 0x010;
constexpr int kTabView2D = 0x020;
constexpr int kTabView3D = 0x040;
constexpr int kTabSingleTitle = 0x100;

// `dirty` bits.
constexpr int kDirtyRepaint = 1;
constexpr int kDirtyGeometry = 2;

// Translated key codes of KeyDown.
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeySpace = 32;
constexpr int kKeyBackspace = 8;
constexpr int kKeyEsc = 27;
constexpr int kKeyCtrlC = 3;
constexpr int kKeyCtrlV = 22;
constexpr int kKeyPageUp = 0x2100;
constexpr int kKeyPageDown = 0x2200;
constexpr int kKeyEnd = 0x2300;
constexpr int kKeyHome = 0x2400;
constexpr int kKeyLeft = 0x2500;
constexpr int kKeyUp = 0x2600;
constexpr int kKeyRight = 0x2700;
constexpr int kKeyDown = 0x2800;
constexpr int kKeyInsert = 0x2D00;
constexpr int kKeyDelete = 0x2E00;

// MoveCursor targets above this are absolute: target - kAbsoluteTarget.
constexpr int kAbsoluteThreshold = 9000;
constexpr int kAbsoluteTarget = 10000;

// Clipboard format bits (Paste availability).
constexpr int kClipText = 1;
constexpr int kClipSheet = 2;

// Interpolation and drag target rectangle (-1 for a header dimension).
struct CellRect {
    int col1 = -2;
    int row1 = -2;
    int col2 = -2;
    int row2 = -2;
};

class TabModel {
public:
    static constexpr int groupOpen = -0x7001;
    static constexpr int groupClose = -0x7002;
    static constexpr int kChangeDelay = 5; // ticks until a keyed group closes

    explicit TabModel(int controlOptions = 0);
    virtual ~TabModel() = default;
    TabModel(const TabModel &) = delete;
    TabModel &operator=(const TabModel &) = delete;

    // ---- host callbacks -------------------------------------------------------------
    // A change group closed with flags, or a sheet was selected. The host reads sheet,
    // changeFlags, baseValue, markerB and the sheets' enabled flags.
    std::function<void(TabModel &)> tabEvent;
    // Called before tabEvent when a change group closes: the host takes baseValue and
    // markerB back.
    std::function<void(TabModel &)> referenceValues;
    // Pixel width of a text at a font size (for the sheet tab widths).
    std::function<int(const QString &text, int pointSize)> textWidth;
    // A modal error message (text and caption already translated).
    std::function<void(const QString &text, const QString &caption)> errorMessage;

    // ---- model state ----------------------------------------------------------------
    std::array<CSheet, kMaxSheets> sheets;
    int sheetCount = 0;
    int currentIndex = -1;
    int previousIndex = 0;
    CSheet *sheet = nullptr;
    qint32 baseValue = 0;
    qint32 markerB = 0;
    qint32 markerC = 0;
    // Live values, written by the host before each Tick.
    int liveRpm = 0;
    int livePrevRpm = 0;
    int liveTps = 0;
    int liveIap = 0;
    int liveTpsInvalid = 0;
    int *autoscroll = nullptr; // host flag shared by all controls; may be absent
    int tick = 0;
    int changeFlags = 0;
    int changeKey = 0;      // key of the open group (valid while changeOpen)
    int changeOpen = 0;     // a change group is open
    int changeDeadline = 0; // tick at which a keyed group closes
    int dirty = 0;
    int clipboardFormat = 0;
    int options = 0;
    int viewRequest = 1; // 1 table, 2 2D graph, 4 3D view
    int viewMode = 1;
    int maxVisibleCols = 15; // host limit of the columns and rows shown at once
    int maxVisibleRows = 10;
    int visibleCols = 15; // columns and rows the layout fits (the widget updates them)
    int visibleRows = 10;
    int shiftDown = 0;
    int ctrlDown = 0;

    CellEditor editor;

    // Spin pair (the widget sets spinShown/spinCol/spinRow/spinHot from the mouse).
    int spinShown = 0;
    int spinCol = -2;
    int spinRow = -2;
    int spinHot = 0; // 1 up box, 2 down box
    int spinPressedUp = 0;
    int spinPressedDown = 0;
    int spinPressTick = 0;
    int spinRepeating = 0;

    // Block drags (the widget computes the whole-cell movement from pixels).
    int dragMode = 0; // 0 none, 1 extend, 2 copy
    CellRect dragTarget;
    // Scratch table: drag source values and the interpolation preview.
    std::array<qint32, kCellCount> preview{};

    // ---- sheets and axes ------------------------------------------------------------
    // Returns the new sheet's index, or -1 when 8 sheets exist.
    int AddSheet(const QString &title, const QString &nameX, const QString &nameY,
                 const QString &nameData, int capacityX, int capacityY, int sheetOptions);
    void SetSheetTitle(int index, const QString &title);
    // A null label or unit leaves the old text. `grid` ends with an entry whose third
    // float is 0.0 (nullptr: no entries).
    void SetAxis(int index, int which, const QString &label, const QString &unit, qint32 min,
                 qint32 max, double scale, qint32 step, const GridEntry *grid, int editable,
                 int axisOptions, int minCount, int count, int collapsePolicy, int collapsed,
                 int resizable, int fixedPos, int group, quint32 colour = 0xFFFFFF,
                 const QImage *pattern = nullptr);
    // what: 1 X values, 2 Y values, 4 cells, 0x100 forget the edit in progress. Also
    // applies the reference-value limits of the sheet options.
    void Normalize(CSheet &target, int what);
    void Normalize(int index, int what);
    void SelectSheet(int index);
    // Fixed indices of collapsed axes and scroll limits; then the layoutChanged hook.
    void RecomputeLayout();
    // Live operating point of the current sheet from the live values.
    void UpdateLivePoint();

    // ---- change bookkeeping ---------------------------------------------------------
    void Change(int flags, int key);
    // One timer tick: counter, spin repetition, caret blink, live point (when bit 1 of the
    // counter is set), change group deadline. The widget adds its own steps around it.
    void Tick();

    // ---- navigation (Part of the table keys that needs no pixels) -------------------
    bool MoveCursor(int dx, int dy, bool extend);
    void ScrollBy(int dc, int dr);
    void ScrollTo(int col, int row);
    void ScrollSelectionIntoView();
    // Key handler: general keys, then table keys while the table is shown, then the
    // graphKeyDown hook. Returns whether the key was handled.
    bool KeyDown(int code);
    // Tab / Shift+Tab / Ctrl+Tab sheet switching; false when nothing changed.
    bool SwitchSheet();
    // Rubber band: the widget runs the band test at the press and passes the kinds hit
    // (1 cell, 2 X value, 4 Y value, 8 column band, 16 row band), the pixel and the element
    // found by the element test; then, on every move, the index ranges the band rectangle
    // overlaps (UpdateBand returns whether a flag changed); the release commits.
    void StartBand(int hitKinds, int x, int y, int col, int row, bool inTable);
    bool UpdateBand(int c1, int c2, int r1, int r2);
    void CommitBand();
    // Selects every cell (kKindCells, only the fixed column / row of a collapsed axis),
    // every X value or every Y value.
    void SelectAll(int kind);
    bool allSelected(int kind) const;
    // Right-button selection before the popup menu, with the band test's kinds and
    // element: nothing hit clears; a column (row) band selects its whole column (row) of
    // cells unless already complete; an element is selected alone unless already selected.
    // (The header corner is the widget's: it calls SelectAll.)
    void ContextSelect(int hitKinds, int col, int row);

    // ---- commands -------------------------------------------------------------------
    // Model commands: 3/4 steps, 13/14/15 axis use, 19 sheet on/off, 101 interpolate.
    // The widget overrides for clipboard, view and graph commands and calls this for the
    // rest. Returns whether the code was known.
    virtual bool DoCommand(int code);
    bool axisUseAllowed(int code) const;
    // Whether the current selection can be copied / edited (toolbar and menu).
    bool selectionCopyable() const;
    bool selectionEditable() const;
    // Whether a paste is possible with the clipboard formats (kClipText/kClipSheet).
    bool pastePossible(int formats) const;
    // Whether "+"/"-" can act: an editable selection, or a valid tracked live point.
    bool stepPossible() const;
    // The axis use now shown: 13 only X, 14 only Y, 15 both.
    int axisUse() const;

    // ---- rows and columns -----------------------------------------------------------
    // which: 0 row, 1 column.
    void InsertLine(int which, int position);
    void DeleteLine(int which, int index);
    void DeleteSelectedLines(int which);
    // Menu availability at the element hit by the band test (hitKinds: 1 cell, 2 X value,
    // 4 Y value, 8 column band, 16 row band; 0 nothing hit).
    bool InsertRowAllowed(int hitKinds, int hitCol, int hitRow) const;
    bool InsertColumnAllowed(int hitKinds, int hitCol, int hitRow) const;
    int DeleteRowCount(int hitKinds) const;
    int DeleteColumnCount(int hitKinds) const;
    // "Delete row" / "Delete rows (3)" etc., translated; which 0 rows, 1 columns.
    static QString deleteLinesCaption(int which, int count);

    // ---- clipboard texts (the widget moves them to and from the clipboard) -----------
    static constexpr int kClipboardReadLimit = 9000; // bytes per format, terminator included
    // Copy: the selection, or the editor's selected text while it is open; empty when
    // there is nothing to copy.
    QByteArray CopyText() const;
    QByteArray CopyTablePlainText() const;
    QByteArray CopyTableLabelledText() const;
    // Paste with the available texts: the labelled text when present, else the plain
    // text (into the editor while it is open, else into the sheet).
    void Paste(const QByteArray &plain, const QByteArray &labelled);
    void PasteText(const QByteArray &text);
    void PasteIntoEditor(const QByteArray &text);
    void PasteLabelled(const QByteArray &text);

    // ---- in-place editor, spin pair, steps -------------------------------------------
    // Opens the editor on an element that may be edited, with its value or empty.
    bool OpenEditor(int col, int row, bool withValue);
    // Reads the text and writes it to the element (key 0), then closes the editor.
    void CommitEditor();
    void CancelEditor();
    void StepSelection(int n);
    void StepSpinElement(int n);
    // Arrow press and release of the spin pair (up true for the up box). Release steps
    // once unless the press auto-repeated; overBox is the box under the mouse (0 none).
    void SpinPress(bool up);
    void SpinRelease(int overBox);
    // Step of an auto-repeating arrow d ticks after its press: 0, 1, 10 or 100.
    static int spinRepeatStep(int ticksHeld);

    // ---- interpolation and drags ----------------------------------------------------
    // Interpolated values of the interpolation rectangle: cells at their cell index, an
    // X run at its column, a Y run at its row. False without a valid rectangle.
    bool interpolationValues(std::array<qint32, kCellCount> &out) const;
    // Fills `preview` with interpolationValues (for the hover preview).
    bool ComputePreview();
    void Interpolate();
    // Drag mode 1 (extend) or 2 (copy); the target starts as the selection bounds.
    bool StartDrag(int mode);
    // Target from the mouse movement in whole cells since the press.
    void UpdateDragTarget(int dc, int dr);
    void ApplyDrag();
    void CancelDrag() { dragMode = 0; }

protected:
    // Hooks for the widget.
    virtual void requestRepaint() { dirty |= kDirtyRepaint; }
    virtual void layoutChanged() {}
    virtual void sheetSelected() {}      // rebuild the toolbar, re-evaluate the view
    virtual void scrolled() {}           // update scroll bars, hide the spin pair
    virtual void livePointChanged() {}   // live point moved (repaint done already)
    virtual bool graphKeyDown(int code); // keys of the graph views; default false

private:
    void closeGroup();
    void applyReferenceLimits(CSheet &target);
    int liveIndex(const CSheet &s, const CAxe &axis, bool isX) const;
    bool tableKeyDown(int code);
    bool editorKeyDown(int code);
    void stepElement(int col, int row, int n);
    bool elementValid(int col, int row) const;
    bool lineFullySelected(int which, int index) const;
    void storePasted(int col, int row, const QByteArray &token, int &flags, bool write);
};
