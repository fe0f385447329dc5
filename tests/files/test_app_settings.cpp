/*
 * Checks how settings travel between an AppSettings value and an INI text file. Most tests use a
 * fixture that owns a temporary folder and one path in it: they write raw text or save a value
 * there, then compare the file's bytes or the reloaded fields. Saving merges into whatever the
 * file already holds, so the order of writes, saves and removals within a test matters. The last
 * test works on IniFile directly, from bytes to bytes, with no file on disk.
 */
#include "files/app_settings.h"
#include "files/ini_file.h"
#include "sample_image.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The five numbers all differ, so a default that lands in the wrong field fails a check. They come
// back as Left 100, Top 50, Height 600, Width 800 and ActivePageIndex 2.
const SettingsDefaults kDefaults{100, 50, 600, 800, 2};

class SettingsTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("Korvalent_v80ini")); }
    // Writes the whole file anew below the section header, so nothing from an earlier call
    // remains. The write is checked with EXPECT because ASSERT can't be used in a function that
    // returns a value.
    AppSettings loadText(const QByteArray &formHlavBody) {
        EXPECT_TRUE(writeAll(path(), "[FORM_HLAV]\n" + formHlavBody));
        return loadAppSettings(path(), kDefaults);
    }
    // Each test gets a fresh fixture, hence its own empty folder, which is deleted with it.
    QTemporaryDir dir;
};

TEST_F(SettingsTest, NoFileGivesEveryDefault) {
    const AppSettings s = loadAppSettings(path(), kDefaults);
    EXPECT_EQ(s.Left, 100);
    EXPECT_EQ(s.Top, 50);
    EXPECT_EQ(s.Height, 600);
    EXPECT_EQ(s.Width, 800);
    // From here on only ActivePageIndex comes from kDefaults; the other values, such as
    // LockHiddenPswd 1, are the loader's own.
    EXPECT_EQ(s.portIndex, 0); // COM1
    EXPECT_EQ(s.scanIndex, 0);
    EXPECT_EQ(s.language, 0);
    EXPECT_EQ(s.File, QString());
    EXPECT_EQ(s.IniDir, QString());
    EXPECT_EQ(s.ActivePageIndex, 2);
    EXPECT_EQ(s.LockHiddenPswd, 1);
    EXPECT_EQ(s.history.count(), 0);
    EXPECT_TRUE(s.comPortPaths.isEmpty());
}

