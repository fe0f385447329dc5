#pragma once
// TabView: how one map editor control shows its SheetDocument, and the input that needs
// no pixels of a real window.
//
// It keeps the view state (which view is shown, the layout of the table and of the graph
// area, scrolling, the in-place editor, the spin pair, a block drag in progress, the
// button bar, the scroll bars, the 2D and 3D graph state, the modifier keys), lays it out,
// switches views and runs the view commands and the timer. The input that works on that
// state is in parts of their own (view_parts.h): the hit tests (hits()), the keys with
// cursor movement and scrolling (keys()), the editor and spin pair (editing()), the
// clipboard texts (clipboard()) and the block drags (drags()). Values change only through
// the document.
//
// A widget (TTab) lays it out for its size (Layout), asks it which element lies under a
// pixel (hits().bandTest, elementAt, ...), forwards keys and commands, runs the table's
// mouse handling on top of it and repaints on its notices and on the document's.

#include "mapmodel/cell_editor.h"
#include "mapmodel/cell_tint.h"
#include "mapmodel/notifier.h"
#include "mapmodel/scroll_bar.h"
#include "mapmodel/sheet_document.h"
#include "mapmodel/tab_commands.h"
#include "mapmodel/trail_path.h"
#include "mapmodel/view_parts.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <vector>

// Control options.
constexpr int kTabToolbar = 0x001;
constexpr int kTabViewTable = 0x010;
constexpr int kTabView2D = 0x020;
constexpr int kTabView3D = 0x040;
constexpr int kTabSingleTitle = 0x100;

// View bits of viewRequest / viewMode.
constexpr int kViewTable = 1;
constexpr int kView2D = 2;
constexpr int kView3D = 4;

// Geometry of the table view and of the graph area, recomputed by TabView::Layout.
struct TabLayout {
    int width = 0; // the control's client size
    int height = 0;
    int leftMargin = 10;
    int rightMargin = 27;
    int bottomMargin = 27;
    int top = 10;
    int headerGap = 15;
    int rowHeaderLeft = 10;
    int rowHeaderWidth = 65;
    int colHeaderHeight = 0;
    int dataLeft = 90;
    int dataTop = 0;
    float cellW = 1;
    float cellH = 1;
    int barTop = 5;   // top of the button bar
    int barWidth = 0; // width of the button bar's left group
    QRect hBar;       // horizontal scroll bar (empty when hidden)
    QRect vBar;
    // Graph area (empty when no graph is shown): left, top, right margin, bottom margin.
    int graphLeft = 10;
    int graphTop = 0;
    int graphRightMargin = 27;
    int graphBottomMargin = 27;
    QRect graphArea() const;
};

// One button of the control's own button bar.
struct TabButton {
    TabCommand code = TabCommand::Copy;
    QRect rect;
    QString caption; // already translated; empty for a glyph
    QString hint;    // already translated
    bool toggle = false;
    bool drawnDisabled = false; // drawn greyed while disabled (else hidden)
    bool enabled = false;
    bool down = false;
    bool hot = false;
};

// The 2D graph's view state.
struct Graph2DState {
    static constexpr int kNothing = -100;
    static constexpr int kBasePoint = -1;
    static constexpr int kLimiter = -2;
    static constexpr int kMarkerC = -3;
    int selectedCurve = 0;
    int hovered = kNothing; // curve x 50 + point, or one of the codes above
    bool dragging = false;
    int dragItem = kNothing;
    int dragCurve = 0;
    QPoint dragOffset; // pointer minus the item's pixel at the start
    qint32 dragH = 0;  // horizontal and cell value at the previous drag step
    qint32 dragV = 0;
    int dragFlags = 0;         // kinds of elements the drag changed
    bool pointerMoved = false; // the drag moved the screen pointer
    bool band = false;         // a rubber band started in the graph is running
    // The point the wheel steps: the one under the pointer at the first notch, kept while
    // the pointer stays where it was (the point moves away under it as its value changes).
    int wheelItem = kNothing;
    QPoint wheelPos;
    QString status; // status text offered as the hint
};

// The 3D view's state.
struct Graph3DState {
    static constexpr int kStepsPerTurn = 72; // 5 degree steps
    int angleX = -5;                         // tilt
    int angleXY = 24;                        // turn
    int angleXYZ = 0;                        // roll
    int quality = 5;   // 0 wire frame, 1 flat, 2..5 gradient with subdivision 0..3
    int labelMode = 0; // 0 none, 1 live point, 2 interesting points, 3 all
    bool rotating = false;
    QPoint rotateStart;
    int startX = 0;
    int startXY = 0;
    int hintFlags = 3; // 1 rotation help, 2 live value help still shown as pop-ups
    QString hint;
};

class TabView {
public:
    TabView(SheetDocument &doc, int controlOptions);
    virtual ~TabView();
    TabView(const TabView &) = delete;
    TabView &operator=(const TabView &) = delete;

    SheetDocument &doc() { return m_doc; }
    const SheetDocument &doc() const { return m_doc; }
    Notifier &viewNotices() { return m_notices; }

    // Commands the view cannot run itself (the clipboard and the graph picture): the
    // widget takes them. Returns whether it ran the command.
    std::function<bool(TabCommand)> widgetCommand;

