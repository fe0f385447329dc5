// Command-line options, the firmware loader's socket messages and where F1 finds the manual.
#include "app/command_line.h"
#include "app/lend_message.h"
#include "app/manual_lookup.h"

#include "../support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(CommandLine, ComOverridesAreTakenAndBadOnesReported) {
    // Both spellings are covered: the value as the next argument, and joined on, where in
    // "--com=31=/dev/ttyUSB0" the first "=" ends the option name and the second splits number from
    // path. The three ignored entries are 32, the empty path for 2 and --bogus; CESKY is not among
    // them.
    const CommandLine c =
        parseCommandLine({"CESKY", "--com", "1=/tmp/unit", "--com=31=/dev/ttyUSB0", "--com",
                          "32=/dev/x", "--com", "2=", "--bogus"});
    EXPECT_EQ(c.comOverrides.size(), 2);
    EXPECT_EQ(c.comOverrides.value(1), "/tmp/unit");
    EXPECT_EQ(c.comOverrides.value(31), "/dev/ttyUSB0");
    // COM numbers outside 1..31, empty paths and unknown options are reported, not used.
    EXPECT_EQ(c.ignored.size(), 3);
}

// "all" fills in one entry for each number from 1 to 31, so looking up a single port works the
// same as with separate overrides.
TEST(CommandLine, AllComNumbersToOnePath) {
    const CommandLine c = parseCommandLine({"--com", "all=/tmp/sim"});
    ASSERT_EQ(c.comOverrides.size(), 31);
    EXPECT_EQ(c.comOverrides.value(1), "/tmp/sim");
    EXPECT_EQ(c.comOverrides.value(31), "/tmp/sim");
}

TEST(LendMessage, ParsesDecimalAndHexAndRefusesTheRest) {
    struct Case {
        const char *line;
        bool ok;
        std::int64_t port;
        std::uint32_t action;
    };
    // Extra spaces and either case of the hex prefix are accepted: "0X1e" gives 30, and decimal
    // 2147483554 is 0x7FFFFFA2. Exactly two fields are required, a negative port is refused, and
    // 0x1FFFFFFFF needs 33 bits, so it must fail rather than be cut down to 32.
    const Case cases[] = {
        {"0 0x7FFFFFA1", true, 0, 0x7FFFFFA1},
        {"  2   2147483554 ", true, 2, 2147483554u},
        {"0X1e 0x7fffffa4", true, 30, 0x7FFFFFA4},
        {"0", false, 0, 0},
        {"0 1 2", false, 0, 0},
        {"x 0x7FFFFFA1", false, 0, 0},
        {"-1 0x7FFFFFA1", false, 0, 0},
        {"0 0x1FFFFFFFF", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case &c : cases) {
        const auto m = parseLendMessage(QByteArray(c.line));
        EXPECT_EQ(m.has_value(), c.ok) << c.line;
        // EXPECT_EQ above does not end the test, so an empty result has to be kept from being
        // dereferenced here.
        if (m && c.ok) {
            EXPECT_EQ(m->portParam, c.port) << c.line;
            EXPECT_EQ(m->action, c.action) << c.line;
        }
    }
    EXPECT_FALSE(parseLendMessage(QByteArray(kLendLineMax + 1, '1')));
}

// An empty result has two meanings, no port held or a reply that was not understood, and `known`
// tells them apart. The device path has a space in it, so it must be read as the rest of the line,
// not as one word.
TEST(LendMessage, HeldPortAnswersRoundTrip) {
    bool known = false;
    const auto held = parseHeldPortAnswer(
        heldPortAnswer(HeldPort{2, QStringLiteral("/dev/serial/by-id/usb adapter")}), &known);
    EXPECT_TRUE(known);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->portParam, 2);
    EXPECT_EQ(held->device, QStringLiteral("/dev/serial/by-id/usb adapter"));
    EXPECT_FALSE(parseHeldPortAnswer(heldPortAnswer(std::nullopt), &known));
    EXPECT_TRUE(known) << "holding no port is an answer too";
    // `known` is still true from the check above, so the parser has to clear it itself. "port 1 "
    // has the separator but no device after it.
    for (const char *other : {"ok", "port", "port x /dev/ttyS0", "port 1", "port 1 "}) {
        EXPECT_FALSE(parseHeldPortAnswer(QByteArray(other), &known)) << other;
        EXPECT_FALSE(known) << other;
    }
}