TEST_F(SettingsTest, StoredValuesAreReadAndClamped) {
    struct Case {
        const char *text;
        int portIndex, scanIndex, language;
    };
    // The file stores ports counted from 1 and the fields count from 0, so ComPort=5 gives 4 and
    // 0x0A, which is 10, gives 9. The two limits differ: 31 is still a port (index 30) but is too
    // high for ComPortAuto, which then gives 0. A language outside 0 to 3 also gives 0.
    const Case cases[] = {
        {"ComPort=31", 30, 0, 0}, // "Com Auto"
        {"ComPort=0", 0, 0, 0},   // 255 after the 8-bit store, clamped to COM1
        {"ComPort=5\nComPortAuto=7", 4, 6, 0},
        {"ComPort=32\nComPortAuto=31", 0, 0, 0},
        {"comport=3", 2, 0, 0}, // keys are found whatever their case
        {"ComPort = 0x0A ", 9, 0, 0},
        {"ComPort=junk", 0, 0, 0},
        {"Language=1", 0, 0, 1},
        {"Language=2", 0, 0, 2}, // French, complete now, is kept
        {"Language=3", 0, 0, 3},
        {"Language=4", 0, 0, 0},
        {"Language=-1", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const AppSettings s = loadText(c.text);
        EXPECT_EQ(s.portIndex, c.portIndex);
        EXPECT_EQ(s.scanIndex, c.scanIndex);
        EXPECT_EQ(s.language, c.language);
    }
}

TEST_F(SettingsTest, SavedFileHoldsEveryKeyLiterallyInOrder) {
    AppSettings s;
    s.Left = -5;
    s.Top = 20;
    s.Height = 700;
    s.Width = 900;
    s.portIndex = 30;
    s.scanIndex = 2;
    s.language = 3;
    // Backslashes must reach the file as they are; an INI writer that escapes them, as QSettings
    // does, would fail the byte comparison.
    s.File = QStringLiteral("C:\\data\\race.qtr");
    s.IniDir = QStringLiteral("C:\\data\\race.qtr");
    s.ActivePageIndex = 4;
    s.LockHiddenPswd = 0;
    // The newest entry goes first, so this one, inserted before the other, ends up as
    // MenuHistory01.
    s.history.insert(QStringLiteral("/home/a/b.qtr"));
    s.history.insert(QStringLiteral("C:\\data\\race.qtr"));
    ASSERT_TRUE(saveAppSettings(path(), s));
    EXPECT_EQ(readAll(path()), QByteArray("[FORM_HLAV]\n"
                                          "Left=-5\n"
                                          "Top=20\n"
                                          "Height=700\n"
                                          "Width=900\n"
                                          "ComPort=31\n"
                                          "ComPortAuto=3\n"
                                          "Language=3\n"
                                          "File=C:\\data\\race.qtr\n"
                                          "IniDir=C:\\data\\race.qtr\n"
                                          "PageControl1->ActivePageIndex=4\n"
                                          "LockHiddenPswd=0\n"
                                          "MenuHistory00=C:\\data\\race.qtr\n"
                                          "MenuHistory01=/home/a/b.qtr\n"));

    // The saved values differ from kDefaults (Left -5 against 100, page 4 against 2), so a key
    // that wasn't read back would show.
    const AppSettings back = loadAppSettings(path(), kDefaults);
    EXPECT_EQ(back.Left, -5);
    EXPECT_EQ(back.portIndex, 30);
    EXPECT_EQ(back.scanIndex, 2);
    EXPECT_EQ(back.language, 3);
    EXPECT_EQ(back.File, s.File);
    EXPECT_EQ(back.ActivePageIndex, 4);
    EXPECT_EQ(back.LockHiddenPswd, 0);
    EXPECT_EQ(back.history.entries(), s.history.entries());
}

// The set's standing at close is three extra keys after the ones every version knows;
// unrecorded, none is written, and a value that is no standing reads as unrecorded.
TEST_F(SettingsTest, FileStandingKeysFollowTheKnownOnesAndRoundTrip) {
    AppSettings s;
    s.File = QStringLiteral("/home/a/race.qtr");
    s.FileModified = 1;
    s.FileHash = QStringLiteral("ab12");
    s.ImageHash = QStringLiteral("cd34");
    ASSERT_TRUE(saveAppSettings(path(), s));
    EXPECT_TRUE(readAll(path()).endsWith("LockHiddenPswd=1\n"
                                         "FileModified=1\n"
                                         "FileHash=ab12\n"
                                         "ImageHash=cd34\n"))
        << readAll(path()).toStdString();
    const AppSettings back = loadAppSettings(path(), kDefaults);
    EXPECT_EQ(back.FileModified, 1);
    EXPECT_EQ(back.FileHash, s.FileHash);
    EXPECT_EQ(back.ImageHash, s.ImageHash);

    // A missing key and the value 7 both give -1, the mark for unrecorded.
    EXPECT_EQ(loadText("File=x.qtr\n").FileModified, -1);
    EXPECT_EQ(loadText("FileModified=7\n").FileModified, -1);
    // The last loadText left FileModified=7 in the file, and a save keeps text it finds there.
    // With the file gone, a FileModified key could only come from the save itself.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(saveAppSettings(path(), AppSettings{}));
    EXPECT_FALSE(readAll(path()).contains("FileModified"));
}

TEST_F(SettingsTest, HistoryOfTenRoundTripsAndLaterKeysStay) {
    AppSettings s;
    // Twelve inserts into a list that holds ten push out the two oldest, /f/0 and /f/1, leaving
    // /f/11 first and /f/2 last.
    for (int i = 0; i < 12; ++i)
        s.history.insert(QStringLiteral("/f/%1.qtr").arg(i));
    ASSERT_EQ(s.history.count(), 10);
    ASSERT_TRUE(saveAppSettings(path(), s));
    const AppSettings back = loadAppSettings(path(), kDefaults);
    EXPECT_EQ(back.history.count(), 10);
    EXPECT_EQ(back.history.entry(0), QStringLiteral("/f/11.qtr"));
    EXPECT_EQ(back.history.entry(9), QStringLiteral("/f/2.qtr"));

    // Only the first count entries are written; keys beyond the count keep their text.
    AppSettings shorter;
    shorter.history.insert(QStringLiteral("/g/one.qtr"));
    ASSERT_TRUE(saveAppSettings(path(), shorter));
    const AppSettings again = loadAppSettings(path(), kDefaults);
    // One entry was saved, but MenuHistory01 to 09 still stand in the file, so the count read back
    // is 10 and entry 1 is the old /f/10.
    EXPECT_EQ(again.history.count(), 10);
    EXPECT_EQ(again.history.entry(0), QStringLiteral("/g/one.qtr"));
    EXPECT_EQ(again.history.entry(1), QStringLiteral("/f/10.qtr"));
}

TEST_F(SettingsTest, HistoryCountIsTheHighestFilledEntryPlusOne) {
    // Entries 1 and 2 are gaps and still count: the highest filled one is 3, which gives 4. The
    // empty MenuHistory05 doesn't raise it to 6.
    const AppSettings s = loadText("MenuHistory00=/a.qtr\nMenuHistory03=/d.qtr\nMenuHistory05=\n");
    EXPECT_EQ(s.history.count(), 4);
    EXPECT_EQ(s.history.entry(3), QStringLiteral("/d.qtr"));
}

TEST_F(SettingsTest, SavingKeepsTheRestOfTheFile) {
    ASSERT_TRUE(writeAll(path(), "; user notes\n[COM_PORTS]\nCOM3=/dev/ttyUSB0\n\n"
                                 "[form_hlav]\nlanguage=1\nCustom=keep me\n\n[Other]\nx=1\n"));
    AppSettings s = loadAppSettings(path(), kDefaults);
    EXPECT_EQ(s.comPortPaths.value(3), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(s.language, 1);
    s.language = 3;
    ASSERT_TRUE(saveAppSettings(path(), s));

    const QByteArray text = readAll(path());
    // The section is found despite its lower case and keeps its spelling, while the language line
    // is replaced in place under the spelling the program writes. Keys the section lacked, from
    // Left on, go after its last entry and before the blank line.
    EXPECT_TRUE(text.startsWith("; user notes\n[COM_PORTS]\nCOM3=/dev/ttyUSB0\n\n[form_hlav]\n"
                                "Language=3\nCustom=keep me\nLeft=100\n"));
    EXPECT_TRUE(text.endsWith("LockHiddenPswd=1\n\n[Other]\nx=1\n"));
    EXPECT_EQ(text.count("Language="), 1);
}

TEST(IniFile, ValuesKeepBackslashesQuotesAreDroppedAndLineBreaksCannotSplitAnEntry) {
    IniFile ini = IniFile::parse("[S]\r\nA = \"C:\\x\\y\" \r\nB=\r\nnot an entry\r\n");
    EXPECT_EQ(ini.readString("S", "a"), QStringLiteral("C:\\x\\y"));
    // A key that is present but empty gives an empty string; the default is for a missing key, as
    // C shows.
    EXPECT_EQ(ini.readString("S", "B", "dflt"), QString());
    EXPECT_EQ(ini.readString("S", "C", "dflt"), QStringLiteral("dflt"));
    EXPECT_EQ(ini.readInteger("S", "A", 7), 7);

    // The line break becomes a space, otherwise "lines" would start a line of its own. Untouched
    // lines keep their quotes, spaces and \r\n.
    ini.writeString("S", "B", "two\nlines");
    EXPECT_EQ(ini.serialize(),
              QByteArray("[S]\r\nA = \"C:\\x\\y\" \r\nB=two lines\nnot an entry\r\n"));
}

} // namespace
