#include "cli/cli_serial_port.h"

#include "link/qt_serial_port.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// How QSerialPort names an open that failed with `error`.
QSerialPort::SerialPortError serialErrorOf(int error) {
    switch (error) {
    case ENODEV:
    case ENOENT:
    case ENXIO:
        return QSerialPort::DeviceNotFoundError;
    case EPERM:
    case EACCES:
    case EBUSY:
        return QSerialPort::PermissionError;
    default:
        return QSerialPort::OpenError;
    }
}

// What QLockFile writes into a lock file, so that a program that finds ours can tell, as
// QLockFile tells, whether its owner is still running.
const QByteArray &lockFileContents() {
    static const QByteArray contents = [] {
        const qint64 pid = QCoreApplication::applicationPid();
        // The program's file name, as QLockFile finds it.
        QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(10);
        const QByteArray name = QFileInfo(exe).fileName().toUtf8();
        return QByteArray::number(pid) + '\n' + name + '\n' + QSysInfo::machineHostName().toUtf8() +
               '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
    }();
    return contents;
}

} // namespace

QString serialLockFilePath(const QString &path) {
    // The folders and their order are QSerialPort's.
    static const QStringList folders = {
        QStringLiteral("/var/lock"),
        QStringLiteral("/etc/locks"),
        QStringLiteral("/var/spool/locks"),
        QStringLiteral("/var/spool/uucp"),
        QStringLiteral("/tmp"),
        QStringLiteral("/var/tmp"),
        QStringLiteral("/var/lock/lockdev"),
        QStringLiteral("/run/lock"),
        QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
    // The port's name as QSerialPort gives it: the path without "/dev/".
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.prepend(QLatin1String("/LCK.."));
    for (const QString &folder : folders) {
        const QString file = folder + name;
        const QFileInfo info(folder);
        if (info.isReadable() && (QFile::exists(file) || info.isWritable()))
            return file;
    }
    return {};
}

std::unique_ptr<SerialPort> createCliSerialPort() {
    return std::make_unique<CliSerialPort>();
}

CliSerialPort::~CliSerialPort() {
    close();
}

bool CliSerialPort::fail(int serialError, const QString &path, const QString &text,
                         QString *reason) {
    const auto error = static_cast<QSerialPort::SerialPortError>(serialError);
    if (reason)
        *reason = serialOpenFailureReason(error, path, text);
    const QByteArray native = QFile::encodeName(path);
    m_lastOpenError = classifySerialOpenError(error, QFileInfo::exists(path),
                                              ::access(native.constData(), R_OK | W_OK) == 0);
    return false;
}

bool CliSerialPort::lock(const QString &path, QString *reason) {
    m_lockPath = serialLockFilePath(path);
    if (m_lockPath.isEmpty())
        return fail(QSerialPort::PermissionError, path,
                    QStringLiteral("no folder for the port's lock file"), reason);
    const QByteArray native = QFile::encodeName(m_lockPath);
    m_lockFd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_lockFd >= 0) {
        const QByteArray &contents = lockFileContents();
        if (::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0 &&
            ::write(m_lockFd, contents.constData(), size_t(contents.size())) ==
                ssize_t(contents.size()))
            return true;
        unlock();
        return fail(QSerialPort::PermissionError, path,
                    QStringLiteral("the lock file cannot be written"), reason);
    }
    if (errno != EEXIST)
        return fail(QSerialPort::PermissionError, path, systemText(errno), reason);
    // Someone's lock file: QLockFile decides whether its owner is gone and, if so, takes
    // it over, exactly as QSerialPort would.
    m_takenOver = std::make_unique<QLockFile>(m_lockPath);
    if (m_takenOver->tryLock(0))
        return true;
    m_takenOver.reset();
    m_lockPath.clear();
    return fail(QSerialPort::PermissionError, path, QStringLiteral("the port is locked"), reason);
}

