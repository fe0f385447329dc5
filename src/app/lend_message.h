#pragma once
// The firmware loader's request to borrow or return the port, as it arrives on the local
// socket: one line "<port index> <action code>", each decimal or 0x-hexadecimal.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Name of the local socket a firmware loader connects to.
extern const char kLendSocketName[]; // "korvalent-v80"

// Where that socket lives: in the user's runtime folder ($XDG_RUNTIME_DIR) when the
// variable names an existing absolute folder that belongs to the user and that nobody
// else may write to (so nobody else can have put a socket of that name there), else in a
// folder of the user's own, <temp>/korvalent-<uid>, which only the user may enter (made
// with mode 0700 when missing; refused when it belongs to another user or others may
// enter it). So no other user's socket or file can take the name. A firmware loader and
// korvalent-cli find it the same way.
struct LendSocketPath {
    QString path;  // the socket's full path; empty when no safe folder was found
    QString error; // why not (English, with the folder)
};
LendSocketPath lendSocketPath();

// Longest line accepted from a loader; longer input is dropped.
constexpr int kLendLineMax = 64;

struct LendMessage {
    std::int64_t portParam = 0;
    std::uint32_t action = 0;
};

// Parses one line (without its line feed); nothing for anything else.
std::optional<LendMessage> parseLendMessage(const QByteArray &line);

// Beside the loader's lines, the command line asks which port the window holds with this
// line. The answer is "port <COM number - 1> <device path>", or "port none" while the
// window holds no port. Each lend or take-back line is answered "ok" when the window acted
// on it and "ignored" when not (a loader that does not read the answers loses nothing).
constexpr char kLendQueryLine[] = "port?";
constexpr char kLendAnswerPort[] = "port";
constexpr char kLendAnswerNone[] = "none";
constexpr char kLendAnswerDone[] = "ok";
constexpr char kLendAnswerIgnored[] = "ignored";

// The port a window holds: the first number of the messages meant for it, and its device.
struct HeldPort {
    std::int64_t portParam = 0;
    QString device;
};
QByteArray heldPortAnswer(const std::optional<HeldPort> &held);
// Parses an answer line (without its line feed); `known` is false for anything else.
std::optional<HeldPort> parseHeldPortAnswer(const QByteArray &line, bool *known);
