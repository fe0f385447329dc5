/*
 * Puts a table editor on screen as a Qt widget: mouse, keyboard, wheel, clipboard and timer events
 * become calls on a TabModel held by reference, and the result is shown through an off-screen
 * image. Handlers change the model and set bits in its dirty field; repaintIfDirty then runs
 * PaintCycle, which lays out, renders into the image and clears the bits, while paintEvent copies
 * the image and adds the caret. Hit tests read the geometry of the last Layout, so a change of
 * sheet or size has to pass through PaintCycle before pixel positions match again. A timer drives
 * what no event announces, such as scrolling while the mouse is held still.
 */
#include "mapedit/ttab.h"

#include "i18n/language.h"
#include "maprender/paint_primitives.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// This is the form Qt uses on Windows to name a native clipboard format. copyToClipboard stores
// the same bytes under this name and under kSheetMime, and Paste tries kSheetMime first.
const char *const TTab::kSheetMimeWindows =
    "application/x-qt-windows-mime;value=\"CF_QUENTARO_SHEET\"";
const char *const TTab::kSheetMime = "application/x-cf-quentaro-sheet";

namespace {

// autoScroll counts its delays in these ticks, so changing the interval also changes how fast a
// held drag scrolls.
constexpr int kTickMs = 55;
// Used as the distance between two corner points. QRect includes both corners, so a bar comes out
// 16 pixels thick.
constexpr int kScrollBarSize = 15;
// Sheet tabs take clicks at y below this value, whatever the layout has placed underneath.
constexpr int kSheetTabBand = 20;

// Truncation toward zero, as pixel positions are derived from float cell sizes.
int toInt(double v) {
    return int(v);
}

// The English text is itself the lookup key, so rewording a caption in this code also changes
// which translation is found.
QString menuText(const char *english) {
    return lookupText(kTableMapEditor, QString::fromLatin1(english));
}

} // namespace

// Installs the text measuring and error callbacks only where the model has none, and remembers
// which ones are its own so that the destructor removes no others. The model has to outlive this
// control, which keeps a reference to it.
TTab::TTab(TabModel &model, QWidget *parent) : QWidget(parent), m_model(model) {
    // Without tracking, Qt reports moves only while a button is down, and the spin pair, handles
    // and hints would not follow a free mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background, so paint has to cover the whole widget. It can, because
    // PaintCycle keeps the image at the widget's size.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!m_model.textWidth) {
        m_ownsTextWidth = true;
        m_model.textWidth = [this](const QString &text, int pointSize) {
            QFont f = font();
            f.setPointSize(pointSize);
            return QFontMetrics(f).horizontalAdvance(text);
        };
        // Each title is set to itself again now that a measuring callback exists. Layout and
        // sheetTabAt depend on the tab widths that go with the titles.
        for (int i = 0; i < m_model.sheetCount; ++i)
            m_model.SetSheetTitle(i, m_model.sheets[i].title);
    }
    if (!m_model.errorMessage) {
        m_ownsErrorMessage = true;
        m_model.errorMessage = [this](const QString &text, const QString &caption) {
            QMessageBox::warning(this, caption, text);
        };
    }
    // Kept for comparison in pollDirty, which is how a language switch at run time is noticed.
    m_language = currentLanguage();
    m_menu = new QMenu(this);
    m_pollTimer.setInterval(kTickMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &TTab::pollDirty);
    m_pollTimer.start();
    // A copy made in another program changes what Paste offers at once.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        // The clipboard can change before a sheet is chosen, and then there are no button states
        // to follow.
        if (m_model.sheet != nullptr) {
            followClipboardAndStates();
            repaintIfDirty();
        }
    });
    // Makes the first tick or paint do a full layout, since no geometry exists yet.
    m_model.dirty |= kDirtyRepaint | kDirtyGeometry;
}

TTab::~TTab() {
    // The model may outlive the control: drop the callbacks that point back at it.
    if (m_ownsTextWidth)
        m_model.textWidth = nullptr;
    if (m_ownsErrorMessage)
        m_model.errorMessage = nullptr;
}

// ---- layout ---------------------------------------------------------------------------

void TTab::Layout() {
    // Derives all pixel geometry from the widget's size and the model's options, and writes the
    // visible row and column counts back into the model. PaintCycle calls it before rendering.
    // Buttons and cell sizes are set even without a sheet; scroll bars need one.
    TabModel &m = m_model;
    TabLayout &L = m_layout;
    const int w = width();
    const int h = height();
    int a = 0;
    for (int bit : {kTabViewTable, kTabView2D, kTabView3D})
        a += (m.options & bit) ? 1 : 0;
    // A single offered view leaves nothing to choose, so no room is kept for view buttons. With
    // two views a is 2 and adds 126 pixels.
    if (a == 1)
        a = 0;
    int barWidth = 0;
    if (m.options & kTabToolbar) {
        // Finds the most axis buttons that one sheet needs, so the bar keeps its width when sheets
        // are switched. One axis with policy 1 needs two buttons, both axes need three, and policy
        // 2 on either axis needs none.
        int e = 0;
        for (int i = 0; i < m.sheetCount; ++i) {
            const CSheet &s = m.sheets[i];
            int k = 0;
            if (s.axisX.collapsePolicy != 2 && s.axisY.collapsePolicy != 2) {
                k = (s.axisX.collapsePolicy == 1 ? 1 : 0) + (s.axisY.collapsePolicy == 1 ? 1 : 0);
                if (k != 0)
                    ++k;
            }
            e = std::max(e, k);
        }
        // With three axis buttons and no view buttons this gives 3 * 75 + 123 = 348 pixels.
        barWidth = e * 75 + a * 63 + 123;
    }
    int b = 5;
    L.top = 10;
    if (m.sheetCount >= 2) {
        int sum = 2;
        for (int i = 0; i < m.sheetCount; ++i)
            sum += m.sheets[i].tabWidth;
        // Tabs and buttons share a line if both fit. With w = 600 and barWidth = 348, 215 pixels
        // remain for tabs; a wider row of tabs moves the buttons down from 5 to 25.
        if ((w - 27 - barWidth) - 10 < sum)
            b = 25;
        L.top = b + 20;
    }
    // Replaces the value set for the tabs, so this test has to come after them. A toolbar at b = 5
    // puts the table at 36, one at b = 25 puts it at 56.
    if (m.options & kTabToolbar)
        L.top = b + 31;
    else if (m.options & kTabSingleTitle)
        L.top = b + 20;
    layoutButtons(barWidth, b);
    // The header gets the share of one extra row, rounded down. With h = 300, top = 36 and 10 rows
    // it is 222 / 11 = 20 pixels, and cellH below becomes 202 / 10 = 20.2.
    L.colHeaderHeight = std::max(1, (h - L.top - 15 - 27) / (m.maxVisibleRows + 1));
    L.dataLeft = 10 + 15 + 65;
    L.dataTop = L.top + L.colHeaderHeight + 15;
    // Cell size follows the maximum number of columns, not the number shown, so a small sheet
    // keeps the same cells and leaves space free. The lower limit of 1 keeps the divisions in the
    // hit tests valid in a tiny window.
    L.cellW = std::max(1.0f, float(w - L.dataLeft - 27) / float(std::max(1, m.maxVisibleCols)));
    L.cellH = std::max(1.0f, float(h - L.top - L.colHeaderHeight - 15 - 27) /
                                 float(std::max(1, m.maxVisibleRows)));
    // Cleared first, so that a missing sheet or an axis that fits leaves no bar from the previous
    // layout.
    L.hBar = QRect();
    L.vBar = QRect();
    if (m.sheet == nullptr)
        return;
    const CAxe &X = m.sheet->axisX;
    const CAxe &Y = m.sheet->axisY;
    // At least one row and column count as visible even for an empty axis, which keeps later
    // clamps to visibleCols - 1 from going negative.
    m.visibleCols = std::max(1, std::min(m.maxVisibleCols, X.count));
    m.visibleRows = std::max(1, std::min(m.maxVisibleRows, Y.count));
    // A collapsed axis is shown as the single line at its fixedIndex, however many values it has.
    if (X.collapsed)
        m.visibleCols = 1;
    else if (Y.collapsed)
        m.visibleRows = 1;
    m.RecomputeLayout();
    // A bar appears once the view is full and values remain: 20 columns with room for 8 get one, 8
    // columns do not. It starts one pixel below the last row.
    if (m.visibleCols == m.maxVisibleCols && X.count > m.visibleCols && !X.collapsed) {
        const int top = toInt(L.dataTop + m.visibleRows * L.cellH + 1);
        L.hBar = QRect(QPoint(L.dataLeft, top),
                       QPoint(toInt(L.dataLeft + m.visibleCols * L.cellW), top + kScrollBarSize));
    }
    if (m.visibleRows == m.maxVisibleRows && Y.count > m.visibleRows && !Y.collapsed) {
        const int left = toInt(L.dataLeft + m.visibleCols * L.cellW + 1);
        L.vBar = QRect(QPoint(left, L.dataTop),
                       QPoint(left + kScrollBarSize, toInt(L.dataTop + m.visibleRows * L.cellH)));
    }
    syncScrollBars();
}

