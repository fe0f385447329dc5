// TabView's layout: margins, header bands and cells, visible counts, scroll bars, the
// button bar, the graph area (a whole 2D or 3D view, or the table's companion graph), and
// the hit tests that turn pixels into elements.
#include "i18n/language.h"
#include "mapmodel/tab_view.h"
#include "mapmodel/view_metrics.h"

#include <algorithm>

namespace {

// Divides the window among bar, tabs, table and graph, then derives the buttons and scroll bars
// from the result. Layout settles the vertical position of the bar first, because the header and
// cell sizes come from the height left below it. The rectangles go into the shared layout member,
// which layoutButtons and syncScrollBars read, so they must follow it. updateButtonStates changes
// only the enabled and down flags and leaves the rectangles alone.
constexpr int kScrollBarSize = 15;
constexpr int kTabLineHeight = 20;     // sheet tabs, and the single-sheet title line
constexpr int kBarHeight = 31;         // the button bar's line
constexpr int kNarrowBarTop = 5;       // bar top beside the sheet tabs
constexpr int kWideBarTop = 25;        // bar top when tabs and bar need a line each
constexpr int kCompanionMinimum = 100; // pixels per column (row) a companion graph needs
constexpr int kViewButtonStep = 63;
constexpr int kOnlyButtonStep = 75;
constexpr int kBarFixedWidth = 123;

// The English text doubles as the lookup key, so changing a literal also changes which translation
// is found.
QString mapText(const char *english) {
    return lookupText(kTableMapEditor, QString::fromLatin1(english));
}

} // namespace

QRect TabLayout::graphArea() const {
    // A QRect built from two points includes both corners, hence the -1: width 800 with a right
    // margin of 10 ends at pixel 789.
    return QRect(QPoint(graphLeft, graphTop),
                 QPoint(width - graphRightMargin - 1, height - graphBottomMargin - 1));
}

// ---- layout -------------------------------------------------------------------------------

