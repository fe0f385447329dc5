/*
 * Turns Qt events of the map control into calls on a shared TabModel, and repaints when its
 * notices or the mouse demand it. A press sets state in the view (pressed button, drag, band,
 * spin), moves update it, and the release finishes whichever is active. The press, move and
 * release handlers first bring the geometry up to date and copy the modifier keys into the view,
 * since later steps rely on both. Clipboard commands are carried out here, other commands go to
 * the view. A timer covers what no event reports, such as autoscrolling, held scroll bars and a
 * changed language.
 */
#include "mapview/ttab.h"

#include "i18n/language.h"
#include "mapview/paint_primitives.h"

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
#include <QStatusTipEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// In Qt's Windows mapping this form names a native clipboard format by the quoted string, so its
// spelling must stay exact.
const char *const TTab::kSheetMimeWindows =
    "application/x-qt-windows-mime;value=\"CF_QUENTARO_SHEET\"";
const char *const TTab::kSheetMime = "application/x-cf-quentaro-sheet";

namespace {

constexpr int kTickMs = 55;

} // namespace

TTab::TTab(TabModel &model, QWidget *parent) : QWidget(parent), m_model(model) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background first, so paint() must cover the whole rectangle or old
    // pixels stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A measuring function already supplied to the model is kept. The flag records that this one
    // was installed here, because it captures this and must be gone before the control is.
    if (!m_model.doc().textWidth) {
        m_ownsTextWidth = true;
        m_model.doc().textWidth = [this](const QString &text, int pointSize) {
            QFont f = font();
            f.setPointSize(pointSize);
            return QFontMetrics(f).horizontalAdvance(text);
        };
        // Setting a title to itself looks idle, but runs SetSheetTitle again now that text can be
        // measured.
        for (int i = 0; i < m_model.doc().sheetCount; ++i) {
            m_model.doc().SetSheetTitle(i, m_model.doc().sheets[i].title);
        }
    }
    if (!m_model.doc().errorMessage) {
        m_ownsErrorMessage = true;
        m_model.doc().errorMessage = [this](const QString &text, const QString &caption) {
            QMessageBox::warning(this, caption, text);
        };
    }
    // Lets the view hand commands back to the control, which does the clipboard work; DoCommand
    // returns the rest to the view.
    m_model.view().widgetCommand = [this](TabCommand code) { return DoCommand(code); };
    m_docSubscription =
        m_model.doc().notices().subscribe([this](int what) { m_paint.onNotice(what); });
    m_viewSubscription =
        m_model.view().viewNotices().subscribe([this](int what) { m_paint.onNotice(what); });
    m_language = currentLanguage();
    m_menu = new QMenu(this);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &TTab::tick);
    m_timer.start();
    // A copy made in another program changes what Paste offers at once.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        m_clipboard.clipboardChanged();
        if (m_model.doc().sheet != nullptr) {
            m_clipboard.followClipboardAndStates();
        }
    });
    m_model.view().Layout(std::max(1, width()), std::max(1, height()));
    schedulePaint();
}

TTab::~TTab() {
    // The model may outlive the control: drop everything that points back at it.
    m_model.doc().notices().unsubscribe(m_docSubscription);
    m_model.view().viewNotices().unsubscribe(m_viewSubscription);
    m_model.view().widgetCommand = nullptr;
    // Only a function the constructor installed is removed; one supplied from outside goes on
    // serving the model.
    if (m_ownsTextWidth) {
        m_model.doc().textWidth = nullptr;
    }
    if (m_ownsErrorMessage) {
        m_model.doc().errorMessage = nullptr;
    }
}

// ---- notices and the paint cycle ----------------------------------------------------------

void TTab::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paint(&painter, rect());
}

void TTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The layout takes the new size before the geometry is marked as changed and the paint cycle
    // runs, which would otherwise work from the old size.
    m_model.view().Layout(width(), height());
    m_paint.geometryChanged();
    PaintCycle();
}

// ---- timer --------------------------------------------------------------------------------