// Copies rectangles and scroll positions from the layout and the model into the two bar objects.
// The model can scroll without them, by wheel or keys, so the press, move and timer paths call
// this before asking a bar anything.
void TTab::syncScrollBars() {
    const TabModel &m = m_model;
    for (ScrollBarState *bar : {&m_hBar, &m_vBar}) {
        const bool horizontal = bar == &m_hBar;
        bar->horizontal = horizontal;
        bar->rect = horizontal ? m_layout.hBar : m_layout.vBar;
        if (m.sheet == nullptr)
            bar->rect = QRect();
        // A bar that has gone also drops its press and highlight, or it would come back later as
        // if still held.
        if (bar->rect.isEmpty()) {
            bar->cancel();
            bar->hotPart = 0;
            continue;
        }
        const CAxe &axis = horizontal ? m.sheet->axisX : m.sheet->axisY;
        bar->total = axis.count;
        bar->page = horizontal ? m.maxVisibleCols : m.maxVisibleRows;
        bar->position = axis.firstVisible;
    }
}

// Rebuilds the button list, placed from the right edge by the width Layout reserved. The axis
// button rules here have to match the count in Layout, or the bar overruns its space or leaves a
// hole.
void TTab::layoutButtons(int barWidth, int barTop) {
    m_buttons.clear();
    const TabModel &m = m_model;
    if (!(m.options & kTabToolbar) || m.sheet == nullptr) {
        // m_pressedButton is an index into the list just cleared, so it must not survive the bar.
        m_pressedButton = -1;
        return;
    }
    const CSheet &s = *m.sheet;
    const int r = width() - m_layout.rightMargin - barWidth;
    const int b = barTop;
    // The enabled and down states are not set here; updateButtonStates fills them in once the list
    // is complete.
    auto add = [&](int code, QRect rect, const QString &caption, const char *hint, bool toggle) {
        TabButton button;
        button.code = code;
        button.rect = rect;
        button.caption = caption;
        button.hint = menuText(hint);
        button.toggle = toggle;
        m_buttons.push_back(button);
    };
    add(0, QRect(QPoint(r, b), QPoint(r + 24, b + 24)), QString(), "Copy", false);
    add(1, QRect(QPoint(r + 30, b), QPoint(r + 54, b + 24)), QString(), "Copy table", false);
    add(2, QRect(QPoint(r + 60, b), QPoint(r + 84, b + 24)), QString(), "Paste", false);
    add(3, QRect(QPoint(r + 100, b), QPoint(r + 112, b + 12)), QStringLiteral("+"),
        "Increment selection or actual value", false);
    add(4, QRect(QPoint(r + 100, b + 13), QPoint(r + 112, b + 24)), QStringLiteral("-"),
        "Decrement selection or actual value", false);
    // Policy 2 on either axis takes the choice away, so none of the three axis buttons is made.
    const bool forced = s.axisX.collapsePolicy == 2 || s.axisY.collapsePolicy == 2;
    const QString nx = lookupText(kTableMapEditor, s.axisX.name);
    const QString ny = lookupText(kTableMapEditor, s.axisY.name);
    int w = r + 128;
    bool onlyShown = false;
    // The pairing is crossed: if the Y axis may be collapsed, what remains is a table over X
    // alone, so the button carries the X name.
    if (s.axisY.collapsePolicy == 1 && !forced) {
        add(13, QRect(QPoint(w, b + 6), QPoint(w + 70, b + 24)),
            QStringLiteral("%1 %2").arg(menuText("only"), nx),
            "Use only this parameter for table definition", true);
        // Buttons span 70 pixels in steps of 75. With both axes collapsible they start at r + 128,
        // r + 203 and r + 278.
        w += 75;
        onlyShown = true;
    }
    if (s.axisX.collapsePolicy == 1 && !forced) {
        add(14, QRect(QPoint(w, b + 6), QPoint(w + 70, b + 24)),
            QStringLiteral("%1 %2").arg(menuText("only"), ny),
            "Use only this parameter for table definition", true);
        w += 75;
        onlyShown = true;
    }
    // The way back to both axes is offered as soon as one of the "only" buttons exists.
    if (onlyShown)
        add(15, QRect(QPoint(w, b + 6), QPoint(w + 70, b + 24)),
            QStringLiteral("%1 %2 %3").arg(nx, menuText("and"), ny),
            "Use both parameters for table definition", true);
    updateButtonStates();
}

// Updates the existing buttons in place and does not mark the control dirty. A caller that needs a
// redraw has to compare states, as followClipboardAndStates does.
void TTab::updateButtonStates() {
    const TabModel &m = m_model;
    if (m.sheet == nullptr)
        return;
    const int use = m.axisUse();
    for (TabButton &button : m_buttons) {
        switch (button.code) {
        case 0:
            // While a cell is being edited Copy refers to the marked text in the editor, otherwise
            // to the selected elements.
            button.enabled = m.editor.editing ? m.editor.hasSelection() : m.selectionCopyable();
            break;
        case 1:
            button.enabled = true;
            break;
        case 2:
            button.enabled = m.pastePossible(m.clipboardFormat);
            break;
        case 3:
        case 4:
            button.enabled = m.stepPossible();
            break;
        default:
            // The choice in force stays enabled even if the model would not allow switching to it,
            // so it is still shown as the pressed one.
            button.enabled = m.axisUseAllowed(button.code) || use == button.code;
            button.down = use == button.code;
            break;
        }
    }
}

// Returns an index into m_buttons, not a command code, or -1 if no button is hit.
int TTab::buttonAt(QPoint pos) const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].rect.contains(pos))
            return int(i);
    return -1;
}

// ---- geometry -------------------------------------------------------------------------

bool TTab::tableShown() const {
    // A disabled sheet counts as not shown, which keeps the mouse and wheel handlers away from its
    // cells.
    return m_model.sheet != nullptr && (m_model.viewMode & 1) != 0 && m_model.sheet->enabled;
}

// Turns a column index into its slot on screen, or -1 if it is scrolled out. With firstVisible = 5
// and 8 visible columns, column 7 is in slot 2 and column 13 has none. A sheet must be present.
int TTab::visibleColPos(int col) const {
    const CAxe &X = m_model.sheet->axisX;
    if (X.collapsed)
        return col == X.fixedIndex ? 0 : -1;
    const int pos = col - X.firstVisible;
    return pos >= 0 && pos < m_model.visibleCols ? pos : -1;
}

int TTab::visibleRowPos(int row) const {
    const CAxe &Y = m_model.sheet->axisY;
    if (Y.collapsed)
        return row == Y.fixedIndex ? 0 : -1;
    const int pos = row - Y.firstVisible;
    return pos >= 0 && pos < m_model.visibleRows ? pos : -1;
}

// The reverse of visibleColPos, from pixel to column index. Outside it returns -2, because -1
// stands for the header column elsewhere.
int TTab::colFromX(int x) const {
    const TabLayout &L = m_layout;
    if (x < L.dataLeft || x > toInt(L.dataLeft + m_model.visibleCols * L.cellW))
        return -2;
    // The right border pixel is accepted and would land one slot too far. With dataLeft = 90, 8
    // columns and 60 pixel cells, x = 570 gives 8 and is brought back to 7.
    const int pos = std::min(int((x - L.dataLeft) / L.cellW), m_model.visibleCols - 1);
    const CAxe &X = m_model.sheet->axisX;
    return X.collapsed ? X.fixedIndex : X.firstVisible + pos;
}

int TTab::rowFromY(int y) const {
    const TabLayout &L = m_layout;
    if (y < L.dataTop || y > toInt(L.dataTop + m_model.visibleRows * L.cellH))
        return -2;
    const int pos = std::min(int((y - L.dataTop) / L.cellH), m_model.visibleRows - 1);
    const CAxe &Y = m_model.sheet->axisY;
    return Y.collapsed ? Y.fixedIndex : Y.firstVisible + pos;
}

// Covers the cells really shown, which can be less than the space reserved for the maximum number
// of rows and columns.
QRect TTab::dataArea() const {
    const TabLayout &L = m_layout;
    return QRect(QPoint(L.dataLeft, L.dataTop),
                 QPoint(toInt(L.dataLeft + m_model.visibleCols * L.cellW),
                        toInt(L.dataTop + m_model.visibleRows * L.cellH)));
}

