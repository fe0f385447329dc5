#pragma once
// Replacing a file as a whole: the new contents go to a temporary file in the same
// folder, are flushed to disk and then renamed over the target, and the folder is synced
// so the rename itself survives a power cut. A crash, a full disk or a failed write never
// leaves a half-written file and the old file stays intact.
//
// A file that is replaced keeps its permission bits; a new file gets the user's usual
// ones (read and write for all, less the process's umask), as any other program's file.
//
// A writer that is killed before the rename leaves its temporary file (".NAME.XXXXXX"
// beside NAME). The next write of NAME removes such leftovers: files of exactly that
// pattern, this user's, older than the write, and not locked. A writer holds a lock on its
// temporary file until the rename, so the file of a writer still at work is never taken.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// Why a file could not be written, for the user: the folder it was to go to and the
// system's reason ("Permission denied", "Read-only file system", ...).
struct FileWriteError {
    QString folder;
    QString reason;
    // The target itself is a folder, or its folder does not exist.
    bool noSuchFolder = false;
    // The folder may not be written to (no permission, read-only disk).
    bool folderReadOnly = false;
    // One English line naming the folder and the reason (logs, settings warnings).
    QString text() const;
};

// A file replaced as a whole in two steps, so that a caller can find out whether the file
// can be written at all before it does the work that produces the contents: open() makes
// the temporary file beside the target, commit() writes, flushes and renames it over the
// target. A file that is never committed leaves the target untouched.
class AtomicFile {
public:
    AtomicFile();
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    bool open(const QString &path, FileWriteError *error);
    bool commit(const QByteArray &data, FileWriteError *error);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Writes `data` to `path` atomically. Returns true on success; on failure returns false,
// leaves any previous file at `path` untouched, removes the temporary file and, when
// `error` is given, tells why there.
bool writeFileAtomically(const QString &path, const QByteArray &data, FileWriteError *error);
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);

// The permission bits a new file gets: 0666 less the process's umask.
unsigned newFileMode();

// Fault injection for tests: a hook that is asked before each step and makes that step
// fail when it returns true. Steps: "create", "write", "flush", "rename", and "sync folder"
// after the rename (whose failure is not reported: the new file is already in place).
// Pass an empty function to remove the hook. Never set outside tests.
using AtomicWriteFaultHook = std::function<bool(const char *step)>;
void setAtomicWriteFaultHook(AtomicWriteFaultHook hook);
