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

const char *const TTab::kSheetMimeWindows =
    "application/x-qt-windows-mime;value=\"CF_QUENTARO_SHEET\"";
const char *const TTab::kSheetMime = "application/x-cf-quentaro-sheet";

namespace {

constexpr int kTickMs = 55;
constexpr int kMenuMargin = 16; // the autoscroll items are offered this close to the table
constexpr quint32 kWhite = 0xFFFFFF;

// Truncation toward zero, as pixel positions are derived from float cell sizes.
int toInt(double v) {
    return int(v);
}

QString menuText(const char *english) {
    return lookupText(kTableMapEditor, QString::fromLatin1(english));
}

} // namespace

TTab::TTab(TabModel &model, QWidget *parent) : QWidget(parent), m_model(model) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!m_model.doc().textWidth) {
        m_ownsTextWidth = true;
        m_model.doc().textWidth = [this](const QString &text, int pointSize) {
            QFont f = font();
            f.setPointSize(pointSize);
            return QFontMetrics(f).horizontalAdvance(text);
        };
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
    m_model.view().widgetCommand = [this](TabCommand code) { return DoCommand(code); };
    m_docSubscription = m_model.doc().notices().subscribe([this](int what) { onNotice(what); });
    m_viewSubscription =
        m_model.view().viewNotices().subscribe([this](int what) { onNotice(what); });
    m_language = currentLanguage();
    m_menu = new QMenu(this);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &TTab::tick);
    m_timer.start();
    // A copy made in another program changes what Paste offers at once.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (m_model.doc().sheet != nullptr) {
            followClipboardAndStates();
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
    if (m_ownsTextWidth) {
        m_model.doc().textWidth = nullptr;
    }
    if (m_ownsErrorMessage) {
        m_model.doc().errorMessage = nullptr;
    }
}

// ---- notices and the paint cycle ----------------------------------------------------------

void TTab::onNotice(int what) {
    if (what == kNoticeLiveSpeed) {
        // Only the 2D graph draws the speed itself; other views wait for the live point.
        if (m_model.view().viewMode & kView2D) {
            schedulePaint();
        }
        return;
    }
    // The bar's enabled states follow what the change allows now.
    m_model.view().updateButtonStates();
    if (what & (kNoticeGeometry | kNoticeSheet)) {
        m_geometryDirty = true;
    }
    schedulePaint();
}

void TTab::schedulePaint() {
    m_paintPending = true;
    update();
}

PaintStyle TTab::paintStyle() const {
    PaintStyle style;
    style.background = Color;
    style.font = font();
    style.focused = hasFocus();
    return style;
}

void TTab::recomputeGraphs() {
    if ((m_model.view().viewMode & kView2D) && (m_geometryDirty || !m_graphs.g2.valid)) {
        m_graphs.g2 = computeGraph2D(m_model.doc(), m_model.view());
    }
    // The 3D mesh carries the selection and the labels: it follows every change.
    if (m_model.view().viewMode & kView3D) {
        m_graphs.g3 = computeGraph3D(m_model.doc(), m_model.view());
    }
    m_geometryDirty = false;
}

void TTab::ensureGeometry() {
    if (!m_paintPending && !m_geometryDirty) {
        return;
    }
    const QRect areaBefore = m_model.view().layout.graphArea();
    const int modeBefore = m_model.view().viewMode;
    m_model.view().Layout(width(), height());
    if (m_model.view().layout.graphArea() != areaBefore || m_model.view().viewMode != modeBefore) {
        m_geometryDirty = true;
    }
    if (m_geometryDirty) {
        recomputeGraphs();
    }
}

const GraphGeometry &TTab::graphs() {
    ensureGeometry();
    return m_graphs;
}

void TTab::PaintCycle() {
    if (m_painting) {
        return;
    }
    m_painting = true;
    if (m_backBuffer.size() != size()) {
        m_backBuffer = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    }
    const QRect areaBefore = m_model.view().layout.graphArea();
    const int modeBefore = m_model.view().viewMode;
    m_model.view().Layout(width(), height());
    if (m_model.view().layout.graphArea() != areaBefore || m_model.view().viewMode != modeBefore) {
        m_geometryDirty = true;
    }
    recomputeGraphs();
    paintControl(m_backBuffer, m_model.doc(), m_model.view(), m_graphs, paintStyle(), &m_painted);
    m_paintPending = false;
    m_painting = false;
    update();
}

void TTab::paint(QPainter *painter, const QRect &r) {
    if (m_painting) {
        return;
    }
    if (m_paintPending || m_backBuffer.size() != size()) {
        PaintCycle();
    }
    painter->drawImage(r.topLeft(), m_backBuffer, r.translated(-r.topLeft()) & m_backBuffer.rect());
    const CellEditor &e = m_model.view().editor;
    if (hasFocus() && e.editing && e.blink < 8 && !m_painted.editOffsets.empty()) {
        const int caret = std::clamp(e.caret, 0, int(m_painted.editOffsets.size()) - 1);
        const int x = r.left() + m_painted.editOffsets[size_t(caret)];
        painter->setPen(QPen(Qt::black, 2));
        painter->drawLine(x, r.top() + m_painted.editTextTop, x,
                          r.top() + m_painted.editTextTop + m_painted.editTextHeight);
        painter->setPen(QPen(Qt::black, 1));
    }
}

