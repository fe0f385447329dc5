#pragma once
// SheetDocument: the maps of one map editor control, without any view of them.
//
// It owns up to eight sheets (CSheet) with their axes and selections, the host's reference
// values (baseValue, markerB, markerC) and live values, and every operation that changes
// values: Normalize, the change bookkeeping that tells the host about closed groups of
// edits, rows and columns, the clipboard texts and pastes, interpolation, block drags and
// the "+"/"-" steps. How the maps are shown (view mode, scrolling, editor, spin pair, 3D
// angles) is TabView's; whoever shows the document subscribes to its notices.
//
// Every edit goes through Change(flags, key): it normalises the current sheet and, when a
// change group closes with flags, hands the reference values back and tells the host
// (hostNotify). Keys: groupOpen/groupClose bracket a compound edit; key 0 closes at once;
// any other key groups repeated steps on one element, closed kChangeDelay ticks after the
// last one.

#include "mapedit/notifier.h"
#include "mapedit/sheet.h"
#include "mapedit/tab_commands.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <limits>

constexpr int kMaxSheets = 8;

// Change flags (kinds of elements changed).
constexpr int kChangeX = 1;
constexpr int kChangeY = 2;
constexpr int kChangeCells = 4;
constexpr int kChangeAll = 7;

// SetAxis `which` bits.
constexpr int kAxisX = 1;
constexpr int kAxisY = 2;
constexpr int kAxisData = 4;
// SetAxis axis options bits.
constexpr int kAxisProportional = 1;
constexpr int kAxisColourByLimits = 2;

// Clipboard format bits (Paste availability).
constexpr int kClipText = 1;
constexpr int kClipSheet = 2;

// A rectangle of elements (-1 for a header dimension, -2 none).
struct CellRect {
    int col1 = -2;
    int row1 = -2;
    int col2 = -2;
    int row2 = -2;
};

// Block drag modes.
constexpr int kDragNone = 0;
constexpr int kDragExtend = 1;
constexpr int kDragCopy = 2;

class SheetDocument {
public:
    static constexpr int groupOpen = -0x7001;
    static constexpr int groupClose = -0x7002;
    static constexpr int kChangeDelay = 5;           // ticks until a keyed group closes
    static constexpr int kClipboardReadLimit = 9000; // bytes per format, terminator included

    SheetDocument() = default;
    virtual ~SheetDocument() = default;
    SheetDocument(const SheetDocument &) = delete;
    SheetDocument &operator=(const SheetDocument &) = delete;

    // ---- host callbacks -------------------------------------------------------------
    // Pixel width of a text at a font size (for the sheet tab widths).
    std::function<int(const QString &text, int pointSize)> textWidth;
    // A modal error message (text and caption already translated).
    std::function<void(const QString &text, const QString &caption)> errorMessage;

    // ---- notices ----------------------------------------------------------------------
    Notifier &notices() { return m_notices; }
    // The host wrote sheets directly (an image transfer): views repaint and recompute.
    void ContentsChanged(int what = kNoticeAll) { m_notices.notify(what); }

    // ---- state ------------------------------------------------------------------------
    std::array<CSheet, kMaxSheets> sheets;
    int sheetCount = 0;
    int currentIndex = -1;
    int previousIndex = 0;
    CSheet *sheet = nullptr;
    qint32 baseValue = 0;
    qint32 markerB = 0;
    qint32 markerC = 0;
    // What the host can keep of baseValue and markerB (the range of the controls that show
    // them): a step or a drag never takes them beyond it, whatever the sheet allows.
    struct ReferenceLimits {
        qint32 low = std::numeric_limits<qint32>::min();
        qint32 high = std::numeric_limits<qint32>::max();
    };
    ReferenceLimits baseLimits;
    ReferenceLimits markerBLimits;
    // A reference value as a sheet keeps it: within the sheet's own range [low, high] and
    // the host's limits.
    static qint32 keptWithin(qint32 value, qint32 low, qint32 high, const ReferenceLimits &host);
    // Live values, written by the host before each Tick.
    int liveRpm = 0;
    int livePrevRpm = 0;
    int liveTps = 0;
    int liveIap = 0;
    int liveTpsInvalid = 0;
    // The host has no live values now (no connection to the unit): no live point and no
    // speed line, whatever the numbers above hold.
    int liveInvalid = 0;
    int livePrevInvalid = 0;
    int tick = 0;
    int changeFlags = 0;
    int changeKey = 0;      // key of the open group (valid while changeOpen)
    int changeOpen = 0;     // a change group is open
    int changeDeadline = 0; // tick at which a keyed group closes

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
    // applies the reference-value limits of the sheet options, and tells the views.
    void Normalize(CSheet &target, int what);
    void Normalize(int index, int what);
    // Makes the sheet current, updates its live point and tells the host. (A view closes
    // its editor first: TabView::SelectSheet.)
    void SelectSheet(int index);
    // Live operating point of the current sheet from the live values.
    void UpdateLivePoint();

