/*
 * Turns mouse, wheel and key input into a time window over chart data, and switches that data
 * between live samples and a recorded log. User gestures end in ChartPlot::moveTo, which clamps
 * the window and emits viewMoved; the dock answers by no longer following the newest sample and
 * unchecking the span buttons. The dock's own changes go through setView, which emits nothing, so
 * following survives them. The plot paints from a pointer to one of the dock's two data sets, and
 * the m_recording and m_follow flags decide which window the dock applies.
 */
#include "chart/chart_panel.h"

#include "chart/chart_texts.h"
#include "datalog/log_duration.h"

#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

ChartPlot::ChartPlot(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChartPlot"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 200);
}

// Replaces the whole view, cursor and gap included, so a caller that wants to change only part of
// it starts from a copy of view(). It neither clamps nor emits viewMoved.
void ChartPlot::setView(const ChartView &view) {
    m_view = view;
    update();
}

// The inverse of the painter's time-to-pixel mapping, on the same plotRect. With 600 pixels
// showing 30000 ms, an x 150 pixels into the plot gives f = 0.25, 7500 ms after the start. An x
// outside the plot gives a time outside the view.
qint64 ChartPlot::timeAtX(double x) const {
    const QRect plot = ChartPainter::plotRect(rect(), fontMetrics().height());
    const double f = (x - plot.left()) / std::max(1, plot.width());
    return m_view.startMs + qint64(std::llround(f * double(m_view.spanMs())));
}

void ChartPlot::moveTo(qint64 startMs, qint64 endMs) {
    // Taking the larger of the two keeps the clamp below valid: its upper bound must not be less
    // than kMinSpanMs, even when the limits lie closer together than that.
    const qint64 limitSpan = std::max<qint64>(ChartDock::kMinSpanMs, m_limitEnd - m_limitStart);
    qint64 span = std::clamp<qint64>(endMs - startMs, ChartDock::kMinSpanMs, limitSpan);
    // The span is settled first, then the start is shifted to fit, so a pan against the edge keeps
    // its length. With limits 0 to 100000, a request for 90000 to 120000 becomes 70000 to 100000.
    // When the limits are shorter than the span, the start stays at m_limitStart and the end
    // passes m_limitEnd.
    startMs = std::clamp(startMs, m_limitStart, std::max(m_limitStart, m_limitEnd - span));
    m_view.startMs = startMs;
    m_view.endMs = startMs + span;
    update();
    emit viewMoved();
}

// Keeps `aroundMs` at the same fraction of the width, unless moveTo has to shift the result. View
// 0 to 30000, factor 2, around 10000: the span becomes 15000, f is 1/3, and the new view is 5000
// to 20000.
void ChartPlot::zoom(double factor, qint64 aroundMs) {
    const double span = double(m_view.spanMs()) / factor;
    const double f = double(aroundMs - m_view.startMs) / std::max<qint64>(1, m_view.spanMs());
    const qint64 start = aroundMs - qint64(std::llround(f * span));
    moveTo(start, start + qint64(std::llround(span)));
}

void ChartPlot::pan(qint64 deltaMs) {
    moveTo(m_view.startMs + deltaMs, m_view.endMs + deltaMs);
}

std::vector<ChartReading> ChartPlot::cursorReadings() const {
    if (!m_view.cursor || !m_data)
        return {};
    return ChartPainter::readings(*m_data, m_view);
}

// The chart is painted into an image first because ChartPainter writes its lines straight into the
// pixels of an unshared RGB32 image, which is much faster than stroking them.
void ChartPlot::paintEvent(QPaintEvent *) {
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // The image is reused until the pixel size changes. A new one has undefined contents, which is
    // fine because the painter fills the whole rectangle with white first.
    if (m_buffer.size() != pixels)
        m_buffer = QImage(pixels, QImage::Format_RGB32);
    // Lets the painter work in widget coordinates while the lines get the screen's full
    // resolution; a new image starts with a ratio of 1, so this follows the allocation.
    m_buffer.setDevicePixelRatio(dpr);
    // The image's resolution is the screen's, so texts measure as the widget measures them.
    m_buffer.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    m_buffer.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    static const ChartData kEmpty;
    {
        // The inner scope ends this painter before the image is drawn to the widget.
        QPainter b(&m_buffer);
        b.setFont(font());
        m_painter.paint(&b, rect(), m_data ? *m_data : kEmpty, m_view);
    }
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_buffer);
    // The range being selected is laid over the finished picture, translucent so the lines stay
    // visible.
    if (m_bandFrom) {
        const QRect plot = ChartPainter::plotRect(rect(), fontMetrics().height());
        const int a = std::min(m_bandFrom->x(), m_bandTo), b = std::max(m_bandFrom->x(), m_bandTo);
        p.fillRect(QRect(a, plot.top(), b - a, plot.height()), QColor(0x30, 0x60, 0xc0, 60));
    }
}