void TTab::tick() {
    ++m_tickCount;
    m_autoscroll.autoScroll();
    if (m_model.doc().sheet != nullptr) {
        m_model.view().syncScrollBars();
        for (ScrollBarState *bar : {&m_model.view().hBar, &m_model.view().vBar}) {
            // A bar can change its position on a tick with no mouse event, so the result is
            // handled as in moveScrollBars.
            const int result = bar->tick();
            if (result == ScrollBarState::kPositionChanged) {
                m_table.scrollToBar(*bar);
            } else if (result == ScrollBarState::kLookChanged) {
                schedulePaint();
            }
        }
        m_clipboard.followClipboardAndStates();
    }
    if (currentLanguage() != m_language) {
        // Button captions and hints are translated when the bar is laid out.
        m_language = currentLanguage();
        m_paint.geometryChanged();
        schedulePaint();
    }
}

// ---- commands and clipboard -----------------------------------------------------------------

bool TTab::DoCommand(TabCommand code) {
    switch (code) {
    case TabCommand::Copy:
        m_clipboard.copyToClipboard(m_model.view().clipboard().CopyText(), QByteArray());
        return true;
    case TabCommand::CopyTable:
        // Two forms are put on the clipboard, plain and labelled; Copy above leaves the second one
        // empty.
        m_clipboard.copyToClipboard(m_model.doc().clipboard().CopyTablePlainText(),
                                    m_model.doc().clipboard().CopyTableLabelledText());
        return true;
    case TabCommand::Paste:
        m_clipboard.pasteFromClipboard();
        return true;
    case TabCommand::CopyGraph:
        m_clipboard.copyGraph();
        return true;
    default:
        return m_model.view().DoCommand(code);
    }
}

// ---- keys -------------------------------------------------------------------------------------

void TTab::syncModifiers(Qt::KeyboardModifiers mods) {
    m_model.view().shiftDown = (mods & Qt::ShiftModifier) ? 1 : 0;
    m_model.view().ctrlDown = (mods & Qt::ControlModifier) ? 1 : 0;
}

bool TTab::event(QEvent *event) {
    // What the timer follows (scrolling, the bar's looks, the clipboard, the language) only
    // shows while the control does: a hidden control does not wake up 18 times a second,
    // and catches up at once when it shows again.
    if (event->type() == QEvent::Hide) {
        m_timer.stop();
    } else if (event->type() == QEvent::Show && !m_timer.isActive()) {
        m_timer.start();
        tick();
    }
    // Tab switches sheets instead of moving the focus when the control has several.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            m_model.doc().sheetCount > 1) {
            // QWidget::event would turn Tab into a focus change before keyPressEvent saw it, hence
            // the direct call. With a single sheet Tab keeps its usual meaning.
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

// Ctrl alone gives 1, Shift alone 2, both 3. A 2D graph is repainted when the number changes, so a
// held key does not repaint it through this path with every repeat.
void TTab::modifiersChanged(QKeyEvent *event) {
    const int before = m_model.view().shiftDown * 2 + m_model.view().ctrlDown;
    syncModifiers(event->modifiers());
    if ((m_model.view().viewMode & kView2D) &&
        before != m_model.view().shiftDown * 2 + m_model.view().ctrlDown) {
        schedulePaint();
    }
}

void TTab::keyReleaseEvent(QKeyEvent *event) {
    modifiersChanged(event);
    QWidget::keyReleaseEvent(event);
}

// Keys are first mapped to TabKey; what has no mapping is tried as a typed character. What the
// model does not handle goes on to QWidget, so a parent gets a chance to react.
void TTab::keyPressEvent(QKeyEvent *event) {
    modifiersChanged(event);
    if (m_model.doc().sheet == nullptr) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    bool isKey = true;
    TabKey key = TabKey::Tab;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Both directions use one key code; shiftDown, set above by modifiersChanged, is what can
        // tell them apart.
        key = TabKey::Tab;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key = TabKey::Enter;
        break;
    case Qt::Key_Space:
        key = TabKey::Space;
        break;
    case Qt::Key_PageUp:
        key = TabKey::PageUp;
        break;
    case Qt::Key_PageDown:
        key = TabKey::PageDown;
        break;
    case Qt::Key_End:
        key = TabKey::End;
        break;
    case Qt::Key_Home:
        key = TabKey::Home;
        break;
    case Qt::Key_Left:
        key = TabKey::Left;
        break;
    case Qt::Key_Up:
        key = TabKey::Up;
        break;
    case Qt::Key_Right:
        key = TabKey::Right;
        break;
    case Qt::Key_Down:
        key = TabKey::Down;
        break;
    case Qt::Key_Insert:
        // Ctrl+Insert copies, Shift+Insert pastes; with both held, Ctrl wins.
        key = ctrl ? TabKey::Copy : shift ? TabKey::Paste : TabKey::Insert;
        break;
    case Qt::Key_Delete:
        key = TabKey::Delete;
        break;
    case Qt::Key_Backspace:
        key = TabKey::Backspace;
        break;
    case Qt::Key_Escape:
        key = TabKey::Escape;
        break;
    case Qt::Key_C:
    case Qt::Key_V:
        if (ctrl) {
            key = event->key() == Qt::Key_C ? TabKey::Copy : TabKey::Paste;
            break;
        }
        // Without Ctrl the letter counts as typing and goes to TypeChar below.
        isKey = false;
        break;
    default:
        isKey = false;
        break;
    }
    bool handled = false;
    if (isKey) {
        handled = m_model.view().keys().KeyDown(key);
    } else {
        const QString text = event->text();
        // One printable ASCII character, from 0x20 to 0x7E. Control codes, DEL at 0x7F and
        // accented letters are left to QWidget.
        if (!ctrl && text.size() == 1 && text.at(0).unicode() >= 0x20 &&
            text.at(0).unicode() < 0x7F) {
            handled = m_model.view().keys().TypeChar(text.at(0));
        }
    }
    if (handled) {
        event->accept();
    } else {
        QWidget::keyPressEvent(event);
    }
}

