#include "files/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

AtomicWriteFaultHook &faultHook() {
    static AtomicWriteFaultHook hook;
    return hook;
}

bool injectedFault(const char *step) {
    const AtomicWriteFaultHook &hook = faultHook();
    return hook && hook(step);
}

bool fail(QString *error, const QString &reason) {
    if (error)
        *error = reason;
    return false;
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

} // namespace

void setAtomicWriteFaultHook(AtomicWriteFaultHook hook) {
    faultHook() = std::move(hook);
}

bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error) {
    // A symbolic link stays a link: the file it points to is the one replaced.
    const QFileInfo link(path);
    const QFileInfo target(link.isSymLink() ? link.symLinkTarget() : path);
    if (target.isDir())
        return fail(error, QStringLiteral("%1 is a folder").arg(path));

    // The temporary file lives beside the target so that the rename stays on one disk.
    QTemporaryFile temp(target.absolutePath() + QLatin1Char('/') + QLatin1Char('.') +
                        target.fileName() + QStringLiteral(".XXXXXX"));
    if (injectedFault("create") || !temp.open())
        return fail(error, QStringLiteral("Cannot create a file in %1: %2")
                               .arg(target.absolutePath(), temp.errorString()));

    if (injectedFault("write") || temp.write(data) != data.size())
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(path, temp.errorString()));

    bool flushed = !injectedFault("flush") && temp.flush();
#ifdef Q_OS_UNIX
    flushed = flushed && ::fsync(temp.handle()) == 0;
#endif
    if (!flushed)
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(path, temp.errorString()));

    // Keep the permissions of the file being replaced.
    if (target.exists())
        temp.setPermissions(QFile::permissions(target.absoluteFilePath()));
    temp.close();

    if (injectedFault("rename") || !replaceFile(temp.fileName(), target.absoluteFilePath()))
        return fail(error, QStringLiteral("Cannot replace %1").arg(path));
    temp.setAutoRemove(false);
    return true;
}