// Gives the pixels of one element, where column -1 means the Y value of a row and row -1 the X
// value of a column. The result is empty if the element is scrolled out or is an axis value of a
// collapsed axis.
QRect TTab::elementRect(int col, int row) const {
    if (m_model.sheet == nullptr)
        return QRect();
    const TabLayout &L = m_layout;
    int x1, x2, y1, y2;
    if (col == -1) {
        x1 = L.rowHeaderLeft;
        x2 = L.rowHeaderLeft + L.rowHeaderWidth;
    } else {
        const int pos = visibleColPos(col);
        if (pos < 0 || (row == -1 && m_model.sheet->axisX.collapsed))
            return QRect();
        x1 = toInt(L.dataLeft + pos * L.cellW);
        x2 = toInt(L.dataLeft + (pos + 1) * L.cellW);
    }
    if (row == -1) {
        y1 = L.top;
        y2 = L.top + L.colHeaderHeight;
    } else {
        const int pos = visibleRowPos(row);
        if (pos < 0 || (col == -1 && m_model.sheet->axisY.collapsed))
            return QRect();
        y1 = toInt(L.dataTop + pos * L.cellH);
        y2 = toInt(L.dataTop + (pos + 1) * L.cellH);
    }
    // QRect includes its lower right point, hence the -1. Both edges are truncated the same way,
    // so neighbours meet without gap or overlap: 60.5 pixel cells from 90 on cover 90 to 149 and
    // 150 to 210.
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
}

// Tells which zone of the table a point is in, as a single bit: 1 for cells, 2 for X values, 4 for
// Y values, 8 for the strip between X values and cells, 16 for the strip between Y values and
// cells. Outside these it returns 0 and leaves col and row at -2.
int TTab::bandTest(QPoint pos, int *col, int *row) const {
    *col = *row = -2;
    if (m_model.sheet == nullptr)
        return 0;
    const TabLayout &L = m_layout;
    const CAxe &X = m_model.sheet->axisX;
    const CAxe &Y = m_model.sheet->axisY;
    const int c = colFromX(pos.x());
    const int r = rowFromY(pos.y());
    const int x = pos.x();
    const int y = pos.y();
    int kinds = 0;
    if (c >= 0 && r >= 0) {
        kinds |= 1;
        *col = c;
        *row = r;
    } else if (c >= 0 && !X.collapsed && y >= L.top && y <= L.top + L.colHeaderHeight) {
        kinds |= 2;
        *col = c;
        *row = -1;
    } else if (r >= 0 && !Y.collapsed && x >= L.rowHeaderLeft &&
               x <= L.rowHeaderLeft + L.rowHeaderWidth) {
        kinds |= 4;
        *col = -1;
        *row = r;
    } else if (c >= 0 && y > L.top + L.colHeaderHeight && y < L.dataTop) {
        // The strip names a whole column. The row is set to one that is on screen, so the caller
        // still gets a usable pair of indices.
        kinds |= 8;
        *col = c;
        *row = Y.collapsed ? Y.fixedIndex : Y.firstVisible;
    } else if (r >= 0 && x > L.rowHeaderLeft + L.rowHeaderWidth && x < L.dataLeft) {
        kinds |= 16;
        *col = X.collapsed ? X.fixedIndex : X.firstVisible;
        *row = r;
    }
    return kinds;
}

// Like bandTest, but for callers that need a real element: the two strips count as a miss and the
// indices go back to -2.
int TTab::elementAt(QPoint pos, int *col, int *row) const {
    const int kinds = bandTest(pos, col, row);
    if (kinds & (1 | 2 | 4))
        return kinds;
    *col = *row = -2;
    return 0;
}

// Walks the tabs from x = 2; hidden sheets take no room and the current tab is 2 pixels wider.
// With widths 60 and 80 and the first one current, the first covers 2 to 63 and the second 64 to
// 143.
int TTab::sheetTabAt(QPoint pos) const {
    if (m_model.sheetCount < 2 || pos.y() >= kSheetTabBand || pos.x() < 2)
        return -1;
    int x = 2;
    for (int i = 0; i < m_model.sheetCount; ++i) {
        const CSheet &s = m_model.sheets[i];
        if (s.hidden)
            continue;
        x += s.tabWidth + (i == m_model.currentIndex ? 2 : 0);
        if (x > pos.x())
            return i;
    }
    return -1;
}

// ---- paint cycle ----------------------------------------------------------------------

void TTab::PaintCycle() {
    // Layout and rendering can call back into this control, and a nested cycle would draw into an
    // image that is already being painted.
    if (m_painting)
        return;
    m_painting = true;
    // A widget without area would give a null image, which cannot be painted on, so each side is
    // at least one pixel.
    if (m_backBuffer.size() != size())
        m_backBuffer = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // Rendering reads the geometry, so the layout has to be current first.
    Layout();
    renderControl(m_backBuffer);
    // Cleared after rendering, so bits set during layout or drawing do not start another cycle.
    m_model.dirty = 0;
    m_painting = false;
    update();
}

// Copies the finished image to the top left of r, rendering first if something is pending. The
// caret is drawn over the copy and so does not become part of the back buffer.
void TTab::paint(QPainter *painter, const QRect &r) {
    if (m_painting)
        return;
    if (m_model.dirty || m_backBuffer.size() != size())
        PaintCycle();
    painter->drawImage(r.topLeft(), m_backBuffer, r.translated(-r.topLeft()) & m_backBuffer.rect());
    const CellEditor &e = m_model.editor;
    if (hasFocus() && e.editing && e.blink < 8 && !m_editOffsets.empty()) {
        // The offsets belong to the text as last rendered, so the caret index is limited to the
        // positions they hold.
        const int caret = std::clamp(e.caret, 0, int(m_editOffsets.size()) - 1);
        const int x = r.left() + m_editOffsets[caret];
        painter->setPen(QPen(Qt::black, 2));
        painter->drawLine(x, r.top() + m_editTextTop, x,
                          r.top() + m_editTextTop + m_editTextHeight);
        painter->setPen(QPen(Qt::black, 1));
    }
}

void TTab::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paint(&painter, rect());
}

void TTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Renders at once instead of waiting for the tick, so the image already has the new size when
    // the widget is painted.
    m_model.dirty |= kDirtyRepaint | kDirtyGeometry;
    PaintCycle();
}

void TTab::repaintIfDirty() {
    // Reacts to these two bits alone. Other bits wait for pollDirty or the next paint, which
    // accept a dirty field of any nonzero value.
    if (m_model.dirty & kDirtyRepaint || m_model.dirty & kDirtyGeometry)
        PaintCycle();
}

// Does the work that needs time rather than an event. autoScroll comes first, so that
// syncScrollBars hands the new position to the bars before their tick.
void TTab::pollDirty() {
    ++m_pollCount;
    autoScroll();
    if (m_model.sheet != nullptr) {
        syncScrollBars();
        for (ScrollBarState *bar : {&m_hBar, &m_vBar}) {
            // A bar changes just its own position; scrollToBar carries that into the model.
            const int result = bar->tick();
            if (result == ScrollBarState::kPositionChanged)
                scrollToBar(*bar);
            else if (result == ScrollBarState::kLookChanged)
                m_model.dirty |= kDirtyRepaint;
        }
        followClipboardAndStates();
    }
    if (currentLanguage() != m_language) {
        // Button captions and hints are translated when the bar is laid out.
        m_language = currentLanguage();
        m_model.dirty |= kDirtyRepaint | kDirtyGeometry;
    }
    if (m_model.dirty)
        PaintCycle();
}