    // ---- change bookkeeping ---------------------------------------------------------
    void Change(int flags, int key);
    // One timer tick: the counter and the deadline of a keyed change group.
    void Tick();

    // ---- selection ------------------------------------------------------------------
    // Rubber band: the band test's kinds at the press (1 cell, 2 X value, 4 Y value,
    // 8 column band, 16 row band), the pixel, the element found by the element test and
    // the modifiers; then, on every move, the index ranges the band rectangle overlaps
    // (UpdateBand returns whether a flag changed); the release commits.
    void StartBand(int hitKinds, int x, int y, int col, int row, bool inTable, bool shift,
                   bool ctrl);
    bool UpdateBand(int c1, int c2, int r1, int r2);
    void CommitBand();
    // Selects every cell (kKindCells, only the fixed column / row of a collapsed axis),
    // every X value or every Y value.
    void SelectAll(int kind);
    bool allSelected(int kind) const;
    // Right-button selection before the popup menu, with the band test's kinds and
    // element: nothing hit clears; a column (row) band selects its whole column (row) of
    // cells unless already complete; an element is selected alone unless already selected.
    void ContextSelect(int hitKinds, int col, int row);
    // Selects one element alone ((c, -1) an X value, (-1, r) a Y value, else a cell).
    void SelectElement(int col, int row);
    void ClearSelection();

    // ---- queries --------------------------------------------------------------------
    bool axisUseAllowed(TabCommand use) const;
    // Whether the current selection can be copied / edited (toolbar and menu).
    bool selectionCopyable() const;
    bool selectionEditable() const;
    // Whether a paste is possible with the clipboard formats (kClipText/kClipSheet).
    bool pastePossible(int formats) const;
    // Whether "+"/"-" can act: an editable selection, or a valid tracked live point.
    bool stepPossible() const;
    // The axis use now shown: OnlyX, OnlyY or BothAxes.
    TabCommand axisUse() const;
    bool elementValid(int col, int row) const;

    // ---- edits ------------------------------------------------------------------------
    // Axis use (OnlyX / OnlyY / BothAxes) when the collapse policies allow it: the group
    // is opened here and closed by the caller's Change(kChangeAll, 0) after it has
    // re-selected the sheet; false when not allowed.
    bool SetAxisUse(TabCommand use);
    // Switches the current sheet on or off, one change group.
    void ToggleSheetEnabled();
    // Writes an element typed by the user (one change group, key 0).
    void SetElement(int col, int row, qint32 stored);
    // "+"/"-": the selection, else the live cell (or baseValue below the first rpm).
    void StepSelection(int n);
    // "+"/"-" on the value the engine uses now: the live cell, or baseValue below the
    // first rpm.
    void StepLive(int n);
    // A spin step on one element: the element alone, or the whole selection when it is
    // part of it; repeated steps on it close as one change group.
    void StepElement(int col, int row, int n);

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

    // ---- clipboard texts (a view moves them to and from the clipboard) ---------------
    // The selection as text; empty when there is nothing to copy.
    QByteArray SelectionText() const;
    QByteArray CopyTablePlainText() const;
    QByteArray CopyTableLabelledText() const;
    void PasteText(const QByteArray &text);
    void PasteLabelled(const QByteArray &text);
    // The usable part of clipboard data: up to the first zero byte, within the read limit.
    static QByteArray boundedClipboard(const QByteArray &text);

    // ---- interpolation and block drags ------------------------------------------------
    // Interpolated values of the interpolation rectangle: cells at their cell index, an
    // X run at its column, a Y run at its row. False without a valid rectangle.
    bool interpolationValues(std::array<qint32, kCellCount> &out) const;
    void Interpolate();
    // Drag target for a block drag of `mode` moved by (dc, dr) whole cells from the
    // selection: extend moves the far corner, copy moves the block and keeps it inside.
    CellRect DragTarget(int mode, int dc, int dr) const;
    // Applies an extend or copy drag of the selection onto `target`; `scratch` receives
    // the source values.
    void ApplyBlockDrag(int mode, const CellRect &target, std::array<qint32, kCellCount> &scratch);

protected:
    // A change group closed with flags (referenceValuesFirst: the host takes baseValue
    // and markerB back before it is told), or a sheet was selected.
    virtual void hostNotify(bool referenceValuesFirst) { Q_UNUSED(referenceValuesFirst); }
    void notify(int what) { m_notices.notify(what); }

private:
    void closeGroup();
    void applyReferenceLimits(CSheet &target);
    void stepValue(int col, int row, int n);
    bool lineFullySelected(int which, int index) const;
    void storePasted(int col, int row, const QByteArray &token, int &flags, bool write);

    Notifier m_notices;
};
