#pragma once
// The replay's controls: a tool bar with Play/Pause, the speeds 1x, 4x and 16x, the
// position and length of the log, and the way back to the live values; and its line on
// the chart, which a click or a drag moves (with Home and End) and which the chart keeps
// in view while playing. Space in the chart plays and pauses.

#include <QToolBar>
#include <QWidget>

#include <optional>

class ChartDock;
class ChartPlot;
class LogReplay;
class QLabel;
class QToolButton;

class ReplayBar : public QToolBar {
    Q_OBJECT
public:
    ReplayBar(LogReplay &replay, QWidget *parent = nullptr);
    void retranslate();

private:
    void updateState();
    void updatePosition();

    LogReplay &m_replay;
    QToolButton *m_play = nullptr;
    QList<QToolButton *> m_speeds;
    QToolButton *m_stop = nullptr;
    QLabel *m_position = nullptr;
};

// The replay's position as a line over the chart's plot (a child of the plot that lets the
// mouse through; the plot's mouse and keys are watched for seeking).
class ReplayChartCursor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGrabPx = 6;  // a press this close to the line takes it
    static constexpr int kClickPx = 3; // a press and release this close is a click

    ReplayChartCursor(LogReplay &replay, ChartDock &chart);
    // The line's x in the plot; empty while no replay runs or the chart shows another log.
    std::optional<int> lineX() const;

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool shown() const;
    qint64 timeAtX(int x) const;
    void keepInView();

    LogReplay &m_replay;
    ChartDock &m_chart;
    ChartPlot *m_plot;
    bool m_dragging = false;
    std::optional<QPoint> m_pressAt;
};
