#pragma once
// The command-line language word: "ENGLISH", "DEUTSCH", "FRANCE" or "CESKY", compared
// exactly (case-sensitive, whole text).

#include <QString>
#include <QStringList>

// The language index 0..3 of `word`, or -1 when it is none of the four words.
int languageFromWord(const QString &word);
// The language selected by the first argument after the program name, or -1.
int languageFromArguments(const QStringList &arguments);
