/*
 * Writes feed samples to a datalog file through a LogWriter that exists only between a successful
 * start and the end of the recording. Starting claims a file name and opens the writer; samples
 * and set changes are then stamped in recording time, and each write is followed by the same
 * failure check. A stop or a failure drops the writer, after which writes are ignored until the
 * next start.
 */
#include "app/log_recorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

LogRecorder::LogRecorder() = default;

LogRecorder::~LogRecorder() {
    stop();
}

QString LogRecorder::defaultFolder() {
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    return QDir(docs).filePath(QStringLiteral("Korvalent logs"));
}

QString LogRecorder::freeFileName(const QString &folder, const QDateTime &local) {
    const QDir dir(folder);
    const QString stem = local.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString path = dir.filePath(stem + QStringLiteral(".csv"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1_%2.csv").arg(stem).arg(n));
    return path;
}

bool LogRecorder::start(const QString &folder, LogInfo info) {
    stop();
    m_error.clear();
    if (!QDir().mkpath(folder)) {
        m_error = QStringLiteral("cannot create the folder");
        m_path = folder;
        return false;
    }
    m_path = freeFileName(folder, QDateTime::currentDateTime());
    // Claims the name first, so that a file that appeared meanwhile is not emptied.
    {
        QFile claim(m_path);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_error = claim.errorString();
            return false;
        }
    }
    m_startMs = m_clock.nowMs();
    m_haveOffset = false;
    m_lastT = 0;
    m_writer = std::make_unique<LogWriter>(m_clock);
    if (info.startWallMs == 0)
        info.startWallMs = QDateTime::currentMSecsSinceEpoch();
    if (!m_writer->open(m_path, info)) {
        m_error = m_writer->errorString();
        m_writer.reset();
        // The header did not fit either: nothing of use is left.
        QFile::remove(m_path);
        return false;
    }
    return true;
}

void LogRecorder::stop() {
    if (!m_writer)
        return;
    // Read before closing, so that a failing close is announced only for a writer that was still
    // open.
    const bool wasOpen = m_writer->isOpen();
    const bool ok = m_writer->close();
    m_error = m_writer->errorString();
    m_writer.reset();
    if (wasOpen && !ok && onFailed)
        onFailed(m_path, m_error);
}

void LogRecorder::append(const LogSample &sample) {
    if (!recording())
        return;
    if (!m_haveOffset) {
        m_feedOffset = nowMs() - sample.tMs;
        m_haveOffset = true;
    }
    LogSample s = sample;
    // If the first sample has feed time 5000 and arrives 20 ms into the recording, the offset is
    // -4980: it is stored at 20, and a sample at 5100 is stored at 120. A sample that would fall
    // before its predecessor takes the predecessor's time, so sample times never run backwards.
    s.tMs = std::max(m_lastT, sample.tMs + m_feedOffset);
    m_lastT = s.tMs;
    m_writer->append(s);
    checkFailed();
}

void LogRecorder::setProgrammed(quint32 crc) {
    if (!recording())
        return;
    // Feed-derived times can run ahead of the clock, so the change is never stamped before the
    // last sample.
    m_writer->setProgrammed(std::max(m_lastT, nowMs()), crc);
    checkFailed();
}

void LogRecorder::setChanged(quint32 crc) {
    if (!recording())
        return;
    m_writer->setChanged(std::max(m_lastT, nowMs()), crc);
    checkFailed();
}

void LogRecorder::poll() {
    if (!recording())
        return;
    m_writer->poll();
    checkFailed();
}

void LogRecorder::checkFailed() {
    if (!m_writer || !m_writer->failed())
        return;
    m_error = m_writer->errorString();
    m_writer->close();
    // Dropped before the callback, so that recording() already answers false there.
    m_writer.reset();
    if (onFailed)
        onFailed(m_path, m_error);
}
