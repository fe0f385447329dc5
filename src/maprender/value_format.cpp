#include "maprender/value_format.h"

#include <charconv>
#include <cmath>

int valueDecimals(double scale) {
    if (!(scale < 1.0) || scale <= 0.0) {
        return 0;
    }
    const double d = std::trunc(0.99 - std::log10(scale));
    // A scale of a few millionths already needs every digit a double keeps.
    return d > 15.0 ? 15 : static_cast<int>(d);
}

namespace {

// x with a fixed number of decimals as printf("%.*f") prints it in the "C" locale. printf
// itself would follow LC_NUMERIC, which Qt takes from the user's environment, and write
// "2,5" under a German or Czech locale.
QString fixedText(double x, int decimals) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        return QStringLiteral("0");
    }
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

// Inserts a blank between groups of three integer digits; a sign stays attached.
QString groupDigits(const QString &text) {
    int start = (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) ? 1 : 0;
    int end = text.indexOf(QLatin1Char('.'));
    if (end < 0) {
        end = text.size();
    }
    QString out = text.left(start);
    const int digits = end - start;
    for (int i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0) {
            out += QLatin1Char(' ');
        }
        out += text.at(start + i);
    }
    out += text.mid(end);
    return out;
}

} // namespace

QString valueText(qint32 value, double scale, const QString &unit, bool showUnit) {
    const double x = static_cast<double>(value) * scale;
    QString text = groupDigits(fixedText(x, valueDecimals(scale)));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    if (showUnit && !unit.isEmpty()) {
        text += QLatin1Char(' ') + unit;
    }
    return text;
}

QString engineeringText(double step, double value) {
    struct Band {
        double below;
        int decimals;
        double factor;
        const char *suffix;
    };
    static const Band bands[] = {
        {0.001, 2, 1000.0, "m"}, {0.01, 0, 1000.0, "m"}, {0.1, 2, 1.0, ""},
        {1.0, 1, 1.0, ""},       {1000.0, 0, 1.0, ""},   {1000000.0, 0, 0.001, "k"},
    };
    for (const Band &band : bands) {
        if (step < band.below) {
            return fixedText(value * band.factor, band.decimals) + QLatin1String(band.suffix);
        }
    }
    return fixedText(value / 1000000.0, 0) + QLatin1Char('M');
}