void ChartPlot::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton) {
        // The drag keeps its starting point and the view's start at that moment; every later move
        // is computed from these two.
        m_dragFrom = e->position().toPoint();
        m_dragStartMs = m_view.startMs;
        setCursor(Qt::ClosedHandCursor);
    } else if (e->button() == Qt::RightButton) {
        m_bandFrom = e->position().toPoint();
        m_bandTo = m_bandFrom->x();
    }
}

void ChartPlot::mouseMoveEvent(QMouseEvent *e) {
    const QPointF pos = e->position();
    m_view.cursor = true;
    m_view.cursorMs = timeAtX(pos.x());
    if (m_dragFrom && (e->buttons() & Qt::LeftButton)) {
        const QRect plot = ChartPainter::plotRect(rect(), fontMetrics().height());
        const double msPerPx = double(m_view.spanMs()) / std::max(1, plot.width());
        // Measured from the press rather than the previous move, so rounding does not add up. At
        // 50 ms per pixel, dragging 40 pixels right shows a start 2000 ms earlier.
        const qint64 start =
            m_dragStartMs - qint64(std::llround((pos.x() - m_dragFrom->x()) * msPerPx));
        moveTo(start, start + m_view.spanMs());
        // The view has just moved under the pointer, so the time computed above no longer matches
        // its position.
        m_view.cursorMs = timeAtX(pos.x());
    }
    if (m_bandFrom)
        m_bandTo = int(pos.x());
    update();
}

void ChartPlot::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton) {
        m_dragFrom.reset();
        unsetCursor();
    } else if (e->button() == Qt::RightButton && m_bandFrom) {
        // The band may have been drawn in either direction; moveTo needs the earlier edge first.
        const int a = std::min(m_bandFrom->x(), int(e->position().x()));
        const int b = std::max(m_bandFrom->x(), int(e->position().x()));
        m_bandFrom.reset();
        // A click without a drag is no range.
        if (b - a >= 4)
            moveTo(timeAtX(a), timeAtX(b));
        update();
    }
}

void ChartPlot::wheelEvent(QWheelEvent *e) {
    const int steps = e->angleDelta().y();
    if (steps == 0)
        return;
    // One wheel notch is 120 units: 120 zooms in by 1.25, -120 by 0.8, and finer wheels give
    // fractions of a step. The time under the pointer stays in place.
    zoom(std::pow(1.25, steps / 120.0), timeAtX(e->position().x()));
    e->accept();
}

void ChartPlot::keyPressEvent(QKeyEvent *e) {
    const qint64 centre = m_view.startMs + m_view.spanMs() / 2;
    switch (e->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoom(2.0, centre);
        break;
    case Qt::Key_Minus:
        zoom(0.5, centre);
        break;
    case Qt::Key_Left:
        pan(-m_view.spanMs() / 10);
        break;
    case Qt::Key_Right:
        pan(m_view.spanMs() / 10);
        break;
    case Qt::Key_Home:
        // The plot does not know whether its data is live or recorded, so the dock decides what
        // the home view is.
        emit homePressed();
        break;
    default:
        QWidget::keyPressEvent(e);
    }
}

void ChartPlot::leaveEvent(QEvent *) {
    m_view.cursor = false;
    update();
}

// ---------------------------------------------------------------------------------------

