// The value text and engineering label formatters.

#include "i18n/language.h"
#include "mapmodel/value_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {
// Blank groups and a decimal point.
const NumberMarks kSpaced{QLatin1Char(' '), QLatin1Char('.')};
} // namespace

// The expected text is value times scale: 123456 at 0.01 is 1234.56, and 125 at 0.02 is 2.5 with
// no padding zero.
TEST(ValueText, GroupsDigitsAndDropsTrailingZeros) {
    struct Case {
        // The lowest qint32 is written as -2147483647 - 1 because 2147483648 does not fit an int;
        // that row catches a formatter that negates in 32 bits.
        qint32 value;
        double scale;
        const char *text;
    } cases[] = {
        {12345, 1.0, "12 345"},
        {-123, 1.0, "-123"},
        {-1234, 1.0, "-1 234"},
        {1234567, 1.0, "1 234 567"},
        {5, 0.1, "0.5"},
        {50, 0.1, "5"},
        {0, 1.0, "0"},
        {45, 100.0, "4 500"},
        {2500, 0.001, "2.5"},
        {1, 0.001, "0.001"},
        {125, 0.02, "2.5"},
        {-5, 0.5, "-2.5"},
        {123456, 0.01, "1 234.56"},
        {-2147483647 - 1, 1.0, "-2 147 483 648"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(valueText(c.value, c.scale, kSpaced), QString::fromUtf8(c.text)) << c.value;
    }
    // The last argument decides whether the unit is appended, after one blank; passing a unit
    // alone does not show it.
    EXPECT_EQ(valueText(2500, 0.001, kSpaced, "V", true), "2.5 V");
    EXPECT_EQ(valueText(2500, 0.001, kSpaced, "V", false), "2.5");
}

// On screen every language groups by its own mark and no text can read a group mark as a
// decimal mark; the clipboard form has no groups and only Czech writes a decimal comma.
TEST(ValueText, MarksOfTheScreenAndOfTheClipboard) {
    // 105 at 100 is 10500, so the same point groups in German ("10.500") and marks decimals in
    // English ("1,234.56").
    struct Case {
        int language;
        qint32 value;
        double scale;
        const char *screen;
        const char *clipboard;
    } cases[] = {
        {LangEnglish, 105, 100.0, "10,500", "10500"},
        {LangGerman, 105, 100.0, "10.500", "10500"},
        {LangFrench, 105, 100.0, "10 500", "10500"},
        {LangCzech, 105, 100.0, "10 500", "10500"},
        {LangEnglish, 123456, 0.01, "1,234.56", "1234.56"},
        {LangGerman, 123456, 0.01, "1.234,56", "1234.56"},
        {LangFrench, 123456, 0.01, "1 234,56", "1234.56"},
        {LangCzech, 123456, 0.01, "1 234,56", "1234,56"},
        {LangGerman, 2500, 0.001, "2,5", "2.5"},
        {LangGerman, -1234, 1.0, "-1.234", "-1234"},
        {LangGerman, 500, 1.0, "500", "500"},
        {LangCzech, 50, 0.1, "5", "5"},
    };
    for (const Case &c : cases) {
        // Values repeat between rows, so a failure prints the language too.
        EXPECT_EQ(valueText(c.value, c.scale, screenMarks(c.language)), QString::fromUtf8(c.screen))
            << c.language << " " << c.value;
        EXPECT_EQ(valueText(c.value, c.scale, clipboardMarks(c.language)),
                  QString::fromUtf8(c.clipboard))
            << c.language << " " << c.value;
    }
    EXPECT_EQ(valueText(2500, 0.001, screenMarks(LangGerman), "V", true), "2,5 V");
}

TEST(ValueText, DecimalsFollowTheScale) {
    const std::pair<double, int> cases[] = {{1.0, 0}, {100.0, 0}, {0.5, 1},  {0.25, 1},
                                            {0.1, 1}, {0.05, 2},  {0.01, 2}, {0.001, 3}};
    for (auto [scale, decimals] : cases) {
        EXPECT_EQ(valueDecimals(scale), decimals) << scale;
    }
}

// The step alone picks the prefix: 1500 stays "1500" at step 500, while 12000 at step 2000 becomes
// "12k".
TEST(EngineeringText, PicksTheFormatByStep) {
    struct Case {
        double step;
        double value;
        const char *text;
    } cases[] = {
        {0.0005, 0.00125, "1.25m"}, {0.005, 0.002, "2m"}, {0.05, 0.25, "0.25"},
        {0.5, 2.5, "2.5"},          {500, 1500, "1500"},  {2000, 12000, "12k"},
        {2000000, 3000000, "3M"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(engineeringText(c.step, c.value), QString::fromUtf8(c.text)) << c.step;
    }
    // On screen the labels take the language's marks.
    EXPECT_EQ(engineeringText(0.5, 2.5, screenMarks(LangCzech)), "2,5");
    // The same pair gave "1500" above, as the default marks do not group.
    EXPECT_EQ(engineeringText(500, 1500, screenMarks(LangEnglish)), "1,500");
    EXPECT_EQ(engineeringText(500, 1500, screenMarks(LangGerman)), "1.500");
    EXPECT_EQ(engineeringText(0.05, -0.25, screenMarks(LangGerman)), "-0,25");
}

// Qt sets the C locale from the user's environment; the texts must keep their "." and
// their grouping under a locale whose decimal mark is a comma.
TEST(ValueText, IgnoresACommaLocale) {
    // A null name only queries. The result is copied because a later setlocale call may overwrite
    // the returned string.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const char *comma = nullptr;
    // Locale names differ between systems; a failed setlocale returns null and changes nothing, so
    // the skip below has nothing to restore.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "cs_CZ.UTF-8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            comma = name;
            break;
        }
    }
    if (comma == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    // The locale holds for the whole process, so the texts are made first and checked only after
    // it is restored.
    const QString grouped = valueText(123456, 0.01, kSpaced);
    // 50 at 0.1 is 5.0: trimming that looks for a "." would leave the zero if the locale had
    // written "5,0".
    const QString trimmed = valueText(50, 0.1, kSpaced);
    const QString label = engineeringText(0.5, 2.5);
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(grouped, "1 234.56") << comma;
    EXPECT_EQ(trimmed, "5") << comma;
    EXPECT_EQ(label, "2.5") << comma;
}
