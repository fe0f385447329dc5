#pragma once
// Number texts shared by the table, the graphs, the status texts and the clipboard.

#include <QString>
#include <QtGlobal>

// Decimals shown for an axis scale: none for a scale of 1 or more, else
// trunc(0.99 - log10(scale)) (0.1 -> 1, 0.05 -> 2, 0.001 -> 3).
int valueDecimals(double scale);

// The display text of a stored value: value x scale with valueDecimals(scale) decimals,
// the integer digits grouped in threes by a blank ("12 345", "-1 234"), trailing zeros and
// a lone point removed ("12.5", "3"), and " unit" appended when showUnit is set and the
// unit is not empty. The point is always "."; callers that need a comma replace it.
QString valueText(qint32 value, double scale, const QString &unit = QString(),
                  bool showUnit = false);

// Axis label text for a value v (display units) on a label grid of the given step
// (display units): "2m", "1500", "12k", "3M", "0.25", ...
QString engineeringText(double step, double value);
