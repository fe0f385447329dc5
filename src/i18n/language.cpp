/*
 * Keeps the program's one language index in a file-level variable, which changes through a setter
 * that checks its range, and picks number marks and TextSet members by whatever index the caller
 * passes.
 */
#include "i18n/language.h"

static int g_language = LangEnglish;

static bool isLanguage(int language) {
    return language >= 0 && language < kLanguageCount;
}

int currentLanguage() {
    return g_language;
}

void setCurrentLanguage(int language) {
    // A stored or passed value outside the four languages falls back to English, as the
    // settings validation does.
    g_language = isLanguage(language) ? language : LangEnglish;
}

QChar digitGroupMark(int language) {
    switch (language) {
    case LangGerman:
        return QLatin1Char('.');
    case LangFrench:
    case LangCzech:
        return QLatin1Char(' ');
    default:
        return QLatin1Char(',');
    }
}

QChar decimalMark(int language) {
    return language == LangGerman || language == LangFrench || language == LangCzech
               ? QLatin1Char(',')
               : QLatin1Char('.');
}

// An index outside the four languages selects the English member. A null member gives a null
// QString with no second try in English, unlike entryText() in lookup_tables.cpp.
QString TextSet::text(int language) const {
    const char *member = en;
    switch (language) {
    case LangGerman:
        member = de;
        break;
    case LangFrench:
        member = fr;
        break;
    case LangCzech:
        member = cz;
        break;
    default:
        break;
    }
    return member ? QString::fromUtf8(member) : QString();
}
