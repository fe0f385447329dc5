/*
 * Checks the two translation tables and the two ways of searching them, by English text and by
 * numeric key. Both searches take a table, a search value and a language, and end in the
 * language's member, in the English text if that member is null, or in the not-found entry if
 * nothing matches. The parameterized rows pin single results, while the plain tests walk the raw
 * entries and check the structure the searches rest on. A new table text therefore has to satisfy
 * the size check and the translation check as well.
 */
#include "i18n/language.h"
#include "i18n/lookup_tables.h"

#include <gtest/gtest.h>

#include <set>

// The tables carry this text as their entry 0. A failed search returns it instead of an empty
// string, so a missing text shows up on screen and can be told apart from the empty entry 1.
static const char *kNotFound = "?STR not found?";

// The texts are UTF-8 bytes, so the test converts both with fromUtf8; a Latin-1 conversion would
// turn a letter such as the ě in Zpět into two wrong characters.
struct TextCase {
    int table;
    const char *english;
    int language;
    const char *expected;
};

class LookupByText : public ::testing::TestWithParam<TextCase> {};

TEST_P(LookupByText, ReturnsMemberOrFallback) {
    const TextCase &c = GetParam();
    // The language is passed explicitly, so the rows give the same result whatever language
    // another test has left selected.
    EXPECT_EQ(lookupText(c.table, QString::fromUtf8(c.english), c.language),
              QString::fromUtf8(c.expected));
}

// Each row fixes one outcome of the search. For example "YES" in German finds its entry and gives
// "JA", "OK" in German finds an entry without a German member and gives "OK", and "lock error"
// matches no entry because of its small l, so even English gives the not-found text.
INSTANTIATE_TEST_SUITE_P(
    Tables, LookupByText,
    ::testing::Values(
        // Present members.
        TextCase{kTableDialogs, "YES", LangGerman, "JA"},
        TextCase{kTableDialogs, "Cancel", LangCzech, "Zpět"},
        TextCase{kTableDialogs, "Unlock error - wrong password", LangGerman,
                 "Fehler aufschließen - fehler Kennwort"},
        TextCase{kTableMapEditor, "Copy", LangCzech, "Kopírovat"},
        TextCase{kTableMapEditor, "Position of Beginning", LangFrench,
                 "Position pour Commencement"},
        TextCase{kTableMapEditor, "Time", LangFrench, "Temp"},
        TextCase{kTableDialogs, "Lock error", LangFrench, "Erreur de verrouillage"},
        TextCase{kTableMapEditor, "Copy", LangGerman, "Kopieren"},
        TextCase{kTableMapEditor, "RPM", LangFrench, "Régime"},
        TextCase{kTableMapEditor, "TPS sensor", LangGerman, "TPS-Sensor"},
        TextCase{kTableMapEditor, "Voltage", LangFrench, "Tension"},
        // Missing members (words that read the same) fall back to English.
        TextCase{kTableDialogs, "OK", LangGerman, "OK"},
        TextCase{kTableDialogs, "ID", LangCzech, "ID"},
        TextCase{kTableMapEditor, "TPS", LangFrench, "TPS"},
        TextCase{kTableMapEditor, "Servo", LangGerman, "Servo"},
        // The empty text finds the empty entry 1.
        TextCase{kTableDialogs, "", LangCzech, ""},
        // Exact, case-sensitive match only; a text of the other table is not found.
        TextCase{kTableDialogs, "lock error", LangEnglish, kNotFound},
        TextCase{kTableDialogs, "lock error", LangCzech, kNotFound},
        TextCase{kTableDialogs, "Lock error ", LangGerman, kNotFound},
        TextCase{kTableDialogs, "Copy", LangCzech, kNotFound},
        TextCase{kTableMapEditor, "Lock error", LangCzech, kNotFound},
        // Any other table number has only the not-found entry.
        TextCase{0, "YES", LangGerman, kNotFound}, TextCase{2, "YES", LangCzech, kNotFound},
        TextCase{-1, "", LangEnglish, kNotFound},
        // A language outside the four reads English.
        TextCase{kTableDialogs, "YES", 7, "YES"}, TextCase{kTableDialogs, "YES", -1, "YES"}));

struct KeyCase {
    int table;
    int key;
    int language;
    const char *expected;
};

class LookupByKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(LookupByKey, ReturnsMemberOrFallback) {
    const KeyCase &c = GetParam();
    EXPECT_EQ(lookupKey(c.table, c.key, c.language), QString::fromUtf8(c.expected));
}

// A key belongs to one table: 10011 gives "Kühl." in the map editor table but is not found among
// the dialogs. A key without an entry, like 10012, gives the not-found text in English too.
INSTANTIATE_TEST_SUITE_P(
    Tables, LookupByKey,
    ::testing::Values(KeyCase{kTableMapEditor, 10011, LangGerman, "Kühl."},
                      KeyCase{kTableMapEditor, 10011, LangFrench, "T. mot."},
                      KeyCase{kTableMapEditor, 10010, LangFrench, "T. moteur"},
                      KeyCase{kTableMapEditor, 10010, LangGerman, "Kühlflüssigkeit"},
                      KeyCase{kTableMapEditor, 10020, LangGerman, "Ansaugluft"},
                      KeyCase{kTableMapEditor, 10021, LangFrench, "Air"},
                      KeyCase{kTableMapEditor, 10021, LangEnglish, "Air"},
                      KeyCase{kTableMapEditor, 10012, LangEnglish, kNotFound},
                      KeyCase{kTableDialogs, 10011, LangGerman, kNotFound},
                      KeyCase{5, 10011, LangGerman, kNotFound},
                      // Key 0 is the first unkeyed entry, the empty text.
                      KeyCase{kTableMapEditor, 0, LangCzech, ""}));

