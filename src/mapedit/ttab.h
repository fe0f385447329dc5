#pragma once
// TTab: the map editor control. It wraps a TabModel that its host owns and configures
// (sheets, axes, callbacks, live values, Tick), paints it into a back buffer and turns
// mouse and keys into the model's operations.
//
// The host keeps calling TabModel::Tick(); the control polls the model's `dirty` word on
// its own short timer, so repaints requested inside Tick (caret blink, live point, spin
// repetition) reach the screen without the host knowing the widget.

#include "mapedit/tab_model.h"
#include "maprender/scroll_bar.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

class QMenu;
class QMimeData;

// Geometry of the table view, recomputed by TTab::Layout.
struct TabLayout {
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
    QRect hBar; // horizontal scroll bar (empty when hidden)
    QRect vBar;
};

// One button of the control's own button bar; `code` is the command it runs.
struct TabButton {
    int code = 0;
    QRect rect;
    QString caption; // already translated; empty for a drawn glyph
    QString hint;    // already translated
    bool toggle = false;
    bool enabled = false;
    bool down = false;
};

class TTab : public QWidget {
    Q_OBJECT
public:
    // MIME types of the sheet text (the first is the Windows clipboard's registered name).
    static const char *const kSheetMimeWindows;
    static const char *const kSheetMime;

    explicit TTab(TabModel &model, QWidget *parent = nullptr);
    ~TTab() override;

    TabModel &model() { return m_model; }
    const TabLayout &layoutBox() const { return m_layout; }

    // Background colour (TColor 0x00BBGGRR).
    quint32 Color = 0xF0F0F0;

    // Renders the back buffer (refreshing it when the model asked for it) and the caret
    // into `painter`, which paints on a device at least r large.
    void paint(QPainter *painter, const QRect &r);
    // Renders the whole control into the back buffer and schedules a window update.
    void PaintCycle();
    void Layout();

    // Commands the widget adds to the model's: 0 copy, 1 copy table, 2 paste; others go
    // to TabModel::DoCommand. Returns whether the code was known.
    bool DoCommand(int code);

    // Rectangle of an element in client pixels (empty when not visible).
    QRect elementRect(int col, int row) const;
    // Element under a pixel: kind 1 cell, 2 X value, 4 Y value, 0 none (col, row -2).
    int elementAt(QPoint pos, int *col, int *row) const;
    // Every kind hit at a pixel (1 cell, 2 X, 4 Y, 8 column band, 16 row band), with the
    // column and row found.
    int bandTest(QPoint pos, int *col, int *row) const;
    // Buttons of the button bar as last laid out (empty without the bar).
    const std::vector<TabButton> &buttons() const { return m_buttons; }
    // The mouse rests on a corner of the interpolation rectangle (the table previews).
    bool interpolationHover() const { return m_interpHover; }
    // The popup menu as it was last built (tests look at its items).
    QMenu *popupMenu() const { return m_menu; }
    // Builds the popup menu for a right click at pos (after the context selection).
    void buildPopupMenu(QPoint pos);
    // Index a row (which 0) or column (1) inserted from the menu at pos gets: the nearest
    // line boundary, so the lower (right) half of the last line appends after it.
    int insertPosition(int which, QPoint pos) const;
    // The scroll bars as last laid out (hidden ones have an empty rect).
    const ScrollBarState &scrollBar(bool horizontal) const { return horizontal ? m_hBar : m_vBar; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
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
    void renderControl(QImage &image);
    void drawTable(QPainter &p, QImage &image);
    void drawNames(QPainter &p);
    void drawSelectors(QPainter &p);
    void drawSelectionFrame(QPainter &p, int c1, int r1, int c2, int r2, const QColor &colour,
                            int width, bool handle);
    void drawValues(QPainter &p);
    void drawSpinPair(QPainter &p);
    void drawSheetTabs(QPainter &p);
    void drawTitle(QPainter &p);
    void layoutButtons(int barWidth, int barTop);
    void updateButtonStates();
    void drawButtons(QPainter &p);
    int buttonAt(QPoint pos) const; // index into m_buttons, -1 none
    void drawElementText(QPainter &p, const QRect &r, int col, int row, const QString &text,
                         const QColor &colour);

    bool tableShown() const;
    int visibleColPos(int col) const; // position in the view, -1 outside
    int visibleRowPos(int row) const;
    int colFromX(int x) const; // column at a pixel within the visible columns, -2 none
    int rowFromY(int y) const;
    QRect dataArea() const;
    int sheetTabAt(QPoint pos) const;
    // The header corner: selects all cells, X values or Y values; a left press on the
    // select-all square (toggle) clears a complete selection instead.
    bool pressCorner(QPoint pos, bool toggle);
    // A press (or the second press of a double click) on an enabled button of the bar.
    bool pressButton(QPoint pos);
    // A press on a scroll bar part; false when the press is not the bars'.
    bool pressScrollBar(QPoint pos);
    // Pointer moved over the bars: hot part, thumb drag. Returns whether a bar drags.
    bool moveScrollBars(QPoint pos);
    // Copies a bar's position into its axis after the bar reported a change.
    void scrollToBar(const ScrollBarState &bar);
    void syncScrollBars();
    // Table part of the hover update: editor, handles, interpolation corners, spin pair.
    void hoverTable(QPoint pos);
    // Forgets what the mouse hovered in the table (focus lost).
    void clearTableHover();
    void updateBand(QPoint pos);
    void updateSpin(QPoint pos);
    // Selection handles and interpolation corners under the mouse (hover update).
    void updateHandles(QPoint pos);
    QRect framePixels(int c1, int r1, int c2, int r2) const;
    QRect kindArea(int kind) const;
    void syncModifiers(Qt::KeyboardModifiers mods);
    void repaintIfDirty();
    void pollDirty();
    // Scrolls towards the mouse while a band or block drag runs outside the data area.
    void autoScroll();
    void copyToClipboard(const QByteArray &plain, const QByteArray &labelled);
    void refreshClipboardFormats();
    // Clipboard formats and the enabled states of the bar's buttons as they stand now;
    // repaints when any changed.
    void followClipboardAndStates();
    int translateKey(const QKeyEvent *event) const;

    TabModel &m_model;
    TabLayout m_layout;
    QImage m_backBuffer;
    bool m_painting = false;
    QPoint m_mouse{-1, -1};
    bool m_leftHeld = false; // between a left press on the control and its release
    bool m_bandInTable = false;
    QRect m_spinUp;
    QRect m_spinDown;
    // Editor text layout of the last paint: boundary offsets and the text origin.
    std::vector<int> m_editOffsets;
    int m_editTextTop = 0;
    int m_editTextHeight = 0;
    QTimer m_pollTimer;
    int m_pollCount = 0;
    int m_language = 0; // language the button bar was laid out in
    QMenu *m_menu = nullptr;
    std::vector<TabButton> m_buttons;
    int m_pressedButton = -1;   // index of a held push button
    int m_cornerHot = 0;        // mouse on the selection frame's corner handle
    int m_edgeHot = 0;          // 1 top, 2 left, 4 right, 8 bottom edge of the frame
    bool m_interpHover = false; // mouse rests on an interpolation corner
    ScrollBarState m_hBar;
    ScrollBarState m_vBar;
    QPoint m_dragDown; // press point of a block drag
    bool m_ownsTextWidth = false;
    bool m_ownsErrorMessage = false;
};