void TTab::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paint(&painter, rect());
}

void TTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_model.view().Layout(width(), height());
    m_geometryDirty = true;
    PaintCycle();
}

QImage TTab::graphPicture() {
    if (!m_model.view().graphShown()) {
        return QImage();
    }
    const quint32 colour = Color;
    Color = kWhite;
    PaintCycle();
    const TabLayout &L = m_model.view().layout;
    // The 3D view's picture leaves its legend out.
    const int left = (m_model.view().viewMode & kView2D) ? L.graphLeft : kLegendPanel;
    const QRect r(QPoint(left, L.graphTop),
                  QPoint(width() - L.graphRightMargin, height() - L.graphBottomMargin));
    const QImage picture = m_backBuffer.copy(r.intersected(m_backBuffer.rect()));
    Color = colour;
    PaintCycle();
    return picture;
}

// ---- timer --------------------------------------------------------------------------------

void TTab::tick() {
    ++m_tickCount;
    autoScroll();
    if (m_model.doc().sheet != nullptr) {
        m_model.view().syncScrollBars();
        for (ScrollBarState *bar : {&m_model.view().hBar, &m_model.view().vBar}) {
            const int result = bar->tick();
            if (result == ScrollBarState::kPositionChanged) {
                scrollToBar(*bar);
            } else if (result == ScrollBarState::kLookChanged) {
                schedulePaint();
            }
        }
        followClipboardAndStates();
    }
    if (currentLanguage() != m_language) {
        // Button captions and hints are translated when the bar is laid out.
        m_language = currentLanguage();
        m_geometryDirty = true;
        schedulePaint();
    }
}

void TTab::autoScroll() {
    TabModel &m = m_model;
    if (m.doc().sheet == nullptr || !m_leftHeld) {
        return;
    }
    const TSel &sel = m.doc().sheet->sel;
    const bool band = sel.bandKind != 0 && m_bandInTable;
    if (!band && m.view().dragMode == kDragNone) {
        return;
    }
    const CAxe &X = m.doc().sheet->axisX;
    const CAxe &Y = m.doc().sheet->axisY;
    bool horizontal, vertical;
    if (band) {
        const int kinds = sel.bandKind & 0xFF;
        horizontal = (kinds & (1 | 2 | 8)) != 0;
        vertical = (kinds & (1 | 4 | 16)) != 0;
    } else {
        horizontal = sel.col1 >= 0 && !X.collapsed;
        vertical = sel.row1 >= 0 && !Y.collapsed;
    }
    const QRect area = m.view().hits().dataArea();
    const QPoint mouse = m_mouse;
    auto outside = [](int v, int lo, int hi) { return v < lo ? v - lo : v > hi ? v - hi : 0; };
    // The farther outside the mouse is, the faster the view follows it.
    auto due = [this](int d) {
        const int interval = std::max(1, (100 - std::abs(d)) / 10);
        return d != 0 && m_tickCount % interval == 0;
    };
    int dc = 0, dr = 0;
    const int dx = horizontal ? outside(mouse.x(), area.left(), area.right()) : 0;
    const int dy = vertical ? outside(mouse.y(), area.top(), area.bottom()) : 0;
    if (due(dx)) {
        dc = dx < 0 ? -1 : 1;
    }
    if (due(dy)) {
        dr = dy < 0 ? -1 : 1;
    }
    if (dc == 0 && dr == 0) {
        return;
    }
    const int oldX = X.firstVisible;
    const int oldY = Y.firstVisible;
    m.view().keys().ScrollBy(dc, dr);
    const int movedC = X.firstVisible - oldX;
    const int movedR = Y.firstVisible - oldY;
    if (movedC == 0 && movedR == 0) {
        return;
    }
    // Keep the band's anchor (the drag's press point) on the same element.
    const int shiftX = toInt(movedC * m.view().layout.cellW);
    const int shiftY = toInt(movedR * m.view().layout.cellH);
    if (band) {
        m.doc().sheet->sel.anchorX -= shiftX;
        m.doc().sheet->sel.anchorY -= shiftY;
        updateBand(mouse);
    } else {
        m.view().dragDown -= QPoint(shiftX, shiftY);
        m.view().drags().UpdateDragTarget(
            int((mouse.x() - m.view().dragDown.x()) / m.view().layout.cellW),
            int((mouse.y() - m.view().dragDown.y()) / m.view().layout.cellH));
    }
    schedulePaint();
}

// ---- commands and clipboard -----------------------------------------------------------------

