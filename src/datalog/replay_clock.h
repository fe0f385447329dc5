#pragma once
// ReplayClock: where in a recorded log a replay stands. Pure logic on a LogClock: play,
// pause, speed 1x/4x/16x, seek; the position runs at the speed while playing and stops
// at the end. sampleAt() gives the sample that the read-outs show at the position: the
// last one recorded at or before it.

#include "datalog/log_clock.h"
#include "datalog/log_reader.h"

class ReplayClock {
public:
    static constexpr int kSpeeds[] = {1, 4, 16};

    explicit ReplayClock(const LogClock &clock) : m_clock(clock) {}

    // The log's time span; the position moves to the start, paused.
    void setRange(qint64 startMs, qint64 endMs);
    void setLog(const LogTable &log);

    void play();
    void pause();
    // 1, 4 or 16; false (and no change) for any other factor.
    bool setSpeed(int factor);
    // Moves to a log time, clamped to the range; keeps playing or paused.
    void seek(qint64 tMs);

    // Playing and not yet at the end.
    bool playing() const;
    bool atEnd() const { return position() >= m_endMs; }
    int speed() const { return m_speed; }
    qint64 position() const;
    qint64 startMs() const { return m_startMs; }
    qint64 endMs() const { return m_endMs; }

    // Index of the last sample at or before the position; -1 before the first.
    int sampleAt(const LogTable &log) const { return sampleIndexAt(log, position()); }
    static int sampleIndexAt(const LogTable &log, qint64 tMs);

private:
    void anchor();

    const LogClock &m_clock;
    qint64 m_startMs = 0;
    qint64 m_endMs = 0;
    qint64 m_anchorLogMs = 0; // the position when m_anchorClockMs was taken
    qint64 m_anchorClockMs = 0;
    bool m_playing = false;
    int m_speed = 1;
};
