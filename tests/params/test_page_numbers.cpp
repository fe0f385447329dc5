// Numbers as the pages show them and read them back in each language's marks.
#include "params/page_numbers.h"

#include <gtest/gtest.h>

namespace {

// Groups are counted from the right and the minus sign stays outside them, so -30 gets no mark and
// -1234567 gets two.
TEST(PageNumbers, GroupsOfThreeAndTheDecimalMark) {
    EXPECT_EQ(groupedNumber(0, QLatin1Char(',')), QStringLiteral("0"));
    EXPECT_EQ(groupedNumber(999, QLatin1Char(',')), QStringLiteral("999"));
    EXPECT_EQ(groupedNumber(1000, QLatin1Char('.')), QStringLiteral("1.000"));
    EXPECT_EQ(groupedNumber(25000, QLatin1Char(' ')), QStringLiteral("25 000"));
    EXPECT_EQ(groupedNumber(-1234567, QLatin1Char(',')), QStringLiteral("-1,234,567"));
    EXPECT_EQ(groupedNumber(-30, QLatin1Char(',')), QStringLiteral("-30"));
    EXPECT_EQ(decimalNumber(14.2, 1, QLatin1Char(',')), QStringLiteral("14,2"));
    // The last argument is a minimum width: the three characters of 7.0 get one leading space to
    // make 4.
    EXPECT_EQ(decimalNumber(7.0, 1, QLatin1Char('.'), 4), QStringLiteral(" 7.0"));
}

// A mark is accepted only where whole groups of three digits follow it, so 10,500 reads as 10500
// while 1,0500 and 10, stay Intermediate. A mark at the start or two in a row is Invalid, since
// further typing cannot mend it.
TEST(PageNumbers, TypedTextIsReadWithOrWithoutWholeGroups) {
    struct Case {
        QString text;
        char mark;
        int min, max;
        TypedNumber state;
        int value;
    };
    // With a space as the mark, the no-break space U+00A0 and the narrow no-break space U+202F
    // must separate groups as well.
    const QChar nbsp(0x00A0), narrow(0x202F);
    // The state depends on the range too. With 999 to 25000, a 5 can still grow to 5000 and is
    // Intermediate, but 30000 only gets larger with more digits and is Invalid. 99999999999 does
    // not fit a 32-bit int and must be refused, not wrapped into the range.
    const Case cases[] = {
        {QStringLiteral("10500"), ',', 999, 25000, TypedNumber::Acceptable, 10500},
        {QStringLiteral("10,500"), ',', 999, 25000, TypedNumber::Acceptable, 10500},
        {QStringLiteral("10.500"), '.', 999, 25000, TypedNumber::Acceptable, 10500},
        {QStringLiteral("10") + nbsp + QStringLiteral("500"), ' ', 999, 25000,
         TypedNumber::Acceptable, 10500},
        {QStringLiteral("10") + narrow + QStringLiteral("500"), ' ', 999, 25000,
         TypedNumber::Acceptable, 10500},
        {QStringLiteral(" 12300 "), ',', 999, 25000, TypedNumber::Acceptable, 12300},
        {QStringLiteral("-30"), ',', -30, 30, TypedNumber::Acceptable, -30},
        // A decimal number is never read as a whole one with a group mark.
        {QStringLiteral("2.5"), '.', 0, 40, TypedNumber::Intermediate, 0},
        {QStringLiteral("2,5"), ',', 0, 40, TypedNumber::Intermediate, 0},
        {QStringLiteral("2,5"), '.', 0, 40, TypedNumber::Invalid, 0},
        {QStringLiteral("10.500"), ',', 999, 25000, TypedNumber::Invalid, 0},
        {QStringLiteral("1,0500"), ',', 999, 25000, TypedNumber::Intermediate, 0},
        {QStringLiteral("1050,0"), ',', 999, 25000, TypedNumber::Intermediate, 0},
        {QStringLiteral("10,"), ',', 999, 25000, TypedNumber::Intermediate, 0},
        {QStringLiteral(",500"), ',', 0, 25000, TypedNumber::Invalid, 0},
        {QStringLiteral("1,,500"), ',', 0, 25000, TypedNumber::Invalid, 0},
        // Out of the range: more digits may still reach it, or never can.
        {QStringLiteral("5"), ',', 999, 25000, TypedNumber::Intermediate, 0},
        {QStringLiteral("30000"), ',', 999, 25000, TypedNumber::Invalid, 0},
        {QStringLiteral("-40"), ',', -30, 30, TypedNumber::Invalid, 0},
        {QStringLiteral("-1"), ',', 0, 40, TypedNumber::Invalid, 0},
        {QString(), ',', 999, 25000, TypedNumber::Intermediate, 0},
        {QStringLiteral("-"), ',', -30, 30, TypedNumber::Intermediate, 0},
        {QStringLiteral("12a"), ',', 0, 25000, TypedNumber::Invalid, 0},
        {QStringLiteral("99999999999"), ',', 0, 25000, TypedNumber::Invalid, 0},
    };
    for (const Case &c : cases) {
        // Starts at 0 because the rows that are not Acceptable expect 0 afterwards: a half-typed
        // number must not leak out through the pointer.
        int value = 0;
        EXPECT_EQ(readTypedNumber(c.text, QLatin1Char(c.mark), c.min, c.max, &value), c.state)
            << c.text.toStdString() << " with " << c.mark;
        EXPECT_EQ(value, c.value) << c.text.toStdString();
    }
}

} // namespace
