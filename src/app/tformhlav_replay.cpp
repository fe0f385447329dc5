// Replaying a recorded log in the window: the replay bar, its line on the chart, the
// read-outs and the map editors' live point fed from the log, and the marks that say a
// replay is showing (status bar, banner above the read-outs, title). Nothing of it goes to
// the unit: the link keeps its live monitoring, and the live replies keep feeding the
// recorder, the live chart and the live cell tint underneath.

#include "app/replay_bar.h"
#include "app/replay_texts.h"
#include "app/tformhlav.h"
#include "chart/chart_panel.h"
#include "datalog/log_duration.h"
#include "datalog/log_replay.h"
#include "datalog/map_trail.h"
#include "datalog/monitor_log.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

namespace {

// The replay's marks: white on a strong orange, a colour no live read-out uses.
const QColor kReplayBack(200, 80, 0);
const QColor kReplayText(255, 255, 255);

void paintReplayMark(QLabel *label) {
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, kReplayBack);
    pal.setColor(QPalette::WindowText, kReplayText);
    label->setPalette(pal);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
}

} // namespace

void TFormHlav::buildReplay() {
    m_replay = new LogReplay(nullptr, this);
    ToolBarReplay = new ReplayBar(*m_replay, this);
    addToolBar(Qt::BottomToolBarArea, ToolBarReplay);
    ToolBarReplay->hide();
    m_replayCursor = new ReplayChartCursor(*m_replay, *DockChart);

    LabelReplay = new QLabel(StatusBar1);
    LabelReplay->setObjectName(QStringLiteral("LabelReplay"));
    LabelReplay->setContentsMargins(6, 0, 6, 0);
    paintReplayMark(LabelReplay);
    LabelReplay->hide();
    StatusBar1->addPermanentWidget(LabelReplay);

    // Right above the read-outs, under the pages.
    QWidget *monitor = m_pages->monitorPanel();
    auto *column = qobject_cast<QBoxLayout *>(monitor->parentWidget()->layout());
    LabelReplayBanner = new QLabel(monitor->parentWidget());
    LabelReplayBanner->setObjectName(QStringLiteral("LabelReplayBanner"));
    LabelReplayBanner->setContentsMargins(8, 3, 8, 3);
    LabelReplayBanner->setAlignment(Qt::AlignCenter);
    paintReplayMark(LabelReplayBanner);
    LabelReplayBanner->hide();
    if (column)
        column->insertWidget(column->indexOf(monitor), LabelReplayBanner);

    connect(m_replay, &LogReplay::replaySample, this, &TFormHlav::showReplaySample);
    connect(m_replay, &LogReplay::replayStopped, this, &TFormHlav::replayStopped);
    connect(m_replay, &LogReplay::replayStarted, this, [this] {
        updateReplayMarks();
        applyTitle();
    });
    // The map editors' trail follows what the read-outs show: the replay's path while it
    // runs, drawn afresh when it starts, stops or jumps.
    connect(m_replay, &LogReplay::replayStarted, m_trail, &MapTrail::reset);
    connect(m_replay, &LogReplay::replayStopped, m_trail, &MapTrail::reset);
    connect(m_replay, &LogReplay::replaySought, this, &TFormHlav::refillReplayTrail);
    connect(m_replay, &LogReplay::replaySample, m_trail, &MapTrail::addSample);
    connect(m_replay, &LogReplay::stateChanged, this, &TFormHlav::updateReplayMarks);
    connect(m_replay, &LogReplay::positionChanged, this, &TFormHlav::updateReplayMarks);
    // The chart going back to its live samples ends the replay of the log it showed.
    if (auto *live = DockChart->findChild<QToolButton *>(QStringLiteral("ButtonChartLive")))
        connect(live, &QToolButton::clicked, this, [this] {
            m_replay->stop();
            ToolBarReplay->hide();
        });
    retranslateReplay();
}

void TFormHlav::loadReplay(const LogTable &table, const QString &name) {
    m_replay->load(table, name);
    ToolBarReplay->setVisible(m_replay->loaded());
}

void TFormHlav::showReplaySample(const LogSample &sample) {
    // The sample as the reply the unit would have sent, formatted as every reply is.
    MonitorUpdate update;
    update.sample = monitorSampleFromLog(sample, m_replay->sensor());
    update.inputs = monitorInputsFromImage(m_doc.image().data());
    update.inputs.printing = m_printing;
    update.inputs.connected = !m_display.noConnectionVisible;
    update.live.take(*update.sample);
    const MonitorView view = formatMonitorView(update, MonitorTexts{&m_slots});
    m_pages->showReplay(view, update.live, update.sample->known(MonitorValue::Rpm));
    if (activePage() == PageAdvance)
        m_pages->updateBaseAdvLabel();
}

void TFormHlav::replayStopped() {
    // The live values again at once: the last reply's, or the placeholders without a unit.
    m_pages->endReplay();
    if (activePage() == PageAdvance)
        m_pages->updateBaseAdvLabel();
    updateReplayMarks();
    applyTitle();
}

QString TFormHlav::replayTitleMark() const {
    if (!m_replay || !m_replay->active())
        return QString();
    return replayTexts().titleMark.text().arg(m_replay->name());
}

void TFormHlav::updateReplayMarks() {
    if (!m_replay)
        return;
    const bool on = m_replay->active();
    const ReplayTexts &t = replayTexts();
    if (on) {
        QString status =
            t.status.text().arg(logDurationText(m_replay->position() - m_replay->startMs()),
                                logDurationText(m_replay->endMs() - m_replay->startMs()),
                                QString::number(m_replay->speed()));
        if (!m_replay->playing())
            status += t.paused.text();
        LabelReplay->setText(status);
        LabelReplayBanner->setText(t.banner.text().arg(m_replay->name()));
    }
    LabelReplay->setVisible(on && !m_printing);
    LabelReplayBanner->setVisible(on && !m_printing);
}

void TFormHlav::retranslateReplay() {
    if (!m_replay)
        return;
    ToolBarReplay->retranslate();
    updateReplayMarks();
    applyTitle();
    if (m_replay->active())
        showReplaySample(m_replay->sample());
}

void TFormHlav::refillReplayTrail(qint64 tMs) {
    // A jump shows at once where the engine came from, as if the replay had run up to it.
    m_trail->reset();
    const LogTable &log = m_replay->log();
    const int last = ReplayClock::sampleIndexAt(log, tMs);
    int first = ReplayClock::sampleIndexAt(log, tMs - m_trail->lengthMs());
    for (int i = std::max(0, first); i <= last; ++i)
        m_trail->addSample(log.sample(i));
}
