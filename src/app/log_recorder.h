#pragma once
// Recording the live values into a datalog file: the samples the window's live feed
// announces, timed from the start of the recording, with the set's changes as comment
// lines. A failed write ends the recording and keeps the file; the window is told once.

#include "datalog/log_channels.h"
#include "datalog/log_clock.h"
#include "datalog/log_format.h"
#include "datalog/log_writer.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class LogRecorder {
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    // "<documents>/Korvalent logs".
    static QString defaultFolder();
    // A file of `folder` named by the local time ("2027-01-01_22-41-07.csv"), with "_2",
    // "_3", ... appended when that name is taken: an existing log is never overwritten.
    static QString freeFileName(const QString &folder, const QDateTime &local);

    // Called once when writing fails during a recording (the recording has ended).
    std::function<void(const QString &path, const QString &reason)> onFailed;

    // Creates the folder when needed and a new file in it; false with errorString() and
    // the path it tried in path().
    bool start(const QString &folder, LogInfo info);
    // Writes what is waiting and closes the file; nothing when not recording.
    void stop();
    void append(const LogSample &sample);
    void setProgrammed(quint32 crc);
    void setChanged(quint32 crc);
    // Hands waiting lines to the system when a flush is due (the window's tick).
    void poll();

    bool recording() const { return m_writer && m_writer->isOpen(); }
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }
    qint64 samples() const { return m_writer ? m_writer->samplesWritten() : 0; }
    // Milliseconds since start() (the status bar's duration).
    qint64 elapsedMs() const { return recording() ? m_clock.nowMs() - m_startMs : 0; }

private:
    qint64 nowMs() const { return m_clock.nowMs() - m_startMs; }
    // After each write: a failure ends the recording here, outside the writer's call.
    void checkFailed();

    SteadyLogClock m_clock;
    std::unique_ptr<LogWriter> m_writer;
    qint64 m_startMs = 0;
    // Recording time minus the feed's time, fixed on the first sample; the feed's samples
    // then keep their spacing.
    qint64 m_feedOffset = 0;
    bool m_haveOffset = false;
    qint64 m_lastT = 0;
    QString m_path;
    QString m_error;
};
