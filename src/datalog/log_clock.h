#pragma once
// The time the datalog's writer and replay clock run on. The program uses a steady clock;
// tests hand in one they move themselves.

#include <QElapsedTimer>
#include <QtGlobal>

class LogClock {
public:
    virtual ~LogClock() = default;
    // Milliseconds on a clock that never goes back.
    virtual qint64 nowMs() const = 0;
};

class SteadyLogClock final : public LogClock {
public:
    SteadyLogClock() { m_timer.start(); }
    qint64 nowMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};