void TTab::copyToClipboard(const QByteArray &plain, const QByteArray &labelled) {
    if (plain.isEmpty() && labelled.isEmpty()) {
        return;
    }
    auto *mime = new QMimeData;
    if (!plain.isEmpty()) {
        mime->setData(QStringLiteral("text/plain"), plain);
    }
    if (!labelled.isEmpty()) {
        mime->setData(QString::fromLatin1(kSheetMimeWindows), labelled);
        mime->setData(QString::fromLatin1(kSheetMime), labelled);
    }
    QApplication::clipboard()->setMimeData(mime);
    refreshClipboardFormats();
}

void TTab::refreshClipboardFormats() {
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    int formats = 0;
    if (mime != nullptr) {
        if (mime->hasFormat(QStringLiteral("text/plain"))) {
            formats |= kClipText;
        }
        if (mime->hasFormat(QString::fromLatin1(kSheetMime)) ||
            mime->hasFormat(QString::fromLatin1(kSheetMimeWindows))) {
            formats |= kClipSheet;
        }
    }
    m_model.view().clipboardFormat = formats;
}

void TTab::followClipboardAndStates() {
    const int formats = m_model.view().clipboardFormat;
    std::vector<bool> before;
    for (const TabButton &button : m_model.view().buttons) {
        before.push_back(button.enabled);
    }
    refreshClipboardFormats();
    m_model.view().updateButtonStates();
    bool changed = formats != m_model.view().clipboardFormat;
    for (size_t i = 0; i < m_model.view().buttons.size() && i < before.size(); ++i) {
        changed = changed || before[i] != m_model.view().buttons[i].enabled;
    }
    if (changed) {
        schedulePaint();
    }
}

bool TTab::DoCommand(TabCommand code) {
    switch (code) {
    case TabCommand::Copy:
        copyToClipboard(m_model.view().clipboard().CopyText(), QByteArray());
        return true;
    case TabCommand::CopyTable:
        copyToClipboard(m_model.doc().clipboard().CopyTablePlainText(),
                        m_model.doc().clipboard().CopyTableLabelledText());
        return true;
    case TabCommand::Paste: {
        const QMimeData *mime = QApplication::clipboard()->mimeData();
        if (mime == nullptr) {
            return true;
        }
        // Clipboard contents come from anywhere: read a bounded amount of each format.
        const auto bounded = [&](const QString &type) {
            return mime->data(type).left(SheetDocument::kClipboardReadLimit - 1);
        };
        QByteArray labelled = bounded(QString::fromLatin1(kSheetMime));
        if (labelled.isEmpty()) {
            labelled = bounded(QString::fromLatin1(kSheetMimeWindows));
        }
        QByteArray plain = bounded(QStringLiteral("text/plain"));
        if (plain.isEmpty() && mime->hasText()) {
            plain = mime->text().toLatin1().left(SheetDocument::kClipboardReadLimit - 1);
        }
        m_model.view().clipboard().Paste(plain, labelled);
        return true;
    }
    case TabCommand::CopyGraph: {
        const QImage picture = graphPicture();
        if (!picture.isNull()) {
            QApplication::clipboard()->setImage(picture);
        }
        return true;
    }
    default:
        return m_model.view().DoCommand(code);
    }
}

bool TTab::overGraph(QPoint pos) const {
    return m_model.view().graphShown() && m_model.view().layout.graphArea().contains(pos);
}