// Scrolls the view while the left button is held and a band or a drag has left the data area. It
// uses the last known mouse position, so it goes on while the mouse stands still.
void TTab::autoScroll() {
    TabModel &m = m_model;
    if (m.sheet == nullptr || !m_leftHeld)
        return;
    const TSel &sel = m.sheet->sel;
    const bool band = sel.bandKind != 0 && m_bandInTable;
    if (!band && m.dragMode == 0)
        return;
    const CAxe &X = m.sheet->axisX;
    const CAxe &Y = m.sheet->axisY;
    bool horizontal, vertical;
    if (band) {
        const int kinds = sel.bandKind & 0xFF;
        // A band over X values moves sideways, one over Y values moves up and down, and one over
        // cells does both.
        horizontal = (kinds & (1 | 2 | 8)) != 0;
        vertical = (kinds & (1 | 4 | 16)) != 0;
    } else {
        // A selection of Y values has column -1 and so gives no reason to scroll sideways; the
        // same holds for X values and row -1.
        horizontal = sel.col1 >= 0 && !X.collapsed;
        vertical = sel.row1 >= 0 && !Y.collapsed;
    }
    const QRect area = dataArea();
    const QPoint mouse = m_mouse;
    // Signed distance in pixels past the nearer edge, 0 inside.
    auto outside = [](int v, int lo, int hi) { return v < lo ? v - lo : v > hi ? v - hi : 0; };
    // The farther outside the mouse is, the faster the view follows it.
    auto due = [this](int d) {
        // The interval is in ticks: 5 pixels outside gives 95 / 10 = 9 ticks, about half a second,
        // and 60 pixels gives 4. From 81 pixels on the view moves on each tick.
        const int interval = std::max(1, (100 - std::abs(d)) / 10);
        return d != 0 && m_pollCount % interval == 0;
    };
    int dc = 0, dr = 0;
    const int dx = horizontal ? outside(mouse.x(), area.left(), area.right()) : 0;
    const int dy = vertical ? outside(mouse.y(), area.top(), area.bottom()) : 0;
    if (due(dx))
        dc = dx < 0 ? -1 : 1;
    if (due(dy))
        dr = dy < 0 ? -1 : 1;
    if (dc == 0 && dr == 0)
        return;
    const int oldX = X.firstVisible;
    const int oldY = Y.firstVisible;
    m.ScrollBy(dc, dr);
    // X and Y are references, so this reads the scroll position after ScrollBy. The real movement
    // counts, since at the end of an axis the view may not move at all.
    const int movedC = X.firstVisible - oldX;
    const int movedR = Y.firstVisible - oldY;
    if (movedC == 0 && movedR == 0)
        return;
    // Keep the band's anchor (the drag's press point) on the same element.
    const int shiftX = toInt(movedC * m_layout.cellW);
    const int shiftY = toInt(movedR * m_layout.cellH);
    if (band) {
        // The anchor is stored in pixels. Scrolling one column right with 60 pixel cells moves it
        // 60 pixels left, possibly out of the data area, which updateBand can handle.
        m.sheet->sel.anchorX -= shiftX;
        m.sheet->sel.anchorY -= shiftY;
        updateBand(mouse);
    } else {
        // Moving the press point back by what was scrolled makes the distance to the mouse include
        // the scrolled cells.
        m_dragDown -= QPoint(shiftX, shiftY);
        m.UpdateDragTarget(int((mouse.x() - m_dragDown.x()) / m_layout.cellW),
                           int((mouse.y() - m_dragDown.y()) / m_layout.cellH));
    }
    m.dirty |= kDirtyRepaint;
}

// ---- commands and clipboard ---------------------------------------------------------

void TTab::copyToClipboard(const QByteArray &plain, const QByteArray &labelled) {
    // With nothing to copy the clipboard keeps what it has.
    if (plain.isEmpty() && labelled.isEmpty())
        return;
    auto *mime = new QMimeData;
    if (!plain.isEmpty())
        mime->setData(QStringLiteral("text/plain"), plain);
    if (!labelled.isEmpty()) {
        mime->setData(QString::fromLatin1(kSheetMimeWindows), labelled);
        mime->setData(QString::fromLatin1(kSheetMime), labelled);
    }
    // The clipboard takes ownership of the object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
    refreshClipboardFormats();
}

// Looks at the format names without fetching the data, which keeps it cheap enough to run on each
// tick.
void TTab::refreshClipboardFormats() {
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    int formats = 0;
    if (mime != nullptr) {
        if (mime->hasFormat(QStringLiteral("text/plain")))
            formats |= kClipText;
        if (mime->hasFormat(QString::fromLatin1(kSheetMime)) ||
            mime->hasFormat(QString::fromLatin1(kSheetMimeWindows)))
            formats |= kClipSheet;
    }
    m_model.clipboardFormat = formats;
}

// Requests a repaint only if a format or an enabled state has changed. Without this comparison the
// timer would redraw the control about 18 times a second.
void TTab::followClipboardAndStates() {
    const int formats = m_model.clipboardFormat;
    std::vector<bool> before;
    for (const TabButton &button : m_buttons)
        before.push_back(button.enabled);
    refreshClipboardFormats();
    updateButtonStates();
    bool changed = formats != m_model.clipboardFormat;
    for (size_t i = 0; i < m_buttons.size() && i < before.size(); ++i)
        changed = changed || before[i] != m_buttons[i].enabled;
    if (changed)
        m_model.dirty |= kDirtyRepaint;
}

// Handles the three commands that need the system clipboard and passes other codes to the model.
// The result says whether the command was taken, which keyPressEvent uses to accept the key.
bool TTab::DoCommand(int code) {
    switch (code) {
    case 0:
        copyToClipboard(m_model.CopyText(), QByteArray());
        return true;
    case 1:
        copyToClipboard(m_model.CopyTablePlainText(), m_model.CopyTableLabelledText());
        return true;
    case 2: {
        const QMimeData *mime = QApplication::clipboard()->mimeData();
        if (mime == nullptr)
            return true;
        // Clipboard contents come from anywhere: read a bounded amount of each format.
        const auto bounded = [&](const QString &type) {
            // Longer data is cut at this length rather than refused.
            return mime->data(type).left(TabModel::kClipboardReadLimit - 1);
        };
        QByteArray labelled = bounded(QString::fromLatin1(kSheetMime));
        if (labelled.isEmpty())
            labelled = bounded(QString::fromLatin1(kSheetMimeWindows));
        QByteArray plain = bounded(QStringLiteral("text/plain"));
        // Some sources offer text under another type. It is converted to Latin-1, so characters
        // outside that set are lost.
        if (plain.isEmpty() && mime->hasText())
            plain = mime->text().toLatin1().left(TabModel::kClipboardReadLimit - 1);
        m_model.Paste(plain, labelled);
        m_model.dirty |= kDirtyRepaint;
        return true;
    }
    default:
        return m_model.DoCommand(code);
    }
}

// Finds the boundary between lines nearest to the mouse, on the Y axis for which = 0 and on X
// otherwise. With firstVisible = 3 and 20 pixel cells, an offset of 25 gives 3 + 35 / 20 = 4 and
// an offset of 31 gives 5. The result can equal axis.count, which means after the last line.
int TTab::insertPosition(int which, QPoint pos) const {
    const CSheet &s = *m_model.sheet;
    const CAxe &axis = which == 0 ? s.axisY : s.axisX;
    const double offset = which == 0 ? pos.y() - m_layout.dataTop : pos.x() - m_layout.dataLeft;
    const double cell = which == 0 ? m_layout.cellH : m_layout.cellW;
    const int position = axis.firstVisible + int((offset + 0.5 * cell) / cell);
    return std::clamp(position, 0, axis.count);
}

