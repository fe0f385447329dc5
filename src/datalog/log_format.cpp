/*
 * Converts the datalog's fixed-point numbers and UTC times to and from text, and prepares comment
 * and checksum texts. appendFixed pairs with parseFixed, and appendWall with parseWall, which rest
 * on the day counts of civilFromDays and daysFromCivil. The append functions add to the caller's
 * buffer; the two parse functions must match everything from p to end and write their result only
 * on success.
 */
#include "datalog/log_format.h"

#include <cmath>
#include <cstdlib>
#include <limits>

const char *const kLogSignature = "# Korvalent datalog";

namespace logformat {
namespace {

constexpr qint64 kMsPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d) {
    // Years start in March here, so the leap day comes last and one formula gives the month
    // offsets. 1970-01-01 becomes year 1969, day 306, and gives 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

void civilFromDays(qint64 z, qint64 &y, unsigned &m, unsigned &d) {
    z += 719468;
    // Subtracting 146096 makes the division round down for negative day counts.
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<qint64>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Digits are collected last first and then reversed; 5 at width 3 gives 005. v must not be
// negative.
void appendDigits(QByteArray &out, qint64 v, int width) {
    char buf[24];
    int n = 0;
    do {
        buf[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0 || n < width);
    while (n > 0)
        out.append(buf[--n]);
}

bool digitsAt(const char *p, const char *end, int count, int &value) {
    if (end - p < count)
        return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        value = value * 10 + (p[i] - '0');
    }
    return true;
}

} // namespace

void appendFixed(QByteArray &out, qint64 raw, int decimals) {
    // The sign goes out first because the integer part alone can lose it: -50 with two decimals is
    // -0.50.
    if (raw < 0) {
        out.append('-');
        raw = -raw;
    }
    qint64 factor = 1;
    for (int i = 0; i < decimals; ++i)
        factor *= 10;
    appendDigits(out, raw / factor, 1);
    if (decimals > 0) {
        out.append('.');
        appendDigits(out, raw % factor, decimals);
    }
}

bool parseFixed(const char *p, const char *end, int decimals, qint64 &raw) {
    const char *start = p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    qint64 v = 0;
    int intDigits = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        // Fifteen digits plus the three decimals the channels use at most fit a qint64.
        if (++intDigits > 15)
            return false;
        v = v * 10 + (*p++ - '0');
    }
    int fracDigits = 0;
    bool roundUp = false;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9') {
            // Surplus digits are dropped, but the first of them decides the rounding, half away
            // from zero: 12.345 with two decimals gives 1234, then 1235.
            if (fracDigits < decimals) {
                v = v * 10 + (*p - '0');
            } else if (fracDigits == decimals) {
                roundUp = *p >= '5';
            }
            ++fracDigits;
            ++p;
        }
    }
    if (intDigits == 0 && fracDigits == 0)
        return false;
    if (p != end) {
        // Other programs may write an exponent ("1e-05"): read it as a double.
        if (*p != 'e' && *p != 'E')
            return false;
        const QByteArray text(start, int(end - start));
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return false;
        const double scaled = std::round(d * std::pow(10.0, decimals));
        // This limit lies below 2^53, so the double still holds the integer exactly.
        if (std::fabs(scaled) > 9.0e15)
            return false;
        raw = static_cast<qint64>(scaled);
        return true;
    }
    // Fills up missing decimals: 1.5 with three decimals goes from 15 to 1500.
    for (int i = fracDigits; i < decimals; ++i)
        v *= 10;
    if (roundUp)
        ++v;
    raw = negative ? -v : v;
    return true;
}

void appendWall(QByteArray &out, qint64 ms) {
    qint64 days = ms / kMsPerDay;
    qint64 rest = ms % kMsPerDay;
    // Division truncates toward zero, so a time before 1970 borrows a day: -1 ms becomes day -1 at
    // 23:59:59.999.
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    qint64 y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    appendDigits(out, y, 4);
    out.append('-');
    appendDigits(out, m, 2);
    out.append('-');
    appendDigits(out, d, 2);
    out.append(' ');
    appendDigits(out, rest / 3600000, 2);
    out.append(':');
    appendDigits(out, rest / 60000 % 60, 2);
    out.append(':');
    appendDigits(out, rest / 1000 % 60, 2);
    out.append('.');
    appendDigits(out, rest % 1000, 3);
}

bool parseWall(const char *p, const char *end, qint64 &ms) {
    int y, mo, d, h, mi, s, frac = 0;
    // The length test must come before the fixed positions are read; 19 characters cover all of
    // them.
    if (!digitsAt(p, end, 4, y) || end - p < 19 || p[4] != '-' || !digitsAt(p + 5, end, 2, mo) ||
        p[7] != '-' || !digitsAt(p + 8, end, 2, d) || (p[10] != ' ' && p[10] != 'T') ||
        !digitsAt(p + 11, end, 2, h) || p[13] != ':' || !digitsAt(p + 14, end, 2, mi) ||
        p[16] != ':' || !digitsAt(p + 17, end, 2, s))
        return false;
    p += 19;
    if (p < end && *p == '.') {
        ++p;
        int digits = 0;
        while (p < end && *p >= '0' && *p <= '9') {
            // Digits past the milliseconds are cut, not rounded; a lone .5 is filled up to 500
            // below.
            if (digits < 3)
                frac = frac * 10 + (*p - '0');
            ++digits;
            ++p;
        }
        if (digits == 0)
            return false;
        for (int i = digits; i < 3; ++i)
            frac *= 10;
    }
    if (p < end && *p == 'Z')
        ++p;
    // Second 60 is accepted, as in a leap second, and counts as the start of the next minute.
    if (p != end || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60)
        return false;
    ms = daysFromCivil(y, unsigned(mo), unsigned(d)) * kMsPerDay +
         ((h * 60 + mi) * 60 + s) * qint64(1000) + frac;
    return true;
}

QByteArray commentText(const QString &text) {
    QByteArray out = text.toUtf8();
    for (char &c : out) {
        // The cast spares UTF-8 bytes from 0x80 up, which are negative where char is signed. Line
        // breaks become spaces, so the text stays on one line.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return out;
}

QByteArray crcText(quint32 crc) {
    return QByteArray::number(crc, 16).toUpper().rightJustified(8, '0');
}

} // namespace logformat
