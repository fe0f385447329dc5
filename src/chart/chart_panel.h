#pragma once
// The chart panel: live samples of the window's feed in a bounded ring, or a recorded log
// read whole, shown by ChartPlot with the channels the user picks.

#include "chart/chart_data.h"
#include "chart/chart_painter.h"

#include <QDockWidget>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <optional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

// The plot: cursor on mouse move, zoom with the wheel, +/- or a right-button drag, pan with
// a left-button drag or the arrow keys, Home for everything.
class ChartPlot : public QWidget {
    Q_OBJECT
public:
    explicit ChartPlot(QWidget *parent = nullptr);

    void setData(const ChartData *data) { m_data = data; }
    const ChartView &view() const { return m_view; }
    void setView(const ChartView &view);
    // The span Home shows and that zoom and pan stay within.
    void setLimits(qint64 startMs, qint64 endMs) {
        m_limitStart = startMs;
        m_limitEnd = endMs;
    }
    ChartPainter &painter() { return m_painter; }
    // The values the cursor reads (empty while the mouse is not over the plot).
    std::vector<ChartReading> cursorReadings() const;
    QSize sizeHint() const override { return QSize(640, 320); }

signals:
    // The user zoomed or panned (not when the view was set from outside).
    void viewMoved();
    void homePressed();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    qint64 timeAtX(double x) const;
    void zoom(double factor, qint64 aroundMs);
    void pan(qint64 deltaMs);
    void moveTo(qint64 startMs, qint64 endMs);

    const ChartData *m_data = nullptr;
    ChartView m_view;
    ChartPainter m_painter;
    qint64 m_limitStart = 0;
    qint64 m_limitEnd = 0;
    std::optional<QPoint> m_dragFrom; // left button: pan
    qint64 m_dragStartMs = 0;
    std::optional<QPoint> m_bandFrom; // right button: zoom to a range
    int m_bandTo = 0;
    // The picture is drawn into this image (in device pixels) and then onto the screen,
    // which lets the painter write the lines straight into its pixels.
    QImage m_buffer;
};

class ChartDock : public QDockWidget {
    Q_OBJECT
public:
    // Live samples kept: about two hours at the monitor's three replies a second.
    static constexpr int kLiveCapacity = 24'000;
    static constexpr qint64 kMinSpanMs = 1000;

    explicit ChartDock(QWidget *parent = nullptr);

    // Shows a recorded log read from the file `fileName`, the whole run.
    void showRecording(LogTable &&table, const QString &fileName);
    bool showsRecording() const { return m_recording; }
    QString recordingName() const { return m_fileName; }
    ChartPlot *plot() const { return m_plot; }
    const ChartData &liveData() const { return m_live; }
    const ChartData &recordedData() const { return m_recorded; }
    std::vector<int> channels() const { return m_plot->view().channels; }
    void retranslate();

public slots:
    void addLiveSample(const LogSample &sample);
    // Back to the live samples, following the newest.
    void showLive();
    void setSpan(qint64 spanMs);

private:
    void channelToggled();
    void showHome();
    void applyLiveView();
    void updateTitle();
    // Checks the span button of `spanMs`; none for another span.
    void markSpan(qint64 spanMs);

    ChartData m_live{kLiveCapacity};
    ChartData m_recorded;
    bool m_recording = false;
    bool m_follow = true;
    qint64 m_spanMs = 30'000;
    QString m_fileName;
    QString m_recordingSummary;
    ChartPlot *m_plot = nullptr;
    QLabel *m_source = nullptr;
    QToolButton *m_channelButton = nullptr;
    QMenu *m_channelMenu = nullptr;
    QList<QAction *> m_channelActions;
    QToolButton *m_liveButton = nullptr;
    QList<QToolButton *> m_spanButtons;
};
