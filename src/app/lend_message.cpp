#include "app/lend_message.h"

#include <QList>

const char kLendSocketName[] = "korvalent-v80";

namespace {

std::optional<std::uint64_t> parseNumber(const QByteArray &word) {
    bool ok = false;
    std::uint64_t value = 0;
    if (word.startsWith("0x") || word.startsWith("0X"))
        value = word.mid(2).toULongLong(&ok, 16);
    else
        value = word.toULongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<LendMessage> parseLendMessage(const QByteArray &line) {
    if (line.size() > kLendLineMax)
        return std::nullopt;
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.size() != 2)
        return std::nullopt;
    const auto port = parseNumber(words[0]);
    const auto action = parseNumber(words[1]);
    if (!port || !action || *port > 0xFFFFFFFFu || *action > 0xFFFFFFFFu)
        return std::nullopt;
    LendMessage m;
    m.portParam = std::int64_t(*port);
    m.action = std::uint32_t(*action);
    return m;
}
