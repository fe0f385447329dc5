#include "files/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Read and write for everyone before the umask, as open(2) with O_CREAT is usually asked.
constexpr unsigned kNewFileBaseMode = 0666;

// How often a new temporary file is made when another writer's clean-up took the last one.
constexpr int kCreateAttempts = 8;

AtomicWriteFaultHook &faultHook() {
    static AtomicWriteFaultHook hook;
    return hook;
}

bool injectedFault(const char *step) {
    const AtomicWriteFaultHook &hook = faultHook();
    return hook && hook(step);
}

bool fail(FileWriteError *error, const QString &folder, const QString &reason,
          bool noSuchFolder = false) {
    if (error) {
        error->folder = QDir::toNativeSeparators(folder);
        error->reason = reason;
        error->noSuchFolder = noSuchFolder;
        error->folderReadOnly = false;
    }
    return false;
}

QString systemReason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Renames `from` over `to`, replacing an existing target in one step.
bool replaceFile(const QString &from, const QString &to) {
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

#ifdef Q_OS_UNIX
unsigned processUmask() {
    // Read without changing it where the system tells (Linux 4.7 on); otherwise set and
    // restore at once, which is safe on the one thread that writes files.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QByteArray text = status.readAll();
        const qsizetype at = text.indexOf("\nUmask:");
        if (at >= 0) {
            bool ok = false;
            const QByteArray value = text.mid(at + 7, text.indexOf('\n', at + 1) - at - 7);
            const unsigned mask = value.trimmed().toUInt(&ok, 8);
            if (ok)
                return mask & 0777;
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return unsigned(mask) & 0777;
}

// The mode for the temporary file: the replaced file's permission bits, or a new file's.
bool applyMode(int fd, const QString &target, bool exists) {
    mode_t mode = mode_t(newFileMode());
    if (exists) {
        struct stat st {};
        if (::stat(QFile::encodeName(target).constData(), &st) == 0)
            mode = st.st_mode & 07777;
    }
    return ::fchmod(fd, mode) == 0;
}

// Temporary files and their leftovers.
//
// A writer killed between creating its temporary file and the rename leaves the file
// behind. The next write of the same target removes such files, and only those that are
// surely ours and surely abandoned:
//   - the name is exactly the one we give: "." + the target's name + "." + six letters or
//     digits, a plain file (never a link) owned by this user with no other name;
//   - it was last changed before this write's own temporary file was made;
//   - nobody holds its lock. Each writer holds an exclusive flock() on its temporary file
//     from creating it until the rename, and the system drops the lock when the writer
//     dies, however it dies; so a file whose lock can be taken has no living writer.
// The lock and the check are made on the same open file, and the name is checked to still
// stand for that file before it is removed. A writer that loses its fresh file to a
// remover (in the instant between creating and locking it) sees that and makes another.
constexpr int kTempSuffixLength = 6; // the XXXXXX of the template

bool isTempSuffix(const char *suffix) {
    int n = 0;
    for (; suffix[n] != '\0'; ++n) {
        const char c = suffix[n];
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum || n >= kTempSuffixLength)
            return false;
    }
    return n == kTempSuffixLength;
}

bool sameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool olderThan(const struct stat &a, const struct timespec &t) {
    return a.st_mtim.tv_sec < t.tv_sec ||
           (a.st_mtim.tv_sec == t.tv_sec && a.st_mtim.tv_nsec < t.tv_nsec);
}

enum class LockResult { Locked, Unsupported, Lost };

// Locks a temporary file just created and makes sure its name still stands for it.
LockResult lockOwnFile(QTemporaryFile &temp) {
    const int fd = temp.handle();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? LockResult::Lost : LockResult::Unsupported;
    struct stat own {};
    struct stat named {};
    if (::fstat(fd, &own) != 0)
        return LockResult::Unsupported;
    if (::lstat(QFile::encodeName(temp.fileName()).constData(), &named) != 0)
        return errno == ENOENT ? LockResult::Lost : LockResult::Unsupported;
    return sameFile(own, named) ? LockResult::Locked : LockResult::Lost;
}

// Removes the abandoned temporary files of `targetName` in `folder` (see above). `ownName`
// is this write's temporary file, `since` the time it was made.
void removeAbandonedFiles(const QString &folder, const QString &targetName, const QString &ownName,
                          const struct timespec &since) {
    const int dirFd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR *dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    const QByteArray prefix = '.' + QFile::encodeName(targetName) + '.';
    const QByteArray own = QFile::encodeName(ownName);
    const uid_t user = ::geteuid();
    while (const struct dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strncmp(name, prefix.constData(), size_t(prefix.size())) != 0 ||
            !isTempSuffix(name + prefix.size()) || own == name)
            continue;
        // Only a plain file is opened at all: opening a device or a pipe may do something.
        struct stat named {};
        if (::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode))
            continue;
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = ::openat(dirFd, name, O_RDONLY | flags);
        if (fd < 0 && errno == EACCES)
            fd = ::openat(dirFd, name, O_WRONLY | flags);
        if (fd < 0)
            continue;
        struct stat file {};
        if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == user &&
            file.st_nlink == 1 && olderThan(file, since) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(file, named))
            ::unlinkat(dirFd, name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Makes the rename durable: the folder's entry is written out as well.
void syncFolder(const QString &folder) {
    if (injectedFault("sync folder"))
        return;
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
#endif

} // namespace

QString FileWriteError::text() const {
    return QStringLiteral("Cannot write in the folder %1: %2").arg(folder, reason);
}

unsigned newFileMode() {
#ifdef Q_OS_UNIX
    return kNewFileBaseMode & ~processUmask();
#else
    return kNewFileBaseMode;
#endif
}

void setAtomicWriteFaultHook(AtomicWriteFaultHook hook) {
    faultHook() = std::move(hook);
}

bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error) {
    FileWriteError details;
    const bool ok = writeFileAtomically(path, data, &details);
    if (!ok && error)
        *error = details.text();
    return ok;
}

