#include "maprender/value_format.h"

#include <cmath>
#include <cstdio>

int valueDecimals(double scale) {
    if (!(scale < 1.0) || scale <= 0.0) {
        return 0;
    }
    const double d = std::trunc(0.99 - std::log10(scale));
    // A scale of a few millionths already needs every digit a double keeps.
    return d > 15.0 ? 15 : static_cast<int>(d);
}

namespace {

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
    const int decimals = valueDecimals(scale);
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
    QString text = groupDigits(QString::fromLatin1(buffer));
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
        const char *format;
        double factor;
    };
    static const Band bands[] = {
        {0.001, "%.2fm", 1000.0}, {0.01, "%.0fm", 1000.0}, {0.1, "%.2f", 1.0},
        {1.0, "%.1f", 1.0},       {1000.0, "%.0f", 1.0},   {1000000.0, "%.0fk", 0.001},
    };
    const char *format = "%.0fM";
    double printed = value / 1000000.0;
    for (const Band &band : bands) {
        if (step < band.below) {
            format = band.format;
            printed = value * band.factor;
            break;
        }
    }
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, printed);
    return QString::fromLatin1(buffer);
}