void TabView::Layout(int width, int height) {
    const SheetDocument &d = m_doc;
    TabLayout &L = layout;
    L.width = width;
    L.height = height;
    int a = 0;
    for (int bit : {kTabViewTable, kTabView2D, kTabView3D}) {
        a += (options & bit) ? 1 : 0;
    }
    // A single allowed view needs no switch, so it reserves no width; layoutButtons likewise adds
    // view buttons only for more than one.
    if (a == 1) {
        a = 0;
    }
    L.barWidth = 0;
    if (options & kTabToolbar) {
        // The widest need over all sheets counts, so the bar keeps its width when another sheet is
        // selected. Each axis with policy 1 needs one button, plus one for using both axes; policy
        // 2 on either axis removes them all. Two such axes and three views give 3 * 75 + 3 * 63 +
        // 123 = 537 pixels.
        int e = 0;
        for (int i = 0; i < d.sheetCount; ++i) {
            const CSheet &s = d.sheets[i];
            int k = 0;
            if (s.axisX.collapsePolicy != 2 && s.axisY.collapsePolicy != 2) {
                k = (s.axisX.collapsePolicy == 1 ? 1 : 0) + (s.axisY.collapsePolicy == 1 ? 1 : 0);
                if (k != 0) {
                    ++k;
                }
            }
            e = std::max(e, k);
        }
        L.barWidth = e * kOnlyButtonStep + a * kViewButtonStep + kBarFixedWidth;
    }
    int b = kNarrowBarTop;
    L.top = 10;
    if (d.sheetCount >= 2) {
        int sum = 2;
        for (int i = 0; i < d.sheetCount; ++i) {
            sum += d.sheets[i].tabWidth;
        }
        // The bar moves to its own line when the tabs do not fit to its left. With width 600, a
        // right margin of 10 and a 312 pixel bar, 268 pixels remain, so tabs needing 300 push the
        // bar to 25 and the table top to 56.
        if ((width - L.rightMargin - L.barWidth) - 10 < sum) {
            b = kWideBarTop;
        }
        L.top = b + kTabLineHeight;
    }
    if (options & kTabToolbar) {
        L.top = b + kBarHeight;
    } else if (options & kTabSingleTitle) {
        L.top = b + kTabLineHeight;
    }
    L.barTop = b;
    // The header counts as one more row. With 350 pixels left and nine rows, it gets 350 / 10 = 35
    // pixels. The lower limits of 1 keep the divisors and sizes positive in a tiny window.
    L.colHeaderHeight = std::max(1, (height - L.top - L.headerGap - L.bottomMargin) /
                                        (std::max(1, maxVisibleRows) + 1));
    L.dataLeft = L.leftMargin + L.headerGap + L.rowHeaderWidth;
    L.dataTop = L.top + L.colHeaderHeight + L.headerGap;
    // Cells are sized for the maximum visible count, not the sheet's own, so a small sheet leaves
    // free room that the companion graph can use.
    L.cellW = std::max(1.0f, float(width - L.dataLeft - L.rightMargin) /
                                 float(std::max(1, maxVisibleCols)));
    L.cellH =
        std::max(1.0f, float(height - L.top - L.colHeaderHeight - L.headerGap - L.bottomMargin) /
                           float(std::max(1, maxVisibleRows)));
    L.hBar = QRect();
    L.vBar = QRect();
    // Starting again from the request drops a companion graph bit left by the previous layout.
    viewMode = viewRequest;
    if (d.sheet == nullptr) {
        layoutButtons();
        return;
    }
    const CAxe &X = d.sheet->axisX;
    const CAxe &Y = d.sheet->axisY;
    visibleCols = std::max(1, std::min(maxVisibleCols, X.count));
    visibleRows = std::max(1, std::min(maxVisibleRows, Y.count));
    if (X.collapsed) {
        visibleCols = 1;
    } else if (Y.collapsed) {
        visibleRows = 1;
    }
    RecomputeLayout();
    // A bar is needed only when the axis has more values than the table shows; a collapsed axis
    // has a single position and nothing to scroll.
    if (visibleCols == maxVisibleCols && X.count > visibleCols && !X.collapsed) {
        const int top = toInt(L.dataTop + visibleRows * L.cellH + 1);
        L.hBar = QRect(QPoint(L.dataLeft, top),
                       QPoint(toInt(L.dataLeft + visibleCols * L.cellW), top + kScrollBarSize));
    }
    if (visibleRows == maxVisibleRows && Y.count > visibleRows && !Y.collapsed) {
        const int left = toInt(L.dataLeft + visibleCols * L.cellW + 1);
        L.vBar = QRect(QPoint(left, L.dataTop),
                       QPoint(left + kScrollBarSize, toInt(L.dataTop + visibleRows * L.cellH)));
    }
    // The graph area: the whole area below the bar for a 2D or 3D view; beside or below
    // the table when it leaves enough room per column or per row for a companion graph.
    L.graphLeft = L.leftMargin;
    L.graphTop = L.top;
    L.graphRightMargin = L.rightMargin;
    L.graphBottomMargin = L.bottomMargin;
    if (viewRequest == kViewTable && (options & kTabView2D)) {
        // The full axis count is used here, not the visible one. A table that scrolls sideways
        // therefore reaches past the right margin, freeW turns negative and the graph cannot go
        // beside it.
        const int cols = X.collapsed ? 1 : X.count;
        const int rows = Y.collapsed ? 1 : Y.count;
        int tableRight = toInt(L.dataLeft + cols * L.cellW + 5);
        if (!Y.collapsed && Y.count > maxVisibleRows) {
            tableRight += kScrollBarSize;
        }
        int tableBottom = toInt(L.dataTop + rows * L.cellH + 5);
        if (!X.collapsed && X.count > maxVisibleCols) {
            tableBottom += kScrollBarSize;
        }
        const int freeW = width - tableRight - L.rightMargin;
        const int freeH = height - tableBottom - L.bottomMargin;
        const int perColumn = X.collapsed ? freeW : freeW / std::max(1, X.count);
        // A row counts as two thirds of a column, so less height is enough. With 400 free pixels,
        // five rows give 120 each and pass, while six give exactly 100 and fail.
        const int perRow = Y.collapsed ? toInt(freeH * 1.5) : toInt(freeH / (Y.count * 2.0 / 3.0));
        // The place below the table is preferred. Only viewMode gains the 2D bit; viewRequest
        // still says table, which keeps the table button down.
        if (perRow > kCompanionMinimum) {
            L.graphTop = tableBottom;
            viewMode |= kView2D;
        } else if (perColumn > kCompanionMinimum) {
            L.graphLeft = tableRight;
            viewMode |= kView2D;
        }
    }
    layoutButtons();
    syncScrollBars();
}