void TTab::buildPopupMenu(QPoint pos) {
    TabModel &m = m_model;
    m_menu->clear();
    if (m.doc().sheet == nullptr) {
        return;
    }
    CSheet &s = *m.doc().sheet;
    refreshClipboardFormats();
    auto addCommand = [this](const QString &text, TabCommand code) {
        QAction *a = m_menu->addAction(text);
        connect(a, &QAction::triggered, this, [this, code] { DoCommand(code); });
        return a;
    };
    auto addAction = [this](const QString &text, auto action) {
        QAction *a = m_menu->addAction(text);
        connect(a, &QAction::triggered, this, [action] { action(); });
        return a;
    };
    auto addChoice = [&](const QString &text, bool checked, auto action) {
        QAction *a = addAction(text, action);
        a->setCheckable(true);
        a->setChecked(checked);
    };
    auto separate = [this] {
        if (!m_menu->isEmpty() && !m_menu->actions().constLast()->isSeparator()) {
            m_menu->addSeparator();
        }
    };
    const QString title = lookupText(kTableMapEditor, s.title);
    if (s.options & kSheetSwitchable) {
        addCommand(QStringLiteral("%1 %2").arg(menuText(s.enabled ? "Disable " : "Enable "), title),
                   TabCommand::SheetOnOff);
        separate();
    }
    const int tab = m.view().hits().sheetTabAt(pos);
    const bool inGraph = tab < 0 && overGraph(pos);
    // A switched-off sheet offers nothing that edits, copies or changes the view; the
    // autoscroll choice stays, as it is shared by every map.
    if (s.enabled) {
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
        const int kinds = m.view().hits().bandTest(pos, &col, &row);
        auto insert = [this](int which, int at) {
            m_model.view().editing().CommitEditor();
            m_model.doc().lines().InsertLine(which, at);
            m_model.view().keys().ScrollSelectionIntoView();
        };
        if (m.doc().lines().InsertRowAllowed(kinds, col, row)) {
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
            if (n > 0) {
                addAction(DocumentLines::deleteLinesCaption(which, n), [this, which] {
                    m_model.view().editing().CommitEditor();
                    m_model.doc().lines().DeleteSelectedLines(which);
                });
            }
        }
    }
    const QRect tableArea =
        m.view().hits().tableRect().adjusted(-kMenuMargin, -kMenuMargin, kMenuMargin, kMenuMargin);
    const bool moreThanShown = (!s.axisX.collapsed && s.axisX.count > m.view().visibleCols) ||
                               (!s.axisY.collapsed && s.axisY.count > m.view().visibleRows);
    if (m.view().autoscroll != nullptr && (m.view().options & kTabToolbar) &&
        (m.view().viewMode & kViewTable) && tableArea.contains(pos) && moreThanShown) {
        separate();
        int *flag = m.view().autoscroll;
        addChoice(menuText("Autoscroll actual position"), *flag != 0, [flag] { *flag = 1; });
        addChoice(menuText("Disable autoscroll"), *flag == 0, [flag] { *flag = 0; });
    }
    if ((m.view().viewMode & kView2D) && inGraph && s.enabled) {
        const GraphAxes &axes = graphs().g2.axes;
        if (axes.valid && axes.kind == kGraphCurves && axes.curveCount > 1) {
            separate();
            auto layout = [this](bool overlaid) {
                if (m_model.view().curvesOverlaid != overlaid) {
                    m_model.view().curvesOverlaid = overlaid;
                    m_model.doc().ContentsChanged(kNoticeRepaint | kNoticeGeometry);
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
        for (int q = 0; q < 6; ++q) {
            addChoice(menuText(qualities[q]), m.view().g3.quality == q, [this, q] {
                m_model.view().g3.quality = q;
                m_model.doc().ContentsChanged();
            });
        }
        separate();
        const char *labels[] = {"No values", "Only active value", "Only interresting values",
                                "All values"};
        for (int l = 0; l < 4; ++l) {
            addChoice(menuText(labels[l]), m.view().g3.labelMode == l, [this, l] {
                m_model.view().g3.labelMode = l;
                m_model.doc().ContentsChanged();
            });
        }
    }
    int allowed = 0;
    for (int bit : {kTabViewTable, kTabView2D, kTabView3D}) {
        allowed += (m.view().options & bit) ? 1 : 0;
    }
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
                addChoice(menuText(v.text), m.view().viewRequest == request,
                          [this, request] { m_model.view().SetView(request); });
            }
        }
    }
    const bool oneUsable = s.axisX.collapsePolicy == 1 || s.axisY.collapsePolicy == 1;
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
        if (s.axisY.collapsePolicy == 1) {
            addUse(QStringLiteral("%1 %2").arg(menuText("Use only"), nx), TabCommand::OnlyX);
        }
        if (s.axisX.collapsePolicy == 1) {
            addUse(QStringLiteral("%1 %2").arg(menuText("Use only"), ny), TabCommand::OnlyY);
        }
        addUse(QStringLiteral("%1 %2 %3 %4").arg(menuText("Use"), nx, menuText("and"), ny),
               TabCommand::BothAxes);
    }
    while (!m_menu->isEmpty() && m_menu->actions().constLast()->isSeparator()) {
        m_menu->removeAction(m_menu->actions().constLast());
    }
}

// ---- keys -------------------------------------------------------------------------------------

void TTab::syncModifiers(Qt::KeyboardModifiers mods) {
    m_model.view().shiftDown = (mods & Qt::ShiftModifier) ? 1 : 0;
    m_model.view().ctrlDown = (mods & Qt::ControlModifier) ? 1 : 0;
}