// ---- mouse events ----------------------------------------------------------------------------

void TTab::mousePressEvent(QMouseEvent *event) {
    // Targets are tried in a fixed order and the first hit ends the handler: sheet tabs, on/off
    // box, switched-off line, buttons, view toggle, table, graph. A press that nothing takes
    // clears the selection.
    ensureGeometry();
    const QPoint pos = event->position().toPoint();
    m_mouse = pos;
    syncModifiers(event->modifiers());
    TabModel &m = m_model;
    if (event->button() != Qt::LeftButton || m.doc().sheet == nullptr) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    m_leftHeld = true;
    const int tab = m.view().hits().sheetTabAt(pos);
    if (tab >= 0) {
        if (tab != m.doc().currentIndex) {
            m.SelectSheet(tab);
        }
        return;
    }
    // The box takes x from 10 to 25 and y from 5 to 20, 16 pixels each way. It is tested before
    // enabled, so it also works on a switched-off sheet.
    if (m.doc().sheetCount == 1 && (m.view().options & kTabSingleTitle) &&
        (m.view().options & kTabToolbar) && (m.doc().sheet->options & kSheetSwitchable) &&
        pos.x() > 9 && pos.x() <= 25 && pos.y() > 4 && pos.y() <= 20) {
        DoCommand(TabCommand::SheetOnOff);
        return;
    }
    if (!m.doc().sheet->enabled) {
        // The line that stands in for a switched-off sheet switches it on.
        if ((m.doc().sheet->options & kSheetSwitchable) &&
            m.view().hits().switchedOffRect().contains(pos)) {
            DoCommand(TabCommand::SheetOnOff);
        }
        return;
    }
    if (m_table.pressButton(pos)) {
        return;
    }
    // viewMode decides whether a toggle is possible, viewRequest which way it goes. A mode other
    // than plain table or plain 2D is not toggled here, and the press goes on to the table and
    // graph.
    if (m.view().hits().viewToggleRect().contains(pos) &&
        (m.view().viewMode == kViewTable || m.view().viewMode == kView2D)) {
        m.view().SetView(m.view().viewRequest == kViewTable ? kView2D : kViewTable);
        return;
    }
    // Short-circuiting gives the table first refusal; pressGraph sees the press only if the table
    // is hidden or declined it.
    const bool handled =
        (m.view().tableShown() && m_table.pressTable(pos)) || m_graph.pressGraph(pos);
    if (!handled) {
        m.doc().selection().ClearSelection();
    }
}

