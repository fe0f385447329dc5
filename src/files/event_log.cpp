/*
 * Appends parameter images to a log that mixes text headers with raw bytes, and finds them again
 * by text. logStep() compares the image with the last one seen and writes a record on a change;
 * logNotice() reuses it with a temporary action and a forced record. On the reading side,
 * findLogRecord() locates a text and takes the bytes after the next line feed, and
 * applyFoundImage() copies them into an image. The header must therefore stay one line, directly
 * followed by the image.
 */
#include "files/event_log.h"

#include <QFile>

#include <algorithm>

const char kLogLoadedText[] = "Loaded...";
const char kLogNotFoundText[] = "Not found...";

namespace {

const char kClearedAction[] = "cleared";
constexpr int kSeparatorLineCount = 3;
constexpr int kSeparatorHyphens = 74;
const char kRecordEnd[] = "\n</LOG>\n\n\n\n\n";

} // namespace

QByteArray EventLog::separatorLines() {
    const QByteArray line = QByteArray("//") + QByteArray(kSeparatorHyphens, '-') + '\n';
    return line.repeated(kSeparatorLineCount);
}

QByteArray EventLog::formatRecord(const ParamImage &image, const QDateTime &time, int counter,
                                  const QString &action, const QString &source, int sourceInt) {
    const QDate d = time.date();
    const QTime t = time.time();
    // One line per header: a line break in a caller's text must not split it.
    auto oneLine = [](QString s) {
        return s.replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\r'), QLatin1Char(' '))
            .toLatin1();
    };
    // Numbers are not zero-padded: 5 March 2024, 09:05:07 is written as 5.3.2024 9:5:7.
    QByteArray out = "<LOG TIME=" + QByteArray::number(d.day()) + '.' +
                     QByteArray::number(d.month()) + '.' + QByteArray::number(d.year()) + ' ' +
                     QByteArray::number(t.hour()) + ':' + QByteArray::number(t.minute()) + ':' +
                     QByteArray::number(t.second()) + " (" + QByteArray::number(counter) +
                     ")  ACTION=" + oneLine(action) + "  SOURCE=" + oneLine(source) +
                     " SOURC_INT=" + QByteArray::number(sourceInt) + ">\n";
    // The length is given explicitly because the raw image may contain zero bytes.
    out.append(reinterpret_cast<const char *>(image.data()), kImageSize);
    out += kRecordEnd;
    return out;
}

void EventLog::logStep(const ParamImage &image, const QDateTime &now) {
    if (!m_serviceMode)
        return;
    QFile file(m_path);
    // Returning here leaves the counter, compared copy and pending action untouched, so the change
    // can still be logged by a later step.
    if (m_path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;

    const bool changed = m_counter == 0 || m_forceRecord || image != m_lastCompared;
    m_forceRecord = false;
    m_lastCompared = image;
    if (changed) {
        QByteArray bytes;
        if (m_counter == 0)
            bytes += separatorLines();
        bytes += formatRecord(image, now, m_counter, action, source, sourceInt);
        file.write(bytes);
    }
    file.close();
    // Counts steps, not records, so numbers in the log may skip: changes at steps 0 and 3 give (0)
    // and (3).
    ++m_counter;
    action = QLatin1String(kClearedAction);
    sourceInt = 0;
}

void EventLog::logNotice(const ParamImage &image, const QString &what, const QString &detail,
                         const QDateTime &now) {
    // logStep() resets the action and source integer, so the caller's pending values are saved
    // here and put back afterwards.
    const QString pendingAction = action;
    const QString pendingSource = source;
    const int pendingSourceInt = sourceInt;
    action = what;
    source = detail;
    sourceInt = 0;
    m_forceRecord = true;
    logStep(image, now);
    // logStep() may return before clearing the flag; left set, it would force a record at a later,
    // unrelated step.
    m_forceRecord = false;
    action = pendingAction;
    source = pendingSource;
    sourceInt = pendingSourceInt;
}

LogFindResult findLogRecord(QIODevice &log, const QByteArray &needle, int chunkSize) {
    LogFindResult result;
    if (needle.isEmpty() || !log.isOpen() || !log.seek(0))
        return result;
    // A read of 0 bytes would look like the end of the file.
    chunkSize = std::max(chunkSize, 1);

    // Keep the last needle.size() - 1 bytes of the previous chunk in front of the next one,
    // so an occurrence that spans two chunks is still found.
    QByteArray window;
    qint64 windowStart = 0; // file position of window[0]
    qint64 matchEnd = -1;   // file position just after the occurrence
    while (true) {
        const QByteArray chunk = log.read(chunkSize);
        if (chunk.isEmpty())
            break;
        window += chunk;
        const qsizetype at = window.indexOf(needle);
        if (at >= 0) {
            matchEnd = windowStart + at + needle.size();
            break;
        }
        // With a 5-byte needle and 8-byte chunks, 4 bytes are kept and windowStart moves to 4. A
        // match at offset 2 of the next window then ends at 4 + 2 + 5 = 11.
        const qsizetype keep = std::min<qsizetype>(needle.size() - 1, window.size());
        windowStart += window.size() - keep;
        window = window.right(keep);
    }
    if (matchEnd < 0)
        return result;

    // The line feed is looked for from the occurrence's last character on.
    if (!log.seek(matchEnd - 1))
        return result;
    while (true) {
        const QByteArray chunk = log.read(chunkSize);
        if (chunk.isEmpty())
            return result;
        const qsizetype lf = chunk.indexOf('\n');
        if (lf >= 0) {
            // The read has moved past the whole chunk, so step back: 100 bytes read from 500 with
            // the line feed at 20 give 600 - 100 + 20 + 1 = 521.
            if (!log.seek(log.pos() - chunk.size() + lf + 1))
                return result;
            break;
        }
    }
    result.found = true;
    result.image = log.read(kImageSize);
    return result;
}

void applyFoundImage(const LogFindResult &result, ParamImage &image) {
    if (!result.found)
        return;
    std::copy_n(result.image.constBegin(), std::min<qsizetype>(result.image.size(), kImageSize),
                image.begin());
}