void CliSerialPort::unlock() {
    if (m_takenOver) {
        m_takenOver->unlock();
        m_takenOver.reset();
    } else if (m_lockFd >= 0) {
        // Removed while still held, so that nobody takes a half-gone file for a live lock.
        ::unlink(QFile::encodeName(m_lockPath).constData());
        ::close(m_lockFd);
    }
    m_lockFd = -1;
    m_lockPath.clear();
}

bool CliSerialPort::open(const QString &path, QString *reason) {
    close();
    m_lastOpenError = SerialOpenError::None;
    if (!lock(path, reason))
        return false;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        unlock();
        return fail(serialErrorOf(e), path, systemText(e), reason);
    }
    // Exclusive, as QSerialPort opens it: a second open of the device fails (for all but
    // the superuser, whom the lock file keeps off).
    termios tio{};
    if (::ioctl(fd, TIOCEXCL) != 0 || ::tcgetattr(fd, &tio) != 0) {
        const int e = errno;
        ::close(fd);
        unlock();
        return fail(QSerialPort::UnsupportedOperationError, path, systemText(e), reason);
    }
    m_restore = tio;
    // Raw 57600 8N1, no flow control, reads that return what waits.
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8;
    tio.c_iflag |= IGNPAR;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VTIME] = 0;
    tio.c_cc[VMIN] = 0;
    static_assert(kSerialBaudRate == 57600, "the line's speed constant below");
    ::cfsetispeed(&tio, B57600);
    ::cfsetospeed(&tio, B57600);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int e = errno;
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        unlock();
        return fail(QSerialPort::UnsupportedOperationError, path, systemText(e), reason);
    }
    // Nothing left over from before this open.
    ::tcflush(fd, TCIOFLUSH);
    m_fd = fd;
    m_buffer.clear();
    return true;
}

void CliSerialPort::close() {
    if (m_fd >= 0) {
        // The device's settings as they were found, as QSerialPort leaves them.
        ::tcsetattr(m_fd, TCSANOW, &m_restore);
        ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
        m_fd = -1;
    }
    m_buffer.clear();
    unlock();
}

bool CliSerialPort::pull() {
    char chunk[4096];
    while (m_buffer.size() < kSerialInputQueueSize) {
        const qint64 room =
            std::min<qint64>(sizeof(chunk), kSerialInputQueueSize - m_buffer.size());
        const ssize_t n = ::read(m_fd, chunk, size_t(room));
        if (n > 0) {
            m_buffer.append(chunk, int(n));
            // Less than asked for: the device had no more just now.
            if (n < room)
                return true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return true;
        if (n < 0)
            return false; // the device went away (EIO: a terminal hung up)
        // Nothing to read, or a device that hung up: the latter says so when polled.
        pollfd p{m_fd, POLLIN, 0};
        return !(::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)));
    }
    return true;
}

qint64 CliSerialPort::bytesWaiting() {
    if (m_fd < 0)
        return 0;
    if (!pull()) {
        // The device went away (adapter unplugged, pseudo-terminal hung up): close it; the
        // next frame opens the path again.
        close();
        return 0;
    }
    return m_buffer.size();
}

QByteArray CliSerialPort::read(qint64 maxBytes) {
    if (m_fd < 0 || maxBytes <= 0)
        return {};
    const QByteArray out = m_buffer.left(int(std::min<qint64>(maxBytes, m_buffer.size())));
    m_buffer.remove(0, out.size());
    return out;
}

bool CliSerialPort::waitForData(int ms) {
    if (m_fd < 0) {
        if (ms > 0)
            ::usleep(static_cast<useconds_t>(ms) * 1000);
        return false;
    }
    if (m_buffer.isEmpty() && ms > 0) {
        pollfd p{m_fd, POLLIN, 0};
        ::poll(&p, 1, ms);
    }
    return bytesWaiting() > 0;
}

bool CliSerialPort::writeAndWait(const QByteArray &bytes) {
    if (m_fd < 0)
        return false;
    const QDeadlineTimer deadline(kSerialWriteTimeout.count());
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;
        // The device's queue is full: wait until it takes more, within the write time-out.
        if (deadline.hasExpired())
            return false;
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, int(std::max<qint64>(1, deadline.remainingTime()))) <= 0)
            return false;
    }
    return true;
}
