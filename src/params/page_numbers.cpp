#include "params/page_numbers.h"

#include <QList>

namespace {

constexpr int kGroupDigits = 3;
// More digits than any int range can use: the text can only grow further out of range.
constexpr int kMaxTypedDigits = 10;

constexpr char16_t kNoBreakSpace = 0x00A0;
constexpr char16_t kNarrowNoBreakSpace = 0x202F;

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QChar(kNoBreakSpace) || c == QChar(kNarrowNoBreakSpace);
}

bool isGroupMark(QChar c, QChar groupMark) {
    return isBlank(groupMark) ? isBlank(c) : c == groupMark;
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString groupedNumber(long long value, QChar groupMark) {
    const QString digits = QString::number(value < 0 ? -static_cast<unsigned long long>(value)
                                                     : static_cast<unsigned long long>(value));
    QString out;
    out.reserve(digits.size() + digits.size() / kGroupDigits + 1);
    if (value < 0)
        out += QLatin1Char('-');
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % kGroupDigits == 0)
            out += groupMark;
        out += digits[i];
    }
    return out;
}

QString decimalNumber(double value, int decimals, QChar decimalMark, int width) {
    QString text = QString::asprintf("%*.*f", width, decimals, value);
    text.replace(QLatin1Char('.'), decimalMark);
    return text;
}

TypedNumber readTypedNumber(const QString &text, QChar groupMark, int min, int max, int *value) {
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    if (negative && min >= 0)
        return TypedNumber::Invalid;

    QList<int> groups{0}; // digit counts between the group marks
    long long number = 0;
    int digits = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isDigit(c)) {
            if (++digits > kMaxTypedDigits)
                return TypedNumber::Invalid;
            number = number * 10 + (c.unicode() - u'0');
            ++groups.last();
        } else if (isGroupMark(c, groupMark) && groups.last() > 0) {
            groups.append(0);
        } else {
            return TypedNumber::Invalid; // a letter, another mark, or a mark without digits
        }
    }
    if (digits == 0)
        return TypedNumber::Intermediate; // nothing yet, or a sign alone

    if (groups.size() > 1) {
        // Grouped: the first group has one to three digits and every other one exactly three.
        // A short last group may still be being typed.
        bool whole = groups.first() <= kGroupDigits;
        for (int g = 1; g < groups.size(); ++g)
            whole = whole && groups[g] == kGroupDigits;
        if (!whole)
            return TypedNumber::Intermediate;
    }

    const long long v = negative ? -number : number;
    if (v >= min && v <= max) {
        if (value)
            *value = static_cast<int>(v);
        return TypedNumber::Acceptable;
    }
    // More digits only move it further away from the range.
    if (v >= 0 ? v > max : v < min)
        return TypedNumber::Invalid;
    return TypedNumber::Intermediate;
}