    // ---- view state -------------------------------------------------------------------
    int options = 0;
    int viewRequest = kViewTable; // 1 table, 2 2D graph, 4 3D view
    // The 2D graph draws its curves on one value axis over each other (for comparing
    // them) instead of stacked one above the other.
    bool curvesOverlaid = false;
    int viewMode = kViewTable; // shown view; the table may carry a companion 2D graph
    int maxVisibleCols = 15;   // host limit of the columns and rows shown at once
    int maxVisibleRows = 10;
    int visibleCols = 15; // columns and rows the layout fits
    int visibleRows = 10;
    int shiftDown = 0;
    int ctrlDown = 0;
    int *autoscroll = nullptr; // host flag shared by all controls; may be absent
    int clipboardFormat = 0;   // kClipText / kClipSheet offered now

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
    // Table hover: the selection frame's corner handle and edges, interpolation corner.
    int cornerHot = 0;
    int edgeHot = 0; // 1 top, 2 left, 4 right, 8 bottom
    bool interpHover = false;
    // Block drag in progress.
    int dragMode = kDragNone;
    CellRect dragTarget;
    QPoint dragDown; // press point of the drag
    // Scratch table: drag source values and the interpolation preview.
    std::array<qint32, kCellCount> preview{};

    TabLayout layout;
    std::vector<TabButton> buttons;
    int pressedButton = -1; // index of a held push button
    ScrollBarState hBar;
    ScrollBarState vBar;
    Graph2DState g2;
    Graph3DState g3;
    CellTint tint;   // time or hits per cell, when the host shows them
    TrailView trail; // the engine's last seconds over the graphs, when the host feeds one

    // ---- layout and hit tests ---------------------------------------------------------
    // Lays the control out for a client size: margins, cells, visible counts, scroll bars,
    // the button bar and the graph area (on every paint and every resize).
    void Layout(int width, int height);
    // Fixed indices of collapsed axes and scroll limits of the current sheet.
    void RecomputeLayout();
    bool tableShown() const;
    bool graphShown() const { return (viewMode & (kView2D | kView3D)) != 0; }
    // What a switched-off sheet shows in its place, so that the empty control says why:
    // the host's name for switching it on (an unticked box and that text). Empty: nothing.
    QString switchedOffText;
    static constexpr int kSwitchedOffFontSize = 10;
    static constexpr int kSwitchedOffBox = 13; // the box's side, pixels
    static constexpr int kSwitchedOffGap = 6;  // between the box and the text
    // Enabled states of the bar's buttons from the document and the clipboard formats.
    void updateButtonStates();
    void syncScrollBars();

    // ---- views --------------------------------------------------------------------------
    // Requested bits: 1 table, 2 2D, 4 3D, 0 keeps the request; falls back to an allowed
    // view. A non-zero request tells the views to recompute the graph.
    void SetView(int request);
    // Preset angles of the 3D view.
    void SetPreset(TabCommand preset);
    // The preset whose angles are shown now (TopView..Iso2View), or none.
    bool presetShown(TabCommand preset) const;
    // Angle steps wrapped into -35..36.
    static int wrapAngle(int steps);

    // Closes the editor, selects the sheet in the document, forgets spin and drag,
    // re-evaluates the view.
    void SelectSheet(int index);

    // ---- commands -----------------------------------------------------------------------
    // Returns whether the command was known (the widget's commands go to widgetCommand).
    bool DoCommand(TabCommand code);

    // ---- selection by band (with the view's modifiers) --------------------------------
    void StartBand(int hitKinds, int x, int y, int col, int row, bool inTable);
    bool UpdateBand(int c1, int c2, int r1, int r2);
    void CommitBand();

    // ---- the parts of one responsibility each -------------------------------------------
    ViewHitTest &hits() { return m_hits; }
    const ViewHitTest &hits() const { return m_hits; }
    ViewKeys &keys() { return m_keys; }
    ViewEditing &editing() { return m_editing; }
    ViewClipboard &clipboard() { return m_clipboard; }
    const ViewClipboard &clipboard() const { return m_clipboard; }
    ViewDrags &drags() { return m_drags; }

    // ---- timer --------------------------------------------------------------------------
    // One host tick: spin repetition, caret blink, live point (two ticks of four).
    void Tick();
    int tickCount() const { return m_tick; }

protected:
    void notify(int what) { m_notices.notify(what); }

private:
    void onDocument(int what);
    void layoutButtons();

    // The parts work on the view's state and tell its observers as the view does.
    friend class ViewHitTest;
    friend class ViewKeys;
    friend class ViewEditing;
    friend class ViewClipboard;
    friend class ViewDrags;

    SheetDocument &m_doc;
    Notifier m_notices;
    int m_docSubscription = 0;
    int m_tick = 0;
    ViewHitTest m_hits{*this, m_doc};
    ViewKeys m_keys{*this, m_doc};
    ViewEditing m_editing{*this, m_doc};
    ViewClipboard m_clipboard{*this, m_doc};
    ViewDrags m_drags{*this, m_doc};
};

// MoveCursor targets above this are absolute: target - kAbsoluteTarget.
constexpr int kAbsoluteThreshold = 9000;
constexpr int kAbsoluteTarget = 10000;
