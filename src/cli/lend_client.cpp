/*
 * Opens a Unix stream socket, sends one text line and closes it without waiting for a reply.
 * Success means only that the whole line was handed to the socket, not that the port is free, so
 * runUnitJob keeps probing the port afterwards.
 */
#include "cli/lend_client.h"

#include "app/lend_message.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

bool sendLendRequest(int comNumber, std::uint32_t action, QString *error) {
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const LendSocketPath where = lendSocketPath();
    if (where.path.isEmpty())
        return fail(where.error);
    const QByteArray path = QFile::encodeName(where.path);
    sockaddr_un address{};
    // A length equal to the array is refused too, because the terminating zero from address{}
    // needs the last byte.
    if (path.size() >= static_cast<int>(sizeof(address.sun_path)))
        return fail(QStringLiteral("socket path too long: %1").arg(where.path));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        // Saved first, since close() may change errno.
        const int e = errno;
        ::close(fd);
        return fail(QStringLiteral("no Korvalent window listens on %1 (%2)")
                        .arg(where.path, QString::fromLocal8Bit(std::strerror(e))));
    }
    // COM3 with action 0x10 goes out as "2 0x10" and a newline.
    const QByteArray line =
        QByteArray::number(comNumber - 1) + " 0x" + QByteArray::number(action, 16) + '\n';
    const ssize_t sent =
        ::send(fd, line.constData(), static_cast<size_t>(line.size()), MSG_NOSIGNAL);
    ::close(fd);
    if (sent != line.size())
        return fail(QStringLiteral("the request to the window did not go out"));
    return true;
}
