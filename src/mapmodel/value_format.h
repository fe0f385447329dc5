#pragma once
// Number texts shared by the table, the graphs, the status texts and the clipboard.

#include <QChar>
#include <QString>
#include <QtGlobal>

// Decimals shown for an axis scale: none for a scale of 1 or more, else
// trunc(0.99 - log10(scale)) (0.1 -> 1, 0.05 -> 2, 0.001 -> 3).
int valueDecimals(double scale);

// The marks of a number text: `group` between groups of three integer digits (a null
// QChar: no grouping) and the decimal mark.
struct NumberMarks {
    QChar group;
    QChar decimal = QLatin1Char('.');
};

// On screen: the digit grouping and decimal mark of the language ("10,500" and "2.5" in
// English, "10.500" and "2,5" in German, "10 500" and "2,5" in French and Czech).
NumberMarks screenMarks(int language);
// Clipboard texts: no group marks, so that other programs read each field as one number,
// and "." as the decimal point, except Czech, which writes ",".
NumberMarks clipboardMarks(int language);

// The text of a stored value: value x scale with valueDecimals(scale) decimals, the
// integer digits grouped in threes by marks.group ("12 345", "-1 234"; a sign stays
// attached), trailing zeros and a lone decimal mark removed ("12.5", "3"), and " unit"
// appended when showUnit is set and the unit is not empty.
QString valueText(qint32 value, double scale, const NumberMarks &marks,
                  const QString &unit = QString(), bool showUnit = false);

// Axis label text for a value v (display units) on a label grid of the given step
// (display units): "2m", "1500", "12k", "3M", "0.25", ... written with the marks (by
// default no digit grouping and "." as the decimal point).
QString engineeringText(double step, double value, const NumberMarks &marks = NumberMarks{});
