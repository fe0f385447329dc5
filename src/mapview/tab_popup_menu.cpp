// The control's popup menu: the items a right click offers at the element under it.

#include "mapview/ttab.h"

#include "i18n/language.h"
#include "mapview/paint_primitives.h"
#include "mapview/tab_shared.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using tab_shared::menuText;
using tab_shared::toInt;

namespace {

constexpr int kMenuMargin = 16; // the autoscroll items are offered this close to the table

} // namespace

// Fills the control's one menu anew for the element at pos; it is cleared even without a sheet, so
// no item of an earlier click remains. The groups come in a fixed order: switching the sheet,
// clipboard, lines, autoscroll, 2D and 3D graph, views, axes, cell tint and trail. A click on a
// sheet tab gets only the first two. The items run after this method has returned, so their
// closures hold values or reach the model through the control, never through locals here.
void TabPopupMenu::build(QPoint pos) {
    TabModel &m = m_tab.m_model;
    m_tab.m_menu->clear();
    if (m.doc().sheet == nullptr) {
        return;
    }
    CSheet &s = *m.doc().sheet;
    // The Paste item below depends on clipboardFormat, so it is read now instead of waiting for
    // the next followClipboardAndStates.
    m_tab.m_clipboard.refreshClipboardFormats();
    auto addCommand = [this](const QString &text, TabCommand code) {
        QAction *a = m_tab.m_menu->addAction(text);
        // With the control as context object, the connection ends when the control is destroyed.
        // The code is captured by value because it is a parameter of a call long finished when the
        // item is chosen.
        QObject::connect(a, &QAction::triggered, &m_tab, [this, code] { m_tab.DoCommand(code); });
        return a;
    };
    auto addAction = [this](const QString &text, auto action) {
        QAction *a = m_tab.m_menu->addAction(text);
        QObject::connect(a, &QAction::triggered, &m_tab, [action] { action(); });
        return a;
    };
    // The check mark shows the state at the time of building. The action alone changes the model,
    // and the next build reads the mark from there again.
    auto addChoice = [&](const QString &text, bool checked, auto action) {
        QAction *a = addAction(text, action);
        a->setCheckable(true);
        a->setChecked(checked);
    };
    auto separate = [this] {
        // Groups can ask for a separator without knowing what came before: none is added at the
        // top or after another one. The isEmpty test must come first, as constLast needs an
        // element.
        if (!m_tab.m_menu->isEmpty() && !m_tab.m_menu->actions().constLast()->isSeparator()) {
            m_tab.m_menu->addSeparator();
        }
    };
    const QString title = lookupText(kTableMapEditor, s.title);
    // This stands outside the s.enabled test below, so that a switched-off sheet can be switched
    // on again from its menu.
    if (s.options & kSheetSwitchable) {
        addCommand(QStringLiteral("%1 %2").arg(menuText(s.enabled ? "Disable " : "Enable "), title),
                   TabCommand::SheetOnOff);
        separate();
    }
    // A negative result means no tab is under the mouse; a tab takes precedence over the graph.
    const int tab = m.view().hits().sheetTabAt(pos);
    const bool inGraph = tab < 0 && m_tab.m_graph.overGraph(pos);
    // A switched-off sheet offers nothing that edits, copies or changes the view; the
    // autoscroll choice stays, as it is shared by every map.
    if (s.enabled) {
        // While a cell is being edited, Copy depends on the text selected in the editor, otherwise
        // on the selected cells.
        const bool copyOffered = (m.view().editor.editing && m.view().editor.hasSelection()) ||
                                 (!m.view().editor.editing && m.doc().selectionCopyable());
        if (tab < 0 && copyOffered) {
            addCommand(menuText("Copy"), TabCommand::Copy);
        }
        if (copyOffered || tab >= 0 || inGraph) {
            addCommand(menuText("Copy table"), TabCommand::CopyTable);
        }
        if (inGraph) {
            addCommand(menuText("Copy graph"), TabCommand::CopyGraph);
        }
        // On a tab only a whole sheet can be pasted, so plain text alone gives no item there. If
        // both formats are present, the caption follows the sheet format; the command is the same
        // either way.
        if (m.doc().pastePossible(m.view().clipboardFormat) &&
            (tab < 0 || (m.view().clipboardFormat & kClipSheet))) {
            addCommand(menuText((m.view().clipboardFormat & kClipSheet) ? "Paste table" : "Paste"),
                       TabCommand::Paste);
        }
    }
    if (tab >= 0) {
        return;
    }
    if (s.enabled) {
        separate();
        if (m.doc().selectionEditable() && s.sel.rectValid) {
            addCommand(menuText("Interpolate"), TabCommand::Interpolate);
            separate();
        }
        int col = -2, row = -2;
        // The bands under the mouse decide which line items appear: the same kinds go to the
        // insert and the delete tests.
        const int kinds = m.view().hits().bandTest(pos, &col, &row);
        auto insert = [this](int which, int at) {
            // The open editor is committed before the lines move, so that its text goes to the
            // cell it was typed for and not to one that has shifted into its place. Here and
            // below, 0 stands for rows and 1 for columns.
            m_tab.m_model.view().editing().CommitEditor();
            m_tab.m_model.doc().lines().InsertLine(which, at);
            m_tab.m_model.view().keys().ScrollSelectionIntoView();
        };
        if (m.doc().lines().InsertRowAllowed(kinds, col, row)) {
            // The position is worked out while pos is at hand and stored in the closure; by the
            // time the item is chosen, the mouse has moved to the menu.
            const int at = m.view().hits().insertPosition(0, pos);
            addAction(menuText("Insert row here"), [insert, at] { insert(0, at); });
        }
        if (m.doc().lines().InsertColumnAllowed(kinds, col, row)) {
            const int at = m.view().hits().insertPosition(1, pos);
            addAction(menuText("Insert column here"), [insert, at] { insert(1, at); });
        }
        for (int which : {0, 1}) {
            const int n = which == 0 ? m.doc().lines().DeleteRowCount(kinds)
                                     : m.doc().lines().DeleteColumnCount(kinds);
            // The count only decides whether the item appears and what its caption says. The
            // deletion itself gets no count and goes by the selection when the item is chosen.
            if (n > 0) {
                addAction(DocumentLines::deleteLinesCaption(which, n), [this, which] {
                    m_tab.m_model.view().editing().CommitEditor();
                    m_tab.m_model.doc().lines().DeleteSelectedLines(which);
                });
            }
        }
    }
    // With a table starting at x = 100, the area starts at 84, so a click at x = 90 still gets the
    // autoscroll items.
    const QRect tableArea =
        m.view().hits().tableRect().adjusted(-kMenuMargin, -kMenuMargin, kMenuMargin, kMenuMargin);
    // Following the position needs something out of sight: 20 columns with 16 visible qualify, 16
    // with 16 visible do not. A collapsed axis does not count, however long it is.
    const bool moreThanShown = (!s.axisX.collapsed && s.axisX.count > m.view().visibleCols) ||
                               (!s.axisY.collapsed && s.axisY.count > m.view().visibleRows);
    if (m.view().autoscroll != nullptr && (m.view().options & kTabToolbar) &&
        (m.view().viewMode & kViewTable) && tableArea.contains(pos) && moreThanShown) {
        separate();
        // The closures keep the pointer and not the value, so a choice reaches the shared setting
        // itself. That int must outlive the menu items.
        int *flag = m.view().autoscroll;
        addChoice(menuText("Autoscroll actual position"), *flag != 0, [flag] { *flag = 1; });
        addChoice(menuText("Disable autoscroll"), *flag == 0, [flag] { *flag = 0; });
    }
    if ((m.view().viewMode & kView2D) && inGraph && s.enabled) {
        const GraphAxes &axes = m_tab.graphs().g2.axes;
        // With a single curve, stacked and overlaid would not differ, so the choice is left out.
        if (axes.valid && axes.kind == kGraphCurves && axes.curveCount > 1) {
            separate();
            auto layout = [this](bool overlaid) {
                if (m_tab.m_model.view().curvesOverlaid != overlaid) {
                    m_tab.m_model.view().curvesOverlaid = overlaid;
                    // The geometry notice is needed besides the repaint: the 2D graph is kept
                    // between paints and would otherwise be drawn in its old arrangement. Choosing
                    // the arrangement already in use sends nothing.
                    m_tab.m_model.doc().ContentsChanged(kNoticeRepaint | kNoticeGeometry);
                }
            };
            addChoice(menuText("Stacked curves"), !m.view().curvesOverlaid,
                      [layout] { layout(false); });
            addChoice(menuText("Overlaid curves"), m.view().curvesOverlaid,
                      [layout] { layout(true); });
        }
    }
    if ((m.view().viewMode & kView3D) && inGraph) {
        separate();
        const struct {
            const char *text;
            TabCommand code;
        } presets[] = {{"Top view", TabCommand::TopView},
                       {"ISO1 view", TabCommand::Iso1View},
                       {"ISO2 view", TabCommand::Iso2View}};
        for (const auto &preset : presets) {
            QAction *a = addCommand(menuText(preset.text), preset.code);
            a->setCheckable(true);
            a->setChecked(m.view().presetShown(preset.code));
        }
        separate();
        const char *qualities[] = {"Wire model",
                                   "One color graph",
                                   "Height colors (grain 0)",
                                   "Height colors (grain 1)",
                                   "Height colors (grain 2)",
                                   "Height colors (grain 3)"};
        // The index is stored as the quality, so the order of the captions is part of the
        // setting's meaning: "Height colors (grain 2)" is quality 4. A new caption needs the loop
        // bound raised too.
        for (int q = 0; q < 6; ++q) {
            addChoice(menuText(qualities[q]), m.view().g3.quality == q, [this, q] {
                m_tab.m_model.view().g3.quality = q;
                m_tab.m_model.doc().ContentsChanged();
            });
        }
        separate();
        const char *labels[] = {"No values", "Only active value", "Only interresting values",
                                "All values"};
        // As with the qualities, the position in the list is the stored value, from 0 for "No
        // values" to 3 for "All values".
        for (int l = 0; l < 4; ++l) {
            addChoice(menuText(labels[l]), m.view().g3.labelMode == l, [this, l] {
                m_tab.m_model.view().g3.labelMode = l;
                m_tab.m_model.doc().ContentsChanged();
            });
        }
    }
    int allowed = 0;
    for (int bit : {kTabViewTable, kTabView2D, kTabView3D}) {
        allowed += (m.view().options & bit) ? 1 : 0;
    }
    // A control that allows just one view has nothing to choose from.
    if (s.enabled && allowed >= 2) {
        separate();
        const struct {
            int option;
            int view;
            const char *text;
        } views[] = {{kTabViewTable, kViewTable, "View as table"},
                     {kTabView2D, kView2D, "View as graph 2D"},
                     {kTabView3D, kView3D, "View as graph 3D"}};
        for (const auto &v : views) {
            if (m.view().options & v.option) {
                const int request = v.view;
                // The option bit says whether a view is allowed, the view bit is what SetView
                // receives. The mark compares viewRequest, so it shows the view asked for and not
                // the current viewMode.
                addChoice(menuText(v.text), m.view().viewRequest == request,
                          [this, request] { m_tab.m_model.view().SetView(request); });
            }
        }
    }
    const bool oneUsable = s.axisX.collapsePolicy == 1 || s.axisY.collapsePolicy == 1;
    // One axis with policy 1 is enough to offer the choice, but policy 2 on either axis withdraws
    // the whole group.
    const bool forced = s.axisX.collapsePolicy == 2 || s.axisY.collapsePolicy == 2;
    if (s.enabled && oneUsable && !forced) {
        separate();
        const QString nx = lookupText(kTableMapEditor, s.axisX.name);
        const QString ny = lookupText(kTableMapEditor, s.axisY.name);
        const TabCommand use = m.doc().axisUse();
        auto addUse = [&](const QString &text, TabCommand code) {
            QAction *a = addCommand(text, code);
            a->setCheckable(true);
            a->setChecked(use == code);
        };
        // Using only X means collapsing Y, so Y's policy decides here, and X's policy for the
        // other item. With policy 0 on X and 1 on Y, the menu offers X alone or both axes, but not
        // Y alone.
        if (s.axisY.collapsePolicy == 1) {
            addUse(QStringLiteral("%1 %2").arg(menuText("Use only"), nx), TabCommand::OnlyX);
        }
        if (s.axisX.collapsePolicy == 1) {
            addUse(QStringLiteral("%1 %2").arg(menuText("Use only"), ny), TabCommand::OnlyY);
        }
        addUse(QStringLiteral("%1 %2 %3 %4").arg(menuText("Use"), nx, menuText("and"), ny),
               TabCommand::BothAxes);
    }
    CellTint &tint = m.view().tint;
    if (s.enabled && tint.attached) {
        separate();
        auto setMode = [this](int mode) {
            CellTint &t = m_tab.m_model.view().tint;
            // Choosing the mode already shown switches the tint off, while choosing the other one
            // changes over directly: Time then Hits gives Hits, Hits again gives Off. The data is
            // refreshed only when a mode remains on, and before the paint is scheduled.
            t.mode = t.mode == mode ? CellTint::Off : mode;
            if (t.mode != CellTint::Off && t.refresh)
                t.refresh();
            m_tab.m_paint.schedulePaint();
        };
        addChoice(menuText("Show time per cell"), tint.mode == CellTint::Time,
                  [setMode] { setMode(CellTint::Time); });
        addChoice(menuText("Show hits per cell"), tint.mode == CellTint::Hits,
                  [setMode] { setMode(CellTint::Hits); });
        if (tint.editFilter) {
            addAction(lookupText(kTableMapEditor, QString::fromUtf8("Filter\u2026")), [this] {
                // The function is fetched again when the item is chosen, since it may have been
                // replaced or removed after the menu was built. Calling a local copy keeps it
                // valid even if the call changes the tint.
                if (auto edit = m_tab.m_model.view().tint.editFilter)
                    edit();
            });
        }
        if (tint.tsv) {
            addAction(menuText("Copy time per cell"), [this] {
                if (auto tsv = m_tab.m_model.view().tint.tsv)
                    m_tab.m_clipboard.copyToClipboard(tsv(), QByteArray());
            });
        }
        if (tint.clear) {
            addAction(menuText("Clear"), [this] {
                if (auto clear = m_tab.m_model.view().tint.clear)
                    clear();
            });
        }
    }
    // The engine's last seconds as a line over the graphs.
    if (s.enabled && m.view().trail.attached && (m.view().viewMode & (kView2D | kView3D))) {
        separate();
        addChoice(menuText("Show trail"), m.view().trail.shown, [this] {
            TrailView &t = m_tab.m_model.view().trail;
            // One item serves both ways: each choice flips the state held in the model at that
            // moment.
            t.shown = !t.shown;
            m_tab.m_paint.schedulePaint();
        });
    }
    // A group asks for its separator before it is known whether any of its items will follow, for
    // example when no line can be inserted or deleted. What is left at the end is taken off here,
    // with the empty test again guarding constLast.
    while (!m_tab.m_menu->isEmpty() && m_tab.m_menu->actions().constLast()->isSeparator()) {
        m_tab.m_menu->removeAction(m_tab.m_menu->actions().constLast());
    }
}