void TabView::syncScrollBars() {
    for (ScrollBarState *bar : {&hBar, &vBar}) {
        const bool horizontal = bar == &hBar;
        bar->horizontal = horizontal;
        bar->rect = horizontal ? layout.hBar : layout.vBar;
        // Layout computes bar rectangles for graph views as well; they are emptied here when no
        // table is shown.
        if (m_doc.sheet == nullptr || !tableShown()) {
            bar->rect = QRect();
        }
        // A hidden bar is cancelled and loses its hot part, so no interaction outlives it; its
        // range values are not refreshed.
        if (bar->rect.isEmpty()) {
            bar->cancel();
            bar->hotPart = 0;
            continue;
        }
        const CAxe &axis = horizontal ? m_doc.sheet->axisX : m_doc.sheet->axisY;
        bar->total = axis.count;
        bar->page = horizontal ? maxVisibleCols : maxVisibleRows;
        bar->position = axis.firstVisible;
    }
}

void TabView::layoutButtons() {
    buttons.clear();
    const TabLayout &L = layout;
    // With no buttons left, a remembered pressed index would point at nothing.
    if (!(options & kTabToolbar) || m_doc.sheet == nullptr) {
        pressedButton = -1;
        return;
    }
    const CSheet &s = *m_doc.sheet;
    // The left edge of the bar, from the same width that Layout used to decide whether the tabs
    // fit beside it.
    const int r = L.width - L.rightMargin - L.barWidth;
    const int b = L.barTop;
    auto add = [&](TabCommand code, QRect rect, const QString &caption, const char *hint,
                   bool toggle, bool drawnDisabled) {
        TabButton button;
        button.code = code;
        button.rect = rect;
        button.caption = caption;
        button.hint = mapText(hint);
        button.toggle = toggle;
        button.drawnDisabled = drawnDisabled;
        buttons.push_back(button);
    };
    add(TabCommand::Copy, QRect(QPoint(r, b), QPoint(r + 24, b + 24)), QString(), "Copy", false,
        true);
    add(TabCommand::CopyTable, QRect(QPoint(r + 30, b), QPoint(r + 54, b + 24)), QString(),
        "Copy table", false, true);
    add(TabCommand::Paste, QRect(QPoint(r + 60, b), QPoint(r + 84, b + 24)), QString(), "Paste",
        false, true);
    // The two step boxes share one column: 13 and 12 pixels high, together the 25 of the buttons
    // beside them.
    add(TabCommand::StepUp, QRect(QPoint(r + 100, b), QPoint(r + 112, b + 12)), QStringLiteral("+"),
        "Increment selection or actual value", false, true);
    add(TabCommand::StepDown, QRect(QPoint(r + 100, b + 13), QPoint(r + 112, b + 24)),
        QStringLiteral("-"), "Decrement selection or actual value", false, true);
    int allowed = 0;
    for (int bit : {kTabViewTable, kTabView2D, kTabView3D}) {
        allowed += (options & bit) ? 1 : 0;
    }
    if (allowed > 1) {
        // The view buttons are right-aligned. Each step of 63 holds a 59 pixel button and a gap,
        // and the -5 makes the last one end at the margin: three views start 184 pixels before it,
        // and the third ends 126 + 58 = 184 further on.
        int v = L.width - L.rightMargin - (allowed * kViewButtonStep - 5);
        const struct {
            int option;
            TabCommand code;
            const char *hint;
        } views[] = {{kTabViewTable, TabCommand::ViewTable, "View as table"},
                     {kTabView2D, TabCommand::View2D, "View as graph 2D"},
                     {kTabView3D, TabCommand::View3D, "View as graph 3D"}};
        for (const auto &view : views) {
            if (options & view.option) {
                add(view.code, QRect(QPoint(v, b), QPoint(v + 58, b + 24)), QString(), view.hint,
                    true, false);
                v += kViewButtonStep;
            }
        }
    }
    const bool forced = s.axisX.collapsePolicy == 2 || s.axisY.collapsePolicy == 2;
    const QString nx = lookupText(kTableMapEditor, s.axisX.name);
    const QString ny = lookupText(kTableMapEditor, s.axisY.name);
    int w = r + 128;
    bool onlyShown = false;
    // The conditions cross over: collapsing Y leaves X as the only parameter, so Y's policy
    // decides whether the button for X appears.
    if (s.axisY.collapsePolicy == 1 && !forced) {
        add(TabCommand::OnlyX, QRect(QPoint(w, b + 6), QPoint(w + 70, b + 24)),
            QStringLiteral("%1 %2").arg(mapText("only"), nx),
            "Use only this parameter for table definition", true, false);
        w += kOnlyButtonStep;
        onlyShown = true;
    }
    if (s.axisX.collapsePolicy == 1 && !forced) {
        add(TabCommand::OnlyY, QRect(QPoint(w, b + 6), QPoint(w + 70, b + 24)),
            QStringLiteral("%1 %2").arg(mapText("only"), ny),
            "Use only this parameter for table definition", true, false);
        w += kOnlyButtonStep;
        onlyShown = true;
    }
    // This is the extra button that Layout adds to its count once either axis can be collapsed.
    if (onlyShown) {
        add(TabCommand::BothAxes, QRect(QPoint(w, b + 6), QPoint(w + 70, b + 24)),
            QStringLiteral("%1 %2 %3").arg(nx, mapText("and"), ny),
            "Use both parameters for table definition", true, false);
    }
    // The 3D presets sit at the graph area's top-left corner.
    const QPoint at(L.graphLeft, L.graphTop);
    // The presets are added in every view; updateButtonStates enables them only in 3D.
    add(TabCommand::TopView, QRect(at, QSize(46, 17)), mapText("TOP"), "View graph form top", true,
        false);
    add(TabCommand::Iso1View, QRect(at + QPoint(50, 0), QSize(36, 17)), QStringLiteral("ISO1"),
        "View graph as ISO1", true, false);
    add(TabCommand::Iso2View, QRect(at + QPoint(90, 0), QSize(36, 17)), QStringLiteral("ISO2"),
        "View graph as ISO2", true, false);
    // The new list may be shorter than the one the pressed index came from, so an index past its
    // end is dropped.
    if (pressedButton >= int(buttons.size())) {
        pressedButton = -1;
    }
    updateButtonStates();
}

