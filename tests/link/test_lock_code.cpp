#include "link/lock_code.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

TEST(PasswordCode, SixteenHexDigitsAreTheCodeItself) {
    EXPECT_EQ(sentPasswordCode("0123456789abcDEF"),
              (LockBytes{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));
    // One non-hex character, or a different length: transformed as usual.
    for (const char *pw : {"0123456789abcDEG", "0123456789abcDE", "0123456789abcDEF0"})
        EXPECT_EQ(sentPasswordCode(pw), passwordCode(pw)) << pw;
    EXPECT_NE(passwordCode("0123456789abcDEF"), sentPasswordCode("0123456789abcDEF"));
}

// Codes written down once, worked out by hand from the transform (character i becomes
// (code + 37 * i) XOR 0xA6, a short password is stretched with 0x5B, a long one folded in
// groups of eight), never by the code under test. The simulated unit computes its codes
// with the same function, so only these fixed bytes notice a changed constant: a unit locked
// by an earlier build would no longer open.
TEST(PasswordCode, KnownAnswers) {
    struct Case {
        const char *password;
        LockBytes code; // passwordCode(): the transform
        LockBytes sent; // sentPasswordCode(): what Lock and Unlock send
    };
    const Case cases[] = {
        {"abcd", // 4: bytes 4-7 are bytes 0-3 XOR the second mask
         {0xC7, 0x21, 0x0B, 0x75, 0x9C, 0x7A, 0x50, 0x2E},
         {0xC7, 0x21, 0x0B, 0x75, 0x9C, 0x7A, 0x50, 0x2E}},
        {"Gara7", // 5: bytes 5-7 are bytes 0-2 XOR the second mask
         {0xE1, 0x20, 0x1A, 0x76, 0x6D, 0xBA, 0x7B, 0x41},
         {0xE1, 0x20, 0x1A, 0x76, 0x6D, 0xBA, 0x7B, 0x41}},
        {"garage77", // 8: neither stretched nor folded
         {0xC1, 0x20, 0x1A, 0x76, 0x5D, 0xB8, 0xB3, 0x9C},
         {0xC1, 0x20, 0x1A, 0x76, 0x5D, 0xB8, 0xB3, 0x9C}},
        {"tachomet2", // 9: character 8 folds into byte 0
         {0x2E, 0x20, 0x0B, 0x71, 0xA5, 0x80, 0xE5, 0xD1},
         {0x2E, 0x20, 0x0B, 0x71, 0xA5, 0x80, 0xE5, 0xD1}},
        {"0123456789abcdef", // 16 hex digits: the digits themselves are sent
         {0x50, 0xD0, 0xAF, 0x5B, 0xD7, 0xAB, 0x7F, 0xAB},
         {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}},
        {"0123456789ABCDEF", // upper-case digits spell the same bytes
         {0x50, 0xD0, 0xCF, 0x7B, 0x37, 0xCB, 0x5F, 0x4B},
         {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}},
        {"0123456789abcdeg", // 16 with one non-hex character: transformed as usual
         {0x50, 0xD0, 0xAF, 0x5B, 0xD7, 0xAB, 0x7F, 0xA8},
         {0x50, 0xD0, 0xAF, 0x5B, 0xD7, 0xAB, 0x7F, 0xA8}},
        {"ZTQ71-shop-key-for-the-race-bik", // 31: three groups folded into the first
         {0xAB, 0x23, 0xE4, 0x83, 0xC6, 0x48, 0xF8, 0x99},
         {0xAB, 0x23, 0xE4, 0x83, 0xC6, 0x48, 0xF8, 0x99}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password);
        EXPECT_EQ(passwordCode(c.password), c.code);
        EXPECT_EQ(sentPasswordCode(c.password), c.sent);
    }
}

TEST(PasswordCode, FoldingAndStretching) {
    // Character i transformed alone: the code of a 1..8 character prefix shows it.
    const QString nine = "abcdefghi";
    // With eight characters each byte holds one transformed character; a ninth wraps round and is
    // XORed into byte 0, leaving bytes 1 to 7 alone.
    const LockBytes eight = passwordCode(nine.left(8));
    const LockBytes ninth = passwordCode("abcdefghi");
    // Byte 0 of a 9-character code: transformed character 0 XOR transformed character 8.
    const std::uint8_t t8 = static_cast<std::uint8_t>(eight[0] ^ ninth[0]);
    EXPECT_NE(t8, 0);
    for (int k = 1; k < 8; ++k)
        EXPECT_EQ(ninth[k], eight[k]) << k;

    // A 5-character code: bytes 5-7 are bytes 0-2 XOR one fixed mask.
    const LockBytes five = passwordCode("abcde");
    // The mask is taken from the first stretched byte, then must also explain the other two.
    const std::uint8_t mask = five[5] ^ five[0];
    EXPECT_EQ(five[6] ^ five[1], mask);
    EXPECT_EQ(five[7] ^ five[2], mask);
    EXPECT_EQ(passwordCode("abcdeX")[0], five[0]); // prefix bytes do not depend on length

    // Only the first 31 characters count; different passwords give different codes.
    const QString longPw = QString(31, 'x');
    EXPECT_EQ(passwordCode(longPw + "tail"), passwordCode(longPw));
    EXPECT_NE(passwordCode("secret"), passwordCode("secreT"));
    // Both first letters lie outside Latin-1, so a conversion that replaced them with one
    // substitute character would make these codes equal.
    EXPECT_NE(passwordCode(QString::fromUtf8("čaj12")), passwordCode(QString::fromUtf8("šaj12")));
}

TEST(LockId, TimeFirstThenRandomBytes) {
    // Four different bytes reveal the order: the time is stored lowest byte first, so 0x78 lands
    // in byte 0 and 0x12 in byte 3.
    const std::uint32_t t = 0x12345678;
    const LockBytes a = makeLockId(t);
    EXPECT_EQ(a[0], 0x78);
    EXPECT_EQ(a[3], 0x12);
    EXPECT_EQ(lockIdTime(a), t);
    bool differs = false;
    // Random bytes may match by chance, so the test fails only if eight further IDs all repeat the
    // first one's last four bytes.
    for (int i = 0; i < 8 && !differs; ++i) {
        const LockBytes b = makeLockId(t);
        differs = !std::equal(a.begin() + 4, a.end(), b.begin() + 4);
    }
    EXPECT_TRUE(differs);
}

TEST(LockId, HexAndCaptionTime) {
    EXPECT_EQ(formatLockIdHex({0x00, 0x0A, 0xFF, 0x10, 1, 2, 3, 0xAB}), "000AFF10010203AB");
    // Building the time as local keeps the expected caption the same in every time zone; its
    // numbers are not zero-padded, so 09:07 appears as 9:7.
    const QDateTime local(QDate(2010, 5, 4), QTime(9, 7), Qt::LocalTime);
    const LockBytes id = makeLockId(static_cast<std::uint32_t>(local.toSecsSinceEpoch()));
    EXPECT_EQ(unlockCaptionWithTime("Unlock ignition", id), "Unlock ignition (2010-5-4 9:7)");
}

TEST(LockState, LockAndUnlockPasswords) {
    LockState s;
    const LockBytes id = makeLockId(1000);
    s.acceptLockPassword(QString(40, 'p'), id);
    EXPECT_EQ(s.password.size(), kPasswordMaxChars);
    EXPECT_EQ(s.lockId, id);
    EXPECT_EQ(s.unitLockId, id);
    // This holds for the cut and the full text alike, since passwordCode ignores what follows
    // character 31; the size check above proves the cut.
    EXPECT_EQ(s.passwordCode, passwordCode(QString(31, 'p')));
    s.acceptUnlockPassword("FFEEDDCCBBAA9988");
    EXPECT_EQ(s.passwordCode, (LockBytes{0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA, 0x99, 0x88}));
    EXPECT_EQ(s.lockId, id); // Unlock sends the ID of this run's last Lock
}

TEST(LockControls, ByStateAndVersion) {
    struct Case {
        int state;
        bool version;
        bool pages, lockVisible, lockEnabled, unlockVisible, unlockEnabled, changed;
    };
    // State 1 hides the pages unless the version flag is set. State 7 stands for an unhandled
    // value: pages stay available and changed is false.
    const Case cases[] = {
        {-1, false, true, false, false, true, false, true},
        {0, false, true, true, true, false, false, true},
        {1, false, false, false, false, true, true, true},
        {0, true, false, true, true, false, false, true},
        {7, false, true, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        const LockControls l = lockControls(c.state, c.version);
        SCOPED_TRACE(c.state);
        EXPECT_EQ(l.pagesAvailable, c.pages);
        EXPECT_EQ(l.changed, c.changed);
        // Without a change the button and menu fields carry no expectation, so only pagesAvailable
        // is compared.
        if (!c.changed)
            continue;
        EXPECT_EQ(l.lockButtonVisible, c.lockVisible);
        EXPECT_EQ(l.lockButtonEnabled, c.lockEnabled);
        EXPECT_EQ(l.menuLockEnabled, c.lockEnabled);
        EXPECT_EQ(l.unlockButtonVisible, c.unlockVisible);
        EXPECT_EQ(l.unlockButtonEnabled, c.unlockEnabled);
        EXPECT_EQ(l.menuUnlockEnabled, c.unlockEnabled);
    }
}

} // namespace