namespace {
struct SpanChoice {
    qint64 ms;
    const char *objectName;
    const char *caption;
};
// markSpan pairs entry i with m_spanButtons[i], so the buttons must be created in this order.
constexpr SpanChoice kSpans[] = {{30'000, "ButtonChart30s", "30 s"},
                                 {120'000, "ButtonChart2min", "2 min"},
                                 {600'000, "ButtonChart10min", "10 min"}};
} // namespace

ChartDock::ChartDock(QWidget *parent) : QDockWidget(parent) {
    setObjectName(QStringLiteral("DockChart"));
    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(4, 2, 4, 4);
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    column->addLayout(row);

    m_channelButton = new QToolButton(body);
    m_channelButton->setObjectName(QStringLiteral("ButtonChartChannels"));
    m_channelButton->setPopupMode(QToolButton::InstantPopup);
    m_channelMenu = new QMenu(m_channelButton);
    m_channelMenu->setObjectName(QStringLiteral("MenuChartChannels"));
    m_channelButton->setMenu(m_channelMenu);
    // Must name the same channels as the initial view set further down, since checking the actions
    // here does not reach the plot.
    const int defaults[] = {LogChannel::Rpm, LogChannel::ThrottlePct, LogChannel::Adv1Deg,
                            LogChannel::DwellMs};
    for (int c = 0; c < kLogChannelCount; ++c) {
        auto *a = m_channelMenu->addAction(QString());
        a->setObjectName(
            QStringLiteral("ChartChannel_%1").arg(QLatin1String(logChannels()[c].name)));
        a->setCheckable(true);
        a->setChecked(std::find(std::begin(defaults), std::end(defaults), c) != std::end(defaults));
        QPixmap swatch(12, 12);
        swatch.fill(chartChannelColor(c));
        a->setIcon(QIcon(swatch));
        // Connected after setChecked: channelToggled reads every action and the plot, which do not
        // exist yet at this point.
        connect(a, &QAction::toggled, this, &ChartDock::channelToggled);
        m_channelActions << a;
    }
    row->addWidget(m_channelButton);

    for (const SpanChoice &s : kSpans) {
        auto *b = new QToolButton(body);
        b->setObjectName(QLatin1String(s.objectName));
        b->setText(QLatin1String(s.caption));
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setChecked(s.ms == m_spanMs);
        const qint64 ms = s.ms;
        // Uses clicked, not toggled, so that markSpan can check buttons without calling setSpan
        // again.
        connect(b, &QToolButton::clicked, this, [this, ms] { setSpan(ms); });
        row->addWidget(b);
        m_spanButtons << b;
    }
    m_liveButton = new QToolButton(body);
    m_liveButton->setObjectName(QStringLiteral("ButtonChartLive"));
    connect(m_liveButton, &QToolButton::clicked, this, &ChartDock::showLive);
    row->addWidget(m_liveButton);
    m_source = new QLabel(body);
    m_source->setObjectName(QStringLiteral("LabelChartSource"));
    row->addWidget(m_source, 1);

    m_plot = new ChartPlot(body);
    column->addWidget(m_plot, 1);
    setWidget(body);

    connect(m_plot, &ChartPlot::viewMoved, this, [this] {
        m_follow = false;
        // No button stands for 0 ms, so this unchecks them all.
        markSpan(0);
    });
    connect(m_plot, &ChartPlot::homePressed, this, &ChartDock::showHome);

    ChartView v;
    v.channels = {LogChannel::Rpm, LogChannel::ThrottlePct, LogChannel::Adv1Deg,
                  LogChannel::DwellMs};
    m_plot->setView(v);
    m_plot->setData(&m_live);
    // Needs the actions, buttons and plot made above; it also gives the channel actions their
    // texts, empty until now.
    retranslate();
    applyLiveView();
}

namespace {

// When the run began (local time, when the log has wall-clock times) and how long it is:
// "2027-03-07 10:15 · 08:00". Numbers only, the same in every language.
QString recordingSummary(const LogTable &log) {
    if (log.size() == 0)
        return QString();
    const QString length = logDurationText(log.tMs.back() - log.tMs.front());
    const auto wall = std::find_if(log.wallMs.begin(), log.wallMs.end(),
                                   [](qint64 ms) { return ms != kNoWallTime; });
    if (wall == log.wallMs.end())
        return length;
    // The first row with a wall-clock time may come later in the log, so the time elapsed up to it
    // is taken off. If that row has tMs 7000 and the log begins at 2000, the run began 5000 ms
    // before that wall time.
    const qint64 startMs = *wall - (log.tMs[std::size_t(wall - log.wallMs.begin())] - log.tMs[0]);
    return QDateTime::fromMSecsSinceEpoch(startMs).toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
           QStringLiteral(" \u00B7 ") + length;
}

} // namespace

void ChartDock::retranslate() {
    const ChartTexts &t = chartTexts();
    m_plot->painter().names = chartChannelNames(currentLanguage());
    m_plot->painter().units = chartChannelUnits();
    m_plot->painter().decimalMark = decimalMark(currentLanguage());
    // Reads the names just set on the painter, so it must follow them, and the list must hold a
    // name for each channel.
    for (int c = 0; c < kLogChannelCount; ++c)
        m_channelActions[c]->setText(m_plot->painter().names[c]);
    m_channelButton->setText(t.channels.text());
    m_liveButton->setText(t.live.text());
    m_source->setToolTip(t.hint.text());
    m_plot->setAccessibleDescription(t.hint.text());
    updateTitle();
    m_plot->update();
}

void ChartDock::updateTitle() {
    const ChartTexts &t = chartTexts();
    setWindowTitle(m_recording ? t.recordingOf.text().arg(m_fileName) : t.dockTitle.text());
    // The title names the file; beside the buttons stands what it does not say.
    m_source->setText(m_recording ? m_recordingSummary : QString());
    m_liveButton->setEnabled(m_recording);
}

// Checks the button whose span equals `spanMs` exactly and unchecks the others; a span that
// matches none leaves them all unchecked.
void ChartDock::markSpan(qint64 spanMs) {
    for (int i = 0; i < m_spanButtons.size(); ++i) {
        QToolButton *b = m_spanButtons[i];
        // Exclusive buttons cannot all be unchecked while exclusive.
        b->setAutoExclusive(false);
        b->setChecked(kSpans[i].ms == spanMs);
        b->setAutoExclusive(true);
    }
}

// Lanes follow the channel order, not the order of clicking. The time window is kept, and live
// following goes on.
void ChartDock::channelToggled() {
    ChartView v = m_plot->view();
    v.channels.clear();
    for (int c = 0; c < kLogChannelCount; ++c)
        if (m_channelActions[c]->isChecked())
            v.channels.push_back(c);
    m_plot->setView(v);
}

void ChartDock::addLiveSample(const LogSample &sample) {
    // Live samples are stored even while a recording is shown, so showLive has them at once.
    m_live.append(sample);
    if (!m_recording)
        applyLiveView();
}

void ChartDock::applyLiveView() {
    const qint64 first = m_live.firstMs(), last = m_live.lastMs();
    // The limits reach back a full span even when fewer samples exist. With a span of 30000, first
    // 0 and last 12000, they run from -18000 to 12000, so the newest sample sits at the right
    // edge.
    m_plot->setLimits(std::min(first, last - m_spanMs), last);
    // After the user has moved the view, only the limits advance with new samples.
    if (!m_follow)
        return;
    ChartView v = m_plot->view();
    v.endMs = last;
    v.startMs = last - m_spanMs;
    m_plot->setView(v);
}

void ChartDock::showLive() {
    // Both flags are set before updateTitle and applyLiveView, which read them.
    m_recording = false;
    m_follow = true;
    m_plot->setData(&m_live);
    markSpan(m_spanMs);
    updateTitle();
    applyLiveView();
}

void ChartDock::setSpan(qint64 spanMs) {
    m_spanMs = spanMs;
    markSpan(spanMs);
    if (!m_recording) {
        // Choosing a span in live mode also resumes following after a pan or zoom.
        m_follow = true;
        applyLiveView();
        return;
    }
    // A recording: the span from where the view starts, inside the run.
    ChartView v = m_plot->view();
    // In a run from 0 to 100000 with the view at 90000, a span of 30000 gives 70000 to 100000. In
    // a run of only 20000 ms the start is held at 0 and the view extends to 30000, past the last
    // sample.
    const qint64 end = std::min(v.startMs + spanMs, m_recorded.lastMs());
    v.startMs = std::max(m_recorded.firstMs(), end - spanMs);
    v.endMs = v.startMs + spanMs;
    m_plot->setView(v);
}

void ChartDock::showHome() {
    ChartView v = m_plot->view();
    const ChartData &d = m_recording ? m_recorded : m_live;
    if (!m_recording) {
        // Live: all the ring holds, still following.
        m_spanMs = std::max<qint64>(kMinSpanMs, d.lastMs() - d.firstMs());
        markSpan(m_spanMs);
        m_follow = true;
        applyLiveView();
        return;
    }
    // The whole run: none of the fixed spans.
    markSpan(0);
    v.startMs = d.firstMs();
    // A very short or empty log still gets a window of kMinSpanMs.
    v.endMs = std::max(d.lastMs(), v.startMs + kMinSpanMs);
    m_plot->setView(v);
}

void ChartDock::showRecording(LogTable &&table, const QString &fileName) {
    // Taken before the table is moved into m_recorded on the next line.
    m_recordingSummary = recordingSummary(table);
    m_recorded.assign(std::move(table));
    // Set before showHome and updateTitle, which choose between live and recorded by this flag.
    m_recording = true;
    m_fileName = fileName;
    m_plot->setData(&m_recorded);
    const qint64 end = std::max(m_recorded.lastMs(), m_recorded.firstMs() + kMinSpanMs);
    m_plot->setLimits(m_recorded.firstMs(), end);
    showHome();
    updateTitle();
}
