// The service-mode switch file, the command-line language word and the configuration paths.
#include "files/config_paths.h"
#include "files/language_word.h"
#include "files/switch_file.h"
#include "sample_image.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The text is split at blanks, tabs and line ends, and one of the words must equal TEST_ENABLE in
// full. Searching for the word inside the text would also accept TEST_ENABLED and XTEST_ENABLE.
TEST(SwitchFile, OnlyTheExactWordEnablesServiceMode) {
    const std::pair<QByteArray, bool> cases[] = {
        {"TEST_ENABLE", true},
        {"x\n\tTEST_ENABLE  y\r\n", true},
        {"test_enable", false},
        {"TEST_ENABLED", false},
        {"XTEST_ENABLE", false},
        {"TEST_ENABLE" + QByteArray(300, 'x'), false},
        {"", false},
    };
    for (const auto &[text, on] : cases)
        EXPECT_EQ(textEnablesServiceMode(text), on) << text.left(20).constData();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test_vendel.txt"));
    // Asked before the file exists: an absent switch file means that service mode stays off.
    EXPECT_FALSE(readServiceModeSwitch(path));
    ASSERT_TRUE(writeAll(path, "service TEST_ENABLE\n"));
    EXPECT_TRUE(readServiceModeSwitch(path));
}

// The comparison takes case and blanks into account, so "FRANCE " with a trailing space is
// refused. -1 means no language was chosen, because 0 already stands for English.
TEST(LanguageWord, OnlyTheFourExactWordsSelectALanguage) {
    const std::pair<const char *, int> cases[] = {
        {"ENGLISH", 0},  {"DEUTSCH", 1},  {"FRANCE", 2},  {"CESKY", 3},
        {"english", -1}, {"FRANCE ", -1}, {"FRENCH", -1}, {"", -1},
    };
    for (const auto &[word, language] : cases)
        EXPECT_EQ(languageFromWord(QString::fromLatin1(word)), language) << word;

    // Just the first argument after the program name is examined. CESKY therefore wins over the
    // later ENGLISH, and in the last call it is not found behind "--com".
    EXPECT_EQ(languageFromArguments({"korvalent", "CESKY", "ENGLISH"}), 3);
    EXPECT_EQ(languageFromArguments({"korvalent"}), -1);
    EXPECT_EQ(languageFromArguments({"korvalent", "--com", "CESKY"}), -1);
}

TEST(ConfigPaths, FilesLiveInTheKorvalentConfigFolder) {
    QTemporaryDir dir;
    // The variable belongs to the whole process, so its value is saved and put back right after
    // configPaths() has read it, before any check can fail.
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    const ConfigPaths p = configPaths();
    qputenv("XDG_CONFIG_HOME", old);

    EXPECT_EQ(p.folder, dir.path() + QStringLiteral("/Korvalent"));
    EXPECT_EQ(p.settingsFile, p.folder + QStringLiteral("/Korvalent_v80ini"));
    EXPECT_EQ(p.backupFile, p.folder + QStringLiteral("/_Korvalent_v80ini"));
    EXPECT_EQ(p.switchFile, p.folder + QStringLiteral("/test_vendel.txt"));
    EXPECT_EQ(p.logFile, p.folder + QStringLiteral("/QTR_ZTQ71_v80.log"));
    // configPaths() only computes names and must not touch the disk; creating the folder is the
    // separate job of ensureConfigFolder().
    EXPECT_FALSE(QDir(p.folder).exists());
    EXPECT_TRUE(ensureConfigFolder(p));
    EXPECT_TRUE(QDir(p.folder).exists());
}

} // namespace
