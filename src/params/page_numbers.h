#pragma once
// Numbers as the pages and read-outs show them to a person: digit groups in the marks of the
// chosen language ("10,500", "10.500", "10 500"), a decimal mark that cannot be read as a
// group mark there, and typed numbers read back with or without the group marks. Files and
// the clipboard never use these forms.

#include <QChar>
#include <QString>

// Digits in groups of three separated by groupMark, a minus sign in front: "-12,345".
QString groupedNumber(long long value, QChar groupMark);

// A fixed-point number with `decimals` places and decimalMark, right-aligned in `width`
// characters like printf's "%*.*f": decimalNumber(7.0, 1, ',', 4) is " 7,0".
QString decimalNumber(double value, int decimals, QChar decimalMark, int width = 0);

enum class TypedNumber { Invalid, Intermediate, Acceptable };

// Reads a whole number typed into an edit whose range is min..max. The digits may be
// grouped by groupMark (a blank mark also takes a no-break or a narrow no-break space), but
// only in full groups of three, so "2.5" typed in German is never read as 25.
// Acceptable: a number of the range, stored in *value. Intermediate: not a number of the
// range yet, but more typing may make it one. Invalid: no typing can make it one.
TypedNumber readTypedNumber(const QString &text, QChar groupMark, int min, int max,
                            int *value = nullptr);
