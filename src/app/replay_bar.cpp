/*
 * Gives a log replay two sets of controls: a tool bar and a line drawn over the chart. Both send
 * commands to the shared LogReplay and refresh themselves from its signals, so a seek made on the
 * chart also reaches the bar's position label. The line is a transparent child of the plot that
 * takes its input by filtering the plot's events, and it works only while the chart shows the log
 * being replayed.
 */
#include "app/replay_bar.h"

#include "app/replay_texts.h"
#include "chart/chart_panel.h"
#include "datalog/log_duration.h"
#include "datalog/log_replay.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The line and its handle: a colour no channel of the chart uses.
const QColor kLineColour(230, 90, 0);

} // namespace

ReplayBar::ReplayBar(LogReplay &replay, QWidget *parent) : QToolBar(parent), m_replay(replay) {
    setObjectName(QStringLiteral("ToolBarReplay"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);

    m_play = new QToolButton(this);
    m_play->setObjectName(QStringLiteral("ButtonReplayPlay"));
    connect(m_play, &QToolButton::clicked, &m_replay, &LogReplay::togglePlay);
    addWidget(m_play);
    addSeparator();
    for (const int factor : ReplayClock::kSpeeds) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("ButtonReplaySpeed%1").arg(factor));
        b->setText(QStringLiteral("%1x").arg(factor));
        b->setCheckable(true);
        // Buttons of one parent exclude each other, so checking one speed unchecks the others.
        b->setAutoExclusive(true);
        connect(b, &QToolButton::clicked, this, [this, factor] { m_replay.setSpeed(factor); });
        addWidget(b);
        m_speeds << b;
    }
    addSeparator();
    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("LabelReplayPosition"));
    m_position->setContentsMargins(8, 0, 8, 0);
    QFont mono = m_position->font();
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    m_position->setFont(mono);
    addWidget(m_position);
    addSeparator();
    m_stop = new QToolButton(this);
    m_stop->setObjectName(QStringLiteral("ButtonReplayStop"));
    connect(m_stop, &QToolButton::clicked, &m_replay, &LogReplay::stop);
    addWidget(m_stop);

    connect(&m_replay, &LogReplay::stateChanged, this, &ReplayBar::updateState);
    connect(&m_replay, &LogReplay::replayStarted, this, &ReplayBar::updateState);
    connect(&m_replay, &LogReplay::replayStopped, this, &ReplayBar::updateState);
    connect(&m_replay, &LogReplay::logLoaded, this, &ReplayBar::updateState);
    connect(&m_replay, &LogReplay::positionChanged, this, &ReplayBar::updatePosition);
    // Comes last because it needs the buttons and the label to exist. It also sets the first state
    // and position through updateState().
    retranslate();
}

void ReplayBar::retranslate() {
    const ReplayTexts &t = replayTexts();
    setWindowTitle(t.barTitle.text());
    m_play->setToolTip(t.playHint.text());
    // As wide as its wider text, so the bar does not move when Play turns into Pause.
    const QFontMetrics fm = m_play->fontMetrics();
    m_play->setMinimumWidth(
        std::max(fm.horizontalAdvance(t.play.text()), fm.horizontalAdvance(t.pause.text())) + 24);
    for (int i = 0; i < m_speeds.size(); ++i)
        m_speeds[i]->setToolTip(t.speedHint.text().arg(ReplayClock::kSpeeds[i]));
    m_stop->setText(t.stop.text());
    m_stop->setToolTip(t.stopHint.text());
    m_position->setToolTip(t.positionHint.text());
    updateState();
}

void ReplayBar::updateState() {
    const ReplayTexts &t = replayTexts();
    m_play->setText(m_replay.playing() ? t.pause.text() : t.play.text());
    m_play->setEnabled(m_replay.loaded());
    // Setting the check mark in code does not emit clicked, so following the replay's speed does
    // not call setSpeed() again.
    for (int i = 0; i < m_speeds.size(); ++i)
        m_speeds[i]->setChecked(ReplayClock::kSpeeds[i] == m_replay.speed());
    m_stop->setEnabled(m_replay.active());
    updatePosition();
}

void ReplayBar::updatePosition() {
    const qint64 length = m_replay.endMs() - m_replay.startMs();
    // Both times count from the log's start: a log from 2000 to 62000 at position 12000 shows 10 s
    // of 60 s. While no replay is active the first part stays at zero.
    const qint64 at = m_replay.active() ? m_replay.position() - m_replay.startMs() : 0;
    m_position->setText(logDurationText(at) + QStringLiteral(" / ") + logDurationText(length));
}

// ---------------------------------------------------------------------------------------

ReplayChartCursor::ReplayChartCursor(LogReplay &replay, ChartDock &chart)
    : QWidget(chart.plot()), m_replay(replay), m_chart(chart), m_plot(chart.plot()) {
    setObjectName(QStringLiteral("ReplayChartCursor"));
    // Mouse events pass through to the plot, where the event filter sees them first and decides
    // which ones the chart may still handle.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(m_plot->rect());
    m_plot->installEventFilter(this);
    // The view is moved before the repaint is requested, so the line is painted at its place in
    // the new view.
    const auto refresh = [this] {
        keepInView();
        update();
    };
    connect(&m_replay, &LogReplay::positionChanged, this, refresh);
    connect(&m_replay, &LogReplay::replayStarted, this, refresh);
    connect(&m_replay, &LogReplay::replayStopped, this, refresh);
    connect(&m_replay, &LogReplay::replaySought, this, refresh);
    show();
}

