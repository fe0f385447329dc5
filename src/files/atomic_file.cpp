#include "files/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Read and write for everyone before the umask, as open(2) with O_CREAT is usually asked.
constexpr unsigned kNewFileBaseMode = 0666;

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

    // The temporary file lives beside the target so that the rename stays on one disk.
    auto temp = std::make_unique<QTemporaryFile>(d->folder + QLatin1Char('/') + QLatin1Char('.') +
                                                 target.fileName() + QStringLiteral(".XXXXXX"));
    if (injectedFault("create")) {
        fail(error, d->folder, systemReason(EROFS));
        if (error)
            error->folderReadOnly = true;
        return false;
    }
    errno = 0;
    if (!temp->open()) {
        const int code = errno;
        fail(error, d->folder, code ? systemReason(code) : temp->errorString());
        if (error)
            error->folderReadOnly = code == EACCES || code == EPERM || code == EROFS;
        return false;
    }
    d->temp = std::move(temp);
    return true;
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
    temp->close();

    errno = 0;
    if (injectedFault("rename") || !replaceFile(temp->fileName(), d->target))
        return fail(error, folder, errno ? systemReason(errno) : systemReason(EIO));
    temp->setAutoRemove(false);
#ifdef Q_OS_UNIX
    syncFolder(folder);
#endif
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &data, FileWriteError *error) {
    AtomicFile file;
    return file.open(path, error) && file.commit(data, error);
}
