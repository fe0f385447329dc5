#pragma once
// The lock state of the unit and the codes that travel with Lock and Unlock.
//
// The password itself never leaves the program: Lock and Unlock send an 8-byte code made
// from it and the 8-byte lock ID made at the Lock (bytes 0-3 the time in seconds since
// 1970 UTC, little-endian; bytes 4-7 random). The unlock dialog also takes the raw code as
// 16 hexadecimal digits, so a locked unit can be opened when only its code is known.

#include <QString>
#include <array>
#include <cstdint>

using LockBytes = std::array<std::uint8_t, 8>;

constexpr int kLockStateUndetermined = -1;
constexpr int kLockStateUnlocked = 0;
constexpr int kLockStateLocked = 1;

// Passwords: at most 31 characters are kept, at least 4 are required.
constexpr int kPasswordMaxChars = 31;
constexpr int kPasswordMinChars = 4;

// Code of a password (its first 31 characters; each character as one 8-bit code).
// The code is this program's own: only codes made here unlock a unit locked here.
LockBytes passwordCode(const QString &password);
// The code Lock and Unlock send for a typed password: exactly 16 hexadecimal digits are the
// code itself (first pair is byte 0); any other password gives passwordCode(). Lock follows
// the same rule as Unlock, so a unit opens with the very password it was locked with.
LockBytes sentPasswordCode(const QString &password);
// A new lock ID for `secondsSince1970` (bytes 0-3), bytes 4-7 from the operating system's
// random source.
LockBytes makeLockId(std::uint32_t secondsSince1970);
LockBytes makeLockId(); // at the current time
// Seconds since 1970 held in bytes 0-3 of a lock ID.
std::uint32_t lockIdTime(const LockBytes &lockId);
// 16 upper-case hex digits, byte 0 first, high digit first.
QString formatLockIdHex(const LockBytes &lockId);
// "<caption> (year-month-day hour:minute)" in local time, no leading zeros.
QString unlockCaptionWithTime(const QString &caption, const LockBytes &lockId);

// Lock state and the values of the run (nothing of it is saved but `hidden`).
struct LockState {
    int state = kLockStateUndetermined;
    QString password;         // typed last in this run
    LockBytes passwordCode{}; // sent with Lock and Unlock
    LockBytes lockId{};       // made by the last Lock of this run
    LockBytes unitLockId{};   // reported by the unit at the last Unlock query
    bool hidden = false;      // setting `LockHiddenPswd`

    // Lock dialog OK: remember the password, its code, a new lock ID (also the unit's).
    void acceptLockPassword(const QString &typed);
    void acceptLockPassword(const QString &typed, const LockBytes &newLockId);
    // Unlock dialog OK: remember the password and its code.
    void acceptUnlockPassword(const QString &typed);
};

// Lock buttons and menu items; `changed` false means "leave them as they are".
struct LockControls {
    bool pagesAvailable = false; // parameter tabs shown, Read/Verify/Program enabled
    bool changed = false;
    bool lockButtonVisible = false; // SpeedButtonLockOpen
    bool lockButtonEnabled = false;
    bool unlockButtonVisible = false; // SpeedButtonLockClose
    bool unlockButtonEnabled = false;
    bool menuLockEnabled = false;   // MenuLock
    bool menuUnlockEnabled = false; // MenuUnlock
};
LockControls lockControls(int lockState, bool versionLabelVisible);
