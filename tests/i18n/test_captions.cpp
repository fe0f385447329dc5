/*
 * Checks the caption table itself, without any widgets. General tests walk over all entries and
 * test their shape: four languages filled in, unique keys, equal line counts in lists and the
 * right number of hint parts. Handwritten lists then ask for particular controls and texts, so an
 * entry that was dropped or altered is noticed even when the rest of the table is well formed. The
 * last test covers the placeholder texts, which are built from TextSlots and not stored in the
 * table.
 */
#include "i18n/captions.h"
#include "i18n/text_slots.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <set>
#include <string>
#include <tuple>

// Gives the tests one place where a language number is turned into a text.
static QString member(const TextSet &set, int language) {
    return set.text(language);
}

// Sets whose member equals the English one on purpose: a word that is the same in that
// language.
static bool sameAsEnglishAllowed(const CaptionEntry &e, int language) {
    // Held as a std::string so that == compares characters; comparing two C strings that way would
    // compare their addresses.
    const std::string name = e.objectName;
    // This test stands before the language checks because the exception holds for every language.
    // The two below apply to one language each, so the same name is still checked in the others.
    if (name == "TabSheetServo" || name == "GroupBoxTestServo")
        return true; // "Servo" in every language
    if (language == LangGerman && name == "TabSheet_Ladeni")
        return true; // "Test"
    if (language == LangFrench && name == "LabelKompenz")
        return true; // "Compensation"
    return false;
}

// A member that equals the English text usually means that the translation was forgotten, so it
// fails unless sameAsEnglishAllowed lists it. A new word that is rightly the same in two languages
// has to be added there.
TEST(CaptionTable, EveryEntryHasFourTranslatedMembers) {
    for (const CaptionEntry &e : captionTable()) {
        const QString english = member(e.text, LangEnglish);
        EXPECT_FALSE(english.isEmpty()) << e.objectName;
        // Starts at German because English is the text compared against. The loop relies on the
        // language numbers being consecutive, with English at 0.
        for (int language = LangGerman; language < kLanguageCount; ++language) {
            const QString text = member(e.text, language);
            EXPECT_FALSE(text.isEmpty()) << e.objectName << " language " << language;
            // The exception lifts only the comparison with English. An empty member is still
            // reported by the check above.
            if (!sameAsEnglishAllowed(e, language)) {
                EXPECT_NE(text, english) << e.objectName << " language " << language;
            }
        }
    }
}

// An entry is identified by name, kind and item together. One control may therefore have both a
// caption and a hint, as MenuFile does, and a combo box may have many Item entries, but no
// combination may occur twice, since a lookup could return just one of them.
TEST(CaptionTable, EntriesAreUniqueAndWellFormed) {
    std::set<std::tuple<std::string, CaptionKind, int>> seen;
    for (const CaptionEntry &e : captionTable()) {
        // insert() returns a pair whose second part is false when the key was already in the set.
        EXPECT_TRUE(seen.insert({e.objectName, e.kind, e.item}).second)
            << "duplicate " << e.objectName;
        // Ties the two fields together in both directions: an Item entry needs an index of 0 or
        // more, and the other kinds must carry a negative one, such as the -1 used in the rows
        // further down.
        EXPECT_EQ(e.item >= 0, e.kind == CaptionKind::Item) << e.objectName;
        // Lines are separated by newlines without one at the end: "Short\nLong\nManual\nAuto" has
        // three newlines for four buttons. A translation with one line fewer would shift or lose
        // the later choices.
        if (e.kind == CaptionKind::Items) {
            // The lists replace items one for one, so every language has as many lines.
            const auto lines = member(e.text, LangEnglish).count(QLatin1Char('\n'));
            for (int language = LangGerman; language < kLanguageCount; ++language)
                EXPECT_EQ(member(e.text, language).count(QLatin1Char('\n')), lines)
                    << e.objectName << " language " << language;
        }
        // The bar divides the tool tip from the status tip when captions are applied. A bar typed
        // into any other hint would cut its text in two, and a translation that lost its bar would
        // show the long text as the tool tip.
        if (e.kind == CaptionKind::Hint) {
            // Only the lock and unlock commands keep a short and a long part.
            const std::string name = e.objectName;
            const bool twoPart = name == "SpeedButtonLockOpen" || name == "MenuLock" ||
                                 name == "SpeedButtonLockClose" || name == "MenuUnlock";
            for (int language = 0; language < kLanguageCount; ++language)
                EXPECT_EQ(member(e.text, language).count(QLatin1Char('|')), twoPart ? 1 : 0)
                    << e.objectName << " language " << language;
        }
    }
}

