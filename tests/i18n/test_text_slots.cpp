/*
 * Checks the set of ready-made message texts that refill() loads for one language. The row tests
 * read single slots through member pointers, and the later tests view the whole object as an array
 * of QString so that a newly added slot is covered without naming it. That view holds only while
 * the object consists of kSlotCount strings and nothing else. The file name is the exception
 * throughout: it lives among the slots but is data of the caller, which refill() must leave alone.
 */
#include "i18n/language.h"
#include "i18n/text_slots.h"

#include <gtest/gtest.h>

#include <set>

struct SlotCase {
    // A pointer to member lets a row name the slot it checks; the test applies it to its own
    // TextSlots object after the refill.
    QString TextSlots::*slot;
    int language;
    const char *expected;
};

class TextSlotRows : public ::testing::TestWithParam<SlotCase> {};

TEST_P(TextSlotRows, HoldTheLanguageMember) {
    const SlotCase &c = GetParam();
    // Each row starts from a fresh object, so a slot that refill() forgot would be empty and could
    // not keep a text from the row before.
    TextSlots textSlots;
    textSlots.refill(c.language);
    EXPECT_EQ(textSlots.*c.slot, QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, TextSlotRows,
    ::testing::Values(
        SlotCase{&TextSlots::programError, LangGerman, "Programmier Fehler"},
        SlotCase{&TextSlots::programError, LangCzech, "Chyba programování"},
        SlotCase{&TextSlots::verifyError, LangFrench, "Verifier erreur!"},
        SlotCase{&TextSlots::readError, LangCzech, "Chyba čtení!"},
        SlotCase{&TextSlots::programming, LangFrench, "Programmer:"},
        SlotCase{&TextSlots::verifying, LangFrench, "Vérifier"},
        SlotCase{&TextSlots::reading, LangGerman, "Lesen:"},
        SlotCase{&TextSlots::saving, LangFrench, "Mémorisation"},
        SlotCase{&TextSlots::versionMismatch, LangFrench,
                 "Programme du boitier d´alumage non compatible avec programme PC!"},
        SlotCase{&TextSlots::subversionMismatch, LangFrench,
                 "Sous-version du boitier d´alumage non compatible avec programme PC!"},
        SlotCase{&TextSlots::subversionMismatch, LangCzech,
                 "Neshodné podverze proramu v PC a zapalování!"},
        SlotCase{&TextSlots::portError, LangGerman, "Falscher COM-Anschlußes!"},
        SlotCase{&TextSlots::fileError, LangGerman, "Fehler beim öffnen der Datei!"},
        SlotCase{&TextSlots::defaultsQuestion, LangCzech, "Chcete nastavit základní hodnoty?"},
        SlotCase{&TextSlots::readingForbidden, LangFrench, "Pas axessible!"},
        SlotCase{&TextSlots::productTitle, LangCzech, "  Korvalent"},
        SlotCase{&TextSlots::lentPortCaption, LangGerman,
                 "  (Vom Bootloader vorübergehend getrennt)"},
        SlotCase{&TextSlots::logNotFound, LangFrench, "Introuvable..."},
        SlotCase{&TextSlots::printerError, LangGerman, "Der Drucker konnte nicht geöffnet werden."},
        SlotCase{&TextSlots::lentPortCaption, LangCzech, "  (Dočasně odpojeno bootloaderem)"},
        SlotCase{&TextSlots::manual, LangFrench, "manual_Korvalent_fr.pdf"},
        SlotCase{&TextSlots::manualError, LangEnglish,
                 "Error by opening file manual_Korvalent_en.pdf !"},
        SlotCase{&TextSlots::manualError, LangCzech,
                 "Chyba při otevírání souboru manual_Korvalent_cz.pdf !"},
        SlotCase{&TextSlots::printTime, LangEnglish, "Date and time of printing:  "},
        SlotCase{&TextSlots::programmingCount, LangEnglish, "Number of Programing= "},
        SlotCase{&TextSlots::aboutCaption, LangCzech, "O programu KORVALENT"},
        SlotCase{&TextSlots::olderFile, LangEnglish,
                 "Older version of *.qtr file!\n\nSome parameters won't be changed or will be "
                 "set to default value.\nThey are parameters which are not in older version or "
                 "have another structure."}));

// The padding counts characters, not UTF-8 bytes, since QString::size() counts UTF-16 units; an
// accented letter of these languages therefore takes one place.
TEST(TextSlots, PickupErrorIsPaddedToFortyCharactersInEveryLanguage) {
    TextSlots textSlots;
    for (int language = 0; language < kLanguageCount; ++language) {
        textSlots.refill(language);
        EXPECT_EQ(textSlots.pickupError.size(), 40) << language;
        EXPECT_FALSE(textSlots.pickupError.trimmed().isEmpty());
    }
    textSlots.refill(LangEnglish);
    // The English text has 20 characters, so 20 spaces bring it to 40.
    EXPECT_EQ(textSlots.pickupError,
              QStringLiteral("Pick up system error") + QString(20, QLatin1Char(' ')));
}

TEST(TextSlots, RefillRewritesEverySlotButTheFileName) {
    TextSlots textSlots;
    textSlots.fileName = QStringLiteral("/home/user/race.qtr");
    // Czech is loaded first so that the English refill has old texts to overwrite; a slot skipped
    // by the second refill would still read Czech.
    textSlots.refill(LangCzech);
    EXPECT_EQ(textSlots.yes, QStringLiteral("ANO"));
    textSlots.refill(LangEnglish);
    EXPECT_EQ(textSlots.yes, QStringLiteral("YES"));
    EXPECT_EQ(textSlots.no, QStringLiteral("NO"));
    EXPECT_EQ(textSlots.manualError,
              QStringLiteral("Error by opening file manual_Korvalent_en.pdf !"));
    EXPECT_EQ(textSlots.lentPortCaption, QStringLiteral("  (Disconnected by bootloader)"));
    EXPECT_EQ(textSlots.fileName, QStringLiteral("/home/user/race.qtr"));
}

// Every slot but the file name gets a text in every language; an empty slot would show
// as a missing message or a label without its name.
TEST(TextSlots, NoSlotStaysEmpty) {
    // The loops over the slots step through the object by the size of a QString. A slot added
    // without raising kSlotCount, or a member of another size, breaks this equation and stops the
    // build before a loop could miss a slot or read across one.
    static_assert(sizeof(TextSlots) == TextSlots::kSlotCount * sizeof(QString),
                  "TextSlots holds exactly its QString textSlots");
    for (int language = 0; language < kLanguageCount; ++language) {
        TextSlots textSlots;
        textSlots.refill(language);
        const auto *slot = reinterpret_cast<const QString *>(&textSlots);
        int empty = 0;
        for (int i = 0; i < TextSlots::kSlotCount; ++i)
            empty += slot[i].isEmpty() ? 1 : 0;
        // The object is new and refill() does not set the file name, so exactly one slot is empty.
        // A count of 2 means that one message has no text in this language.
        EXPECT_EQ(empty, 1) << "language " << language; // the file name
    }
}

// Every slot exists in every language: a member equal to the English one is allowed only
// for texts that read the same (the product name, ": OK"); the file name is no translation.
TEST(TextSlots, EveryLanguageHasItsOwnTexts) {
    TextSlots english;
    english.refill(LangEnglish);
    const auto *en = reinterpret_cast<const QString *>(&english);
    const auto slotIndex = [&english](const QString TextSlots::*member) {
        // The difference of two QString pointers counts strings, not bytes, so the first slot
        // gives 0 and the third gives 2. These are the same indexes the loop below uses.
        return int(&(english.*member) - reinterpret_cast<const QString *>(&english));
    };
    // The file name has to be listed because it is empty in both objects and would compare equal.
    // A new text that reads the same in another language needs its slot here too.
    const std::set<int> sameEverywhere = {slotIndex(&TextSlots::productTitle),
                                          slotIndex(&TextSlots::verifyOk),
                                          slotIndex(&TextSlots::fileName)};
    for (int language = LangGerman; language < kLanguageCount; ++language) {
        TextSlots textSlots;
        textSlots.refill(language);
        const auto *slot = reinterpret_cast<const QString *>(&textSlots);
        for (int i = 0; i < TextSlots::kSlotCount; ++i) {
            if (!sameEverywhere.count(i)) {
                EXPECT_NE(slot[i], en[i])
                    << "slot " << i << " language " << language << ": " << en[i].toStdString();
            }
        }
    }
}