// Fills the menu anew for the point clicked and the current selection, so contextMenuEvent has to
// settle the selection before calling it. An empty menu means there is nothing to show.
void TTab::buildPopupMenu(QPoint pos) {
    TabModel &m = m_model;
    m_menu->clear();
    if (m.sheet == nullptr)
        return;
    CSheet &s = *m.sheet;
    // The paste entries depend on the formats stored in the model, which may be one tick old.
    refreshClipboardFormats();
    auto addCommand = [this](const QString &text, int code) {
        QAction *a = m_menu->addAction(text);
        connect(a, &QAction::triggered, this, [this, code] {
            DoCommand(code);
            // An entry is triggered after the handler that opened the menu has returned, so it has
            // to ask for its own repaint.
            repaintIfDirty();
        });
        return a;
    };
    // For entries that carry more than a command code. The action is copied into the connection,
    // so a line position is the one found when the menu was opened.
    auto addAction = [this](const QString &text, auto action) {
        QAction *a = m_menu->addAction(text);
        connect(a, &QAction::triggered, this, [this, action] {
            action();
            repaintIfDirty();
        });
        return a;
    };
    // Adds no separator at the top of the menu or after another one, so groups can call it without
    // knowing what came before.
    auto separate = [this] {
        if (!m_menu->isEmpty() && !m_menu->actions().constLast()->isSeparator())
            m_menu->addSeparator();
    };
    const QString title = lookupText(kTableMapEditor, s.title);
    if (s.options & kSheetSwitchable) {
        addCommand(QStringLiteral("%1 %2").arg(menuText(s.enabled ? "Disable " : "Enable "), title),
                   19);
        separate();
    }
    const int tab = sheetTabAt(pos);
    // A switched-off sheet offers nothing that edits, copies or changes the view; the
    // autoscroll choice stays, as it is shared by every map.
    if (s.enabled) {
        // The same rule as for the Copy button in updateButtonStates; the two have to stay in
        // step.
        const bool copyOffered = (m.editor.editing && m.editor.hasSelection()) ||
                                 (!m.editor.editing && m.selectionCopyable());
        if (tab < 0 && copyOffered)
            addCommand(menuText("Copy"), 0);
        if (copyOffered || tab >= 0)
            addCommand(menuText("Copy table"), 1);
        // Over a sheet tab there is no cell to paste into, so only a whole table is offered there.
        if (m.pastePossible(m.clipboardFormat) && (tab < 0 || (m.clipboardFormat & kClipSheet)))
            addCommand(menuText((m.clipboardFormat & kClipSheet) ? "Paste table" : "Paste"), 2);
    }
    // What follows concerns rows, columns and axes under the mouse, which a tab does not have.
    if (tab >= 0)
        return;
    if (s.enabled) {
        separate();
        if (m.selectionEditable() && s.sel.rectValid) {
            addCommand(menuText("Interpolate"), 101);
            separate();
        }
        int col = -2, row = -2;
        const int kinds = bandTest(pos, &col, &row);
        if (m.InsertRowAllowed(kinds, col, row)) {
            const int at = insertPosition(0, pos);
            addAction(menuText("Insert row here"), [this, at] { m_model.InsertLine(0, at); });
        }
        if (m.InsertColumnAllowed(kinds, col, row)) {
            const int at = insertPosition(1, pos);
            addAction(menuText("Insert column here"), [this, at] { m_model.InsertLine(1, at); });
        }
        for (int which : {0, 1}) {
            const int n = which == 0 ? m.DeleteRowCount(kinds) : m.DeleteColumnCount(kinds);
            if (n > 0)
                addAction(TabModel::deleteLinesCaption(which, n),
                          [this, which] { m_model.DeleteSelectedLines(which); });
        }
    }
    // The table with its headers and 16 pixels around it, so that a click on a scroll bar still
    // offers the autoscroll choice.
    const QRect tableArea =
        QRect(QPoint(m_layout.rowHeaderLeft, m_layout.top), dataArea().bottomRight())
            .adjusted(-16, -16, 16, 16);
    const bool moreThanShown = (!s.axisX.collapsed && s.axisX.count > m.visibleCols) ||
                               (!s.axisY.collapsed && s.axisY.count > m.visibleRows);
    if (m.autoscroll != nullptr && (m.options & kTabToolbar) && tableArea.contains(pos) &&
        moreThanShown) {
        separate();
        // The entries write straight through this pointer, so the integer has to stay valid for as
        // long as they can be triggered.
        int *flag = m.autoscroll;
        QAction *on = m_menu->addAction(menuText("Autoscroll actual position"));
        on->setCheckable(true);
        on->setChecked(*flag != 0);
        connect(on, &QAction::triggered, this, [flag] { *flag = 1; });
        QAction *off = m_menu->addAction(menuText("Disable autoscroll"));
        off->setCheckable(true);
        off->setChecked(*flag == 0);
        connect(off, &QAction::triggered, this, [flag] { *flag = 0; });
    }
    const bool oneUsable = s.axisX.collapsePolicy == 1 || s.axisY.collapsePolicy == 1;
    const bool forced = s.axisX.collapsePolicy == 2 || s.axisY.collapsePolicy == 2;
    if (s.enabled && oneUsable && !forced) {
        separate();
        const QString nx = lookupText(kTableMapEditor, s.axisX.name);
        const QString ny = lookupText(kTableMapEditor, s.axisY.name);
        const int use = m.axisUse();
        auto addUse = [&](const QString &text, int code) {
            QAction *a = addCommand(text, code);
            a->setCheckable(true);
            a->setChecked(use == code);
        };
        // Crossed in the same way as the toolbar buttons: a collapsible Y axis offers the use of X
        // alone.
        if (s.axisY.collapsePolicy == 1)
            addUse(QStringLiteral("%1 %2").arg(menuText("Use only"), nx), 13);
        if (s.axisX.collapsePolicy == 1)
            addUse(QStringLiteral("%1 %2").arg(menuText("Use only"), ny), 14);
        addUse(QStringLiteral("%1 %2 %3 %4").arg(menuText("Use"), nx, menuText("and"), ny), 15);
    }
    // A group may add its separator and then no entry, which would leave a line at the end of the
    // menu.
    while (!m_menu->isEmpty() && m_menu->actions().constLast()->isSeparator())
        m_menu->removeAction(m_menu->actions().constLast());
}

// ---- keys -----------------------------------------------------------------------------

void TTab::syncModifiers(Qt::KeyboardModifiers mods) {
    // The model keeps its own copy of Shift and Ctrl, taken from each key and button event. It has
    // to be set before the model handles that event.
    m_model.shiftDown = (mods & Qt::ShiftModifier) ? 1 : 0;
    m_model.ctrlDown = (mods & Qt::ControlModifier) ? 1 : 0;
}

// Maps a Qt key to the model's key code. Named keys come first, then Ctrl+C and Ctrl+V, then
// printable ASCII; 0 means the key is not for this control.
int TTab::translateKey(const QKeyEvent *event) const {
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kKeyEnter;
    case Qt::Key_Space:
        return kKeySpace;
    case Qt::Key_PageUp:
        return kKeyPageUp;
    case Qt::Key_PageDown:
        return kKeyPageDown;
    case Qt::Key_End:
        return kKeyEnd;
    case Qt::Key_Home:
        return kKeyHome;
    case Qt::Key_Left:
        return kKeyLeft;
    case Qt::Key_Up:
        return kKeyUp;
    case Qt::Key_Right:
        return kKeyRight;
    case Qt::Key_Down:
        return kKeyDown;
    case Qt::Key_Insert:
        return kKeyInsert;
    case Qt::Key_Delete:
        return kKeyDelete;
    case Qt::Key_Backspace:
        return kKeyBackspace;
    case Qt::Key_Escape:
        return kKeyEsc;
    default:
        break;
    }
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_C)
        return kKeyCtrlC;
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_V)
        return kKeyCtrlV;
    const QString text = event->text();
    // Accepts 0x20 to 0x7E, so "7" arrives as 55. Control characters, accented letters and longer
    // input give 0.
    if (text.size() == 1 && text.at(0).unicode() >= 0x20 && text.at(0).unicode() < 0x7F)
        return text.at(0).unicode();
    return 0;
}

bool TTab::event(QEvent *event) {
    // Tab switches sheets instead of moving the focus when the control has several.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // QWidget::event would use Tab to move the focus before keyPressEvent saw it, so the key
        // is passed on here. With one sheet the normal focus change stays.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            m_model.sheetCount > 1) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void TTab::keyPressEvent(QKeyEvent *event) {
    syncModifiers(event->modifiers());
    const int code = translateKey(event);
    if (code == 0 || m_model.sheet == nullptr) {
        QWidget::keyPressEvent(event);
        return;
    }
    bool handled = false;
    // The clipboard commands need the widget; the model's KeyDown sees the rest.
    if (code == kKeyCtrlC || (code == kKeyInsert && m_model.ctrlDown)) {
        handled = DoCommand(0);
    } else if (code == kKeyCtrlV || (code == kKeyInsert && m_model.shiftDown)) {
        handled = DoCommand(2);
    } else {
        handled = m_model.KeyDown(code);
    }
    if (handled)
        event->accept();
    else
        QWidget::keyPressEvent(event);
    repaintIfDirty();
}

// ---- mouse ----------------------------------------------------------------------------

bool TTab::pressCorner(QPoint pos, bool toggle) {
    // Handles the area where the row and column headers meet. The toggle flag lets a second press
    // on the small square clear the selection; the context menu passes false, so that it does not
    // lose the selection it is about to act on.
    const TabLayout &L = m_layout;
    const CSheet &s = *m_model.sheet;
    const int x = pos.x();
    const int y = pos.y();
    if (x < L.rowHeaderLeft || x >= L.dataLeft || y < L.top || y >= L.dataTop)
        return false;
    // A collapsed axis shows no values to select, so the corner then offers the other axis or the
    // cells instead of the diagonal split.
    if (s.axisX.collapsed || s.axisY.collapsed) {
        if (s.axisX.collapsed && x <= L.rowHeaderLeft + L.rowHeaderWidth)
            m_model.SelectAll(s.axisY.collapsed ? kKindCells : kKindY);
        else if (s.axisY.collapsed && y <= L.top + L.colHeaderHeight)
            m_model.SelectAll(s.axisX.collapsed ? kKindCells : kKindX);
        else
            m_model.SelectAll(kKindCells);
        return true;
    }
    // The small square next to the first cell, lying between both headers and the data, stands for
    // all cells.
    const int squareLeft = L.rowHeaderLeft + L.rowHeaderWidth + 2;
    const int squareTop = L.top + L.colHeaderHeight + 2;
    if (x > squareLeft && y > squareTop) {
        if (toggle && m_model.allSelected(kKindCells)) {
            m_model.sheet->sel.clear();
            m_model.dirty |= kDirtyRepaint;
        } else {
            m_model.SelectAll(kKindCells);
        }
        return true;
    }
    // Above the diagonal of the header corner: X values; on or below it: Y values.
    const double dx = L.dataLeft - L.rowHeaderLeft;
    const double dy = L.dataTop - L.top;
    // Compares slopes by cross multiplication. In a corner 80 wide and 35 high, a point 40 right
    // and 10 down gives 10 * 80 = 800 against 40 * 35 = 1400 and so lies above the diagonal.
    const bool above = (y - L.top) * dx < (x - L.rowHeaderLeft) * dy;
    m_model.SelectAll(above ? kKindX : kKindY);
    return true;
}