// Every control whose text comes from a text set has its entry.
TEST(CaptionTable, CoversTheTranslatedControls) {
    // Written out by hand rather than derived from the table, because a list taken from the table
    // could not show that an entry is gone. A newly translated control should be added here as
    // well.
    const char *captions[] = {"MenuFile",
                              "MenuNew",
                              "MenuNewPage",
                              "MenuOpen",
                              "MenuOpenExeDir",
                              "MenuOpenPage",
                              "MenuSave",
                              "MenuSaveExeDir",
                              "MenuPrint",
                              "MenuPrintAll",
                              "MenuExit",
                              "MenuCom",
                              "MenuDevice",
                              "MenuRead",
                              "MenuVerify",
                              "MenuProgram",
                              "MenuLock",
                              "MenuUnlock",
                              "MenuTools",
                              "MenuAdvanceMinus",
                              "MenuAdvancePlus",
                              "MenuZpet",
                              "MenuZnovu",
                              "MenuLanguage",
                              "MenuEnglish",
                              "MenuGerman",
                              "MenuFrench",
                              "MenuCzech",
                              "MenuHelp",
                              "MenuContens",
                              "MenuAbout",
                              "ButtonRead",
                              "BitBtnVerify",
                              "BitBtnProgram",
                              "LabelSpojeni",
                              "LabelFile1",
                              "CheckBoxProgHned",
                              "TabSheetRuzne",
                              "LabelOmez2",
                              "LabelClutchTime",
                              "LabelClutchPause",
                              "LabelRetard",
                              "LabelPocSynchro",
                              "RadioGroupDwell",
                              "CheckBoxZakazCteni",
                              "RadioGroupTpsIap",
                              "LabelKompenz",
                              "LabelDwellTime",
                              "LabelDwellCor",
                              "LabelDwellDyn",
                              "LabelDwellMaxTime",
                              "LabelDwellMaxRPMLobe",
                              "LabelMonInput1In",
                              "LabelMonInput2In",
                              "LabelPilotLight",
                              "TabSheetBike",
                              "LabelBike",
                              "GroupBoxRpm",
                              "LabelRpmPulsu",
                              "LabelRpmKorekce",
                              "RadioGroupPickup1Polarita",
                              "RadioGroupPickup2Polarita",
                              "CheckBoxZamenaPickup",
                              "CheckBoxNehlidaPalec",
                              "CheckBoxPredPalec",
                              "CheckBoxSpecStart",
                              "GroupBoxSpecial",
                              "LabelSynchro",
                              "LabelPocPalcu",
                              "LabelPocKanalu",
                              "GroupBoxPalec1",
                              "GroupBoxPalec2",
                              "GroupBoxPalec3",
                              "GroupBoxPalec4",
                              "LabelPalec1Zac",
                              "LabelPalec2Zac",
                              "LabelPalec3Zac",
                              "LabelPalec4Zac",
                              "LabelPalec1End",
                              "LabelPalec2End",
                              "LabelPalec3End",
                              "LabelPalec4End",
                              "LabelLobe",
                              "LabelHrana2",
                              "LabelSnimac2",
                              "TabSheetAdvance",
                              "LabelBaseAdv",
                              "CheckBoxServoEnable",
                              "CheckBoxServoProcenta",
                              "LabelServoNo",
                              "TabSheet_Ladeni",
                              "GroupBoxTestIgn",
                              "ButtonTestIgn1",
                              "ButtonTestIgn2",
                              "ButtonTestIgn3",
                              "ButtonTestIgn4",
                              "LabelTestServo"};
    // EXPECT lets the loop go on after a failure, so one run names all controls without an entry.
    for (const char *name : captions)
        EXPECT_NE(findCaption(name, CaptionKind::Caption), nullptr) << name;

    // Several names stand in both lists because caption and hint are separate entries. The
    // LabelVerze names appear only here: they have a hint but no caption in the table, which the
    // lookup test below confirms for LabelVerze1.
    const char *hints[] = {"MenuFile",
                           "MenuNew",
                           "MenuOpen",
                           "MenuLock",
                           "MenuAbout",
                           "SpeedButtonOpen",
                           "SpeedButtonNew",
                           "SpeedButtonSave",
                           "SpeedButtonPrint",
                           "SpeedButtonZpet",
                           "SpeedButtonZnovu",
                           "MenuZpet",
                           "MenuZnovu",
                           "SpeedButtonLockOpen",
                           "SpeedButtonLockClose",
                           "BitBtnProgram",
                           "BitBtnVerify",
                           "ButtonRead",
                           "CheckBoxProgHned",
                           "LabelVerze1",
                           "LabelVerze2",
                           "LabelVerze3"};
    for (const char *name : hints)
        EXPECT_NE(findCaption(name, CaptionKind::Hint), nullptr) << name;

    // These controls have their whole list of choices replaced at once, as opposed to the combo
    // boxes below, where single indexes are translated.
    for (const char *name : {"RadioGroupDwell", "RadioGroupTpsIap", "RadioGroupInput1",
                             "RadioGroupInput2", "ComboBoxNasobekPalcu"})
        EXPECT_NE(findCaption(name, CaptionKind::Items), nullptr) << name;

    // Combo boxes replaced by index; the synchronization item 7 "Harley" is a name and stays.
    std::map<std::string, std::set<int>> items;
    // Collects what the table really holds, so the comparison works both ways: an index that is
    // absent fails, and so does one that should have stayed a fixed name.
    for (const CaptionEntry &e : captionTable()) {
        if (e.kind == CaptionKind::Item)
            items[e.objectName].insert(e.item);
    }
    // Reading the map with [] adds an empty set for an unknown name, so an absent combo box shows
    // up as a plain mismatch.
    EXPECT_EQ(items["ComboBoxBike"], (std::set<int>{0, 15, 16, 17, 18, 36, 37}));
    EXPECT_EQ(items["ComboBoxSynchro"], (std::set<int>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}));
    // Catches Item entries for any other combo box, which the two comparisons above would not
    // notice.
    EXPECT_EQ(items.size(), 2u);
}

