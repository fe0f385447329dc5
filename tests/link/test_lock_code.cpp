/*
 * Checks how a typed password becomes an 8-byte code, how a lock ID is built and shown, and which
 * lock controls each state offers. A lock password goes through passwordCode, while an unlock
 * password may also be the code itself in hex. LockState keeps the code and the ID together, so a
 * later unlock reuses the ID that the lock stored.
 */
#include "link/lock_code.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Upper and lower case digits both decode, two per byte, without the transformation that
// passwordCode applies.
TEST(PasswordCode, SixteenHexDigitsAreTheCodeItself) {
    EXPECT_EQ(unlockPasswordCode("0123456789abcDEF"),
              (LockBytes{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}));
    // One non-hex character, or a different length: transformed as usual.
    for (const char *pw : {"0123456789abcDEG", "0123456789abcDE", "0123456789abcDEF0"})
        EXPECT_EQ(unlockPasswordCode(pw), passwordCode(pw)) << pw;
    EXPECT_NE(passwordCode("0123456789abcDEF"), unlockPasswordCode("0123456789abcDEF"));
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