// pressed() takes no position, so the mouse position has to be given to the bar with moved()
// first. Returns true once a bar has taken the press.
bool TTab::pressScrollBar(QPoint pos) {
    syncScrollBars();
    for (ScrollBarState *bar : {&m_hBar, &m_vBar}) {
        if (bar->moved(pos) == ScrollBarState::kPositionChanged)
            scrollToBar(*bar);
        const int result = bar->pressed();
        if (result == ScrollBarState::kNothing)
            continue;
        if (result == ScrollBarState::kPressedAndMoved)
            scrollToBar(*bar);
        m_model.dirty |= kDirtyRepaint;
        return true;
    }
    return false;
}

// Returns true while a thumb is held, which tells mouseMoveEvent to leave the table alone. Both
// bars are updated in either case, so that the highlight of the other one can go out.
bool TTab::moveScrollBars(QPoint pos) {
    syncScrollBars();
    bool dragging = false;
    for (ScrollBarState *bar : {&m_hBar, &m_vBar}) {
        const int result = bar->moved(pos);
        if (result == ScrollBarState::kPositionChanged)
            scrollToBar(*bar);
        else if (result == ScrollBarState::kLookChanged)
            m_model.dirty |= kDirtyRepaint;
        dragging = dragging || bar->pressedPart == kScrollThumb;
    }
    return dragging;
}

// The bar holds an absolute position while the model scrolls by a difference: a bar at 12 with
// firstVisible = 9 scrolls by 3.
void TTab::scrollToBar(const ScrollBarState &bar) {
    const CSheet &s = *m_model.sheet;
    const int delta = bar.position - (bar.horizontal ? s.axisX.firstVisible : s.axisY.firstVisible);
    if (delta != 0)
        m_model.ScrollBy(bar.horizontal ? delta : 0, bar.horizontal ? 0 : delta);
    m_model.dirty |= kDirtyRepaint;
}

// Moves the free corner of the band to the mouse and hands the covered index range to the model.
// The mouse is held inside the data area; the anchor is not, since scrolling may have carried it
// out.
void TTab::updateBand(QPoint pos) {
    const TSel &sel = m_model.sheet->sel;
    const QRect area = dataArea().adjusted(1, 1, -1, -1);
    // std::clamp requires the lower limit not to exceed the upper one, which the inner std::max
    // ensures when the area is tiny.
    const QPoint p(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right())),
                   std::clamp(pos.y(), area.top(), std::max(area.top(), area.bottom())));
    m_model.sheet->sel.bandX = p.x();
    m_model.sheet->sel.bandY = p.y();
    const CAxe &X = m_model.sheet->axisX;
    const CAxe &Y = m_model.sheet->axisY;
    const TabLayout &L = m_layout;
    auto colOf = [&](int x) {
        if (X.collapsed)
            return X.fixedIndex;
        // floor matters for an anchor left of the cells. With firstVisible = 4 and 60 pixel cells,
        // 30 pixels to the left gives -1 and so column 3; truncation would give column 4.
        return std::clamp(X.firstVisible + int(std::floor((x - L.dataLeft) / L.cellW)), 0,
                          std::max(0, X.count - 1));
    };
    auto rowOf = [&](int y) {
        if (Y.collapsed)
            return Y.fixedIndex;
        return std::clamp(Y.firstVisible + int(std::floor((y - L.dataTop) / L.cellH)), 0,
                          std::max(0, Y.count - 1));
    };
    // Taking minimum and maximum gives an ordered range whichever way the band is pulled.
    const int c1 = colOf(std::min(sel.anchorX, p.x()));
    const int c2 = colOf(std::max(sel.anchorX, p.x()));
    const int r1 = rowOf(std::min(sel.anchorY, p.y()));
    const int r2 = rowOf(std::max(sel.anchorY, p.y()));
    m_model.UpdateBand(c1, c2, r1, r2);
}

void TTab::updateSpin(QPoint pos) {
    TabModel &m = m_model;
    const int before = m.spinShown * 1000 + m.spinHot + m.spinCol * 7 + m.spinRow * 131;
    m.spinHot = 0;
    // The two buttons are tested before the elements, so the pair stays on its own element while
    // the mouse is on a button, even if another element lies beneath.
    if (m.spinShown && m_spinUp.contains(pos)) {
        m.spinHot = 1;
    } else if (m.spinShown && m_spinDown.contains(pos)) {
        m.spinHot = 2;
    } else if (m.spinPressedUp || m.spinPressedDown) {
        // Leaving the button while it is held drops the press, but the pair itself stays until a
        // later move.
        m.spinPressedUp = m.spinPressedDown = 0;
    } else {
        int col = -2, row = -2;
        if (elementAt(pos, &col, &row) != 0 && m.sheet->elementEditable(col, row)) {
            m.spinShown = 1;
            m.spinCol = col;
            m.spinRow = row;
        } else {
            m.spinShown = 0;
        }
    }
    const int after = m.spinShown * 1000 + m.spinHot + m.spinCol * 7 + m.spinRow * 131;
    if (before != after)
        m.dirty |= kDirtyRepaint;
}

// Like elementRect for a range, with -1 for headers, but without a visibility test: a range that
// is partly scrolled out gives coordinates beyond the data area. The far edges lie on the first
// pixel after the last element.
QRect TTab::framePixels(int c1, int r1, int c2, int r2) const {
    const TabLayout &L = m_layout;
    const CAxe &X = m_model.sheet->axisX;
    const CAxe &Y = m_model.sheet->axisY;
    auto colX = [&](int c, bool far) {
        if (c == -1)
            return far ? L.rowHeaderLeft + L.rowHeaderWidth : L.rowHeaderLeft;
        const int pos = X.collapsed ? 0 : c - X.firstVisible;
        return toInt(L.dataLeft + (pos + (far ? 1 : 0)) * L.cellW);
    };
    auto rowY = [&](int r, bool far) {
        if (r == -1)
            return far ? L.top + L.colHeaderHeight : L.top;
        const int pos = Y.collapsed ? 0 : r - Y.firstVisible;
        return toInt(L.dataTop + (pos + (far ? 1 : 0)) * L.cellH);
    };
    return QRect(QPoint(colX(c1, false), rowY(r1, false)), QPoint(colX(c2, true), rowY(r2, true)));
}

QRect TTab::kindArea(int kind) const {
    const QRect data = dataArea();
    const TabLayout &L = m_layout;
    if (kind == kKindX)
        return QRect(QPoint(data.left(), L.top), QPoint(data.right(), L.top + L.colHeaderHeight));
    if (kind == kKindY)
        return QRect(QPoint(L.rowHeaderLeft, data.top()),
                     QPoint(L.rowHeaderLeft + L.rowHeaderWidth, data.bottom()));
    return data;
}

