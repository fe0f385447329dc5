#pragma once
// The text forms of the datalog's fields, shared by its writer and reader: fixed-point
// numbers with "." and no digit groups, and UTC wall-clock times.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// The first line of every log, and the format version it names.
extern const char *const kLogSignature; // "# Korvalent datalog"
constexpr int kLogFormatVersion = 1;

// The advance map's axes while recording, in display units: rpm per column, and load per
// row (throttle %) when the map follows its load axis; empty when it is a single curve.
struct LogMapAxes {
    std::vector<int> rpm;
    std::vector<int> load;
    int sensor = 0; // the load sensor: 0 none, 1 throttle (TPS)
    bool operator==(const LogMapAxes &o) const {
        return rpm == o.rpm && load == o.load && sensor == o.sensor;
    }
};

// What the comment lines at the start of a log say.
struct LogInfo {
    QString program;                   // "Korvalent 8.0.2"
    QString unitVersion;               // the unit's program version, "80.02"; empty when unknown
    QString unitId;                    // the unit's identification texts
    QString setFile;                   // the set's file name; empty for a set never saved
    std::optional<quint32> setCrc;     // CRC-32 of the 200-byte image
    qint64 startWallMs = 0;            // wall-clock time of t_s = 0, ms since 1970 UTC
    std::optional<LogMapAxes> mapAxes; // none in logs that do not record them
    bool operator==(const LogInfo &o) const {
        return program == o.program && unitVersion == o.unitVersion && unitId == o.unitId &&
               setFile == o.setFile && setCrc == o.setCrc && startWallMs == o.startWallMs &&
               mapAxes == o.mapAxes;
    }
};

namespace logformat {

// Appends `raw` x 10^-decimals ("-12.345", "0.050", "7").
void appendFixed(QByteArray &out, qint64 raw, int decimals);
// Parses a number with at most `decimals` digits after the point as exactly that fixed
// point; more digits round half away from zero; an exponent form is read as a double.
// False for anything that is not a number or does not fit 32 bits (64 with wide).
bool parseFixed(const char *p, const char *end, int decimals, qint64 &raw);
// "YYYY-MM-DD hh:mm:ss.zzz" (UTC); the reader also takes a "T" between date and time, a
// trailing "Z" and a time without milliseconds.
void appendWall(QByteArray &out, qint64 msSinceEpoch);
bool parseWall(const char *p, const char *end, qint64 &msSinceEpoch);
// A comment's text: line breaks and other control characters become spaces, so a text
// from outside never starts a line of its own.
QByteArray commentText(const QString &text);
// "1A2B3C4D"
QByteArray crcText(quint32 crc);

} // namespace logformat
