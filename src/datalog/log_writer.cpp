/*
 * Writes a log line by line to a file. open() puts the header out at once; append() and note()
 * then gather whole lines in m_pending, and flush() hands them to the file when enough have come
 * or enough time has passed. poll() has to be called regularly, or the last lines wait for as long
 * as no new one follows. A failed write closes the file and is reported through m_onError; until
 * the next open() further lines are ignored.
 */
#include "datalog/log_writer.h"

LogWriter::LogWriter(const LogClock &clock) : m_clock(clock) {}

// Pending lines are still written here and m_onError may be called, so whatever it uses must be
// alive.
LogWriter::~LogWriter() {
    close();
}

QByteArray LogWriter::headerText(const LogInfo &info) {
    using namespace logformat;
    QByteArray out;
    out += kLogSignature;
    out += ' ';
    out += QByteArray::number(kLogFormatVersion);
    out += '\n';
    out += "# program: " + commentText(info.program) + '\n';
    out += "# unit_version: " + commentText(info.unitVersion) + '\n';
    out += "# unit: " + commentText(info.unitId) + '\n';
    out += "# set: " + commentText(info.setFile) + '\n';
    out += "# set_crc32: ";
    if (info.setCrc)
        out += crcText(*info.setCrc);
    out += '\n';
    out += "# started_utc: ";
    appendWall(out, info.startWallMs);
    out += '\n';
    if (info.mapAxes) {
        auto list = [&out](const char *key, const std::vector<int> &values) {
            out += key;
            for (std::size_t i = 0; i < values.size(); ++i) {
                out += i == 0 ? "" : " ";
                out += QByteArray::number(values[i]);
            }
            out += '\n';
        };
        // The rpm line goes first: the reader ignores load and sensor lines that come before it.
        list("# map_rpm: ", info.mapAxes->rpm);
        list("# map_load_pct: ", info.mapAxes->load);
        out += "# map_load_sensor: ";
        out += info.mapAxes->sensor == 1 ? "tps" : "none";
        out += '\n';
    }
    out += kLogTimeColumn;
    out += ',';
    out += kLogWallColumn;
    for (const LogChannelDef &c : logChannels()) {
        out += ',';
        out += c.name;
    }
    out += '\n';
    return out;
}

// A missing value still gets its comma, so the fields stay under their header names: 1250 ms
// without a wall time starts as "1.250,,".
void LogWriter::formatRow(QByteArray &out, const LogSample &s) {
    logformat::appendFixed(out, s.tMs, 3);
    out += ',';
    if (s.wallMs != kNoWallTime)
        logformat::appendWall(out, s.wallMs);
    const auto &channels = logChannels();
    for (int i = 0; i < kLogChannelCount; ++i) {
        out += ',';
        if (s.raw[i] != kNoValue)
            logformat::appendFixed(out, s.raw[i], channels[i].decimals);
    }
}

bool LogWriter::open(const QString &path, const LogInfo &info) {
    close();
    m_failed = false;
    m_error.clear();
    m_pending.clear();
    m_written = 0;
    m_samples = 0;
    m_file.setFileName(path);
    // Unbuffered, so that a failed write shows in the result of write() itself and not at some
    // later point.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_error = m_file.errorString();
        m_failed = true;
        return false;
    }
    m_pending = headerText(info);
    m_lastFlushMs = m_clock.nowMs();
    if (!flush()) {
        // Nothing useful stands in the file yet.
        m_file.close();
        return false;
    }
    return true;
}

void LogWriter::append(const LogSample &sample) {
    if (!m_file.isOpen())
        return;
    formatRow(m_pending, sample);
    m_pending += '\n';
    ++m_samples;
    maybeFlush();
}

// 12500 ms and the text "set changed" give "# 12.500 set changed", which the reader takes apart at
// the space after the time.
void LogWriter::note(qint64 tMs, const QString &text) {
    if (!m_file.isOpen())
        return;
    m_pending += "# ";
    logformat::appendFixed(m_pending, tMs, 3);
    m_pending += ' ';
    m_pending += logformat::commentText(text);
    m_pending += '\n';
    maybeFlush();
}

void LogWriter::setProgrammed(qint64 tMs, quint32 crc) {
    note(tMs,
         QStringLiteral("set programmed crc32=") + QString::fromLatin1(logformat::crcText(crc)));
}

void LogWriter::setChanged(qint64 tMs, quint32 crc) {
    note(tMs, QStringLiteral("set changed crc32=") + QString::fromLatin1(logformat::crcText(crc)));
}

void LogWriter::poll() {
    if (m_file.isOpen() && !m_pending.isEmpty() &&
        m_clock.nowMs() - m_lastFlushMs >= kFlushIntervalMs)
        flush();
}

void LogWriter::maybeFlush() {
    if (m_pending.size() >= kFlushBytes || m_clock.nowMs() - m_lastFlushMs >= kFlushIntervalMs)
        flush();
}

bool LogWriter::flush() {
    m_lastFlushMs = m_clock.nowMs();
    if (m_pending.isEmpty())
        return true;
    const qint64 n = m_file.write(m_pending);
    if (n != m_pending.size()) {
        fail(m_file.errorString());
        return false;
    }
    // Lines are completed before each flush, so m_written stands at a line's end; fail() relies on
    // this when it cuts the file.
    m_written += n;
    m_pending.clear();
    return true;
}

void LogWriter::fail(const QString &reason) {
    m_failed = true;
    m_error = reason.isEmpty() ? QStringLiteral("write error") : reason;
    m_pending.clear();
    // A short write may have left part of a line: cut back to the last whole one.
    if (m_file.size() > m_written)
        m_file.resize(m_written);
    // Closed before the handler is told, so that a line it tries to add is ignored and cannot fail
    // again.
    m_file.close();
    if (m_onError)
        m_onError(m_error);
}

bool LogWriter::close() {
    // A log that has already failed still answers false here.
    if (!m_file.isOpen())
        return !m_failed;
    const bool ok = flush();
    // After a failed flush, fail() has closed the file already.
    if (m_file.isOpen())
        m_file.close();
    return ok;
}
