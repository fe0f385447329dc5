#pragma once
// How long a recording or a stretch of it is, as the window shows it: "mm:ss", and
// "h:mm:ss" from an hour on. Digits only, the same in every language.

#include <QString>

// Whole seconds of `ms`; a negative span reads 00:00.
QString logDurationText(qint64 ms);