bool TTab::event(QEvent *event) {
    // Tab switches sheets instead of moving the focus when the control has several.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            m_model.doc().sheetCount > 1) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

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

// ---- mouse: table -------------------------------------------------------------------------------

bool TTab::pressCorner(QPoint pos, bool toggle) {
    const TabLayout &L = m_model.view().layout;
    const CSheet &s = *m_model.doc().sheet;
    const int x = pos.x();
    const int y = pos.y();
    if (x < L.rowHeaderLeft || x >= L.dataLeft || y < L.top || y >= L.dataTop) {
        return false;
    }
    if (s.axisX.collapsed || s.axisY.collapsed) {
        if (s.axisX.collapsed && x <= L.rowHeaderLeft + L.rowHeaderWidth) {
            m_model.doc().selection().SelectAll(s.axisY.collapsed ? kKindCells : kKindY);
        } else if (s.axisY.collapsed && y <= L.top + L.colHeaderHeight) {
            m_model.doc().selection().SelectAll(s.axisX.collapsed ? kKindCells : kKindX);
        } else {
            m_model.doc().selection().SelectAll(kKindCells);
        }
        return true;
    }
    const int squareLeft = L.rowHeaderLeft + L.rowHeaderWidth + 2;
    const int squareTop = L.top + L.colHeaderHeight + 2;
    if (x > squareLeft && y > squareTop) {
        if (toggle && m_model.doc().selection().allSelected(kKindCells)) {
            m_model.doc().selection().ClearSelection();
        } else {
            m_model.doc().selection().SelectAll(kKindCells);
        }
        return true;
    }
    // Above the diagonal of the header corner: X values; on or below it: Y values.
    const double dx = L.dataLeft - L.rowHeaderLeft;
    const double dy = L.dataTop - L.top;
    const bool above = (y - L.top) * dx < (x - L.rowHeaderLeft) * dy;
    m_model.doc().selection().SelectAll(above ? kKindX : kKindY);
    return true;
}

bool TTab::pressScrollBar(QPoint pos) {
    m_model.view().syncScrollBars();
    for (ScrollBarState *bar : {&m_model.view().hBar, &m_model.view().vBar}) {
        if (bar->moved(pos) == ScrollBarState::kPositionChanged) {
            scrollToBar(*bar);
        }
        const int result = bar->pressed();
        if (result == ScrollBarState::kNothing) {
            continue;
        }
        if (result == ScrollBarState::kPressedAndMoved) {
            scrollToBar(*bar);
        }
        schedulePaint();
        return true;
    }
    return false;
}

bool TTab::moveScrollBars(QPoint pos) {
    m_model.view().syncScrollBars();
    bool dragging = false;
    for (ScrollBarState *bar : {&m_model.view().hBar, &m_model.view().vBar}) {
        const int result = bar->moved(pos);
        if (result == ScrollBarState::kPositionChanged) {
            scrollToBar(*bar);
        } else if (result == ScrollBarState::kLookChanged) {
            schedulePaint();
        }
        dragging = dragging || bar->pressedPart == kScrollThumb;
    }
    return dragging;
}

void TTab::scrollToBar(const ScrollBarState &bar) {
    m_model.view().DoCommand(bar.horizontal ? TabCommand::ScrollH : TabCommand::ScrollV);
}

void TTab::updateBand(QPoint pos) {
    TabModel &m = m_model;
    TSel &sel = m.doc().sheet->sel;
    const QRect area = m.view().hits().dataArea().adjusted(1, 1, -1, -1);
    const QPoint p(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right())),
                   std::clamp(pos.y(), area.top(), std::max(area.top(), area.bottom())));
    sel.bandX = p.x();
    sel.bandY = p.y();
    const CAxe &X = m.doc().sheet->axisX;
    const CAxe &Y = m.doc().sheet->axisY;
    const TabLayout &L = m.view().layout;
    auto colOf = [&](int x) {
        if (X.collapsed) {
            return X.fixedIndex;
        }
        return std::clamp(X.firstVisible + int(std::floor((x - L.dataLeft) / L.cellW)), 0,
                          std::max(0, X.count - 1));
    };
    auto rowOf = [&](int y) {
        if (Y.collapsed) {
            return Y.fixedIndex;
        }
        return std::clamp(Y.firstVisible + int(std::floor((y - L.dataTop) / L.cellH)), 0,
                          std::max(0, Y.count - 1));
    };
    const int c1 = colOf(std::min(sel.anchorX, p.x()));
    const int c2 = colOf(std::max(sel.anchorX, p.x()));
    const int r1 = rowOf(std::min(sel.anchorY, p.y()));
    const int r2 = rowOf(std::max(sel.anchorY, p.y()));
    m.view().UpdateBand(c1, c2, r1, r2);
}

void TTab::updateSpin(QPoint pos) {
    TabModel &m = m_model;
    const int before = m.view().spinShown * 1000 + m.view().spinHot + m.view().spinCol * 7 +
                       m.view().spinRow * 131;
    QRect up, down;
    m.view().hits().spinBoxes(&up, &down);
    m.view().spinHot = 0;
    if (m.view().spinShown && up.contains(pos)) {
        m.view().spinHot = 1;
    } else if (m.view().spinShown && down.contains(pos)) {
        m.view().spinHot = 2;
    } else if (m.view().spinPressedUp || m.view().spinPressedDown) {
        m.view().spinPressedUp = m.view().spinPressedDown = 0;
    } else {
        int col = -2, row = -2;
        if (m.view().hits().elementAt(pos, &col, &row) != 0 &&
            m.doc().sheet->elementEditable(col, row)) {
            m.view().spinShown = 1;
            m.view().spinCol = col;
            m.view().spinRow = row;
        } else {
            m.view().spinShown = 0;
        }
    }
    const int after = m.view().spinShown * 1000 + m.view().spinHot + m.view().spinCol * 7 +
                      m.view().spinRow * 131;
    if (before != after) {
        schedulePaint();
    }
}

