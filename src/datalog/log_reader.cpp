/*
 * Turns the bytes of a log into the columns of a LogTable. read() gathers chunks in a buffer and
 * cuts them into lines; Parser::line() then sorts each one into a comment, the column header or a
 * row. The first line that is neither blank, commas only nor a comment must be the header, as it
 * fixes which field goes to which column in the rows after it. Comments ahead of it fill LogInfo,
 * later ones become events. A bad field or row is counted and passed over; an error that ends the
 * reading comes back as a LogReadResult.
 */
#include "datalog/log_reader.h"

#include "i18n/text_slots.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr qint64 kChunkBytes = 1 << 20;
// Column targets besides the channels.
constexpr int kColumnUnknown = -1;
// Negative, so that the targets never meet a channel's index, which counts from 0.
constexpr int kColumnTime = -2;
constexpr int kColumnWall = -3;
// A generous guess of a row's length, for reserving the columns once.
constexpr qint64 kRowBytesGuess = 80;

// A view into the line being read; it holds only until read() changes its buffer.
struct Field {
    const char *begin;
    const char *end;
};

// Outer blanks go first, then one pair of quotes; blanks inside the quotes are kept, and doubled
// quotes are not merged.
void trim(const char *&b, const char *&e) {
    while (b < e && (*b == ' ' || *b == '\t'))
        ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\t'))
        --e;
    if (e - b >= 2 && *b == '"' && e[-1] == '"') {
        ++b;
        --e;
    }
}

// Splits at commas outside double quotes; fields are trimmed and unquoted.
void splitFields(const char *p, const char *end, std::vector<Field> &fields) {
    fields.clear();
    const char *start = p;
    bool quoted = false;
    for (; p < end; ++p) {
        if (*p == '"') {
            quoted = !quoted;
        } else if (*p == ',' && !quoted) {
            Field f{start, p};
            trim(f.begin, f.end);
            fields.push_back(f);
            start = p + 1;
        }
    }
    Field f{start, end};
    trim(f.begin, f.end);
    fields.push_back(f);
}

bool startsWith(const char *b, const char *e, const char *prefix) {
    const std::size_t n = std::strlen(prefix);
    return std::size_t(e - b) >= n && std::memcmp(b, prefix, n) == 0;
}

QString text(const char *b, const char *e) {
    while (b < e && *b == ' ')
        ++b;
    return QString::fromUtf8(b, int(e - b));
}

// Holds what lasts from one line to the next: whether the header has come and what each field
// position means. It writes straight into the caller's table, which must outlive it.
class Parser {
public:
    Parser(LogTable &table, qint64 sizeHint) : m_t(table), m_sizeHint(sizeHint) {}

    // One line without its break; false stops the reading with m_result set.
    bool line(const char *b, const char *e, qint64 number);
    bool haveHeader() const { return m_haveHeader; }
    LogReadResult m_result;

private:
    bool comment(const char *b, const char *e);
    void mapAxesLine(const QByteArray &key, const QString &value);
    bool header(const char *b, const char *e, qint64 number);
    bool row();

    LogTable &m_t;
    qint64 m_sizeHint;
    bool m_haveHeader = false;
    std::vector<int> m_columns;
    std::vector<Field> m_fields;
};

bool Parser::line(const char *b, const char *e, qint64 number) {
    const char *tb = b, *te = e;
    trim(tb, te);
    if (tb == te)
        return true;
    // The quoted form is left when empty fields follow the comment, as in "# set: a",,, where
    // trim() finds no quote at the end to strip.
    if (*tb == '#' || (*tb == '"' && tb + 1 < te && tb[1] == '#'))
        return comment(tb, te);
    // A spreadsheet may have saved an empty row as commas only.
    bool onlyCommas = true;
    for (const char *p = tb; p < te && onlyCommas; ++p)
        onlyCommas = *p == ',' || *p == ' ' || *p == '"';
    if (onlyCommas)
        return true;
    // The untrimmed line is passed on: trim() would have taken the first and last quote of
    // "t_s","x" for one pair and left the inner ones unbalanced.
    if (!m_haveHeader)
        return header(b, e, number);
    splitFields(b, e, m_fields);
    return row();
}