void TTab::mouseMoveEvent(QMouseEvent *event) {
    ensureGeometry();
    const QPoint pos = event->position().toPoint();
    // Besides repeats, this drops the move that setPos below causes: m_mouse already holds the
    // warped point when it arrives.
    if (pos == m_mouse) {
        return;
    }
    m_mouse = pos;
    syncModifiers(event->modifiers());
    TabModel &m = m_model;
    const int hit = m.view().hits().buttonAt(pos);
    for (size_t i = 0; i < m.view().buttons.size(); ++i) {
        const bool hot = int(i) == hit;
        if (m.view().buttons[i].hot != hot) {
            m.view().buttons[i].hot = hot;
            schedulePaint();
        }
    }
    if (m.doc().sheet == nullptr || !m.doc().sheet->enabled) {
        // The line standing in for a switched-off sheet is clickable.
        const bool overSwitch = m.doc().sheet != nullptr &&
                                (m.doc().sheet->options & kSheetSwitchable) &&
                                m.view().hits().switchedOffRect().contains(pos);
        setCursor(overSwitch ? Qt::PointingHandCursor : Qt::ArrowCursor);
        m_table.updateHint(hit);
        return;
    }
    // A graph drag takes the move for itself, so neither table hover nor cursor shape changes. The
    // input object is a temporary; that a drag is running is remembered in view().g2.
    if (m.view().g2.dragging) {
        bool warp = false;
        QPoint pointer;
        Graph2DInput(m.doc(), m.view(), m_paint.geometry().g2).dragged(pos, &warp, &pointer);
        if (warp) {
            // Keep the pointer on the dragged point when the graph's scale moved under it.
            m_mouse = pointer;
            QCursor::setPos(mapToGlobal(pointer));
        }
        m_table.updateHint(-1);
        return;
    }
    if (m.view().g3.rotating) {
        Graph3DInput(m.doc(), m.view()).moved(pos);
        m_table.updateHint(-1);
        return;
    }
    if (m.view().tableShown()) {
        // Called before the focus test, so the scroll bars answer in a control without focus too.
        const bool thumbDragged = m_table.moveScrollBars(pos);
        // The table follows the mouse only while the control has the focus: a map the user
        // is not working in shows no spin pair, handles or previews as the mouse passes.
        if (thumbDragged) {
            // The bar has taken the mouse.
        } else if (!hasFocus()) {
            m_table.clearHover();
        } else if (m.view().editor.editing && (event->buttons() & Qt::LeftButton) &&
                   !m_paint.painted().editOffsets.empty()) {
            m.view().editor.moveCaret(
                CellEditor::boundaryAt(m_paint.painted().editOffsets, pos.x()), true);
            schedulePaint();
        } else if (m.view().dragMode != kDragNone) {
            // The target moves by whole cells once the mouse has gone a whole cell.
            const int dc = int((pos.x() - m.view().dragDown.x()) / m.view().layout.cellW);
            const int dr = int((pos.y() - m.view().dragDown.y()) / m.view().layout.cellH);
            m.view().drags().UpdateDragTarget(dc, dr);
        } else if (m.doc().sheet->sel.bandKind != 0 && m_bandInTable) {
            m_table.updateBand(pos);
            m.view().spinShown = 0;
        } else if (!m_graph.overGraph(pos)) {
            m_table.hoverTable(pos);
        }
    }
    // While a band begun in the table is being drawn, the graph gets no moves, even if the mouse
    // crosses it.
    if (m.view().graphShown() && !(m.doc().sheet->sel.bandKind != 0 && m_bandInTable)) {
        m_graph.moveGraph(pos);
    }
    // Later tests win: graph hand over text beam, beam over edge, edge over corner.
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (m.view().cornerHot) {
        shape = Qt::CrossCursor;
    }
    if (m.view().edgeHot) {
        shape = Qt::SizeAllCursor;
    }
    if (m.view().editor.overEditor) {
        shape = Qt::IBeamCursor;
    }
    if ((m.view().viewMode & kView2D) && m.view().g2.hovered != Graph2DState::kNothing) {
        shape = Qt::PointingHandCursor;
    }
    setCursor(shape);
    m_table.updateHint(hit);
}

// Clears hover looks but spares what is being held: a pressed bar part, a pressed spin box or a
// graph drag. Qt keeps sending moves to the widget while the button is down, so these can go on
// outside it.
void TTab::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    TabModel &m = m_model;
    for (ScrollBarState *bar : {&m.view().hBar, &m.view().vBar}) {
        if (bar->hotPart != 0 && bar->pressedPart == 0) {
            bar->hotPart = 0;
            schedulePaint();
        }
    }
    for (TabButton &button : m.view().buttons) {
        if (button.hot) {
            button.hot = false;
            schedulePaint();
        }
    }
    if (m.view().spinShown && !(m.view().spinPressedUp || m.view().spinPressedDown)) {
        m.view().spinShown = 0;
        m.view().spinHot = 0;
        schedulePaint();
    }
    if (!m.view().g2.dragging && m.view().g2.hovered != Graph2DState::kNothing) {
        m.view().g2.hovered = Graph2DState::kNothing;
        m.view().g2.status.clear();
        schedulePaint();
    }
}

