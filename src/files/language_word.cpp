/*
 * Finds a word's position in a fixed table; that position is the language index, so reordering the
 * table changes what callers get.
 */
#include "files/language_word.h"

namespace {

const char *const kLanguageWords[] = {"ENGLISH", "DEUTSCH", "FRANCE", "CESKY"};

} // namespace

int languageFromWord(const QString &word) {
    for (int i = 0; i < int(std::size(kLanguageWords)); ++i)
        if (word == QLatin1String(kLanguageWords[i]))
            return i;
    return -1;
}

int languageFromArguments(const QStringList &arguments) {
    return arguments.size() > 1 ? languageFromWord(arguments.at(1)) : -1;
}