// The advance map's axes: the rpm line starts them; a line that does not read as a list of
// whole numbers drops them, so that a damaged header never gives made-up cells.
void Parser::mapAxesLine(const QByteArray &key, const QString &value) {
    std::optional<LogMapAxes> &axes = m_t.info.mapAxes;
    // A second map_rpm line starts the axes afresh; once they are dropped, the other map lines are
    // ignored until another map_rpm.
    if (key == "map_rpm")
        axes = LogMapAxes();
    else if (!axes)
        return;
    if (key == "map_load_sensor") {
        if (value == QLatin1String("tps"))
            axes->sensor = 1;
        else if (value == QLatin1String("none"))
            axes->sensor = 0;
        else
            axes.reset();
        return;
    }
    std::vector<int> list;
    for (const QString &word : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = word.toInt(&ok);
        if (!ok || v < 0 || list.size() >= std::size_t(kLogMaxAxisValues)) {
            axes.reset();
            return;
        }
        list.push_back(v);
    }
    // No load values is a valid single curve; without rpm values there are no columns, so the axes
    // are dropped.
    if (key == "map_rpm") {
        if (list.empty())
            axes.reset();
        else
            axes->rpm = std::move(list);
    } else {
        axes->load = std::move(list);
    }
}

bool Parser::comment(const char *b, const char *e) {
    // Strip the quotes and trailing empty fields a spreadsheet adds around a comment row.
    while (e > b && (e[-1] == ',' || e[-1] == ' ' || e[-1] == '"'))
        --e;
    if (*b == '"')
        ++b;
    if (!m_haveHeader) {
        // The signature is noted but not required; a version that is no number reads as 0.
        if (startsWith(b, e, kLogSignature)) {
            m_t.signature = true;
            m_t.formatVersion = text(b + std::strlen(kLogSignature), e).trimmed().toInt();
            return true;
        }
        ++b; // '#'
        while (b < e && *b == ' ')
            ++b;
        // Only the first colon divides, so a value such as 10:15:00 keeps its own.
        const char *colon = static_cast<const char *>(std::memchr(b, ':', std::size_t(e - b)));
        if (colon == nullptr)
            return true;
        const QByteArray key(b, int(colon - b));
        const QString value = text(colon + 1, e).trimmed();
        LogInfo &info = m_t.info;
        if (key == "program") {
            info.program = value;
        } else if (key == "unit_version") {
            info.unitVersion = value;
        } else if (key == "unit") {
            info.unitId = value;
        } else if (key == "set") {
            info.setFile = value;
        } else if (key == "set_crc32") {
            bool ok = false;
            // The writer leaves the value empty when the CRC is unknown, and setCrc then stays
            // unset.
            const quint32 crc = value.toUInt(&ok, 16);
            if (ok && !value.isEmpty())
                info.setCrc = crc;
        } else if (key == "map_rpm" || key == "map_load_pct" || key == "map_load_sensor") {
            mapAxesLine(key, value);
        } else if (key == "started_utc") {
            const QByteArray v = value.toLatin1();
            qint64 ms = 0;
            if (logformat::parseWall(v.constData(), v.constData() + v.size(), ms))
                info.startWallMs = ms;
        }
        return true;
    }
    // Past the limit further events are dropped without an error; the samples are still read.
    if (m_t.events.size() >= std::size_t(kLogMaxEvents))
        return true;
    ++b;
    while (b < e && *b == ' ')
        ++b;
    const char *space = b;
    while (space < e && *space != ' ')
        ++space;
    LogEvent event;
    event.sampleIndex = m_t.size();
    qint64 t = 0;
    // "12.500 set changed" gives 12500 ms and the rest as text. A comment that does not begin with
    // a number keeps its whole text and takes the time of the sample before it, or 0 ahead of the
    // first.
    if (logformat::parseFixed(b, space, 3, t)) {
        event.tMs = t;
        event.text = text(space, e);
    } else {
        event.tMs = m_t.tMs.empty() ? 0 : m_t.tMs.back();
        event.text = text(b, e);
    }
    m_t.events.push_back(std::move(event));
    return true;
}

