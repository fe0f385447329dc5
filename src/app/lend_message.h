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
// variable names an existing absolute folder, else in a folder of the user's own,
// <temp>/korvalent-<uid>, which only the user may enter (made with mode 0700 when
// missing; refused when it belongs to another user or others may enter it). So no other
// user's socket or file can take the name. A firmware loader finds it the same way.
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
