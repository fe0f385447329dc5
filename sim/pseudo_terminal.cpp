/*
 * Opens a pseudo-terminal pair, keeps both ends open, and moves the unit's bytes through the
 * master. The slave's device path can be published under a fixed symbolic link, which is made last
 * because it needs that path. open() and its failure paths all go through close(), so a failed
 * open leaves no descriptor behind and the object can be opened again.
 */
#include "pseudo_terminal.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::~PseudoTerminal() {
    close();
}

// Call it right after the failed system call: the message is built from errno, and close() may
// overwrite errno, so the text is made first.
bool PseudoTerminal::fail(const QString &what) {
    m_error = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
    close();
    return false;
}

bool PseudoTerminal::open(const QString &linkPath) {
    close();
    m_error.clear();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return fail(QStringLiteral("posix_openpt"));
    if (::grantpt(m_master) != 0)
        return fail(QStringLiteral("grantpt"));
    if (::unlockpt(m_master) != 0)
        return fail(QStringLiteral("unlockpt"));
    char name[128];
    if (::ptsname_r(m_master, name, sizeof name) != 0)
        return fail(QStringLiteral("ptsname"));
    m_slavePath = QString::fromLocal8Bit(name);

    // O_NOCTTY keeps the terminal from becoming the simulator's controlling terminal. This
    // descriptor also serves to set the line modes and, later, to lift exclusive mode.
    m_slaveKeepAlive = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slaveKeepAlive < 0)
        return fail(QStringLiteral("open %1").arg(m_slavePath));
    // Raw bytes both ways: no echo, no line editing, no character translation.
    termios tio{};
    if (::tcgetattr(m_slaveKeepAlive, &tio) != 0)
        return fail(QStringLiteral("tcgetattr"));
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B57600);
    ::cfsetospeed(&tio, B57600);
    if (::tcsetattr(m_slaveKeepAlive, TCSANOW, &tio) != 0)
        return fail(QStringLiteral("tcsetattr"));

    // The present flags are read first, so setting non-blocking mode does not clear the others.
    const int flags = ::fcntl(m_master, F_GETFL);
    if (flags < 0 || ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK) != 0)
        return fail(QStringLiteral("fcntl"));

    // When createLink() fails, m_linkPath is still empty, so the close() here leaves whatever
    // stands at linkPath alone.
    if (!linkPath.isEmpty() && !createLink(linkPath)) {
        const QString why = m_error;
        close();
        m_error = why;
        return false;
    }
    return true;
}

bool PseudoTerminal::createLink(const QString &path) {
    const QFileInfo existing(path);
    // exists() follows links and is false for one whose terminal is gone; such a leftover link is
    // still a link and gets replaced.
    if (existing.exists() || existing.isSymLink()) {
        if (!existing.isSymLink()) {
            m_error =
                QStringLiteral("%1 exists and is not a symbolic link; not replaced").arg(path);
            return false;
        }
    }
    // Create beside the target and rename over it, so the link never goes missing for a
    // program that re-opens the port while we restart.
    const QByteArray target = QFile::encodeName(m_slavePath);
    const QByteArray finalPath = QFile::encodeName(path);
    // The process id keeps two simulators starting at once from sharing a temporary name.
    const QByteArray temp = finalPath + ".tmp" + QByteArray::number(::getpid());
    ::unlink(temp.constData());
    if (::symlink(target.constData(), temp.constData()) != 0) {
        m_error = QStringLiteral("symlink %1: %2")
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (::rename(temp.constData(), finalPath.constData()) != 0) {
        m_error = QStringLiteral("rename to %1: %2")
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        ::unlink(temp.constData());
        return false;
    }
    // Set only once the link is in place, because close() takes a non-empty path as a link to
    // remove.
    m_linkPath = path;
    return true;
}

// May be called repeatedly. The link is dealt with first, since the ownership test needs
// m_slavePath, which is cleared at the end.
void PseudoTerminal::close() {
    if (!m_linkPath.isEmpty()) {
        // Remove the link only while it is still ours; a newer simulator may own it now.
        if (QFileInfo(m_linkPath).symLinkTarget() == QFileInfo(m_slavePath).absoluteFilePath())
            ::unlink(QFile::encodeName(m_linkPath).constData());
        m_linkPath.clear();
    }
    if (m_slaveKeepAlive >= 0)
        ::close(m_slaveKeepAlive);
    if (m_master >= 0)
        ::close(m_master);
    m_slaveKeepAlive = -1;
    m_master = -1;
    m_slavePath.clear();
}

void PseudoTerminal::releaseExclusive() {
    // Uses the descriptor held since open(), as exclusive mode would turn away a new one.
    if (m_slaveKeepAlive >= 0)
        ::ioctl(m_slaveKeepAlive, TIOCNXCL);
}

QByteArray PseudoTerminal::readAvailable(int maxBytes) {
    QByteArray out;
    if (m_master < 0 || maxBytes <= 0)
        return out;
    out.resize(maxBytes);
    const ssize_t n = ::read(m_master, out.data(), static_cast<size_t>(maxBytes));
    // Nothing waiting and a read error both give an empty array.
    out.resize(n > 0 ? static_cast<int>(n) : 0);
    return out;
}

qint64 PseudoTerminal::write(const QByteArray &bytes) {
    if (m_master < 0)
        return -1;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // If 10 of 30 bytes went out before a hard error, the result is 10, not -1; the caller has
        // to compare it with the size.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return done > 0 ? done : -1;
        break;
    }
    return done;
}