void TTab::updateHandles(QPoint pos) {
    TabModel &m = m_model;
    const TSel &sel = m.doc().sheet->sel;
    const int before =
        m.view().cornerHot * 100 + m.view().edgeHot * 2 + (m.view().interpHover ? 1 : 0);
    m.view().cornerHot = 0;
    m.view().edgeHot = 0;
    m.view().interpHover = false;
    const bool editable =
        sel.kind != kKindNone && (sel.kind == kKindX   ? m.doc().sheet->axisX.editable
                                  : sel.kind == kKindY ? m.doc().sheet->axisY.editable
                                                       : m.doc().sheet->data.editable);
    const bool inArea = m.view().hits().kindArea(sel.kind).adjusted(-2, -2, 2, 2).contains(pos);
    if (sel.bandKind == 0 && sel.count > 0 && editable && inArea && sel.col1 >= -1) {
        const QRect f = m.view().hits().framePixels(sel.col1, sel.row1, sel.col2, sel.row2);
        const int right = f.right();
        const int bottom = f.bottom();
        if (std::abs(pos.x() - right) <= 5 && std::abs(pos.y() - bottom) <= 5) {
            m.view().cornerHot = 1;
        } else {
            const bool inX = pos.x() >= f.left() - 2 && pos.x() <= right + 2;
            const bool inY = pos.y() >= f.top() - 2 && pos.y() <= bottom + 2;
            if (inX && std::abs(pos.y() - f.top()) <= 2) {
                m.view().edgeHot = 1;
            }
            if (inY && std::abs(pos.x() - f.left()) <= 2) {
                m.view().edgeHot = 2;
            }
            if (inY && std::abs(pos.x() - right) <= 2) {
                m.view().edgeHot = 4;
            }
            if (inX && std::abs(pos.y() - bottom) <= 2) {
                m.view().edgeHot = 8;
            }
        }
    }
    if (sel.rectValid && editable && m.view().hits().kindArea(sel.kind).contains(pos)) {
        const QRect r = m.view().hits().framePixels(
            sel.kind == kKindY ? -1 : sel.rectCol1, sel.kind == kKindX ? -1 : sel.rectRow1,
            sel.kind == kKindY ? -1 : sel.rectCol2, sel.kind == kKindX ? -1 : sel.rectRow2);
        const int reach = toInt(0.5 * m.view().layout.cellH);
        if (r.contains(pos)) {
            for (const QPoint &corner :
                 {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
                if ((pos - corner).manhattanLength() <= reach) {
                    m.view().interpHover = true;
                    m.view().cornerHot = 0;
                    m.view().edgeHot = 0;
                    break;
                }
            }
        }
    }
    if (m.view().interpHover) {
        m.view().drags().ComputePreview();
    }
    const int after =
        m.view().cornerHot * 100 + m.view().edgeHot * 2 + (m.view().interpHover ? 1 : 0);
    if (before != after) {
        schedulePaint();
    }
}

void TTab::hoverTable(QPoint pos) {
    TabModel &m = m_model;
    int col = -2, row = -2;
    m.view().hits().elementAt(pos, &col, &row);
    m.view().editor.overEditor =
        m.view().editor.editing && col == m.view().editor.editCol && row == m.view().editor.editRow;
    updateHandles(pos);
    if (m.view().spinHot == 0 && (m.view().cornerHot || m.view().edgeHot || m.view().interpHover)) {
        if (m.view().spinShown) {
            schedulePaint();
        }
        m.view().spinShown = 0;
    } else {
        updateSpin(pos);
    }
}

void TTab::clearHover() {
    TabModel &m = m_model;
    if (m.view().spinShown || m.view().cornerHot || m.view().edgeHot || m.view().interpHover ||
        m.view().g2.hovered != Graph2DState::kNothing) {
        schedulePaint();
    }
    m.view().spinShown = 0;
    m.view().spinHot = 0;
    m.view().spinPressedUp = m.view().spinPressedDown = 0;
    m.view().editor.overEditor = 0;
    m.view().cornerHot = 0;
    m.view().edgeHot = 0;
    m.view().interpHover = false;
    m.view().g2.hovered = Graph2DState::kNothing;
    m.view().g2.status.clear();
}

bool TTab::pressButton(QPoint pos) {
    const int hit = m_model.view().hits().buttonAt(pos);
    if (hit < 0) {
        return false;
    }
    refreshClipboardFormats();
    m_model.view().updateButtonStates();
    const TabButton &button = m_model.view().buttons[size_t(hit)];
    if (button.enabled) {
        if (button.toggle) {
            DoCommand(button.code);
        } else {
            m_model.view().pressedButton = hit;
            schedulePaint();
        }
    }
    return true;
}

bool TTab::pressTable(QPoint pos) {
    TabModel &m = m_model;
    int col = -2, row = -2;
    const int kinds = m.view().hits().bandTest(pos, &col, &row);
    if (m.view().spinShown && m.view().spinHot != 0) {
        m.view().editing().CommitEditor();
        m.view().editing().SpinPress(m.view().spinHot == 1);
        return true;
    }
    if (m.view().editor.editing && col == m.view().editor.editCol &&
        row == m.view().editor.editRow && !m_painted.editOffsets.empty()) {
        m.view().editor.moveCaret(CellEditor::boundaryAt(m_painted.editOffsets, pos.x()), false);
        schedulePaint();
        return true;
    }
    m.view().editing().CommitEditor();
    if (m.view().interpHover && !overGraph(pos)) {
        m.doc().ContentsChanged(kNoticeRepaint);
        m.doc().blocks().Interpolate();
        m.view().interpHover = false;
        return true;
    }
    if ((m.view().cornerHot || m.view().edgeHot) &&
        m.view().drags().StartDrag(m.view().cornerHot ? kDragExtend : kDragCopy)) {
        m.view().dragDown = pos;
        return true;
    }
    if (pressCorner(pos, true) || pressScrollBar(pos)) {
        return true;
    }
    if (m.view().hits().tableRect().contains(pos) && kinds != 0) {
        int ec = -2, er = -2;
        m.view().hits().elementAt(pos, &ec, &er);
        m.view().StartBand(kinds, pos.x(), pos.y(), ec >= -1 ? ec : col, er >= -1 ? er : row, true);
        m_bandInTable = true;
        updateBand(pos);
        return true;
    }
    return false;
}

// ---- mouse: graphs ---------------------------------------------------------------------------

bool TTab::pressGraph(QPoint pos) {
    if (!overGraph(pos)) {
        return false;
    }
    if (m_model.view().viewMode & kView2D) {
        Graph2DInput input(m_model.doc(), m_model.view(), m_graphs.g2);
        // The graph ignores the mouse while another control has the focus, so what it
        // last saw hovered may be stale or nothing: the press takes what lies under it.
        if (!m_model.view().g2.dragging && !m_model.view().g2.band) {
            input.moved(pos);
        }
        return input.pressed(pos);
    }
    return Graph3DInput(m_model.doc(), m_model.view()).pressed(pos);
}

void TTab::moveGraph(QPoint pos) {
    TabModel &m = m_model;
    if (m.view().viewMode & kView2D) {
        const bool band = m.view().g2.band;
        // The graph follows the mouse only while the control has the focus, as the table
        // does; a band started in it runs on.
        if (hasFocus() || band) {
            Graph2DInput(m.doc(), m.view(), m_graphs.g2).moved(pos);
        }
    }
    if (m.view().viewMode & kView3D) {
        Graph3DInput(m.doc(), m.view()).moved(pos);
    }
}

void TTab::updateHint(int button) {
    TabModel &m = m_model;
    QString hint;
    if (button >= 0) {
        hint = m.view().buttons[size_t(button)].hint;
    }
    if (m.view().interpHover) {
        hint = menuText("Interpolation");
    }
    const QString graph = (m.view().viewMode & kView3D) ? m.view().g3.hint : m.view().g2.status;
    if (!graph.isEmpty() && button < 0) {
        hint = graph;
    }
    // A hint "short|long": the short part as the tool tip, the long one in the status bar.
    const int bar = hint.indexOf(QLatin1Char('|'));
    const QString shortHint = bar >= 0 ? hint.left(bar) : hint;
    const QString longHint = bar >= 0 ? hint.mid(bar + 1) : hint;
    if (toolTip() != shortHint) {
        setToolTip(shortHint);
        if (m.view().g2.dragging) {
            QToolTip::showText(QCursor::pos(), shortHint, this);
        }
    }
    if (statusTip() != longHint) {
        setStatusTip(longHint);
        QStatusTipEvent tip(longHint);
        QApplication::sendEvent(this, &tip);
    }
}

// ---- mouse events ----------------------------------------------------------------------------

void TTab::mousePressEvent(QMouseEvent *event) {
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
    if (pressButton(pos)) {
        return;
    }
    if (m.view().hits().viewToggleRect().contains(pos) &&
        (m.view().viewMode == kViewTable || m.view().viewMode == kView2D)) {
        m.view().SetView(m.view().viewRequest == kViewTable ? kView2D : kViewTable);
        return;
    }
    const bool handled = (m.view().tableShown() && pressTable(pos)) || pressGraph(pos);
    if (!handled) {
        m.doc().selection().ClearSelection();
    }
}

void TTab::mouseMoveEvent(QMouseEvent *event) {
    ensureGeometry();
    const QPoint pos = event->position().toPoint();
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
        updateHint(hit);
        return;
    }
    if (m.view().g2.dragging) {
        bool warp = false;
        QPoint pointer;
        Graph2DInput(m.doc(), m.view(), m_graphs.g2).dragged(pos, &warp, &pointer);
        if (warp) {
            // Keep the pointer on the dragged point when the graph's scale moved under it.
            m_mouse = pointer;
            QCursor::setPos(mapToGlobal(pointer));
        }
        updateHint(-1);
        return;
    }
    if (m.view().g3.rotating) {
        Graph3DInput(m.doc(), m.view()).moved(pos);
        updateHint(-1);
        return;
    }
    if (m.view().tableShown()) {
        const bool thumbDragged = moveScrollBars(pos);
        // The table follows the mouse only while the control has the focus: a map the user
        // is not working in shows no spin pair, handles or previews as the mouse passes.
        if (thumbDragged) {
            // The bar has taken the mouse.
        } else if (!hasFocus()) {
            clearHover();
        } else if (m.view().editor.editing && (event->buttons() & Qt::LeftButton) &&
                   !m_painted.editOffsets.empty()) {
            m.view().editor.moveCaret(CellEditor::boundaryAt(m_painted.editOffsets, pos.x()), true);
            schedulePaint();
        } else if (m.view().dragMode != kDragNone) {
            // The target moves by whole cells once the mouse has gone a whole cell.
            const int dc = int((pos.x() - m.view().dragDown.x()) / m.view().layout.cellW);
            const int dr = int((pos.y() - m.view().dragDown.y()) / m.view().layout.cellH);
            m.view().drags().UpdateDragTarget(dc, dr);
        } else if (m.doc().sheet->sel.bandKind != 0 && m_bandInTable) {
            updateBand(pos);
            m.view().spinShown = 0;
        } else if (!overGraph(pos)) {
            hoverTable(pos);
        }
    }
    if (m.view().graphShown() && !(m.doc().sheet->sel.bandKind != 0 && m_bandInTable)) {
        moveGraph(pos);
    }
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
    updateHint(hit);
}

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
    if (m.view().pressedButton >= 0 && size_t(m.view().pressedButton) < m.view().buttons.size()) {
        const TabCommand code = m.view().buttons[size_t(m.view().pressedButton)].code;
        const bool over = m.view().buttons[size_t(m.view().pressedButton)].rect.contains(pos);
        m.view().pressedButton = -1;
        schedulePaint();
        if (over) {
            DoCommand(code);
        }
    } else if (m.view().g2.dragging || m.view().g2.band) {
        Graph2DInput(m.doc(), m.view(), m_graphs.g2).released(pos);
    } else if (m.view().g3.rotating) {
        Graph3DInput(m.doc(), m.view()).released(pos);
    } else if (barHeld) {
        m.view().hBar.released();
        m.view().vBar.released();
        schedulePaint();
    } else if (m.view().dragMode != kDragNone) {
        m.view().drags().ApplyDrag();
    } else if (m.view().spinPressedUp || m.view().spinPressedDown) {
        updateSpin(pos);
        m.view().editing().SpinRelease(m.view().spinHot);
    } else if (m.doc().sheet->sel.bandKind != 0) {
        m.view().CommitBand();
        m_bandInTable = false;
    }
    updateHint(m.view().hits().buttonAt(pos));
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
    if (pressButton(pos)) {
        return;
    }
    if (overGraph(pos)) {
        pressGraph(pos);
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
        if (!(m.view().editor.editing && m.view().editor.editCol == col &&
              m.view().editor.editRow == row)) {
            m.view().editing().OpenEditor(col, row, true);
        }
        m.view().editor.selectAll();
        PaintCycle(); // lays the text out so the caret lands under the mouse
        if (!m_painted.editOffsets.empty()) {
            m.view().editor.caret = CellEditor::boundaryAt(m_painted.editOffsets, pos.x());
            schedulePaint();
        }
    } else {
        pressScrollBar(pos);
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
    const bool inGraph = overGraph(pos);
    if (!m.view().tableShown() && !inGraph) {
        event->ignore();
        return;
    }
    event->accept();
    if (event->buttons() & (Qt::LeftButton | Qt::RightButton)) {
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        return;
    }
    syncModifiers(event->modifiers());
    const int dir = delta > 0 ? 1 : -1;
    if (inGraph) {
        if (m.view().viewMode & kView3D) {
            Graph3DInput(m.doc(), m.view()).wheel(pos, dir);
        } else {
            Graph2DInput(m.doc(), m.view(), m_graphs.g2).wheel(pos, dir);
        }
        updateHint(-1);
        return;
    }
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
        m.SelectSheet(tab);
    }
    if (tab < 0 && m.doc().sheet->enabled) {
        if (overGraph(pos)) {
            if (m.view().viewMode & kView2D) {
                Graph2DInput(m.doc(), m.view(), m_graphs.g2).rightPressed(pos);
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
                pressCorner(pos, false);
            } else {
                m.doc().selection().ContextSelect(kinds, col, row);
            }
        }
    }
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
    m_model.view().editing().CommitEditor();
    // A popup menu of the control takes the focus only for a moment; any other loss ends
    // what the mouse was doing over the table.
    if (event->reason() != Qt::PopupFocusReason) {
        clearHover();
    }
    // Tabbing back in only makes sense where the keys have something to act on.
    const bool keysUseful = m_model.doc().sheet != nullptr && !m_model.doc().sheet->sel.isEmpty() &&
                            m_model.view().viewRequest == kViewTable;
    setFocusPolicy(keysUseful ? Qt::StrongFocus : Qt::ClickFocus);
    schedulePaint();
}