struct AtomicFile::Private {
    QString target; // the file replaced (a symbolic link's target)
    QString folder;
    bool exists = false;
    std::unique_ptr<QTemporaryFile> temp;
};

AtomicFile::AtomicFile() : d(std::make_unique<Private>()) {}

AtomicFile::~AtomicFile() = default;

bool AtomicFile::open(const QString &path, FileWriteError *error) {
    d->temp.reset();
    // A symbolic link stays a link: the file it points to is the one replaced.
    const QFileInfo link(path);
    const QFileInfo target(link.isSymLink() ? link.symLinkTarget() : path);
    d->folder = target.absolutePath();
    d->target = target.absoluteFilePath();
    d->exists = target.exists();
    if (target.isDir())
        return fail(error, target.absoluteFilePath(), systemReason(EISDIR), true);
    if (!QFileInfo(d->folder).isDir())
        return fail(error, d->folder, systemReason(ENOENT), true);

    if (injectedFault("create")) {
        fail(error, d->folder, systemReason(EROFS));
        if (error)
            error->folderReadOnly = true;
        return false;
    }
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        // The temporary file lives beside the target so that the rename stays on one disk.
        auto temp =
            std::make_unique<QTemporaryFile>(d->folder + QLatin1Char('/') + QLatin1Char('.') +
                                             target.fileName() + QStringLiteral(".XXXXXX"));
        errno = 0;
        if (!temp->open()) {
            const int code = errno;
            fail(error, d->folder, code ? systemReason(code) : temp->errorString());
            if (error)
                error->folderReadOnly = code == EACCES || code == EPERM || code == EROFS;
            return false;
        }
#ifdef Q_OS_UNIX
        const LockResult lock = lockOwnFile(*temp);
        if (lock == LockResult::Lost)
            continue;
        // Without locks (some network disks) a leftover cannot be told from a file that
        // another writer is still writing, so all are left alone.
        struct stat own {};
        if (lock == LockResult::Locked && ::fstat(temp->handle(), &own) == 0)
            removeAbandonedFiles(d->folder, target.fileName(),
                                 QFileInfo(temp->fileName()).fileName(), own.st_mtim);
#endif
        d->temp = std::move(temp);
        return true;
    }
    return fail(error, d->folder, systemReason(EEXIST));
}

bool AtomicFile::commit(const QByteArray &data, FileWriteError *error) {
    if (!d->temp)
        return fail(error, d->folder, systemReason(EBADF));
    // The temporary file is removed on every failure below.
    const std::unique_ptr<QTemporaryFile> temp = std::move(d->temp);
    const QString &folder = d->folder;
    if (injectedFault("write") || temp->write(data) != data.size())
        return fail(error, folder, temp->errorString());

    bool flushed = !injectedFault("flush") && temp->flush();
#ifdef Q_OS_UNIX
    flushed = flushed && applyMode(temp->handle(), d->target, d->exists);
    flushed = flushed && ::fsync(temp->handle()) == 0;
    if (!flushed)
        return fail(error, folder, errno ? systemReason(errno) : temp->errorString());
#else
    if (d->exists)
        temp->setPermissions(QFile::permissions(d->target));
    if (!flushed)
        return fail(error, folder, temp->errorString());
#endif
#ifdef Q_OS_WIN
    temp->close(); // an open file cannot be renamed there
#endif
    // Elsewhere the file stays open, and locked, until it has its final name.
    errno = 0;
    if (injectedFault("rename") || !replaceFile(temp->fileName(), d->target))
        return fail(error, folder, errno ? systemReason(errno) : systemReason(EIO));
    temp->setAutoRemove(false);
    temp->close();
#ifdef Q_OS_UNIX
    syncFolder(folder);
#endif
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &data, FileWriteError *error) {
    AtomicFile file;
    return file.open(path, error) && file.commit(data, error);
}
