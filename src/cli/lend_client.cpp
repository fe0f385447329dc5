#include "cli/lend_client.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kRetryPauseMs = 100;
// Longest answer line read from the window.
constexpr int kMaxAnswerBytes = 4096;

struct Exchange {
    LendReply reply = LendReply::NoWindow;
    QByteArray answer; // the answer line without its line feed
};

// One connection: send `line`, read one answer line before `deadline`.
Exchange exchangeOnce(const QByteArray &socketPath, const QByteArray &line,
                      const QDeadlineTimer &deadline, QString *error) {
    Exchange result;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    // A window whose queue of connections is full makes connect() wait; not past the
    // deadline.
    const qint64 leftMs = std::max<qint64>(1, deadline.remainingTime());
    timeval limit{};
    limit.tv_sec = static_cast<time_t>(leftMs / 1000);
    limit.tv_usec = static_cast<suseconds_t>((leftMs % 1000) * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        const int e = errno;
        ::close(fd);
        // No socket, or one nobody listens on any more (left by a window that crashed).
        *error = QStringLiteral("no Korvalent window listens on %1 (%2)")
                     .arg(QFile::decodeName(socketPath), QString::fromLocal8Bit(std::strerror(e)));
        result.reply = e == EAGAIN ? LendReply::NoAnswer : LendReply::NoWindow;
        return result;
    }
    result.reply = LendReply::NoAnswer;
    const ssize_t sent =
        ::send(fd, line.constData(), static_cast<size_t>(line.size()), MSG_NOSIGNAL);
    if (sent != line.size()) {
        *error = QStringLiteral("the window closed the connection");
        ::close(fd);
        return result;
    }
    QByteArray received;
    while (!received.contains('\n') && received.size() < kMaxAnswerBytes) {
        pollfd p{fd, POLLIN, 0};
        const int ready =
            ::poll(&p, 1, static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            *error = QStringLiteral("the window did not answer");
            break;
        }
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Closed unanswered: the window serves as many clients as it takes just now.
            *error = QStringLiteral("the window refused the connection");
            break;
        }
        received.append(buffer, static_cast<int>(n));
    }
    ::close(fd);
    const int end = received.indexOf('\n');
    if (end >= 0) {
        result.reply = LendReply::Done;
        result.answer = received.left(end).trimmed();
    }
    return result;
}

// Sends `line` and reads the answer, trying again while the window refuses or is slow,
// until kLendAnswerMs have passed.
Exchange exchange(const QByteArray &line, QString *error) {
    QString problem;
    const LendSocketPath where = lendSocketPath();
    if (where.path.isEmpty()) {
        if (error)
            *error = where.error;
        return {};
    }
    const QByteArray path = QFile::encodeName(where.path);
    if (path.size() >= static_cast<int>(sizeof(sockaddr_un::sun_path))) {
        if (error)
            *error = QStringLiteral("socket path too long: %1").arg(where.path);
        return {};
    }
    const QDeadlineTimer deadline(kLendAnswerMs);
    Exchange result;
    for (;;) {
        result = exchangeOnce(path, line + '\n', deadline, &problem);
        if (result.reply != LendReply::NoAnswer || deadline.hasExpired())
            break;
        QThread::msleep(static_cast<unsigned long>(
            std::min<qint64>(kRetryPauseMs, std::max<qint64>(1, deadline.remainingTime()))));
    }
    if (error && result.reply != LendReply::Done)
        *error = problem;
    return result;
}

} // namespace

WindowPort queryWindowPort(QString *error) {
    const Exchange e = exchange(QByteArray(kLendQueryLine), error);
    WindowPort result;
    result.reply = e.reply;
    if (e.reply != LendReply::Done)
        return result;
    bool known = false;
    result.held = parseHeldPortAnswer(e.answer, &known);
    if (!known) {
        // A window of another version: it does not say which port it holds.
        result.reply = LendReply::Ignored;
        if (error)
            *error = QStringLiteral("the window did not say which port it holds");
    }
    return result;
}

LendReply sendLendRequest(std::int64_t portParam, std::uint32_t action, QString *error) {
    const QByteArray line = QByteArray::number(portParam) + " 0x" + QByteArray::number(action, 16);
    const Exchange e = exchange(line, error);
    if (e.reply != LendReply::Done)
        return e.reply;
    if (e.answer == kLendAnswerDone)
        return LendReply::Done;
    if (error)
        *error = QStringLiteral("the window answered \"%1\"").arg(QString::fromLatin1(e.answer));
    return LendReply::Ignored;
}