// Of columns with the same name the first is used; a repeat counts as unknown and its fields are
// ignored. Without a time column the file is refused, since each row is placed by its time.
bool Parser::header(const char *b, const char *e, qint64 number) {
    splitFields(b, e, m_fields);
    m_columns.assign(m_fields.size(), kColumnUnknown);
    bool haveTime = false;
    std::array<bool, kLogChannelCount> seen{};
    bool seenWall = false;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const Field &f = m_fields[i];
        const std::size_t n = std::size_t(f.end - f.begin);
        if (n == 3 && std::memcmp(f.begin, kLogTimeColumn, 3) == 0 && !haveTime) {
            m_columns[i] = kColumnTime;
            haveTime = true;
        } else if (n == std::strlen(kLogWallColumn) &&
                   std::memcmp(f.begin, kLogWallColumn, n) == 0 && !seenWall) {
            m_columns[i] = kColumnWall;
            seenWall = true;
        } else {
            const int c = logChannelIndex(f.begin, n);
            if (c >= 0 && !seen[c]) {
                m_columns[i] = c;
                seen[c] = true;
            } else if (m_t.unknownColumns.size() < 100) {
                m_t.unknownColumns << QString::fromUtf8(f.begin, int(n));
            }
        }
    }
    if (!haveTime) {
        m_result.error = LogReadError::NotALog;
        m_result.line = number;
        return false;
    }
    m_haveHeader = true;
    m_t.hasWall = seenWall;
    m_t.present = seen;
    // 8,000,000 bytes reserve 100,000 samples. A device of unknown size reserves nothing, and the
    // columns grow as needed.
    const std::size_t reserve = std::size_t(
        std::min<qint64>(std::max<qint64>(m_sizeHint / kRowBytesGuess, 0), kLogMaxSamples));
    m_t.tMs.reserve(reserve);
    if (seenWall)
        m_t.wallMs.reserve(reserve);
    for (int c = 0; c < kLogChannelCount; ++c) {
        if (seen[c])
            m_t.raw[c].reserve(reserve);
    }
    return true;
}

// A row adds one entry to each column the file has, or none at all; this keeps those columns as
// long as tMs, so one index fits them all.
bool Parser::row() {
    // The time first: a row without one is skipped whole.
    qint64 t = 0;
    bool haveTime = false;
    for (std::size_t i = 0; i < m_fields.size() && i < m_columns.size(); ++i) {
        if (m_columns[i] == kColumnTime) {
            // Three decimals turn seconds into whole milliseconds: "1.250" becomes 1250.
            haveTime = logformat::parseFixed(m_fields[i].begin, m_fields[i].end, 3, t);
            break;
        }
    }
    if (!haveTime) {
        ++m_t.skippedRows;
        return true;
    }
    if (m_t.tMs.size() >= std::size_t(kLogMaxSamples)) {
        m_result.error = LogReadError::TooManySamples;
        return false;
    }
    // Placeholders go in first, so that an empty, bad or missing field needs no further step; the
    // loop below overwrites only what it can read.
    m_t.tMs.push_back(t);
    if (m_t.hasWall)
        m_t.wallMs.push_back(kNoWallTime);
    for (int c = 0; c < kLogChannelCount; ++c) {
        if (m_t.present[c])
            m_t.raw[c].push_back(kNoValue);
    }
    const auto &channels = logChannels();
    const std::size_t n = std::min(m_fields.size(), m_columns.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int c = m_columns[i];
        const Field &f = m_fields[i];
        // An empty field is simply no value and does not count as bad.
        if (c == kColumnUnknown || c == kColumnTime || f.begin == f.end)
            continue;
        if (c == kColumnWall) {
            qint64 ms = 0;
            if (logformat::parseWall(f.begin, f.end, ms))
                m_t.wallMs.back() = ms;
            else
                ++m_t.badFields;
            continue;
        }
        qint64 v = 0;
        // With two decimals "12.34" is kept as 1234. A number equal to kNoValue would later pass
        // for an absent one, so it is refused.
        if (logformat::parseFixed(f.begin, f.end, channels[c].decimals, v) && v > kNoValue &&
            v <= std::numeric_limits<qint32>::max())
            m_t.raw[c].back() = static_cast<qint32>(v);
        else
            ++m_t.badFields;
    }
    return true;
}

} // namespace

