/*
 * Parses the number at the start of a text and converts display values to stored 32-bit integers,
 * saturating at the range ends instead of overflowing.
 */
#include "mapedit/number_text.h"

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
    // Digits on either side of the point count, so "5." and ".5" get past this test while "-" and
    // "." do not. On failure *value keeps its old content.
    if (digits == 0) {
        return false;
    }
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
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
    // 2.5 gives 3 and -2.5 gives -3. The limits are tested before the cast, because casting an
    // out-of-range double is undefined.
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
    return roundHalfAway(value / scale);
}
