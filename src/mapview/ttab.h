#pragma once
// TTab: the map editor control. It shows a TabModel (the SheetDocument its host owns and
// configures, and the TabView of how it is shown) through the painters of mapview, and
// turns the mouse and the keys of a real window into their operations.
//
// The control follows the model by its notices: every change of the document or of the
// view marks what must be redrawn (and when the graph geometry must be recomputed) and
// schedules one paint. Its own 55 ms timer does what hangs on the pointer: scrolling
// towards the mouse during a drag, the scroll bars' auto-repeat, the clipboard formats the
// Paste button shows, and the button captions after a language change.
//
// TTab itself keeps the paint cycle and the event handlers; what they dispatch to is in
// parts of their own (tab_parts.h): the clipboard glue, the popup menu, the autoscroll,
// the table's and the graphs' pointer handling.

#include "mapmodel/tab_model.h"
#include "mapview/map_painters.h"
#include "mapview/tab_paint_cycle.h"
#include "mapview/tab_parts.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

class QMenu;

class TTab : public QWidget {
    Q_OBJECT
public:
    // MIME types of the sheet text (the first is the Windows clipboard's registered name).
    static const char *const kSheetMimeWindows;
    static const char *const kSheetMime;

    explicit TTab(TabModel &model, QWidget *parent = nullptr);
    ~TTab() override;

    TabModel &model() { return m_model; }
    SheetDocument &document() { return m_model.doc(); }
    TabView &view() { return m_model.view(); }
    const TabLayout &layoutBox() const { return m_model.view().layout; }

    // Background colour (TColor 0x00BBGGRR).
    quint32 Color = 0xF0F0F0;

    // Renders the back buffer (refreshing it when the model changed) and the caret into
    // `painter`, which paints on a device at least r large.
    void paint(QPainter *painter, const QRect &r) { m_paint.paint(painter, r); }
    // Renders the whole control into the back buffer and schedules a window update.
    void PaintCycle() { m_paint.PaintCycle(); }
    // The back buffer as last painted.
    const QImage &backBuffer() const { return m_paint.backBuffer(); }
    // Paints at a fixed number of device pixels per logical pixel in place of the screen's
    // (0 follows the screen again).
    void setDeviceRatio(qreal ratio) { m_paint.setDeviceRatio(ratio); }
    // The graph area as a picture on a white background, as "Copy graph" puts it on the
    // clipboard (null without a graph).
    QImage graphPicture() { return m_paint.graphPicture(); }

    // Commands the widget adds to the view's (the clipboard and the graph picture); the
    // others go to TabView::DoCommand. Returns whether the code was known.
    bool DoCommand(TabCommand code);

    // Rectangle of an element in client pixels (empty when not visible).
    QRect elementRect(int col, int row) const {
        return m_model.view().hits().elementRect(col, row);
    }
    // Buttons of the button bar as last laid out (empty without the bar).
    const std::vector<TabButton> &buttons() const { return m_model.view().buttons; }
    // The mouse rests on a corner of the interpolation rectangle (the table previews).
    bool interpolationHover() const { return m_model.view().interpHover; }
    // The popup menu as it was last built (tests look at its items).
    QMenu *popupMenu() const { return m_menu; }
    // Builds the popup menu for a right click at pos (after the context selection).
    void buildPopupMenu(QPoint pos) { m_popup.build(pos); }
    // The scroll bars as last laid out (hidden ones have an empty rect).
    const ScrollBarState &scrollBar(bool horizontal) const {
        return horizontal ? m_model.view().hBar : m_model.view().vBar;
    }
    // The graph geometry as it stands now (recomputed first when a change made it stale).
    const GraphGeometry &graphs() { return m_paint.graphs(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void schedulePaint() { m_paint.schedulePaint(); }
    // Lays the view out and recomputes the graphs when a change since the last paint left
    // them stale, so that the mouse meets what the next paint will show.
    void ensureGeometry() { m_paint.ensureGeometry(); }
    void syncModifiers(Qt::KeyboardModifiers mods);
    // Shift and Ctrl change which points a 2D drag would move: the marks follow them.
    void modifiersChanged(QKeyEvent *event);
    void tick();

    // The parts work on the control's state as its own handlers do.
    friend class TabPaintCycle;
    friend class TabClipboard;
    friend class TabPopupMenu;
    friend class TabAutoscroll;
    friend class TablePointer;
    friend class GraphPointer;

    TabModel &m_model;
    int m_docSubscription = 0;
    int m_viewSubscription = 0;
    QPoint m_mouse{-1, -1};
    bool m_leftHeld = false; // between a left press on the control and its release
    bool m_bandInTable = false;
    QTimer m_timer;
    int m_tickCount = 0;
    int m_language = 0; // language the button bar was laid out in
    QMenu *m_menu = nullptr;
    bool m_ownsTextWidth = false;
    bool m_ownsErrorMessage = false;
    TabPaintCycle m_paint{*this};
    TabClipboard m_clipboard{*this};
    TabPopupMenu m_popup{*this};
    TabAutoscroll m_autoscroll{*this};
    TablePointer m_table{*this};
    GraphPointer m_graph{*this};
};
