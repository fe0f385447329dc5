#pragma once
// SheetDocument: the maps of one map editor control, without any view of them.
//
// It owns up to eight sheets (CSheet) with their axes and selections, the host's reference
// values (baseValue, markerB, markerC) and live values, Normalize, the change bookkeeping
// that tells the host about closed groups of edits, and the edits of single values (typed
// values, the "+"/"-" steps). The other operations are parts of their own, each reached
// through the document: selection() (bands, select all), lines() (rows and columns),
// clipboard() (the clipboard texts and pastes) and blocks() (interpolation, block drags).
// How the maps are shown (view mode, scrolling, editor, spin pair, 3D angles) is
// TabView's; whoever shows the document subscribes to its notices.
//
// Every edit goes through Change(flags, key): it normalises the current sheet and, when a
// change group closes with flags, hands the reference values back and tells the host
// (hostNotify). Keys: groupOpen/groupClose bracket a compound edit; key 0 closes at once;
// any other key groups repeated steps on one element, closed kChangeDelay ticks after the
// last one.

#include "mapmodel/document_blocks.h"
#include "mapmodel/document_clipboard.h"
#include "mapmodel/document_lines.h"
#include "mapmodel/document_selection.h"
#include "mapmodel/notifier.h"
#include "mapmodel/sheet.h"
#include "mapmodel/tab_commands.h"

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

    // ---- the operations of one responsibility each -------------------------------------
    DocumentSelection &selection() { return m_selection; }
    const DocumentSelection &selection() const { return m_selection; }
    DocumentLines &lines() { return m_lines; }
    const DocumentLines &lines() const { return m_lines; }
    DocumentClipboard &clipboard() { return m_clipboard; }
    const DocumentClipboard &clipboard() const { return m_clipboard; }
    DocumentBlocks &blocks() { return m_blocks; }
    const DocumentBlocks &blocks() const { return m_blocks; }

protected:
    // A change group closed with flags (referenceValuesFirst: the host takes baseValue
    // and markerB back before it is told), or a sheet was selected.
    virtual void hostNotify(bool referenceValuesFirst) { Q_UNUSED(referenceValuesFirst); }
    void notify(int what) { m_notices.notify(what); }

private:
    void closeGroup();
    void applyReferenceLimits(CSheet &target);
    void stepValue(int col, int row, int n);

    // The parts work on the document's state and tell its views as the document does.
    friend class DocumentSelection;
    friend class DocumentLines;
    friend class DocumentClipboard;
    friend class DocumentBlocks;

    Notifier m_notices;
    DocumentSelection m_selection{*this};
    DocumentLines m_lines{*this};
    DocumentClipboard m_clipboard{*this};
    DocumentBlocks m_blocks{*this};
};
