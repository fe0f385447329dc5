#pragma once
// The service-mode event log: every new state of the parameter image is appended to the
// log file with the time, a running number and what caused the change; and the viewer's
// find-and-load, which takes the image stored after a matching record header.
//
// Record layout (8-bit text):
//   before the first record of a run, three lines of "//" and 74 hyphens;
//   "<LOG TIME=d.m.yyyy h:m:s (n)  ACTION=a  SOURCE=s SOURC_INT=i>\n";
//   the 200 image bytes, raw;
//   "\n</LOG>\n\n\n\n\n".

#include "params/param_image.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>

#include <optional>

class EventLog {
public:
    // What caused the next logged change; set by the callers before the log step.
    // After every step the action becomes "cleared" and the source integer 0.
    QString action = QStringLiteral("cleared");
    QString source;
    int sourceInt = 0;

    explicit EventLog(QString path = QString()) : m_path(std::move(path)) {}

    void setPath(const QString &path) { m_path = path; }
    QString path() const { return m_path; }
    // Nothing is written unless service mode is on.
    void setServiceMode(bool on) { m_serviceMode = on; }
    bool serviceMode() const { return m_serviceMode; }

    // The log step: appends a record when the image differs from the last compared copy
    // (always for the first step of the run), then counts the step and clears the
    // action and source integer. Does nothing outside service mode or when the file
    // cannot be opened for appending.
    void logStep(const ParamImage &image, const QDateTime &now = QDateTime::currentDateTime());

    // A record for something that happened besides an image change (`what` as the action,
    // `detail` as the source), written even when the image is unchanged. The caller's
    // pending action and source stay as they were. Service mode only, like every record.
    void logNotice(const ParamImage &image, const QString &what, const QString &detail,
                   const QDateTime &now = QDateTime::currentDateTime());

    int recordCounter() const { return m_counter; }

    // The record bytes as logStep writes them (header line, image, closing text), without
    // the separator lines.
    static QByteArray formatRecord(const ParamImage &image, const QDateTime &time, int counter,
                                   const QString &action, const QString &source, int sourceInt);
    static QByteArray separatorLines();

private:
    QString m_path;
    bool m_serviceMode = false;
    ParamImage m_lastCompared{};
    int m_counter = 0;
    bool m_forceRecord = false;
};

// Result of searching a log for a text.
struct LogFindResult {
    bool found = false; // the text occurs and a line feed follows it
    QByteArray image;   // the up to 200 bytes after that line feed (fewer when truncated)
};

// Searches `log` from its start for the first occurrence of `needle` (exact bytes), in
// chunks of `chunkSize` bytes (an occurrence may span two chunks), then takes the bytes
// after the first line feed at or after the occurrence's last character.
LogFindResult findLogRecord(QIODevice &log, const QByteArray &needle, int chunkSize = 65536);

// Copies a found image into `image`: only the bytes present, the rest keeps its values.
void applyFoundImage(const LogFindResult &result, ParamImage &image);

// Viewer texts shown in Log_Edit.
extern const char kLogLoadedText[];   // "Loaded..."
extern const char kLogNotFoundText[]; // "Not found..."
