/*
 * Converts between typed text, numbers and stored units. Typed text goes through plainNumberText,
 * which settles blanks, group marks and the decimal mark, then readLeadingNumber parses it and
 * storedFromDisplay scales and rounds the result.
 */
#include "mapmodel/number_text.h"

#include "i18n/language.h"

#include <cmath>
#include <limits>

bool readLeadingNumber(const QByteArray &text, double *value) {
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) {
        ++i;
    }
    const int start = i;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    // Digits on both sides of the point are counted together, so ".5" is accepted while "-" and
    // "." are refused.
    int digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    // The output is written only on success, so the caller's value survives a failed read.
    if (!ok || !std::isfinite(v)) {
        return false;
    }
    *value = v;
    return true;
}

qint32 roundHalfAway(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double lo = std::numeric_limits<qint32>::min();
    constexpr double hi = std::numeric_limits<qint32>::max();
    // 2.5 becomes 3 and -2.5 becomes -3. The limits are tested on the double, before a cast that
    // would be undefined beyond them.
    const double r = value >= 0.0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5);
    if (r <= lo) {
        return std::numeric_limits<qint32>::min();
    }
    if (r >= hi) {
        return std::numeric_limits<qint32>::max();
    }
    return static_cast<qint32>(r);
}

qint32 storedFromDisplay(double value, double scale) {
    // A zero scale does not trap: the quotient is infinite and ends at a 32-bit limit, or is not a
    // number and gives 0.
    return roundHalfAway(value / scale);
}

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Whether text is a sign, a first group of 1 to 3 digits not starting with 0, one or more
// groups of a group mark and 3 digits, and then optionally the decimal mark and digits.
bool isGroupedNumber(const QString &text, QChar group, QChar decimal) {
    int i = 0;
    const int n = text.size();
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        ++i;
    }
    int lead = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++lead;
    }
    // A leading zero rules out grouping, so "0,500" in English is read as 0.5 and not as 500. The
    // test for lead < 1 must come first, as it guards the index.
    if (lead < 1 || lead > 3 || text[i - lead] == QLatin1Char('0')) {
        return false;
    }
    int groups = 0;
    while (i < n && text[i] == group) {
        ++i;
        int digits = 0;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
        if (digits != 3) {
            return false;
        }
        ++groups;
    }
    if (groups == 0) {
        return false;
    }
    if (i < n && text[i] == decimal) {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
        }
    }
    return i == n;
}

} // namespace

QByteArray plainNumberText(const QString &typed, int language) {
    QString text;
    for (QChar c : typed) {
        // Blanks, tabs and the no-break spaces some programs group digits with.
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QChar(0x00A0) &&
            c != QChar(0x202F)) {
            text += c;
        }
    }
    const QChar group = digitGroupMark(language);
    const QChar decimal = decimalMark(language);
    if (group != QLatin1Char(' ') && isGroupedNumber(text, group, decimal)) {
        // Group marks go before the decimal mark is changed: German "1.234,5" becomes "1234,5" and
        // then "1234.5". In the other order the new point would be removed too.
        text.remove(group);
        text.replace(decimal, QLatin1Char('.'));
    } else {
        // English "1,50" ends up here because its group has two digits, and reads as 1.50.
        const int comma = text.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            text[comma] = QLatin1Char('.');
        }
    }
    return text.toLatin1();
}