// Finds which handle of the selection is under the mouse. The results are kept in m_cornerHot,
// m_edgeHot and m_interpHover, which mousePressEvent uses to choose the action and mouseMoveEvent
// to choose the cursor.
void TTab::updateHandles(QPoint pos) {
    TabModel &m = m_model;
    const TSel &sel = m.sheet->sel;
    // m_edgeHot is at most 8, so the last two terms stay below 100 and each combination gives a
    // different number to compare at the end.
    const int before = m_cornerHot * 100 + m_edgeHot * 2 + (m_interpHover ? 1 : 0);
    m_cornerHot = 0;
    m_edgeHot = 0;
    m_interpHover = false;
    const bool editable = sel.kind != kKindNone && (sel.kind == kKindX   ? m.sheet->axisX.editable
                                                    : sel.kind == kKindY ? m.sheet->axisY.editable
                                                                         : m.sheet->data.editable);
    const bool inArea = kindArea(sel.kind).adjusted(-2, -2, 2, 2).contains(pos);
    // No handles are offered while a band is being pulled or where the selected kind cannot be
    // edited.
    if (sel.bandKind == 0 && sel.count > 0 && editable && inArea && sel.col1 >= -1) {
        const QRect f = framePixels(sel.col1, sel.row1, sel.col2, sel.row2);
        const int right = f.right();
        const int bottom = f.bottom();
        // The corner reaches 5 pixels and is tested before the edges, which reach 2, so it is not
        // lost to them.
        if (std::abs(pos.x() - right) <= 5 && std::abs(pos.y() - bottom) <= 5) {
            m_cornerHot = 1;
        } else {
            const bool inX = pos.x() >= f.left() - 2 && pos.x() <= right + 2;
            const bool inY = pos.y() >= f.top() - 2 && pos.y() <= bottom + 2;
            // Values are 1 for top, 2 for left, 4 for right and 8 for bottom. Near a corner the
            // later test wins, so the top left gives 2.
            if (inX && std::abs(pos.y() - f.top()) <= 2)
                m_edgeHot = 1;
            if (inY && std::abs(pos.x() - f.left()) <= 2)
                m_edgeHot = 2;
            if (inY && std::abs(pos.x() - right) <= 2)
                m_edgeHot = 4;
            if (inX && std::abs(pos.y() - bottom) <= 2)
                m_edgeHot = 8;
        }
    }
    // The interpolation spots are the four corners inside the selected rectangle. They override
    // the corner and edge handles they overlap.
    if (sel.rectValid && editable && kindArea(sel.kind).contains(pos)) {
        const QRect r = framePixels(
            sel.kind == kKindY ? -1 : sel.rectCol1, sel.kind == kKindX ? -1 : sel.rectRow1,
            sel.kind == kKindY ? -1 : sel.rectCol2, sel.kind == kKindX ? -1 : sel.rectRow2);
        // Half a cell height, measured as horizontal plus vertical distance: with 20 pixel cells a
        // point 6 and 4 pixels away counts, one 6 and 5 away does not.
        const int reach = toInt(0.5 * m_layout.cellH);
        if (r.contains(pos)) {
            for (const QPoint &corner :
                 {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
                if ((pos - corner).manhattanLength() <= reach) {
                    m_interpHover = true;
                    m_cornerHot = 0;
                    m_edgeHot = 0;
                    break;
                }
            }
        }
    }
    if (m_interpHover)
        m.ComputePreview();
    const int after = m_cornerHot * 100 + m_edgeHot * 2 + (m_interpHover ? 1 : 0);
    if (before != after)
        m.dirty |= kDirtyRepaint;
}

// Returns true for a disabled button too, so the press does not fall through to the table. Toggle
// buttons act at once; the others are remembered and act in mouseReleaseEvent.
bool TTab::pressButton(QPoint pos) {
    const int hit = buttonAt(pos);
    if (hit < 0)
        return false;
    // The states may be one tick old, so they are refreshed before one is relied on.
    refreshClipboardFormats();
    updateButtonStates();
    const TabButton &button = m_buttons[size_t(hit)];
    if (button.enabled) {
        if (button.toggle) {
            DoCommand(button.code);
        } else {
            m_pressedButton = hit;
            m_model.dirty |= kDirtyRepaint;
        }
    }
    return true;
}

// Offers the press to one zone after another: tabs, the on/off box, buttons, then the table. The
// order settles overlaps, so a new zone has to be placed with care.
void TTab::mousePressEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    m_mouse = pos;
    syncModifiers(event->modifiers());
    TabModel &m = m_model;
    if (event->button() != Qt::LeftButton || m.sheet == nullptr) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // Lets autoScroll run until the release or the loss of focus.
    m_leftHeld = true;
    const int tab = sheetTabAt(pos);
    if (tab >= 0) {
        if (tab != m.currentIndex)
            m.SelectSheet(tab);
        repaintIfDirty();
        return;
    }
    // The box covers 10 to 25 across and 5 to 20 down. It is tested before the enabled check
    // below, because it is also the way to switch a disabled sheet back on.
    if (m.sheetCount == 1 && (m.options & kTabSingleTitle) && (m.options & kTabToolbar) &&
        (m.sheet->options & kSheetSwitchable) && pos.x() > 9 && pos.x() <= 25 && pos.y() > 4 &&
        pos.y() <= 20) {
        DoCommand(19);
        repaintIfDirty();
        return;
    }
    if (!m.sheet->enabled)
        return;
    if (pressButton(pos)) {
        repaintIfDirty();
        return;
    }
    if (!tableShown())
        return;
    bool handled = true;
    int col = -2, row = -2;
    const int kinds = bandTest(pos, &col, &row);
    // The spin buttons come before the cells they may cover. An open editor is committed first, so
    // that the step does not compete with unfinished input.
    if (m.spinShown && m.spinHot != 0) {
        if (m.editor.editing)
            m.CommitEditor();
        m.SpinPress(m.spinHot == 1);
    } else if (m.editor.editing && col == m.editor.editCol && row == m.editor.editRow &&
               !m_editOffsets.empty()) {
        // A press inside the open editor places the caret instead of ending the edit.
        m.editor.moveCaret(CellEditor::boundaryAt(m_editOffsets, pos.x()), false);
        m.dirty |= kDirtyRepaint;
    } else {
        // Whatever follows changes values or the selection, so the open edit is finished first.
        if (m.editor.editing)
            m.CommitEditor();
        if (m_interpHover) {
            m.Interpolate();
            // StartDrag may refuse, and then the press goes on to the corner, the scroll bars and
            // the band.
            m_interpHover = false;
        } else if ((m_cornerHot || m_edgeHot) && m.StartDrag(m_cornerHot ? 1 : 2)) {
            m_dragDown = pos;
        } else if (!pressCorner(pos, true) && !pressScrollBar(pos)) {
            const QRect table(QPoint(m_layout.rowHeaderLeft, m_layout.top),
                              dataArea().bottomRight());
            if (table.contains(pos) && kinds != 0) {
                int ec = -2, er = -2;
                elementAt(pos, &ec, &er);
                // In the strips beside the headers elementAt finds nothing and gives -2, so the
                // indices from bandTest are used there.
                m.StartBand(kinds, pos.x(), pos.y(), ec >= -1 ? ec : col, er >= -1 ? er : row,
                            true);
                // Marks the band as pulled by this mouse press; mouseMoveEvent and autoScroll
                // extend a band only with this set.
                m_bandInTable = true;
                updateBand(pos);
            } else {
                handled = false;
            }
        }
    }
    // A press on an empty part of the control clears the selection.
    if (!handled && !m.sheet->sel.isEmpty()) {
        m.sheet->sel.clear();
        m.dirty |= kDirtyRepaint;
    }
    repaintIfDirty();
}

// Decides between handles and the spin pair, which would otherwise compete for the same pixels.
// updateHandles has to run first; its handles win unless the mouse was already on a spin button.
void TTab::hoverTable(QPoint pos) {
    TabModel &m = m_model;
    int col = -2, row = -2;
    elementAt(pos, &col, &row);
    m.editor.overEditor = m.editor.editing && col == m.editor.editCol && row == m.editor.editRow;
    updateHandles(pos);
    if (m.spinHot == 0 && (m_cornerHot || m_edgeHot || m_interpHover)) {
        if (m.spinShown)
            m.dirty |= kDirtyRepaint;
        m.spinShown = 0;
    } else {
        updateSpin(pos);
    }
}

// The dirty bit is set before the flags are reset, because the test needs their old values.
void TTab::clearTableHover() {
    TabModel &m = m_model;
    if (m.spinShown || m_cornerHot || m_edgeHot || m_interpHover)
        m.dirty |= kDirtyRepaint;
    m.spinShown = 0;
    m.spinHot = 0;
    m.spinPressedUp = m.spinPressedDown = 0;
    m.editor.overEditor = 0;
    m_cornerHot = 0;
    m_edgeHot = 0;
    m_interpHover = false;
}