// At most one branch runs, picked by the state the press left behind, so a release finishes the
// action that was begun rather than starting on what lies under the mouse now.
void TTab::mouseReleaseEvent(QMouseEvent *event) {
    ensureGeometry();
    const QPoint pos = event->position().toPoint();
    m_mouse = pos;
    syncModifiers(event->modifiers());
    TabModel &m = m_model;
    if (event->button() != Qt::LeftButton || m.doc().sheet == nullptr) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_leftHeld = false;
    const bool barHeld = m.view().hBar.pressedPart != 0 || m.view().vBar.pressedPart != 0;
    // The index is checked against the size, so a bar laid out anew with fewer buttons during the
    // press cannot be read past its end.
    if (m.view().pressedButton >= 0 && size_t(m.view().pressedButton) < m.view().buttons.size()) {
        // Command and hit are read before DoCommand runs, so a change it makes to the buttons does
        // no harm. A release away from the button drops the press without a command.
        const TabCommand code = m.view().buttons[size_t(m.view().pressedButton)].code;
        const bool over = m.view().buttons[size_t(m.view().pressedButton)].rect.contains(pos);
        m.view().pressedButton = -1;
        schedulePaint();
        if (over) {
            DoCommand(code);
        }
    } else if (m.view().g2.dragging || m.view().g2.band) {
        Graph2DInput(m.doc(), m.view(), m_paint.geometry().g2).released(pos);
    } else if (m.view().g3.rotating) {
        Graph3DInput(m.doc(), m.view()).released(pos);
    } else if (barHeld) {
        m.view().hBar.released();
        m.view().vBar.released();
        schedulePaint();
    } else if (m.view().dragMode != kDragNone) {
        m.view().drags().ApplyDrag();
    } else if (m.view().spinPressedUp || m.view().spinPressedDown) {
        // Refreshes spinHot for the release point. Off the boxes it becomes 0 and the press is
        // dropped before SpinRelease is told.
        m_table.updateSpin(pos);
        m.view().editing().SpinRelease(m.view().spinHot);
    } else if (m.doc().sheet->sel.bandKind != 0) {
        m.view().CommitBand();
        m_bandInTable = false;
    }
    m_table.updateHint(m.view().hits().buttonAt(pos));
}

void TTab::mouseDoubleClickEvent(QMouseEvent *event) {
    ensureGeometry();
    const QPoint pos = event->position().toPoint();
    m_mouse = pos;
    syncModifiers(event->modifiers());
    TabModel &m = m_model;
    if (event->button() != Qt::LeftButton || m.doc().sheet == nullptr || !m.doc().sheet->enabled) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    // The second press of a double click on a button, a scroll bar part or the graph is a
    // press of its own: a quick double "+" steps twice.
    m_leftHeld = true;
    if (m_table.pressButton(pos)) {
        return;
    }
    if (m_graph.overGraph(pos)) {
        m_graph.pressGraph(pos);
        return;
    }
    if (!m.view().tableShown()) {
        return;
    }
    if (m.view().spinShown && m.view().spinHot != 0) {
        m.view().editing().SpinPress(m.view().spinHot == 1);
        return;
    }
    int col = -2, row = -2;
    if (m.view().hits().elementAt(pos, &col, &row) != 0 &&
        m.doc().sheet->elementEditable(col, row)) {
        if (m.doc().sheet->sel.bandKind != 0) {
            m.view().CommitBand();
        }
        // An editor already open on this element is kept, not opened afresh over the text typed so
        // far.
        if (!(m.view().editor.editing && m.view().editor.editCol == col &&
              m.view().editor.editRow == row)) {
            m.view().editing().OpenEditor(col, row, true);
        }
        m.view().editor.selectAll();
        PaintCycle(); // lays the text out so the caret lands under the mouse
        if (!m_paint.painted().editOffsets.empty()) {
            // Writes the caret alone and not through moveCaret, so what selectAll marked is not
            // touched here.
            m.view().editor.caret = CellEditor::boundaryAt(m_paint.painted().editOffsets, pos.x());
            schedulePaint();
        }
    } else {
        // A spot that is not editable may be a scroll bar part; its quick second press scrolls
        // again.
        m_table.pressScrollBar(pos);
    }
}

