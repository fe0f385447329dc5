#pragma once
// The firmware loader's request to borrow or return the port, as it arrives on the local
// socket: one line "<port index> <action code>", each decimal or 0x-hexadecimal.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Name of the local socket a firmware loader connects to.
extern const char kLendSocketName[]; // "korvalent-v80"
// Longest line accepted from a loader; longer input is dropped.
constexpr int kLendLineMax = 64;

struct LendMessage {
    std::int64_t portParam = 0;
    std::uint32_t action = 0;
};

// Parses one line (without its line feed); nothing for anything else.
std::optional<LendMessage> parseLendMessage(const QByteArray &line);
