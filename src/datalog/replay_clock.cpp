/*
 * Computes the replay position on demand instead of ticking: an anchor pairs a log time with a
 * clock time, and position() adds the clock time passed since then, times the speed. Whatever
 * changes the speed or the playing state must therefore set a new anchor.
 */
#include "datalog/replay_clock.h"

#include <algorithm>

void ReplayClock::setRange(qint64 startMs, qint64 endMs) {
    m_startMs = startMs;
    m_endMs = std::max(startMs, endMs);
    m_playing = false;
    m_anchorLogMs = m_startMs;
    m_anchorClockMs = m_clock.nowMs();
}

void ReplayClock::setLog(const LogTable &log) {
    if (log.size() == 0)
        setRange(0, 0);
    else
        setRange(log.tMs.front(), log.tMs.back());
}

qint64 ReplayClock::position() const {
    if (!m_playing)
        return m_anchorLogMs;
    const qint64 elapsed = std::max<qint64>(0, m_clock.nowMs() - m_anchorClockMs);
    // Anchored at log time 2000 and clock time 500, a clock at 1500 and speed 4 give 6000.
    return std::min(m_endMs, m_anchorLogMs + elapsed * m_speed);
}

void ReplayClock::anchor() {
    m_anchorLogMs = position();
    m_anchorClockMs = m_clock.nowMs();
}

bool ReplayClock::playing() const {
    return m_playing && position() < m_endMs;
}

void ReplayClock::play() {
    anchor();
    // Play at the end starts again from the beginning, as a player does.
    if (m_anchorLogMs >= m_endMs)
        m_anchorLogMs = m_startMs;
    m_playing = true;
}

void ReplayClock::pause() {
    anchor();
    m_playing = false;
}

bool ReplayClock::setSpeed(int factor) {
    if (std::find(std::begin(kSpeeds), std::end(kSpeeds), factor) == std::end(kSpeeds))
        return false;
    // Taken at the old speed; otherwise the time already played would be rescaled and the position
    // would jump.
    anchor();
    m_speed = factor;
    return true;
}

void ReplayClock::seek(qint64 tMs) {
    m_anchorLogMs = std::clamp(tMs, m_startMs, m_endMs);
    m_anchorClockMs = m_clock.nowMs();
}

int ReplayClock::sampleIndexAt(const LogTable &log, qint64 tMs) {
    // Recorded times rise; a hand-edited log that goes back still finds a sample.
    const auto it = std::upper_bound(log.tMs.begin(), log.tMs.end(), tMs);
    // For times 0, 100, 200 and tMs 150 the result is 1; among equal times the last one wins.
    return int(it - log.tMs.begin()) - 1;
}
