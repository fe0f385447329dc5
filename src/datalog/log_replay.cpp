#include "datalog/log_replay.h"

#include "datalog/monitor_log.h"

#include <QTimer>

LogReplay::LogReplay(const LogClock *clock, QObject *parent)
    : QObject(parent), m_clock(clock != nullptr ? *clock : m_steady) {
    m_timer = new QTimer(this);
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &QTimer::timeout, this, &LogReplay::advance);
}

LogReplay::~LogReplay() = default;

void LogReplay::load(LogTable table, const QString &name) {
    stop();
    m_log = std::move(table);
    m_name = name;
    m_sensor = logLoadSensor(m_log);
    m_clock.setLog(m_log);
    m_lastPosition = -1;
    emit logLoaded();
    emit positionChanged(position());
}

void LogReplay::start() {
    if (m_active || !loaded())
        return;
    m_active = true;
    m_clock.pause();
    emit replayStarted();
    showPosition(true);
    updatePace();
}

void LogReplay::play() {
    if (!loaded())
        return;
    start();
    m_clock.play();
    showPosition(false);
    updatePace();
}

void LogReplay::pause() {
    if (!m_active)
        return;
    m_clock.pause();
    showPosition(false);
    updatePace();
}

void LogReplay::togglePlay() {
    if (m_active && m_clock.playing())
        pause();
    else
        play();
}

void LogReplay::stop() {
    if (!m_active)
        return;
    // As a player's stop: the next play starts from the beginning.
    m_clock.pause();
    m_clock.seek(m_clock.startMs());
    m_active = false;
    m_shown = -1;
    updatePace();
    emit replayStopped();
}

void LogReplay::seek(qint64 tMs) {
    if (!m_active)
        return;
    m_clock.seek(tMs);
    emit replaySought(position());
    showPosition(false);
    updatePace();
}

bool LogReplay::setSpeed(int factor) {
    if (!m_clock.setSpeed(factor))
        return false;
    emit stateChanged();
    return true;
}

void LogReplay::advance() {
    showPosition(false, true);
    updatePace();
}

void LogReplay::showPosition(bool force, bool stepThrough) {
    if (!m_active)
        return;
    const qint64 at = position();
    if (at != m_lastPosition) {
        m_lastPosition = at;
        emit positionChanged(at);
    }
    const int index = std::max(0, m_clock.sampleAt(m_log));
    if (!force && index == m_shown)
        return;
    // Playing on, every sample passed is shown in turn (at 16x several a frame), so that
    // whatever follows the samples (the map's point, a trail) misses none of them; a seek
    // or a long stall jumps.
    int from = index;
    if (stepThrough && m_shown >= 0 && index > m_shown && index - m_shown <= kMaxStepThrough)
        from = m_shown + 1;
    for (int i = from; i <= index; ++i) {
        m_shown = i;
        emit replaySample(m_log.sample(i));
    }
}

void LogReplay::updatePace() {
    // Read once: the end may come between two readings. Once it has come, the position
    // stays there, and its last sample is shown before the replay says it stopped.
    const bool now = m_active && m_clock.playing();
    if (m_active && !now)
        showPosition(false, true);
    if (now && !m_timer->isActive())
        m_timer->start();
    else if (!now && m_timer->isActive())
        m_timer->stop();
    // Every change of playing, pausing or reaching the end is announced once.
    if (now != m_playing || !now) {
        m_playing = now;
        emit stateChanged();
    }
}
