// Every file the program writes is replaced atomically: a write that fails at any step
// reports it and leaves the previous file byte-identical.
#include "files/app_settings.h"
#include "files/atomic_file.h"
#include "files/image_backup.h"
#include "files/param_file.h"
#include "sample_image.h"

#include "../support/ordinary_user.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the program's file writers one common signature, so that the fault test can put each of
// them through the same steps. The name is for failure messages.
struct Writer {
    const char *name;
    std::function<bool(const QString &, QString *)> write;
};

const Writer kWriters[] = {
    {"parameter file",
     [](const QString &p, QString *e) { return writeParameterFile(p, sampleImage(), 5, e); }},
    {"settings", [](const QString &p, QString *e) { return saveAppSettings(p, AppSettings(), e); }},
    {"image backup",
     [](const QString &p, QString *e) { return writeImageBackupFile(p, sampleImage(), e); }},
};

// The mask drops the file type bits and keeps the permission, set-id and sticky bits. A file that
// can't be examined gives 0, which matches none of the modes expected below.
mode_t modeOf(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets a file's modification time `seconds` into the past (a negative value: the future).
bool age(const QString &path, int seconds) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const struct timespec when { now.tv_sec - seconds, now.tv_nsec };
    const struct timespec times[2] = {when, when};
    // With AT_SYMLINK_NOFOLLOW a link would get the time itself, not the file it points to. Access
    // and modification time are both set.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) ==
           0;
}

// The names in `folder`, hidden ones too, in one line.
std::string entries(const QString &folder) {
    // Sorted by name, so that two listings can be compared as plain strings. The names used here
    // hold no spaces, so the number of spaces is one less than the number of entries.
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name)
        .join(QLatin1Char(' '))
        .toStdString();
}

class AtomicWriteTest : public ::testing::Test {
protected:
    // The hook outlives the test that set it, and one of them captures a local variable by
    // reference. Clearing it here also covers a test that an ASSERT ended early.
    void TearDown() override { setAtomicWriteFaultHook({}); }
    QTemporaryDir dir;
};

TEST_F(AtomicWriteTest, AFailedStepKeepsThePreviousFileAndLeavesNoTemporaryFile) {
    const QString path = dir.filePath(QStringLiteral("target"));
    const QByteArray previous = "previous contents\n";
    for (const Writer &w : kWriters) {
        for (const char *step : {"create", "write", "flush", "rename"}) {
            SCOPED_TRACE(std::string(w.name) + " / " + step);
            ASSERT_TRUE(writeAll(path, previous));
            // Returning true makes the named step fail; the steps before it run as usual.
            setAtomicWriteFaultHook([step](const char *s) { return qstrcmp(s, step) == 0; });
            QString error;
            EXPECT_FALSE(w.write(path, &error));
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(readAll(path), previous);
            // The listing includes hidden files because the temporary file's name starts with a
            // dot.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral("target")});
            setAtomicWriteFaultHook({});
        }
        // With the hook cleared the same writer succeeds, which shows that the failures above came
        // from the hook. It also checks that a null error pointer is accepted.
        EXPECT_TRUE(w.write(path, nullptr)) << w.name;
        EXPECT_NE(readAll(path), previous) << w.name;
    }
}

