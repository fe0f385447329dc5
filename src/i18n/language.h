#pragma once
// The user-interface language and the text lookup tables.

#include <QString>

enum LanguageIndex : int { LangEnglish = 0, LangGerman = 1, LangFrench = 2, LangCzech = 3 };
constexpr int kLanguageCount = 4;

// The one language index of the program (0 English, 1 German, 2 French, 3 Czech).
int currentLanguage();
void setCurrentLanguage(int language);

// Marks of the numbers shown on screen in a language: digit groups "10,500" (English),
// "10.500" (German), "10 500" (French, Czech), and the decimal mark that cannot be read as
// a group mark there ("2.5" in English, "2,5" in the others). Files and the clipboard do not
// use these: they keep their own fixed forms.
QChar digitGroupMark(int language);
QChar decimalMark(int language);
inline QChar digitGroupMark() {
    return digitGroupMark(currentLanguage());
}
inline QChar decimalMark() {
    return decimalMark(currentLanguage());
}

// Four members of one text, one per language. A member that has no translation holds
// another language's text (as a rule the English one); no fallback happens on use.
struct TextSet {
    const char *en;
    const char *de;
    const char *fr;
    const char *cz;
    QString text(int language) const;
    QString text() const { return text(currentLanguage()); }
};

// Lookup tables: 1 = dialog and message texts, 3 = map editor texts.
constexpr int kTableDialogs = 1;
constexpr int kTableMapEditor = 3;

// First entry whose English member equals `english` exactly; else the not-found entry.
// Returns the member of `language`, else the English member, else "".
QString lookupText(int table, const QString &english, int language);
inline QString lookupText(int table, const QString &english) {
    return lookupText(table, english, currentLanguage());
}
// Same by integer key (used with the keys 10010, 10011, 10020, 10021 of table 3).
QString lookupKey(int table, int key, int language);
inline QString lookupKey(int table, int key) {
    return lookupKey(table, key, currentLanguage());
}
