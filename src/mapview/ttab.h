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

#include "mapmodel/tab_model.h"
#include "mapview/map_painters.h"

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
    void paint(QPainter *painter, const QRect &r);
    // Renders the whole control into the back buffer and schedules a window update.
    void PaintCycle();
    // The back buffer as last painted.
    const QImage &backBuffer() const { return m_backBuffer; }
    // The graph area as a picture on a white background, as "Copy graph" puts it on the
    // clipboard (null without a graph).
    QImage graphPicture();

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
    void buildPopupMenu(QPoint pos);
    // The scroll bars as last laid out (hidden ones have an empty rect).
    const ScrollBarState &scrollBar(bool horizontal) const {
        return horizontal ? m_model.view().hBar : m_model.view().vBar;
    }
    // The graph geometry as it stands now (recomputed first when a change made it stale).
    const GraphGeometry &graphs();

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
    void onNotice(int what);
    void schedulePaint();
    void recomputeGraphs();
    // Lays the view out and recomputes the graphs when a change since the last paint left
    // them stale, so that the mouse meets what the next paint will show.
    void ensureGeometry();
    PaintStyle paintStyle() const;
    // The header corner: selects all cells, X values or Y values; a left press on the
    // select-all square (toggle) clears a complete selection instead.
    bool pressCorner(QPoint pos, bool toggle);
    // A press (or the second press of a double click) on an enabled button of the bar.
    bool pressButton(QPoint pos);
    bool pressScrollBar(QPoint pos);
    bool pressTable(QPoint pos);
    bool pressGraph(QPoint pos);
    // Pointer moved over the bars: hot part, thumb drag. Returns whether a bar drags.
    bool moveScrollBars(QPoint pos);
    // Copies a bar's position into its axis after the bar reported a change.
    void scrollToBar(const ScrollBarState &bar);
    // Table part of the hover update: editor, handles, interpolation corners, spin pair.
    void hoverTable(QPoint pos);
    void moveGraph(QPoint pos);
    // Forgets what the mouse hovered (focus lost).
    void clearHover();
    void updateBand(QPoint pos);
    void updateSpin(QPoint pos);
    // Selection handles and interpolation corners under the mouse (hover update).
    void updateHandles(QPoint pos);
    void updateHint(int button);
    void syncModifiers(Qt::KeyboardModifiers mods);
    // Shift and Ctrl change which points a 2D drag would move: the marks follow them.
    void modifiersChanged(QKeyEvent *event);
    void tick();
    // Scrolls towards the mouse while a band or block drag runs outside the data area.
    void autoScroll();
    void copyToClipboard(const QByteArray &plain, const QByteArray &labelled);
    void refreshClipboardFormats();
    // Clipboard formats and the enabled states of the bar's buttons as they stand now;
    // repaints when any changed.
    void followClipboardAndStates();
    bool overGraph(QPoint pos) const;

    TabModel &m_model;
    QImage m_backBuffer;
    GraphGeometry m_graphs;
    PaintOutput m_painted;
    bool m_painting = false;
    bool m_paintPending = false;
    bool m_geometryDirty = true;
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
};
