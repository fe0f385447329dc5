#pragma once
// The engine's path of the last seconds, for the map editors' trail: the samples of a live
// session or of a replay, kept for `lengthMs` of the samples' own time (so a replay run
// fast or slow keeps the same stretch of the ride). A sample whose time lies before the
// newest one's starts the trail afresh (a replay sought backwards, or a new log).

#include "datalog/log_channels.h"
#include "mapmodel/trail_path.h"

#include <QObject>

#include <deque>
#include <vector>

class MapTrail : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultLengthMs = 10000;

    explicit MapTrail(QObject *parent = nullptr);

    void addSample(const LogSample &sample);
    // Forgets the path (the connection was lost, a replay stopped).
    void reset();

    qint64 lengthMs() const { return m_lengthMs; }
    void setLengthMs(qint64 ms);
    bool empty() const { return m_points.empty(); }
    // The kept points, oldest first, aged 0 (the newest sample) .. 1 (lengthMs before it).
    std::vector<TrailPoint> points() const;

signals:
    void changed();

private:
    struct Stamped {
        qint64 tMs;
        LiveInputs in;
    };
    void trim();
    std::deque<Stamped> m_points;
    qint64 m_lengthMs = kDefaultLengthMs;
    qint64 m_newestMs = 0;
    bool m_any = false;
};