// The index must lie within the table; a channel the log lacks comes out as kNoValue.
LogSample LogTable::sample(int index) const {
    LogSample s;
    s.tMs = tMs[index];
    s.wallMs = hasWall ? wallMs[index] : kNoWallTime;
    for (int c = 0; c < kLogChannelCount; ++c)
        s.raw[c] = rawAt(c, index);
    return s;
}

namespace LogReader {

LogReadResult read(QIODevice &device, LogTable &table) {
    table = LogTable();
    const qint64 size = device.isSequential() ? 0 : device.size();
    Parser parser(table, size);
    QByteArray buf;
    qint64 lineNumber = 1;
    bool previousCr = false;
    bool firstChunk = true;
    for (;;) {
        // Empty at the end and on a failed read alike; readFile() asks the file which it was.
        const QByteArray chunk = device.read(kChunkBytes);
        if (chunk.isEmpty())
            break;
        buf.append(chunk);
        // A spreadsheet's "CSV UTF-8" starts with a byte order mark.
        if (firstChunk && buf.startsWith("\xEF\xBB\xBF"))
            buf.remove(0, 3);
        firstChunk = false;
        const char *data = buf.constData();
        const char *end = data + buf.size();
        const char *start = data;
        for (const char *p = data; p < end; ++p) {
            const char c = *p;
            if (c != '\n' && c != '\r')
                continue;
            // The '\r' has already ended the line, so this '\n' is neither parsed as a blank line
            // nor counted. This also holds when a chunk ends between the two, because previousCr
            // outlives the chunk.
            if (c == '\n' && previousCr && p == start) {
                // The second half of "\r\n".
                previousCr = false;
                start = p + 1;
                continue;
            }
            if (!parser.line(start, p, lineNumber))
                return parser.m_result;
            ++lineNumber;
            previousCr = c == '\r';
            start = p + 1;
        }
        // Checked on the unfinished rest after each chunk, this keeps the buffer to 16 KiB plus
        // one chunk, even for a file without line breaks.
        if (end - start > kLogMaxLineBytes) {
            LogReadResult r;
            r.error = LogReadError::LineTooLong;
            r.line = lineNumber;
            return r;
        }
        buf.remove(0, int(start - data));
    }
    // A last line without its break may have been cut while it was written.
    if (!buf.isEmpty())
        table.cutLastLine = true;
    // An empty file ends here too, as does one whose header is itself the cut last line.
    if (!parser.haveHeader()) {
        LogReadResult r;
        r.error = LogReadError::NotALog;
        r.line = lineNumber;
        return r;
    }
    return LogReadResult();
}

LogReadResult readFile(const QString &path, LogTable &table) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        table = LogTable();
        LogReadResult r;
        r.error = LogReadError::CannotOpen;
        r.detail = file.errorString();
        return r;
    }
    LogReadResult r = read(file, table);
    // read() takes a failing file for its end, so the error has to be asked for afterwards.
    if (r.ok() && file.error() != QFileDevice::NoError) {
        r.error = LogReadError::ReadFailed;
        r.detail = file.errorString();
    }
    return r;
}

} // namespace LogReader

QString logReadErrorText(const TextSlots &texts, const LogReadResult &result) {
    switch (result.error) {
    case LogReadError::None:
        return QString();
    case LogReadError::CannotOpen:
    case LogReadError::ReadFailed:
        return texts.datalogReadError.arg(result.detail);
    case LogReadError::NotALog:
        return texts.notDatalog.arg(result.line);
    case LogReadError::LineTooLong:
        // The line number fills the lowest-numbered place marker of the text and the limit the
        // next one.
        return texts.datalogLineTooLong.arg(result.line).arg(kLogMaxLineBytes);
    case LogReadError::TooManySamples:
        return texts.datalogTooLarge.arg(kLogMaxSamples);
    }
    return QString();
}
