#pragma once
// LogReader: reads a datalog file back into a columnar store (LogTable).
//
// It reads what other programs may have made of a log: "\n", "\r\n" or "\r" line breaks,
// fields in double quotes, unknown extra columns (ignored), missing channels (no values),
// an exponent form of a number. A last line without a line break may be cut and is left
// out. Memory is bounded: a line may be kLogMaxLineBytes long, a log may hold
// kLogMaxSamples samples. A file whose first line that is not a comment is no header with
// a "t_s" column is refused as not a log.

#include "datalog/log_channels.h"
#include "datalog/log_format.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

struct TextSlots;

constexpr int kLogMaxLineBytes = 16 * 1024;
// Above a week of samples at the monitor's three a second.
constexpr qint64 kLogMaxSamples = 2'000'000;
constexpr int kLogMaxEvents = 100'000;
// Values on one of the advance map's axes in the header (the unit's map has ten).
constexpr int kLogMaxAxisValues = 64;

// A comment line between the samples: "set programmed crc32=...".
struct LogEvent {
    qint64 tMs = 0;
    int sampleIndex = 0; // samples before it
    QString text;
};

struct LogTable {
    LogInfo info;
    bool signature = false; // the file starts with the log's own first line
    int formatVersion = 0;
    std::vector<qint64> tMs;
    bool hasWall = false;       // the file has the wall-clock column
    std::vector<qint64> wallMs; // kNoWallTime where empty; empty without the column
    std::array<bool, kLogChannelCount> present{}; // the file has the channel's column
    // One column per channel; an empty column: the file has no such channel.
    std::array<std::vector<qint32>, kLogChannelCount> raw;
    std::vector<LogEvent> events;
    QStringList unknownColumns;
    qint64 skippedRows = 0; // rows without a readable t_s
    qint64 badFields = 0;   // fields that were no number (read as no value)
    bool cutLastLine = false;

    int size() const { return static_cast<int>(tMs.size()); }
    bool hasChannel(int channel) const { return present[channel]; }
    qint32 rawAt(int channel, int index) const {
        return raw[channel].empty() ? kNoValue : raw[channel][index];
    }
    LogSample sample(int index) const;
};

enum class LogReadError { None, CannotOpen, ReadFailed, NotALog, LineTooLong, TooManySamples };

struct LogReadResult {
    LogReadError error = LogReadError::None;
    qint64 line = 0; // the line concerned (1-based), for NotALog and LineTooLong
    QString detail;  // the system's reason, for CannotOpen and ReadFailed
    bool ok() const { return error == LogReadError::None; }
};

namespace LogReader {
// On TooManySamples the table holds the samples read up to the limit.
LogReadResult read(QIODevice &device, LogTable &table);
LogReadResult readFile(const QString &path, LogTable &table);
} // namespace LogReader

// The message a person sees for a refused or failed read.
QString logReadErrorText(const TextSlots &texts, const LogReadResult &result);