void TTab::wheelEvent(QWheelEvent *event) {
    ensureGeometry();
    TabModel &m = m_model;
    // A map that does not have the focus leaves the wheel to the page around it.
    if (!hasFocus() || m.doc().sheet == nullptr || !m.doc().sheet->enabled) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    const bool inGraph = m_graph.overGraph(pos);
    if (!m.view().tableShown() && !inGraph) {
        event->ignore();
        return;
    }
    event->accept();
    // The event is taken but does nothing while a button is held, so neither this control nor the
    // page scrolls in the middle of a drag.
    if (event->buttons() & (Qt::LeftButton | Qt::RightButton)) {
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        return;
    }
    syncModifiers(event->modifiers());
    // Only the sign counts: a delta of 120 and one of 360 both make one step. A purely sideways
    // wheel has a delta of 0 here and has already returned.
    const int dir = delta > 0 ? 1 : -1;
    if (inGraph) {
        if (m.view().viewMode & kView3D) {
            Graph3DInput(m.doc(), m.view()).wheel(pos, dir);
        } else {
            Graph2DInput(m.doc(), m.view(), m_paint.geometry().g2).wheel(pos, dir);
        }
        m_table.updateHint(-1);
        return;
    }
    // A shown spin pair comes first. Otherwise the wheel scrolls rows if there is a vertical bar,
    // and columns when there is just a horizontal one. dir is negated: wheeling up, dir 1, passes
    // -1.
    if (m.view().spinShown) {
        m.view().editing().StepSpinElement(dir);
    } else if (!m.view().layout.vBar.isEmpty()) {
        m.view().keys().ScrollBy(0, -dir);
    } else if (!m.view().layout.hBar.isEmpty()) {
        m.view().keys().ScrollBy(-dir, 0);
    }
}

void TTab::contextMenuEvent(QContextMenuEvent *event) {
    ensureGeometry();
    TabModel &m = m_model;
    if (m.doc().sheet == nullptr) {
        return;
    }
    const QPoint pos = event->pos();
    setFocus(Qt::MouseFocusReason);
    const int tab = m.view().hits().sheetTabAt(pos);
    if (tab >= 0 && tab != m.doc().currentIndex) {
        // A right click on another tab switches to it first, so the menu below is built with that
        // sheet current.
        m.SelectSheet(tab);
    }
    if (tab < 0 && m.doc().sheet->enabled) {
        if (m_graph.overGraph(pos)) {
            if (m.view().viewMode & kView2D) {
                Graph2DInput(m.doc(), m.view(), m_paint.geometry().g2).rightPressed(pos);
            }
        } else if (m.view().tableShown()) {
            if (m.doc().sheet->sel.bandKind != 0) {
                m.view().CommitBand();
            }
            int col = -2, row = -2;
            const int kinds = m.view().hits().bandTest(pos, &col, &row);
            const TabLayout &L = m.view().layout;
            // The header corner selects (never clears): the menu then offers what the whole
            // selection can do.
            if (kinds == 0 && pos.x() >= L.rowHeaderLeft && pos.x() < L.dataLeft &&
                pos.y() >= L.top && pos.y() < L.dataTop) {
                m_table.pressCorner(pos, false);
            } else {
                m.doc().selection().ContextSelect(kinds, col, row);
            }
        }
    }
    // Rebuilt for each click, and left closed when it comes out empty. popup() returns at once;
    // the menu belongs to the control, so it outlives this call.
    buildPopupMenu(pos);
    if (!m_menu->isEmpty()) {
        m_menu->popup(event->globalPos());
    }
}

void TTab::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    schedulePaint();
}

void TTab::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    m_leftHeld = false;
    // Runs for the control's own popup too, so menu commands start with no edit pending.
    m_model.view().editing().CommitEditor();
    // A popup menu of the control takes the focus only for a moment; any other loss ends
    // what the mouse was doing over the table.
    if (event->reason() != Qt::PopupFocusReason) {
        m_table.clearHover();
    }
    // Tabbing back in only makes sense where the keys have something to act on.
    const bool keysUseful = m_model.doc().sheet != nullptr && !m_model.doc().sheet->sel.isEmpty() &&
                            m_model.view().viewRequest == kViewTable;
    // ClickFocus takes the control out of the Tab chain; a later focus loss with a selection in
    // table view puts it back.
    setFocusPolicy(keysUseful ? Qt::StrongFocus : Qt::ClickFocus);
    schedulePaint();
}
