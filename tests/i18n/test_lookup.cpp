#include "i18n/language.h"
#include "i18n/lookup_tables.h"

#include <gtest/gtest.h>

#include <set>

static const char *kNotFound = "?STR not found?";

struct TextCase {
    int table;
    const char *english;
    int language;
    const char *expected;
};

class LookupByText : public ::testing::TestWithParam<TextCase> {};

TEST_P(LookupByText, ReturnsMemberOrFallback) {
    const TextCase &c = GetParam();
    EXPECT_EQ(lookupText(c.table, QString::fromUtf8(c.english), c.language),
              QString::fromUtf8(c.expected));
}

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
        // Missing members fall back to English.
        TextCase{kTableDialogs, "Lock error", LangFrench, "Lock error"},
        TextCase{kTableDialogs, "OK", LangGerman, "OK"},
        TextCase{kTableDialogs, "ID", LangCzech, "ID"},
        TextCase{kTableMapEditor, "Copy", LangGerman, "Copy"},
        TextCase{kTableMapEditor, "Position of Centre", LangGerman, "Position of Centre"},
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

INSTANTIATE_TEST_SUITE_P(Tables, LookupByKey,
                         ::testing::Values(KeyCase{kTableMapEditor, 10011, LangGerman, "Kühl."},
                                           KeyCase{kTableMapEditor, 10011, LangFrench, "Cool."},
                                           KeyCase{kTableMapEditor, 10010, LangFrench, "T. moteur"},
                                           KeyCase{kTableMapEditor, 10010, LangGerman,
                                                   "Kühlflüssigkeit"},
                                           KeyCase{kTableMapEditor, 10020, LangGerman, "Inlet Air"},
                                           KeyCase{kTableMapEditor, 10021, LangEnglish, "Air"},
                                           KeyCase{kTableMapEditor, 10012, LangEnglish, kNotFound},
                                           KeyCase{kTableDialogs, 10011, LangGerman, kNotFound},
                                           KeyCase{5, 10011, LangGerman, kNotFound},
                                           // Key 0 is the first unkeyed entry, the empty text.
                                           KeyCase{kTableMapEditor, 0, LangCzech, ""}));

TEST(LookupTables, HaveTheirSizeNotFoundEntryAndKeys) {
    const LookupTable dialogs = lookupTable(kTableDialogs);
    const LookupTable editor = lookupTable(kTableMapEditor);
    ASSERT_EQ(dialogs.size, 21u);
    ASSERT_EQ(editor.size, 123u);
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

// No French member exists in the dialog table, so French shows English there throughout.
TEST(LookupTables, DialogTableHasFrenchOnlyForYesAndNo) {
    const LookupTable t = lookupTable(kTableDialogs);
    for (std::size_t i = 1; i < t.size; ++i) {
        const bool yesNo =
            QByteArray(t.entries[i].en) == "YES" || QByteArray(t.entries[i].en) == "NO";
        EXPECT_EQ(t.entries[i].fr != nullptr, yesNo) << t.entries[i].en;
    }
}