void TabView::updateButtonStates() {
    const SheetDocument &d = m_doc;
    if (d.sheet == nullptr) {
        return;
    }
    const TabCommand use = d.axisUse();
    const bool in3D = (viewMode & kView3D) != 0;
    for (TabButton &button : buttons) {
        switch (button.code) {
        case TabCommand::Copy:
            // An open editor takes over Copy, in step with CopyText, so its own selection decides.
            button.enabled = editor.editing ? editor.hasSelection() : d.selectionCopyable();
            break;
        case TabCommand::CopyTable:
            button.enabled = true;
            break;
        case TabCommand::Paste:
            button.enabled = d.pastePossible(clipboardFormat);
            break;
        case TabCommand::StepUp:
        case TabCommand::StepDown:
            button.enabled = d.stepPossible();
            break;
        case TabCommand::ViewTable:
            button.enabled = true;
            // Compared with the request, not viewMode, so a companion graph beside the table does
            // not press the 2D button.
            button.down = viewRequest == kViewTable;
            break;
        case TabCommand::View2D:
            button.enabled = true;
            button.down = viewRequest == kView2D;
            break;
        case TabCommand::View3D:
            button.enabled = true;
            button.down = viewRequest == kView3D;
            break;
        case TabCommand::TopView:
        case TabCommand::Iso1View:
        case TabCommand::Iso2View:
            button.enabled = in3D;
            button.down = presetShown(button.code);
            break;
        default:
            // The remaining commands choose the axis use. The current choice stays enabled even
            // when switching to it would not be allowed.
            button.enabled = d.axisUseAllowed(button.code) || use == button.code;
            button.down = use == button.code;
            break;
        }
    }
}

// ---- hit tests ------------------------------------------------------------------------------
