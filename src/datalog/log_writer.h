#pragma once
// LogWriter: appends samples to a datalog file (format: docs/datalog-format.md).
//
// The file is append-only and written in whole lines, never through a temporary file: a
// program killed while recording leaves a log that reads up to its last whole line. Lines
// gather in memory and go to the system at least once a second (on append or poll, as the
// writer's clock says) and on close, so the caller never waits for more than one write of
// a second's lines. The first failed write (a full disk) is reported once through the
// error handler; the writer then stops, cuts the file back to its last whole line and
// keeps it.

#include "datalog/log_channels.h"
#include "datalog/log_clock.h"
#include "datalog/log_format.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

class LogWriter {
public:
    // Lines are handed to the system at least this often.
    static constexpr qint64 kFlushIntervalMs = 1000;
    // ... and whenever this much is waiting.
    static constexpr int kFlushBytes = 64 * 1024;

    explicit LogWriter(const LogClock &clock);
    ~LogWriter();
    LogWriter(const LogWriter &) = delete;
    LogWriter &operator=(const LogWriter &) = delete;

    // Called once, with the system's reason, when writing fails.
    void setErrorHandler(std::function<void(const QString &reason)> handler) {
        m_onError = std::move(handler);
    }

    // Creates (or empties) the file and writes the comment lines and the header row.
    // False, with errorString(), when the file cannot be created or written.
    bool open(const QString &path, const LogInfo &info);
    void append(const LogSample &sample);
    // A comment line in the data: "<t_s> <text>".
    void note(qint64 tMs, const QString &text);
    // The set the unit now holds: after Program ("set programmed") or after an edit of
    // the window's set while recording ("set changed"), with the image's new checksum.
    void setProgrammed(qint64 tMs, quint32 crc);
    void setChanged(qint64 tMs, quint32 crc);
    // Hands waiting lines to the system when a flush is due; the host calls it on its
    // tick so that lines never wait longer than a second in quiet times.
    void poll();
    // Writes what is waiting and closes; false when that write failed.
    bool close();

    bool isOpen() const { return m_file.isOpen(); }
    bool failed() const { return m_failed; }
    QString errorString() const { return m_error; }
    qint64 samplesWritten() const { return m_samples; }

    // One data row as the file holds it, without the line break.
    static void formatRow(QByteArray &out, const LogSample &sample);
    // The comment lines and header row that open() writes.
    static QByteArray headerText(const LogInfo &info);

private:
    bool flush();
    void fail(const QString &reason);
    void maybeFlush();

    const LogClock &m_clock;
    QFile m_file;
    QByteArray m_pending;
    qint64 m_lastFlushMs = 0;
    qint64 m_written = 0; // bytes known to be in the file, whole lines only
    qint64 m_samples = 0;
    bool m_failed = false;
    QString m_error;
    std::function<void(const QString &)> m_onError;
};
