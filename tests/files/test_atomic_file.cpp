// Every file the program writes is replaced atomically: a write that fails at any step
// reports it and leaves the previous file byte-identical.
#include "files/app_settings.h"
#include "files/atomic_file.h"
#include "files/image_backup.h"
#include "files/param_file.h"
#include "sample_image.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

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

class AtomicWriteTest : public ::testing::Test {
protected:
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
            setAtomicWriteFaultHook([step](const char *s) { return qstrcmp(s, step) == 0; });
            QString error;
            EXPECT_FALSE(w.write(path, &error));
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(readAll(path), previous);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral("target")});
            setAtomicWriteFaultHook({});
        }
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
    EXPECT_EQ(QFile::permissions(path) & (perms | QFile::ReadOther | QFile::WriteOther), perms);

    // Writing through a symbolic link replaces the file it points to and keeps the link.
    const QString link = dir.filePath(QStringLiteral("link.qtr"));
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(writeFileAtomically(link, "through the link"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(path), QByteArray("through the link"));

    QString error;
    EXPECT_FALSE(writeFileAtomically(dir.path(), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(writeFileAtomically(dir.filePath(QStringLiteral("missing/x")), "x", &error));
}

} // namespace