TEST_F(AtomicWriteTest, ReplacingKeepsThePermissionsAndAFolderIsNoTarget) {
    const QString path = dir.filePath(QStringLiteral("data.qtr"));
    ASSERT_TRUE(writeAll(path, "old"));
    const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, perms));
    ASSERT_TRUE(writeFileAtomically(path, "new"));
    EXPECT_EQ(readAll(path), QByteArray("new"));
    // QFile::permissions also reports the current user's rights as separate flags. The mask leaves
    // the bits that were set plus those for others, which must stay off.
    EXPECT_EQ(QFile::permissions(path) & (perms | QFile::ReadOther | QFile::WriteOther), perms);

    // Writing through a symbolic link replaces the file it points to and keeps the link.
    const QString link = dir.filePath(QStringLiteral("link.qtr"));
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(writeFileAtomically(link, "through the link"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(path), QByteArray("through the link"));

    QString error;
    // A folder as the target is refused, and below, a missing parent folder is an error and isn't
    // created.
    EXPECT_FALSE(writeFileAtomically(dir.path(), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(writeFileAtomically(dir.filePath(QStringLiteral("missing/x")), "x", &error));
}

TEST_F(AtomicWriteTest, NewFilesGetTheUsersModeAndReplacedFilesKeepTheirs) {
    struct Case {
        mode_t umask;
        mode_t newMode;
    };
    // The expected mode is 0666 without the umask's bits: 027 takes write from the group and
    // everything from others, leaving 0640.
    for (const Case c : {Case{022, 0644}, Case{027, 0640}, Case{002, 0664}, Case{077, 0600}}) {
        SCOPED_TRACE(c.umask);
        // The umask belongs to the whole process, so the old one is put back at the end of each
        // round.
        const mode_t previous = ::umask(c.umask);
        EXPECT_EQ(newFileMode(), unsigned(c.newMode));
        // The umask prints in decimal (022 gives new-18.qtr), so each round has its own name and
        // creates a new file, not a replacement.
        const QString path = dir.filePath(QStringLiteral("new-%1.qtr").arg(c.umask));
        ASSERT_TRUE(writeParameterFile(path, sampleImage(), 5));
        EXPECT_EQ(modeOf(path), c.newMode);
        ::umask(previous);
    }

    // A file that is replaced keeps its bits, whatever the umask says.
    const QString kept = dir.filePath(QStringLiteral("kept.qtr"));
    ASSERT_TRUE(writeAll(kept, "old"));
    // Under the umask 077 a new file would get 0600, so 0604 can only have been carried over from
    // the replaced file.
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0604), 0);
    const mode_t previous = ::umask(077);
    ASSERT_TRUE(writeFileAtomically(kept, "new"));
    ::umask(previous);
    EXPECT_EQ(modeOf(kept), mode_t(0604));
}

TEST_F(AtomicWriteTest, TheFolderIsSyncedAfterTheRename) {
    QStringList steps;
    setAtomicWriteFaultHook([&steps](const char *step) {
        // The hook only records here: returning false lets each step go on.
        steps << QString::fromLatin1(step);
        return false;
    });
    ASSERT_TRUE(writeFileAtomically(dir.filePath(QStringLiteral("data.qtr")), "x"));
    // The order is what makes the write durable: the contents are flushed before the rename gives
    // them the target's name, and syncing the folder afterwards puts the rename itself on disk.
    EXPECT_EQ(steps, (QStringList{"create", "write", "flush", "rename", "sync folder"}));
}

