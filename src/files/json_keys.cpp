/*
 * Walks JSON text once with a stack of the objects still open and records where each name begins.
 * A string is decoded and passed as a whole, so braces and colons inside it are not taken for
 * structure. The top of the stack collects names until its closing brace, when they move into the
 * result if the object is the outermost one or the wanted section. A separate function turns byte
 * offsets into line and column for messages.
 */
#include "files/json_keys.h"

#include <algorithm>
#include <vector>

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the string whose opening quote is at `at` and returns it decoded as QJsonDocument
// decodes it (escapes as UTF-16 units, the rest as UTF-8); `at` ends after the closing quote.
QString readString(const QByteArray &text, qsizetype &at) {
    const qsizetype size = text.size();
    const char *data = text.constData();
    QString value;
    // `run` marks the first byte not yet copied; bytes between escapes are decoded together, so a
    // character of several UTF-8 bytes is not split.
    qsizetype run = ++at;
    while (at < size && data[at] != '"') {
        if (data[at] != '\\') {
            ++at;
            continue;
        }
        value += QString::fromUtf8(data + run, at - run);
        // A backslash as the last byte has no partner: stop here rather than read past the end.
        if (at + 1 >= size) {
            at = size;
            return value;
        }
        const char e = data[at + 1];
        at += 2;
        switch (e) {
        case 'b':
            value += QLatin1Char('\b');
            break;
        case 'f':
            value += QLatin1Char('\f');
            break;
        case 'n':
            value += QLatin1Char('\n');
            break;
        case 'r':
            value += QLatin1Char('\r');
            break;
        case 't':
            value += QLatin1Char('\t');
            break;
        // Up to four hex digits make one UTF-16 unit; a surrogate pair arrives as two escapes
        // whose units are appended in turn.
        case 'u': {
            unsigned unit = 0;
            int digits = 0;
            for (; digits < 4 && at < size && hexDigit(data[at]) >= 0; ++digits, ++at)
                unit = unit * 16 + unsigned(hexDigit(data[at]));
            value += QChar(char16_t(unit));
            break;
        }
        default: // \" \\ \/ stand for themselves
            value += QLatin1Char(e);
            break;
        }
        run = at;
    }
    value += QString::fromUtf8(data + run, at - run);
    if (at < size)
        ++at; // the closing quote
    return value;
}

struct OpenObject {
    std::map<QString, qsizetype> names;
    bool isSection = false;
};

} // namespace

JsonKeyScan scanJsonKeys(const QByteArray &json, const QString &section) {
    JsonKeyScan scan;
    std::vector<OpenObject> open;
    const qsizetype size = json.size();
    const char *data = json.constData();
    QString lastTopName;
    char previous = 0; // the last character outside strings and white space
    qsizetype at = 0;
    while (at < size) {
        const char c = data[at];
        if (c == '"') {
            const qsizetype start = at;
            QString text = readString(json, at);
            qsizetype next = at;
            while (next < size && isSpace(data[next]))
                ++next;
            previous = '"';
            if (next >= size || data[next] != ':' || open.empty())
                continue; // a value, not a name
            // A failed insert leaves the earlier entry alone, so `it->second` is the first
            // occurrence and `start` the second. The name is taken from `it` because `text` may
            // have been moved from.
            auto [it, added] = open.back().names.emplace(std::move(text), start);
            if (!added) {
                scan.duplicate = JsonDuplicateName{it->first, it->second, start};
                return scan;
            }
            if (open.size() == 1)
                lastTopName = it->first;
            continue;
        }
        // Arrays are not on the stack, but an object inside one follows `[` or `,` and so fails
        // the test for `:`.
        if (c == '{') {
            // The section is the object that stands right after the top-level name.
            const bool isSection = open.size() == 1 && previous == ':' && lastTopName == section;
            open.push_back(OpenObject{{}, isSection});
        } else if (c == '}' && !open.empty()) {
            OpenObject closed = std::move(open.back());
            open.pop_back();
            if (closed.isSection)
                scan.section = std::move(closed.names);
            else if (open.empty())
                scan.top = std::move(closed.names);
        }
        if (!isSpace(c))
            previous = c;
        ++at;
    }
    return scan;
}

QString jsonPosition(const QByteArray &text, qsizetype offset) {
    // The text's size is a valid offset and means its end.
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    int line = 1;
    int column = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) { // not a continuation byte of UTF-8
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}
