#pragma once
// LogReplay: a recorded log played back as the unit would have sent it. It holds the log,
// its ReplayClock and the pace while playing, and announces every sample it shows, so
// that the window's read-outs, the map editors' live point and anything else that follows
// the live feed can follow a replay the same way. It never talks to the unit.
//
// A replay runs from start() (or the first play()) until stop(): playing or paused, it
// shows the sample at its position. At the end it pauses on the last sample.

#include "datalog/log_clock.h"
#include "datalog/log_reader.h"
#include "datalog/replay_clock.h"

#include <QObject>
#include <QString>

class QTimer;

class LogReplay : public QObject {
    Q_OBJECT
public:
    // How often the position moves on while playing.
    static constexpr int kFrameMs = 40;
    // Samples passed while playing are shown one by one up to this many a frame.
    static constexpr int kMaxStepThrough = 256;

    // `clock` defaults to the steady clock; it must outlive the replay.
    explicit LogReplay(const LogClock *clock = nullptr, QObject *parent = nullptr);
    ~LogReplay() override;

    // The log to replay, named after its file; a running replay of another log stops.
    void load(LogTable table, const QString &name);
    bool loaded() const { return m_log.size() > 0; }
    const LogTable &log() const { return m_log; }
    QString name() const { return m_name; }
    // The log's load sensor (logLoadSensor), for turning its samples into replies.
    int sensor() const { return m_sensor; }

    // Running: started and not stopped (playing or paused).
    bool active() const { return m_active; }
    // Playing as last shown: it turns false at the end only once the last sample is shown.
    bool playing() const { return m_active && m_playing; }
    int speed() const { return m_clock.speed(); }
    // Log time of the position, and the log's span.
    qint64 position() const { return m_clock.position(); }
    qint64 startMs() const { return m_clock.startMs(); }
    qint64 endMs() const { return m_clock.endMs(); }
    // The sample shown (-1 while not running).
    int sampleIndex() const { return m_active ? m_shown : -1; }
    LogSample sample() const { return m_log.sample(std::max(0, m_shown)); }

public slots:
    // Starts the replay paused at the log's start; nothing without a log.
    void start();
    // Plays from the position (starting the replay if needed; from the start at the end).
    void play();
    void pause();
    void togglePlay();
    // Ends the replay: what follows it goes back to the live values; the position goes
    // back to the log's start.
    void stop();
    // Moves to a log time (clamped to the log), playing or paused as before.
    void seek(qint64 tMs);
    // 1, 4 or 16; false (and no change) for another factor.
    bool setSpeed(int factor);
    // Moves the position on to the clock; the timer calls it while playing.
    void advance();

signals:
    void replayStarted();
    void replayStopped();
    // The user moved the position (not its running on while playing).
    void replaySought(qint64 tMs);
    // The sample the replay now shows: once when it starts, then at every change; playing
    // on, every sample of the log in turn.
    void replaySample(const LogSample &sample);
    // Playing or paused, the speed, the end reached.
    void stateChanged();
    void positionChanged(qint64 tMs);
    void logLoaded();

private:
    void showPosition(bool force, bool stepThrough = false);
    void updatePace();

    SteadyLogClock m_steady;
    ReplayClock m_clock;
    LogTable m_log;
    QString m_name;
    int m_sensor = 0;
    bool m_active = false;
    bool m_playing = false;
    int m_shown = -1;
    qint64 m_lastPosition = -1;
    QTimer *m_timer = nullptr;
};
