/*
 * Checks the selected language, the texts read through it and the number marks of each language.
 * The selection is shared state that outlives a test, so the tests here end with English selected
 * again. Calls that pass a language explicitly do not depend on it.
 */
#include "i18n/language.h"

#include <gtest/gtest.h>

TEST(Language, IndexKeepsTheFourLanguagesAndResetsOthersToEnglish) {
    for (int language : {LangGerman, LangFrench, LangCzech, LangEnglish}) {
        setCurrentLanguage(language);
        EXPECT_EQ(currentLanguage(), language);
    }
    setCurrentLanguage(LangCzech);
    // Czech is selected before each bad index, otherwise a call that did nothing would also pass:
    // 4 and -1 must both move the selection to English.
    setCurrentLanguage(4);
    EXPECT_EQ(currentLanguage(), LangEnglish);
    setCurrentLanguage(LangCzech);
    setCurrentLanguage(-1);
    EXPECT_EQ(currentLanguage(), LangEnglish);
}

TEST(Language, TextSetUsesTheMemberWithoutFallback) {
    const TextSet set = {"Read error!", "Lesefehler", nullptr, "Chyba čtení!"};
    EXPECT_EQ(set.text(LangGerman), QStringLiteral("Lesefehler"));
    EXPECT_EQ(set.text(LangCzech), QStringLiteral("Chyba čtení!"));
    // A null member reads as an empty string here; only an index outside the four languages, like
    // 9, gives the English text.
    EXPECT_EQ(set.text(LangFrench), QString());
    EXPECT_EQ(set.text(9), QStringLiteral("Read error!"));

    setCurrentLanguage(LangCzech);
    EXPECT_EQ(set.text(), QStringLiteral("Chyba čtení!"));
    EXPECT_EQ(lookupText(kTableDialogs, QStringLiteral("Error")), QStringLiteral("Chyba"));
    EXPECT_EQ(lookupKey(kTableMapEditor, 10010), QStringLiteral("Voda"));
    setCurrentLanguage(LangEnglish);
}

TEST(Language, NumberMarksNeverReadAsEachOther) {
    const struct {
        int language;
        char group;
        char decimal;
    } cases[] = {{LangEnglish, ',', '.'},
                 {LangGerman, '.', ','},
                 {LangFrench, ' ', ','},
                 {LangCzech, ' ', ','},
                 {7, ',', '.'}};
    for (const auto &c : cases) {
        EXPECT_EQ(digitGroupMark(c.language), QLatin1Char(c.group)) << c.language;
        EXPECT_EQ(decimalMark(c.language), QLatin1Char(c.decimal)) << c.language;
    }
}