void TTab::mouseMoveEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    // A move event without a change of position would redo the hover work for nothing.
    if (pos == m_mouse)
        return;
    m_mouse = pos;
    TabModel &m = m_model;
    const int hit = buttonAt(pos);
    setToolTip(hit >= 0 ? m_buttons[size_t(hit)].hint : QString());
    if (!tableShown())
        return;
    // Done before the focus test, so the scroll bars respond even when the control does not have
    // the focus.
    const bool thumbDragged = moveScrollBars(pos);
    // The table follows the mouse only while the control has the focus: a map the user is
    // not working in shows no spin pair, handles or previews as the mouse passes over it.
    if (thumbDragged) {
        // The bar has taken the mouse.
    } else if (!hasFocus()) {
        clearTableHover();
    } else if (m.editor.editing && (event->buttons() & Qt::LeftButton) && !m_editOffsets.empty()) {
        m.editor.moveCaret(CellEditor::boundaryAt(m_editOffsets, pos.x()), true);
        m.dirty |= kDirtyRepaint;
    } else if (m.dragMode != 0) {
        // The target moves by whole cells once the mouse has gone a whole cell.
        const int dc = int((pos.x() - m_dragDown.x()) / m_layout.cellW);
        const int dr = int((pos.y() - m_dragDown.y()) / m_layout.cellH);
        m.UpdateDragTarget(dc, dr);
        m.dirty |= kDirtyRepaint;
    } else if (m.sheet->sel.bandKind != 0 && m_bandInTable) {
        updateBand(pos);
        m.spinShown = 0;
    } else {
        hoverTable(pos);
    }
    Qt::CursorShape shape = Qt::ArrowCursor;
    // Later tests override earlier ones, so the text cursor over an open editor wins over the
    // handles.
    if (m_cornerHot)
        shape = Qt::CrossCursor;
    if (m_edgeHot)
        shape = Qt::SizeAllCursor;
    if (m.editor.overEditor)
        shape = Qt::IBeamCursor;
    setCursor(shape);
    if (m_interpHover && hit < 0)
        setToolTip(menuText("Interpolation"));
    repaintIfDirty();
}

void TTab::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    for (ScrollBarState *bar : {&m_hBar, &m_vBar}) {
        // A part that is held keeps its highlight, since a thumb may be dragged outside the
        // control.
        if (bar->hotPart != 0 && bar->pressedPart == 0) {
            bar->hotPart = 0;
            m_model.dirty |= kDirtyRepaint;
        }
    }
    if (m_model.spinShown && !(m_model.spinPressedUp || m_model.spinPressedDown)) {
        m_model.spinShown = 0;
        m_model.spinHot = 0;
        m_model.dirty |= kDirtyRepaint;
    }
    repaintIfDirty();
}

// Ends the one action that the press began; the branches are tried in order and a single one runs.
void TTab::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    m_mouse = pos;
    syncModifiers(event->modifiers());
    TabModel &m = m_model;
    if (event->button() != Qt::LeftButton || m.sheet == nullptr) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_leftHeld = false;
    const bool barHeld = m_hBar.pressedPart != 0 || m_vBar.pressedPart != 0;
    if (m_pressedButton >= 0 && size_t(m_pressedButton) < m_buttons.size()) {
        // Code and hit test are read before the index is reset and before the command runs.
        const int code = m_buttons[size_t(m_pressedButton)].code;
        const bool over = m_buttons[size_t(m_pressedButton)].rect.contains(pos);
        m_pressedButton = -1;
        m.dirty |= kDirtyRepaint;
        // Leaving the button before letting go cancels the command.
        if (over)
            DoCommand(code);
    } else if (barHeld) {
        m_hBar.released();
        m_vBar.released();
        m.dirty |= kDirtyRepaint;
    } else if (m.dragMode != 0) {
        m.ApplyDrag();
        m.dirty |= kDirtyRepaint;
    } else if (m.spinPressedUp || m.spinPressedDown) {
        // If the mouse has left the button, updateSpin drops the press and leaves spinHot at 0,
        // which SpinRelease then receives.
        updateSpin(pos);
        m.SpinRelease(m.spinHot);
    } else if (m.sheet->sel.bandKind != 0) {
        m.CommitBand();
        m_bandInTable = false;
    }
    repaintIfDirty();
}

// Qt delivers the second press of a double click here and not to mousePressEvent, so what should
// react to quick presses has to be handled again.
void TTab::mouseDoubleClickEvent(QMouseEvent *event) {
    const QPoint pos = event->position().toPoint();
    m_mouse = pos;
    syncModifiers(event->modifiers());
    TabModel &m = m_model;
    if (event->button() != Qt::LeftButton || m.sheet == nullptr || !m.sheet->enabled) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    // The second press of a double click on a button or a scroll bar part is a press of its
    // own: a quick double "+" steps twice.
    if (pressButton(pos)) {
        repaintIfDirty();
        return;
    }
    if (!tableShown())
        return;
    if (m.spinShown && m.spinHot != 0) {
        m.SpinPress(m.spinHot == 1);
        repaintIfDirty();
        return;
    }
    int col = -2, row = -2;
    if (elementAt(pos, &col, &row) != 0 && m.sheet->elementEditable(col, row)) {
        if (m.sheet->sel.bandKind != 0)
            m.CommitBand();
        // An editor already open on this element is kept, with the text typed so far.
        if (!(m.editor.editing && m.editor.editCol == col && m.editor.editRow == row))
            m.OpenEditor(col, row, true);
        m.editor.selectAll();
        m.dirty |= kDirtyRepaint;
        PaintCycle(); // lays the text out so the caret lands under the mouse
        if (!m_editOffsets.empty()) {
            m.editor.caret = CellEditor::boundaryAt(m_editOffsets, pos.x());
            m.dirty |= kDirtyRepaint;
        }
    } else {
        pressScrollBar(pos);
    }
    repaintIfDirty();
}

void TTab::wheelEvent(QWheelEvent *event) {
    TabModel &m = m_model;
    // A map that does not have the focus leaves the wheel to the page around it.
    if (!hasFocus() || !tableShown()) {
        event->ignore();
        return;
    }
    event->accept();
    // Scrolling while a button is held would move the cells away under a band or drag.
    if (event->buttons() & (Qt::LeftButton | Qt::RightButton))
        return;
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // Just the direction counts, so each event makes one step however far the wheel was turned.
    // Turning it up gives a positive delta and, with -dir below, moves toward the first rows.
    const int dir = delta > 0 ? 1 : -1;
    if (m.spinShown) {
        m.StepSpinElement(dir);
    } else if (!m_layout.vBar.isEmpty()) {
        m.ScrollBy(0, -dir);
        m.dirty |= kDirtyRepaint;
    } else if (!m_layout.hBar.isEmpty()) {
        m.ScrollBy(-dir, 0);
        m.dirty |= kDirtyRepaint;
    }
    repaintIfDirty();
}

// Brings sheet and selection into line with the point clicked, then builds the menu from them.
void TTab::contextMenuEvent(QContextMenuEvent *event) {
    TabModel &m = m_model;
    if (m.sheet == nullptr)
        return;
    const QPoint pos = event->pos();
    setFocus(Qt::MouseFocusReason);
    const int tab = sheetTabAt(pos);
    if (tab >= 0 && tab != m.currentIndex)
        m.SelectSheet(tab);
    if (tab < 0 && tableShown()) {
        if (m.sheet->sel.bandKind != 0)
            m.CommitBand();
        int col = -2, row = -2;
        const int kinds = bandTest(pos, &col, &row);
        // The header corner selects (never clears): the menu then offers what the whole
        // selection can do.
        if (kinds == 0 && pos.x() >= m_layout.rowHeaderLeft && pos.x() < m_layout.dataLeft &&
            pos.y() >= m_layout.top && pos.y() < m_layout.dataTop)
            pressCorner(pos, false);
        else
            m.ContextSelect(kinds, col, row);
    }
    // A change of sheet alters the geometry, and buildPopupMenu measures the click against it, so
    // the repaint has to come first.
    repaintIfDirty();
    buildPopupMenu(pos);
    if (!m_menu->isEmpty())
        m_menu->popup(event->globalPos());
}

void TTab::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    m_model.dirty |= kDirtyRepaint;
    repaintIfDirty();
}

void TTab::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    // The release may go to another window, and autoScroll must not run on without it.
    m_leftHeld = false;
    // Unfinished input is committed and not dropped, also when the focus goes to the control's own
    // popup menu.
    if (m_model.editor.editing)
        m_model.CommitEditor();
    // A popup menu of the control takes the focus only for a moment; any other loss ends
    // what the mouse was doing over the table.
    if (event->reason() != Qt::PopupFocusReason)
        clearTableHover();
    // Tabbing back in only makes sense where the keys have something to act on.
    const bool keysUseful =
        m_model.sheet != nullptr && !m_model.sheet->sel.isEmpty() && m_model.viewRequest == 1;
    // ClickFocus takes the control out of the Tab order but still lets a click give it the focus.
    // The choice is made anew at each loss of focus.
    setFocusPolicy(keysUseful ? Qt::StrongFocus : Qt::ClickFocus);
    m_model.dirty |= kDirtyRepaint;
    repaintIfDirty();
}
