#include "app/lend_message.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The header's extern declaration gives this const array external linkage; without it the name
// would stay local here.
const char kLendSocketName[] = "korvalent-v80";

namespace {

#ifdef Q_OS_UNIX
// Only the owner may enter the socket's folder.
constexpr mode_t kPrivateFolderMode = 0700;

// The user's own folder under the temporary folder, made when missing. Another user may
// have made a folder of that name first (the temporary folder is shared): then it is not
// used.
LendSocketPath privateTempFolderSocket() {
    LendSocketPath result;
    const QString folder =
        QDir::tempPath() + QStringLiteral("/korvalent-%1").arg(unsigned(::getuid()));
    const QByteArray native = QFile::encodeName(folder);
    // An existing folder is no failure yet; the check below decides whether it may be used.
    if (::mkdir(native.constData(), kPrivateFolderMode) != 0 && errno != EEXIST) {
        result.error =
            QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return result;
    }
    struct stat st {};
    // lstat does not follow a symbolic link, so a link fails the folder test. Mode 0755 leaves
    // 0055 under the mask and is refused.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 0077) != 0) {
        result.error = QStringLiteral("%1 is not a folder of this user's alone").arg(folder);
        return result;
    }
    result.path = folder + QLatin1Char('/') + QLatin1String(kLendSocketName);
    return result;
}
#endif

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
    // Runs of blanks collapse first, so " 1   0x10 " still gives two words; an empty line gives
    // one.
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.size() != 2)
        return std::nullopt;
    const auto port = parseNumber(words[0]);
    const auto action = parseNumber(words[1]);
    // Both values must fit 32 bits, so 0xFFFFFFFF becomes port 4294967295, not -1.
    if (!port || !action || *port > 0xFFFFFFFFu || *action > 0xFFFFFFFFu)
        return std::nullopt;
    LendMessage m;
    m.portParam = std::int64_t(*port);
    m.action = std::uint32_t(*action);
    return m;
}

QByteArray heldPortAnswer(const std::optional<HeldPort> &held) {
    QByteArray line = QByteArray(kLendAnswerPort) + ' ';
    if (!held)
        return line + kLendAnswerNone;
    return line + QByteArray::number(held->portParam) + ' ' + QFile::encodeName(held->device);
}

std::optional<HeldPort> parseHeldPortAnswer(const QByteArray &line, bool *known) {
    *known = false;
    const QByteArray prefix = QByteArray(kLendAnswerPort) + ' ';
    if (!line.startsWith(prefix))
        return std::nullopt;
    const QByteArray rest = line.mid(prefix.size());
    if (rest == kLendAnswerNone) {
        *known = true;
        return std::nullopt;
    }
    const int blank = rest.indexOf(' ');
    if (blank <= 0 || blank + 1 >= rest.size())
        return std::nullopt;
    const auto param = parseNumber(rest.left(blank));
    if (!param || *param > 0xFFFFFFFFu)
        return std::nullopt;
    *known = true;
    return HeldPort{std::int64_t(*param), QFile::decodeName(rest.mid(blank + 1))};
}

#ifdef Q_OS_UNIX
namespace {
// The runtime folder only when it is the user's alone to write to: in a folder others may
// write to, another user could have made the socket first and would hear every request.
bool privateRuntimeFolder(const QString &folder) {
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return false;
    struct stat st {};
    const QByteArray native = QFile::encodeName(folder);
    return ::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
} // namespace
#endif

LendSocketPath lendSocketPath() {
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (privateRuntimeFolder(runtime))
        return {QDir::cleanPath(runtime) + QLatin1Char('/') + QLatin1String(kLendSocketName), {}};
    return privateTempFolderSocket();
#else
    // Named pipes are per session already.
    return {QString::fromLatin1(kLendSocketName), {}};
#endif
}
