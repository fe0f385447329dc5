#pragma once
// The live values as log samples: each new monitor reply the window receives becomes one
// sample, timed from the feed's start on a steady clock and stamped with the wall clock.
// The recorder and the live chart observe the same samples.

#include "datalog/log_channels.h"
#include "datalog/log_clock.h"
#include "link/monitor.h"

#include <QObject>

#include <functional>

class CSheet;

class LiveLogFeed : public QObject {
    Q_OBJECT
public:
    using WallClock = std::function<qint64()>; // milliseconds since 1970-01-01 UTC

    // `clock` and `wall` default to the steady clock and the system's time.
    explicit LiveLogFeed(const LogClock *clock = nullptr, WallClock wall = {},
                         QObject *parent = nullptr);

    // A monitor update of the command timer; a new reply (a new reply count with a sample)
    // is announced once as a sample, its cell found on `advance` (may be null).
    void monitorUpdate(const MonitorUpdate &update, const CSheet *advance);

signals:
    void sampled(const LogSample &sample);

private:
    SteadyLogClock m_steady;
    const LogClock *m_clock;
    WallClock m_wall;
    std::uint64_t m_lastReply = 0;
};