TEST(LendSocketPath, RuntimeFolderElseAFolderOfTheUsersOwn) {
    QTemporaryDir runtime;
    QTemporaryDir shared; // stands for /tmp
    ScopedEnv tmp("TMPDIR", shared.path().toUtf8());
    {
        ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        const LendSocketPath p = lendSocketPath();
        EXPECT_EQ(p.path, runtime.filePath("korvalent-v80"));
        EXPECT_TRUE(p.error.isEmpty());
    }
    // The user id in the name gives each user a separate folder inside a temporary folder they
    // share.
    const QString own = shared.filePath(QStringLiteral("korvalent-%1").arg(::getuid()));
    // Runtime folders others may write to: whoever made the socket there first would hear
    // every request.
    QTemporaryDir open;
    const QString world = open.filePath("world"), sticky = open.filePath("sticky"),
                  group = open.filePath("group");
    // The modes are set by chmod because those given at creation are reduced by the umask. The
    // sticky bit only limits deleting and renaming, so others could still create a socket in such
    // a folder.
    for (const auto &[folder, mode] :
         {std::pair{world, 0777}, std::pair{sticky, 01777}, std::pair{group, 0770}}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)), 0);
    }
    // Each of these values must lead to the fallback folder. From the second pass on that folder
    // already exists, so its reuse is tested as well as its creation.
    for (const QByteArray &unusable :
         {QByteArray(), QByteArray("relative/run"), shared.filePath("missing").toUtf8(),
          world.toUtf8(), sticky.toUtf8(), group.toUtf8()}) {
        SCOPED_TRACE(unusable.toStdString());
        ScopedEnv xdg("XDG_RUNTIME_DIR", unusable);
        const LendSocketPath p = lendSocketPath();
        EXPECT_EQ(p.path, own + "/korvalent-v80");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(own).constData(), &st), 0);
        // The mask leaves just the permission bits, as st_mode also holds the file type.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

TEST(LendSocketPath, AFolderOthersMayEnterOrAFileIsRefused) {
    QTemporaryDir shared;
    ScopedEnv tmp("TMPDIR", shared.path().toUtf8());
    ScopedEnv xdg("XDG_RUNTIME_DIR", QByteArray());
    const QString own = shared.filePath(QStringLiteral("korvalent-%1").arg(::getuid()));
    // Made beforehand by someone else, open to all: another user could swap the socket.
    ASSERT_TRUE(QDir().mkpath(own));
    // The folder belongs to the user running the test, so its mode alone must be enough for a
    // refusal.
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0777), 0);
    LendSocketPath p = lendSocketPath();
    EXPECT_TRUE(p.path.isEmpty());
    EXPECT_TRUE(p.error.contains(own)) << p.error.toStdString();

    // The folder has to go first, since a plain file is now to take the same name.
    ASSERT_TRUE(QDir(own).removeRecursively());
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    p = lendSocketPath();
    EXPECT_TRUE(p.path.isEmpty());
}

TEST(ManualLookup, WorkingFolderThenProgramThenInstalledDocumentation) {
    // The program folder is passed with a trailing slash and expected back without it, so that
    // equal folders compare equal.
    const QStringList folders = manualFolders("/home/tech/bikes", "/opt/kv/bin/");
    // A package installed under any prefix keeps its manuals at the same place relative
    // to the program; the folder this build installs into comes last.
    EXPECT_EQ(folders, (QStringList{"/home/tech/bikes", "/opt/kv/bin",
                                    QDir::cleanPath("/opt/kv/bin/" KV_DOC_DIR_FROM_BIN),
                                    KV_INSTALLED_DOC_DIR}));
    EXPECT_TRUE(QString(KV_DOC_DIR_FROM_BIN).endsWith("/doc/korvalent"));
}

TEST(ManualLookup, EachFolderIsTriedOnce) {
    // The installed program started in its own folder: the working folder is the program's
    // and the documentation beside it is the installed one.
    const QString bin = KV_INSTALLED_BIN_DIR;
    // Four candidates shrink to two: the program folder equals the working folder once its slash
    // is dropped, and the documentation path relative to it resolves to the installed one.
    EXPECT_EQ(manualFolders(bin, bin + "/"), (QStringList{bin, KV_INSTALLED_DOC_DIR}));
}
