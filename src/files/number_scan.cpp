/*
 * Cuts text into words at blanks and reads signed decimal numbers from them. Looking ahead skips
 * blanks first and counts the newlines passed, so position and line move together. A number is
 * peeked at and consumed only when the whole word is valid, which leaves a bad word in place for
 * the caller.
 */
#include "files/number_scan.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

void TokenScanner::skipBlanks() {
    while (m_pos < m_text.size() && isBlank(m_text.at(m_pos))) {
        if (m_text.at(m_pos) == '\n')
            ++m_line;
        ++m_pos;
    }
}

bool TokenScanner::atEnd() {
    skipBlanks();
    return m_pos >= m_text.size();
}

int TokenScanner::line() {
    skipBlanks();
    return m_line;
}

QByteArray TokenScanner::peek() {
    skipBlanks();
    int end = m_pos;
    while (end < m_text.size() && !isBlank(m_text.at(end)))
        ++end;
    return m_text.mid(m_pos, end - m_pos);
}

QByteArray TokenScanner::next() {
    const QByteArray word = peek();
    m_pos += word.size();
    m_lastEnd = m_pos;
    return word;
}

std::optional<quint32> TokenScanner::nextNumber() {
    const std::optional<ScannedNumber> n = nextScanned();
    return n ? std::optional<quint32>(n->value) : std::nullopt;
}

std::optional<ScannedNumber> TokenScanner::nextScanned() {
    const std::optional<ScannedNumber> n = scanNumber(peek());
    if (n)
        next();
    return n;
}

std::optional<quint32> TokenScanner::parseNumber(const QByteArray &word) {
    const std::optional<ScannedNumber> n = scanNumber(word);
    return n ? std::optional<quint32>(n->value) : std::nullopt;
}

std::optional<ScannedNumber> TokenScanner::scanNumber(const QByteArray &word) {
    int i = 0;
    bool negative = false;
    if (i < word.size() && (word.at(i) == '-' || word.at(i) == '+')) {
        negative = word.at(i) == '-';
        ++i;
    }
    // An empty word or a lone sign is no number.
    if (i >= word.size())
        return std::nullopt;
    quint32 value = 0;
    qint64 magnitude = 0;
    for (; i < word.size(); ++i) {
        const char c = word.at(i);
        if (c < '0' || c > '9')
            return std::nullopt;
        // 4294967297 leaves 1 here, while `magnitude` keeps the written number.
        value = value * 10u + quint32(c - '0'); // wraps modulo 2^32 on purpose
        // Growth stops after the first step beyond the limit, so any number of digits stays within
        // 64 bits.
        if (magnitude <= kExactLimit)
            magnitude = magnitude * 10 + (c - '0');
    }
    ScannedNumber n;
    // For "-1" this gives 4294967295, with -1 in `exact`.
    n.value = negative ? quint32(0u - value) : value;
    n.exact = negative ? -magnitude : magnitude;
    return n;
}