TEST(LookupTables, HaveTheirSizeNotFoundEntryAndKeys) {
    const LookupTable dialogs = lookupTable(kTableDialogs);
    const LookupTable editor = lookupTable(kTableMapEditor);
    // The sizes are asserted, not just expected, because the code below indexes entry 1 and entry
    // size - 1. Adding or removing a table text means changing these numbers.
    ASSERT_EQ(dialogs.size, 21u);
    ASSERT_EQ(editor.size, 123u);
    // An unknown table number still gives a table with one entry, so a search can return entry 0
    // without checking for an empty table.
    EXPECT_EQ(lookupTable(4).size, 1u);

    for (const LookupTable &t : {dialogs, editor, lookupTable(4)}) {
        EXPECT_STREQ(t.entries[0].en, kNotFound);
        EXPECT_EQ(t.entries[0].de, nullptr);
        EXPECT_EQ(t.entries[0].fr, nullptr);
        EXPECT_EQ(t.entries[0].cz, nullptr);
        // Every entry has its English text; the lookup falls back on it.
        for (std::size_t i = 0; i < t.size; ++i)
            EXPECT_NE(t.entries[i].en, nullptr) << i;
    }

    EXPECT_STREQ(dialogs.entries[1].en, "");
    EXPECT_STREQ(editor.entries[1].en, "");

    std::set<int> keys;
    for (std::size_t i = 0; i < editor.size; ++i) {
        // Key 0 marks an entry without a key of its own, so it is left out of the set of real
        // keys.
        if (editor.entries[i].key != 0)
            keys.insert(editor.entries[i].key);
    }
    EXPECT_EQ(keys, (std::set<int>{10010, 10011, 10020, 10021}));

    // The last entry of the map editor table has four empty members.
    const LookupEntry &last = editor.entries[editor.size - 1];
    EXPECT_STREQ(last.en, "");
    EXPECT_STREQ(last.de, "");
    EXPECT_STREQ(last.fr, "");
    EXPECT_STREQ(last.cz, "");
}

// Every text of both tables exists in every language. A member is left out only for a
// word that reads the same there (names, units, abbreviations), and the lookup then gives
// the English one; a member that merely repeats the English text would hide a gap.
TEST(LookupTables, EveryTextHasItsTranslationsOrIsTheSameWord) {
    // Each pair names an English text and a language in which its member may be null. A new text
    // without a member needs a pair here; a text that has a member must differ from the English
    // one even if it is listed.
    const std::set<std::pair<std::string, int>> sameWord = {
        {"OK", LangGerman},
        {"OK", LangFrench},
        {"ID", LangGerman},
        {"ID", LangFrench},
        {"ID", LangCzech},
        {"TOP", LangGerman},
        {"TOP", LangFrench},
        {"TOP", LangCzech},
        {"ISO1", LangGerman},
        {"ISO1", LangFrench},
        {"ISO1", LangCzech},
        {"ISO2", LangGerman},
        {"ISO2", LangFrench},
        {"ISO2", LangCzech},
        {"T", LangGerman},
        {"T", LangFrench},
        {"T", LangCzech},
        {"Servo", LangGerman},
        {"Servo", LangFrench},
        {"Servo", LangCzech},
        {"Lambda [A/F]", LangGerman},
        {"Lambda [A/F]", LangFrench},
        {"Lambda [A/F]", LangCzech},
        {"TPS", LangGerman},
        {"TPS", LangFrench},
        {"TPS", LangCzech},
        {"IAP", LangGerman},
        {"IAP", LangFrench},
        {"IAP", LangCzech},
        {"INJ", LangGerman},
        {"INJ", LangFrench},
        {"INJ", LangCzech},
        {"A/F", LangGerman},
        {"A/F", LangFrench},
        {"A/F", LangCzech},
        {"Interpolation", LangGerman},
        {"Interpolation", LangFrench},
        {"Injection TPS", LangFrench},
        {"Inj. 1", LangFrench},
        {"Inj. 2", LangFrench},
        {"Inj. 3", LangFrench},
        {"Inj. 4", LangFrench},
        {"Inj. B", LangFrench},
        {"Inj. IAP", LangFrench},
        {"Injection", LangFrench},
        {"Position", LangFrench},
        {"Centre", LangFrench},
        {"Air", LangFrench},
    };
    for (int table : {kTableDialogs, kTableMapEditor}) {
        const LookupTable t = lookupTable(table);
        // Entry 0 is skipped because the not-found text has no translations and is not in the list
        // above.
        for (std::size_t i = 1; i < t.size; ++i) {
            const LookupEntry &e = t.entries[i];
            if (QByteArray(e.en).isEmpty())
                continue; // the empty entries
            const char *members[] = {e.de, e.fr, e.cz};
            for (int language = LangGerman; language <= LangCzech; ++language) {
                // The subtraction turns the language into an array index: German gives 0 for de,
                // French 1 for fr and Czech 2 for cz. It relies on the three constants being
                // consecutive in this order.
                const char *member = members[language - LangGerman];
                if (!member) {
                    EXPECT_TRUE(sameWord.count({e.en, language}))
                        << e.en << " has no member for language " << language;
                } else {
                    EXPECT_STRNE(member, e.en) << "language " << language;
                }
            }
        }
    }
}
