#include "mapmodel/value_format.h"

#include "i18n/language.h"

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

// Inserts the group mark between groups of three digits of an integer text; a sign stays
// attached.
QString groupDigits(const QString &text, QChar mark) {
    int start = (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) ? 1 : 0;
    const int end = text.size();
    QString out = text.left(start);
    const int digits = end - start;
    for (int i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0 && !mark.isNull()) {
            out += mark;
        }
        out += text.at(start + i);
    }
    return out;
}

} // namespace

NumberMarks screenMarks(int language) {
    return NumberMarks{digitGroupMark(language), decimalMark(language)};
}

NumberMarks clipboardMarks(int language) {
    return NumberMarks{QChar(), QLatin1Char(language == LangCzech ? ',' : '.')};
}

QString valueText(qint32 value, double scale, const NumberMarks &marks, const QString &unit,
                  bool showUnit) {
    const double x = static_cast<double>(value) * scale;
    QString digits = fixedText(x, valueDecimals(scale));
    QString fraction;
    const int point = digits.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        fraction = digits.mid(point + 1);
        digits.truncate(point);
        while (fraction.endsWith(QLatin1Char('0'))) {
            fraction.chop(1);
        }
    }
    QString text = groupDigits(digits, marks.group);
    if (!fraction.isEmpty()) {
        text += marks.decimal + fraction;
    }
    if (showUnit && !unit.isEmpty()) {
        text += QLatin1Char(' ') + unit;
    }
    return text;
}

namespace {

// A plain number text ("-1234.5") with the marks.
QString marked(const QString &plain, const NumberMarks &marks) {
    QString digits = plain;
    QString fraction;
    const int point = digits.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        fraction = digits.mid(point + 1);
        digits.truncate(point);
    }
    QString text = groupDigits(digits, marks.group);
    if (point >= 0) {
        text += marks.decimal + fraction;
    }
    return text;
}

} // namespace

QString engineeringText(double step, double value, const NumberMarks &marks) {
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
            return marked(fixedText(value * band.factor, band.decimals), marks) +
                   QLatin1String(band.suffix);
        }
    }
    return marked(fixedText(value / 1000000.0, 0), marks) + QLatin1Char('M');
}
