#include "link/lock_code.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {
// Password code transform: character i becomes ((code + kCodeMultiplier * i) XOR kCodeMask1);
// a short password is stretched to 8 bytes with kCodeMask2.
constexpr unsigned kCodeMultiplier = 37;
constexpr std::uint8_t kCodeMask1 = 0xA6;
constexpr std::uint8_t kCodeMask2 = 0x5B;
constexpr int kCodeBytes = 8;
constexpr int kHexPasswordChars = 16;

int hexDigit(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}
} // namespace

// One 8-bit code per character: Latin-1 characters are their own code; any other character
// folds its high byte into its low one, so distinct letters (say "č" and "š") stay distinct.
static std::uint8_t characterCode(QChar c) {
    const ushort u = c.unicode();
    return static_cast<std::uint8_t>(u < 0x100 ? u : (u ^ (u >> 8)) & 0xFF);
}

LockBytes passwordCode(const QString &password) {
    const QString chars = password.left(kPasswordMaxChars);
    const int n = static_cast<int>(chars.size());
    std::uint8_t t[kPasswordMaxChars + kCodeBytes] = {};
    // The position enters each byte, so equal characters give different bytes: "AA" becomes 0xE7,
    // 0xC0.
    for (int i = 0; i < n; ++i)
        t[i] = static_cast<std::uint8_t>(
            (characterCode(chars[i]) + kCodeMultiplier * static_cast<unsigned>(i)) ^ kCodeMask1);
    if (n < kCodeBytes) {
        for (int i = n; i < kCodeBytes; ++i)
            t[i] = 0;
        // The copy adds at most one more password length: 5 characters fill all 8 bytes, while 3
        // characters fill bytes 3 to 5 and leave bytes 6 and 7 zero.
        for (int i = n; i < 2 * n && i < kCodeBytes; ++i)
            t[i] = t[i - n] ^ kCodeMask2;
    }
    LockBytes code{};
    for (int k = 0; k < kCodeBytes; ++k)
        code[k] = t[k];
    // Characters after the first eight are folded back in by XOR, so all 31 count: index 8 lands
    // on byte 0, index 30 on byte 6.
    for (int i = kCodeBytes; i < n; ++i)
        code[i % kCodeBytes] ^= t[i];
    return code;
}

LockBytes sentPasswordCode(const QString &password) {
    if (password.size() == kHexPasswordChars) {
        LockBytes code{};
        bool hex = true;
        for (int i = 0; i < kHexPasswordChars && hex; i += 2) {
            const int hi = hexDigit(password[i]);
            const int lo = hexDigit(password[i + 1]);
            hex = hi >= 0 && lo >= 0;
            code[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        if (hex)
            return code;
    }
    return passwordCode(password);
}

LockBytes makeLockId(std::uint32_t secondsSince1970) {
    // The operating system's random source: a predictable ID would let anyone replay it.
    LockBytes id{};
    const quint32 random = QRandomGenerator::system()->generate();
    for (int i = 0; i < 4; ++i) {
        // Low byte first, the order in which lockIdTime() puts the time together again.
        id[i] = static_cast<std::uint8_t>(secondsSince1970 >> (8 * i));
        id[4 + i] = static_cast<std::uint8_t>(random >> (8 * i));
    }
    return id;
}

LockBytes makeLockId() {
    // 32 unsigned bits hold the seconds until the year 2106.
    return makeLockId(static_cast<std::uint32_t>(QDateTime::currentSecsSinceEpoch()));
}

std::uint32_t lockIdTime(const LockBytes &id) {
    // Each byte is widened before the shift, because 0x80 or more shifted left by 24 does not fit
    // a signed int.
    return static_cast<std::uint32_t>(id[0]) | static_cast<std::uint32_t>(id[1]) << 8 |
           static_cast<std::uint32_t>(id[2]) << 16 | static_cast<std::uint32_t>(id[3]) << 24;
}

QString formatLockIdHex(const LockBytes &id) {
    QString out;
    for (std::uint8_t b : id)
        out += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

QString unlockCaptionWithTime(const QString &caption, const LockBytes &id) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(lockIdTime(id), Qt::LocalTime);
    return QStringLiteral("%1 (%2-%3-%4 %5:%6)")
        .arg(caption)
        .arg(t.date().year())
        .arg(t.date().month())
        .arg(t.date().day())
        .arg(t.time().hour())
        .arg(t.time().minute());
}

void LockState::acceptLockPassword(const QString &typed) {
    acceptLockPassword(typed, makeLockId());
}

void LockState::acceptLockPassword(const QString &typed, const LockBytes &newLockId) {
    password = typed.left(kPasswordMaxChars);
    passwordCode = sentPasswordCode(password);
    lockId = newLockId;
    unitLockId = newLockId;
}

void LockState::acceptUnlockPassword(const QString &typed) {
    password = typed.left(kPasswordMaxChars);
    passwordCode = sentPasswordCode(password);
}

LockControls lockControls(int lockState, bool versionLabelVisible) {
    LockControls c;
    // Decided apart from the switch: an undetermined state leaves the pages available as long as
    // the version label is hidden.
    c.pagesAvailable = !versionLabelVisible && lockState != kLockStateLocked;
    switch (lockState) {
    case kLockStateUndetermined:
        c.changed = true;
        c.unlockButtonVisible = true;
        break;
    case kLockStateUnlocked:
        c.changed = true;
        c.lockButtonVisible = true;
        c.lockButtonEnabled = true;
        c.menuLockEnabled = true;
        break;
    case kLockStateLocked:
        c.changed = true;
        c.unlockButtonVisible = true;
        c.unlockButtonEnabled = true;
        c.menuUnlockEnabled = true;
        break;
    // For an unlisted state `changed` stays false, so the window keeps its buttons as they are.
    default:
        break;
    }
    return c;
}
