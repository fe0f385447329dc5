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

#include <sys/stat.h>

namespace {

// Gives the different write functions one signature, so that one loop can put each through the
// same failures. The name only labels a failed check.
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

// Returns the permission bits including set-id and sticky, or 0 if the file cannot be examined,
// which matches none of the modes expected here.
mode_t modeOf(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class AtomicWriteTest : public ::testing::Test {
protected:
    // The hook is set through a free function and outlives the test body. Left in place it would
    // act on later tests, and the one that captures a local list would refer to a destroyed
    // object.
    void TearDown() override { setAtomicWriteFaultHook({}); }
    QTemporaryDir dir;
};

TEST_F(AtomicWriteTest, AFailedStepKeepsThePreviousFileAndLeavesNoTemporaryFile) {
    const QString path = dir.filePath(QStringLiteral("target"));
    const QByteArray previous = "previous contents\n";
    for (const Writer &w : kWriters) {
        // Each step is made to fail in turn. The target is written afresh before each round, so
        // every round starts from the same previous contents.
        for (const char *step : {"create", "write", "flush", "rename"}) {
            SCOPED_TRACE(std::string(w.name) + " / " + step);
            ASSERT_TRUE(writeAll(path, previous));
            // Returning true makes the named step fail; the other steps run normally.
            setAtomicWriteFaultHook([step](const char *s) { return qstrcmp(s, step) == 0; });
            QString error;
            EXPECT_FALSE(w.write(path, &error));
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(readAll(path), previous);
            // Hidden files are listed too, so a leftover temporary file shows up even if its name
            // starts with a dot.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral("target")});
            // Cleared before the loop ends because the write after it must succeed.
            setAtomicWriteFaultHook({});
        }
        // Without the hook the same writer replaces the file, which shows that the failures above
        // came from the hook. It also covers a caller that passes no error string.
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
    // QFile::permissions also reports bits for the current user, which the mask removes. The bits
    // for others stay in the mask to show that the new file was not opened to them.
    EXPECT_EQ(QFile::permissions(path) & (perms | QFile::ReadOther | QFile::WriteOther), perms);

    // Writing through a symbolic link replaces the file it points to and keeps the link.
    const QString link = dir.filePath(QStringLiteral("link.qtr"));
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(writeFileAtomically(link, "through the link"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(path), QByteArray("through the link"));

    QString error;
    // An existing folder cannot be replaced by a file, and the caller is told why.
    EXPECT_FALSE(writeFileAtomically(dir.path(), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    // The missing parent folder is not created; the write fails.
    EXPECT_FALSE(writeFileAtomically(dir.filePath(QStringLiteral("missing/x")), "x", &error));
}

TEST_F(AtomicWriteTest, NewFilesGetTheUsersModeAndReplacedFilesKeepTheirs) {
    struct Case {
        mode_t umask;
        mode_t newMode;
    };
    // The expected mode is 0666 without the bits of the umask: 027 takes write from the group and
    // everything from others, leaving 0640.
    for (const Case c : {Case{022, 0644}, Case{027, 0640}, Case{002, 0664}, Case{077, 0600}}) {
        SCOPED_TRACE(c.umask);
        const mode_t previous = ::umask(c.umask);
        EXPECT_EQ(newFileMode(), unsigned(c.newMode));
        // Each umask gets its own file name, because a second write to the same path would be a
        // replacement and keep the first mode.
        const QString path = dir.filePath(QStringLiteral("new-%1.qtr").arg(c.umask));
        ASSERT_TRUE(writeParameterFile(path, sampleImage(), 5));
        EXPECT_EQ(modeOf(path), c.newMode);
        ::umask(previous);
    }

    // A file that is replaced keeps its bits, whatever the umask says.
    const QString kept = dir.filePath(QStringLiteral("kept.qtr"));
    ASSERT_TRUE(writeAll(kept, "old"));
    // A new file under umask 077 would get 0600, so 0604 can only come from the replaced file.
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0604), 0);
    const mode_t previous = ::umask(077);
    ASSERT_TRUE(writeFileAtomically(kept, "new"));
    ::umask(previous);
    EXPECT_EQ(modeOf(kept), mode_t(0604));
}

TEST_F(AtomicWriteTest, TheFolderIsSyncedAfterTheRename) {
    QStringList steps;
    // Returning false lets every step proceed, so the hook only records the order.
    setAtomicWriteFaultHook([&steps](const char *step) {
        steps << QString::fromLatin1(step);
        return false;
    });
    ASSERT_TRUE(writeFileAtomically(dir.filePath(QStringLiteral("data.qtr")), "x"));
    // The rename changes the folder's entry, so the folder can be synced only after it; the list
    // is compared in order.
    EXPECT_EQ(steps, (QStringList{"create", "write", "flush", "rename", "sync folder"}));
}

TEST_F(AtomicWriteTest, AReadOnlyFolderIsNamedWithTheSystemsReason) {
    const QString folder = dir.filePath(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(OrdinaryUser::open(dir.path(), true));
    ASSERT_TRUE(OrdinaryUser::open(folder, false));
    FileWriteError error;
    {
        // The user object lives just for the write; the checks after this block run once it is
        // gone.
        OrdinaryUser user;
        EXPECT_FALSE(writeFileAtomically(folder + QStringLiteral("/data.qtr"), "x", &error));
    }
    EXPECT_EQ(error.folder, folder);
    EXPECT_TRUE(error.folderReadOnly);
    EXPECT_FALSE(error.noSuchFolder);
    // The reason is the system's own text for EACCES, and text() adds the folder in front of it.
    EXPECT_EQ(error.reason, QString::fromLocal8Bit(std::strerror(EACCES)));
    EXPECT_EQ(error.text(), "Cannot write in the folder " + folder + ": " + error.reason);
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // The same error object is used again, so this failure must also clear the read-only flag left
    // by the first one.
    EXPECT_FALSE(writeFileAtomically(dir.filePath(QStringLiteral("missing/x")), "x", &error));
    EXPECT_TRUE(error.noSuchFolder);
    EXPECT_FALSE(error.folderReadOnly);
    EXPECT_EQ(error.folder, dir.filePath(QStringLiteral("missing")));
}

} // namespace