// The chart must be showing a recording with the replay's name; over live values or another log
// the line would mark an unrelated time.
bool ReplayChartCursor::shown() const {
    return m_replay.active() && m_chart.showsRecording() &&
           m_chart.recordingName() == m_replay.name();
}

// Inverse of lineX(). With a view from 10000 to 20000 and a plot starting at x 50 and 500 wide, x
// 300 is half way and gives 15000. An x outside the plot gives a time outside the view, as nothing
// is clamped here.
qint64 ReplayChartCursor::timeAtX(int x) const {
    const ChartView &v = m_plot->view();
    const QRect plot = ChartPainter::plotRect(m_plot->rect(), m_plot->fontMetrics().height());
    const double f = double(x - plot.left()) / std::max(1, plot.width());
    return v.startMs + qint64(std::llround(f * double(v.spanMs())));
}

std::optional<int> ReplayChartCursor::lineX() const {
    if (!shown())
        return std::nullopt;
    const ChartView &v = m_plot->view();
    const qint64 at = m_replay.position();
    // Outside the visible range there is no line to draw or to grab. The span check also keeps the
    // division below from dividing by zero.
    if (at < v.startMs || at > v.endMs || v.spanMs() <= 0)
        return std::nullopt;
    const QRect plot = ChartPainter::plotRect(m_plot->rect(), m_plot->fontMetrics().height());
    return plot.left() +
           int(std::lround(double(at - v.startMs) / double(v.spanMs()) * plot.width()));
}

void ReplayChartCursor::keepInView() {
    // During a drag the view stays still, since a moving view would change the time under the
    // mouse and make the seek run away.
    if (!shown() || m_dragging)
        return;
    ChartView v = m_plot->view();
    const qint64 at = m_replay.position();
    const qint64 span = v.spanMs();
    // Turn the page once the line reaches the right edge (or left it behind a seek).
    if (at >= v.startMs && at <= v.endMs - span / 50)
        return;
    const qint64 first = m_replay.startMs();
    // When the log is shorter than the view, this end is stretched to one span, so the clamp's
    // upper bound never drops below its lower one.
    const qint64 last = std::max(m_replay.endMs(), first + span);
    // With a span of 10000 the page turns once the position is within 200 of the right edge, and
    // the new view starts 1000 before the position. Near either end of the log the clamp holds the
    // view at that end, keeping its span.
    v.startMs = std::clamp(at - span / 10, first, last - span);
    v.endMs = v.startMs + span;
    m_plot->setView(v);
}

void ReplayChartCursor::paintEvent(QPaintEvent *) {
    const std::optional<int> x = lineX();
    if (!x)
        return;
    const QRect plot = ChartPainter::plotRect(m_plot->rect(), m_plot->fontMetrics().height());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kLineColour, 2));
    p.drawLine(*x, plot.top(), *x, plot.bottom());
    // A handle at the top to take the line by.
    const QPolygon handle({QPoint(*x - kGrabPx, plot.top()), QPoint(*x + kGrabPx, plot.top()),
                           QPoint(*x, plot.top() + kGrabPx + 2)});
    p.setBrush(kLineColour);
    p.drawPolygon(handle);
}

// Returning true keeps an event from the plot; returning false lets the chart handle it as well.
bool ReplayChartCursor::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_plot)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
        setGeometry(m_plot->rect());
        break;
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton || !shown())
            break;
        const int x = int(e->position().x());
        const std::optional<int> line = lineX();
        if (line && std::abs(x - *line) <= kGrabPx) {
            // The line is taken: the drag seeks instead of panning the chart.
            m_dragging = true;
            return true;
        }
        // The press still goes to the chart, which may pan with it. The point is kept so that the
        // release can tell a click from a drag.
        m_pressAt = e->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!m_dragging)
            break;
        m_replay.seek(timeAtX(int(e->position().x())));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            break;
        // The drag ends before the last seek, so keepInView() may turn the page again when that
        // seek is announced.
        if (m_dragging) {
            m_dragging = false;
            m_replay.seek(timeAtX(int(e->position().x())));
            return true;
        }
        // A click without a drag moves the replay there.
        if (m_pressAt && shown() &&
            (e->position().toPoint() - *m_pressAt).manhattanLength() <= kClickPx)
            m_replay.seek(timeAtX(int(e->position().x())));
        // Forgotten after each left release, so a later release cannot be measured against an old
        // press.
        m_pressAt.reset();
        break;
    }
    case QEvent::KeyPress: {
        auto *e = static_cast<QKeyEvent *>(event);
        // Unlike shown(), this does not ask for an active replay, so Space can also start a log
        // that is loaded but not yet running.
        const bool replayable = m_replay.loaded() && m_chart.showsRecording() &&
                                m_chart.recordingName() == m_replay.name();
        if (e->key() == Qt::Key_Space && replayable) {
            m_replay.togglePlay();
            return true;
        }
        if (e->key() == Qt::Key_Home && shown())
            m_replay.seek(m_replay.startMs()); // the chart still shows the whole run
        // This key is kept from the chart, whereas Home above seeks and then still reaches it.
        if (e->key() == Qt::Key_End && shown()) {
            m_replay.seek(m_replay.endMs());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}
