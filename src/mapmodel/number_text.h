#pragma once
// Reading numbers typed or pasted by the user and turning them into stored values.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Reads a leading decimal number the way "%lf" does for the characters the editor and
// the pastes keep (digits, "-", "+", "."): leading blanks skipped, an optional sign,
// digits with at most one point, at least one digit. Trailing text is ignored. Independent
// of the C locale.
bool readLeadingNumber(const QByteArray &text, double *value);

// Display value to stored units: trunc(v / scale + 0.5) for v >= 0, trunc(v / scale - 0.5)
// below (half away from zero). Results outside the 32-bit range are limited to it, so
// huge typed or pasted numbers cannot overflow; normalisation then limits them further.
qint32 storedFromDisplay(double value, double scale);

// Rounds a computed value half away from zero, limited to the 32-bit range.
qint32 roundHalfAway(double value);

// A number as the user typed it in the editor, in the plain form readLeadingNumber reads:
// blanks removed, and the decimal mark made ".". A text grouped in threes by the digit
// group mark of the language ("10,500" in English, "10.500" in German; French and Czech
// group with blanks) loses its group marks, so the editor's own text of a value reads back
// as that value. Any other text keeps the lenient reading: its first "," is the decimal
// point, as is a ".".
QByteArray plainNumberText(const QString &typed, int language);