TEST_F(AtomicWriteTest, AReadOnlyFolderIsNamedWithTheSystemsReason) {
    const QString folder = dir.filePath(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(OrdinaryUser::open(dir.path(), true));
    ASSERT_TRUE(OrdinaryUser::open(folder, false));
    FileWriteError error;
    {
        // The object lives for this one write; the checks below run after it is destroyed.
        OrdinaryUser user;
        EXPECT_FALSE(writeFileAtomically(folder + QStringLiteral("/data.qtr"), "x", &error));
    }
    EXPECT_EQ(error.folder, folder);
    EXPECT_TRUE(error.folderReadOnly);
    EXPECT_FALSE(error.noSuchFolder);
    EXPECT_EQ(error.reason, QString::fromLocal8Bit(std::strerror(EACCES)));
    EXPECT_EQ(error.text(), "Cannot write in the folder " + folder + ": " + error.reason);
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // The error object still holds the result of the previous failure, so this also checks that
    // folderReadOnly is reset.
    EXPECT_FALSE(writeFileAtomically(dir.filePath(QStringLiteral("missing/x")), "x", &error));
    EXPECT_TRUE(error.noSuchFolder);
    EXPECT_FALSE(error.folderReadOnly);
    EXPECT_EQ(error.folder, dir.filePath(QStringLiteral("missing")));
}

TEST_F(AtomicWriteTest, AWriteRemovesOnlyItsTargetsAbandonedTemporaryFiles) {
    const QString target = dir.filePath(QStringLiteral("data.qtr"));
    ASSERT_TRUE(writeAll(target, "previous"));
    // Creates a file in the test folder, dates it the given number of seconds back and returns its
    // full path.
    const auto make = [this](const char *name, int seconds) {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(writeAll(path, "a whole file left by a writer that was killed"));
        EXPECT_TRUE(age(path, seconds));
        return path;
    };
    // Left by killed writers of this target: removed.
    make(".data.qtr.Ab3dE9", 3600);
    make(".data.qtr.zzzzzz", 2);
    // Not ours, or not surely abandoned: kept.
    for (const char *name : {".data.qtr.tmp", ".data.qtr.Ab3dE9x", ".data.qtr.Ab-dE9",
                             "data.qtr.Ab3dE9", ".other.qtr.Ab3dE9", "..data.qtr.Ab3dE9"})
        make(name, 3600);
    make(".data.qtr.Fresh1", -60); // changed after this write began
    // A writer of ours still at work on an old-looking file holds its lock.
    const QString busy = make(".data.qtr.Busy22", 3600);
    const int busyFd = ::open(QFile::encodeName(busy).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busyFd, 0);
    // A flock lock belongs to the open file description, so the write below meets it as a conflict
    // although it runs in the same process.
    ASSERT_EQ(::flock(busyFd, LOCK_EX | LOCK_NB), 0);
    // A link is never followed, a file with a second name is someone's, a folder no file.
    const QString elsewhere = make("elsewhere", 3600);
    ASSERT_TRUE(QFile::link(elsewhere, dir.filePath(QStringLiteral(".data.qtr.Link33"))));
    const QString hard = make("hard", 3600);
    // The name fits the pattern and the file is old, so only its link count of 2 tells it from a
    // leftover.
    ASSERT_EQ(
        ::link(QFile::encodeName(hard).constData(),
               QFile::encodeName(dir.filePath(QStringLiteral(".data.qtr.Hard55"))).constData()),
        0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".data.qtr.Dir444")));
    // Another user's leftover (needs root to make one).
    const bool root = ::geteuid() == 0;
    if (root) {
        const QString foreign = make(".data.qtr.Nobody", 3600);
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    }
    // Taken before the write, so that the two abandoned files are the only names that may
    // disappear from it.
    QStringList expected =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    ASSERT_TRUE(writeFileAtomically(target, "new"));
    EXPECT_EQ(readAll(target), QByteArray("new"));
    expected.removeAll(QStringLiteral(".data.qtr.Ab3dE9"));
    expected.removeAll(QStringLiteral(".data.qtr.zzzzzz"));
    expected.sort();
    EXPECT_EQ(entries(dir.path()), expected.join(QLatin1Char(' ')).toStdString());
    EXPECT_TRUE(QFileInfo::exists(elsewhere));

    // Once its writer is gone, the busy one is a leftover like the others.
    ::close(busyFd);
    // Closing the descriptor released the lock, and nothing else protected the file, so the next
    // write removes it.
    ASSERT_TRUE(writeFileAtomically(target, "newer"));
    EXPECT_FALSE(QFileInfo::exists(busy));
}

TEST_F(AtomicWriteTest, TwoWritersOfOneTargetLeaveEachOthersFileAlone) {
    const QString target = dir.filePath(QStringLiteral("data.qtr"));
    AtomicFile first;
    ASSERT_TRUE(first.open(target, static_cast<FileWriteError *>(nullptr)));
    // The target doesn't exist yet, so the listing is just the first writer's temporary file; the
    // check for a space confirms that it is a single name.
    const QString temp = QString::fromStdString(entries(dir.path()));
    ASSERT_TRUE(temp.startsWith(QStringLiteral(".data.qtr.")) && !temp.contains(' '));
    // However long the first one has been at work, the second sees its lock.
    ASSERT_TRUE(age(dir.filePath(temp), 3600));
    AtomicFile second;
    ASSERT_TRUE(second.open(target, static_cast<FileWriteError *>(nullptr)));
    const std::string both = entries(dir.path());
    // One space means two names: opening the second writer added its own file and left the first
    // one's in place.
    EXPECT_EQ(std::count(both.begin(), both.end(), ' '), 1) << both;
    EXPECT_TRUE(first.commit("first", nullptr));
    EXPECT_TRUE(second.commit("second", nullptr));
    // Both commits succeed and the later one wins. Each temporary file has become the target, so
    // no other name is left.
    EXPECT_EQ(readAll(target), QByteArray("second"));
    EXPECT_EQ(entries(dir.path()), "data.qtr");
}

} // namespace