// One expected table row. The first three members form the lookup key for findCaption, and
// expected holds the texts to compare.
struct CaptionRow {
    const char *objectName;
    CaptionKind kind;
    // -1 for the kinds that address a whole control and not a single item.
    int item;
    // A null member means that this language is not checked in the row; it does not mean that the
    // table has no text for it.
    TextSet expected;
};

// Samples rows of each kind and compares their text exactly. Spelling, accents, the & of the menu
// shortcuts and blanks at the end all count, such as the one after "pick-up)" in item 15 of
// ComboBoxBike.
TEST(CaptionTable, TellingRows) {
    const CaptionRow rows[] = {
        {"MenuFile", CaptionKind::Caption, -1, {"&File", "&Datei", "&Fichier", "&Soubor"}},
        {"MenuDevice",
         CaptionKind::Caption,
         -1,
         {"&Ignition", "&Zündung", "&Allumage", "&Zapalování"}},
        {"MenuContens",
         CaptionKind::Caption,
         -1,
         {"&Contents...", "&Inhalt...", "&Contenu", "Obsah"}},
        {"MenuEnglish",
         CaptionKind::Caption,
         -1,
         {"&English", "&Englisch - English", "&Englais - English", "&Anglicky"}},
        {"LabelSpojeni",
         CaptionKind::Caption,
         -1,
         {"No connection with PC", "Keine Verbindung zum PC", "Pas de connection acec pc",
          "Není spojení s PC"}},
        {"CheckBoxZakazCteni",
         CaptionKind::Caption,
         -1,
         {"No Reading", "Lesen Verboten", "Pas axessible", "Zákaz čtení"}},
        {"RadioGroupDwell",
         CaptionKind::Items,
         -1,
         {"Short\nLong\nManual\nAuto", "Kurze\nLange\nManuell\nAuto",
          "Courte\nLongue\nManuelle\nAuto", "Krátké\nDlouhé\nManuálně\nAuto"}},
        {"RadioGroupInput1",
         CaptionKind::Items,
         -1,
         {"Off\nKill switch\nBlocking\nClutch master\nClutch master inv. input\nRetard", nullptr,
          nullptr, nullptr}},
        {"MenuLock", CaptionKind::Hint, -1, {"Lock|Lock ignition", nullptr, nullptr, nullptr}},
        {"SpeedButtonLockClose",
         CaptionKind::Hint,
         -1,
         {"Unlock|Unlock ignition", nullptr, nullptr, nullptr}},
        {"SpeedButtonOpen",
         CaptionKind::Hint,
         -1,
         {"Open file with parametrs", nullptr, nullptr, nullptr}},
        {"ComboBoxBike",
         CaptionKind::Item,
         15,
         {"Classic (1 lobe, 1 or 2 pick-up) ", nullptr, nullptr, nullptr}},
        {"ComboBoxSynchro",
         CaptionKind::Item,
         12,
         {"Long gap between lobes + Cam (CMPS)", nullptr, nullptr, nullptr}},
    };
    for (const CaptionRow &row : rows) {
        const CaptionEntry *e = findCaption(row.objectName, row.kind, row.item);
        // Has to stop the test, because the entry is dereferenced below.
        ASSERT_NE(e, nullptr) << row.objectName;
        // The order must follow the language numbers: English 0, German 1, French 2 and Czech 3.
        // Swapping two members here would compare a text with the wrong language.
        const char *expected[] = {row.expected.en, row.expected.de, row.expected.fr,
                                  row.expected.cz};
        for (int language = 0; language < kLanguageCount; ++language) {
            if (expected[language]) {
                // The literals are UTF-8, so accented letters need fromUtf8; fromLatin1 would turn
                // "ü" into two characters.
                EXPECT_EQ(e->text.text(language), QString::fromUtf8(expected[language]))
                    << row.objectName << " language " << language;
            }
        }
    }

    // The camshaft item of the lobe-multiple list.
    const CaptionEntry *lobes = findCaption("ComboBoxNasobekPalcu", CaptionKind::Items);
    ASSERT_NE(lobes, nullptr);
    // Indexed by language in the same order as above. The camshaft choice is the last line of the
    // list, so its text also shows that no line was lost in a translation.
    const char *camshaft[] = {
        "1 ignition per 2 revolutions (camshaft)", "1 Zündung pro 2 Umdrehungen (Nockenwelle)",
        "1 allumage pour 2 tours (arbre à cames)", "1 zápal za 2 otáčky (vačkový hřídel)"};
    for (int language = 0; language < kLanguageCount; ++language) {
        // Splits the list the way it is meant to be shown, one line per choice, so list[3] is the
        // fourth item of the combo box.
        const QStringList list = lobes->text.text(language).split(QLatin1Char('\n'));
        // ASSERT guards the access to list[3], which would run past the end of a shorter list.
        ASSERT_EQ(list.size(), 4);
        EXPECT_EQ(list[3], QString::fromUtf8(camshaft[language]));
    }
}

// All three parts of the key must match. Item 1 of ComboBoxBike has no entry although the box has
// others, and LabelVerze1 is found as a hint but not as a caption. A null name gives a null result
// instead of a crash.
TEST(CaptionTable, FindCaptionMatchesNameKindAndItem) {
    EXPECT_EQ(findCaption("ComboBoxBike", CaptionKind::Item, 1), nullptr);
    EXPECT_EQ(findCaption("MenuReset", CaptionKind::Caption), nullptr); // not translated
    EXPECT_EQ(findCaption(nullptr, CaptionKind::Caption), nullptr);
    EXPECT_EQ(findCaption("LabelVerze1", CaptionKind::Caption), nullptr);
}

// Live labels show measured values, so their text is put together at run time; until a value
// arrives they show "---". The placeholders must use the same words from TextSlots as the running
// display.
TEST(LiveLabelPlaceholders, FollowTheSlotsOfTheLanguage) {
    TextSlots textSlots;
    textSlots.refill(LangEnglish);
    // Goes through a map so that the comparison does not depend on the order of the returned list.
    // Comparing whole maps reports labels that are absent as well as ones nobody expected.
    std::map<std::string, QString> english;
    for (const auto &[name, text] : liveLabelPlaceholders(textSlots))
        english[name] = text;
    const std::map<std::string, QString> expected = {
        {"LabelAdvance1", QStringLiteral("Advance 1 = --- [°]")},
        {"LabelAdvance2", QStringLiteral("Advance 2 = --- [°]")},
        {"LabelAdvance3", QStringLiteral("Advance 3 = --- [°]")},
        {"LabelAdvance4", QStringLiteral("Advance 4 = --- [°]")},
        {"LabelDwell", QStringLiteral("Dwell = ---")},
        {"LabelDwellOpt", QStringLiteral("Dwell opt. = ---")},
        {"LabelMonSnimac1", QStringLiteral("Pick-up (CKPS) 1 = ---")},
        {"LabelMonSnimac2", QStringLiteral("Pick-up (CKPS) 2 = ---")},
        {"LabelPriveraPoz", QStringLiteral("Servo desired= ---")},
        {"LabelPriveraMer", QStringLiteral("Servo measured= ---")},
        {"LabelBlocking1", QStringLiteral("Motor off - ---")},
        {"LabelClutchMon", QStringLiteral("Clutch master - ---")},
        {"LabelKillSwitch", QStringLiteral("Kill switch: ---")},
        {"LabelPocetProgramovani", QStringLiteral("Number of Programing= ---")},
    };
    EXPECT_EQ(english, expected);

    // Refilling the same object is enough to change the language, because the list is built anew
    // from the slots on each call. The check on front() does depend on LabelAdvance1 staying first
    // in the returned list.
    textSlots.refill(LangCzech);
    EXPECT_EQ(liveLabelPlaceholders(textSlots).front().second,
              QStringLiteral("Předstih 1 = --- [°]"));
}
