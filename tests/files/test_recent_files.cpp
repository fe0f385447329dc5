/*
 * Checks the list of recently used files and the way the File menu presents it. Inserting puts a
 * name at index 0 and pushes the others down; the list holds at most ten. The menu shows entries
 * by their index, leaving out index 0. The tests build their lists through listOf, so they depend
 * on insert placing names at the top.
 */
#include "files/recent_files.h"

#include <gtest/gtest.h>

namespace {

RecentFiles listOf(int n) {
    RecentFiles list;
    // Counts down because each insert goes on top: listOf(3) inserts f2, f1 and f0, which leaves
    // f0 at index 0.
    for (int i = n - 1; i >= 0; --i)
        list.insert(QStringLiteral("/d/f%1.qtr").arg(i));
    return list; // entry i holds f<i>
}

TEST(RecentFiles, AKnownNameMovesToTheTopAndTheCountStays) {
    RecentFiles list = listOf(6);
    list.insert(QStringLiteral("/d/f4.qtr"));
    EXPECT_EQ(list.count(), 6);
    // Only the entries above the old place shift by one: f0 to f3 move down, while f5 keeps index
    // 5.
    EXPECT_EQ(list.entries(), QStringList({"/d/f4.qtr", "/d/f0.qtr", "/d/f1.qtr", "/d/f2.qtr",
                                           "/d/f3.qtr", "/d/f5.qtr"}));
    // The comparison is exact.
    list.insert(QStringLiteral("/D/f4.qtr"));
    EXPECT_EQ(list.count(), 7);
}

// Ten entries are the limit. The new name takes index 0, f8 slides from 8 to 9, and f9 falls off
// the end.
TEST(RecentFiles, TheEleventhNameDropsTheOldest) {
    RecentFiles list = listOf(10);
    list.insert(QStringLiteral("/d/new.qtr"));
    EXPECT_EQ(list.count(), 10);
    EXPECT_EQ(list.entry(0), QStringLiteral("/d/new.qtr"));
    EXPECT_EQ(list.entry(9), QStringLiteral("/d/f8.qtr"));
    EXPECT_FALSE(list.entries().contains(QStringLiteral("/d/f9.qtr")));
}

TEST(RecentFiles, CaptionsShowTheNumberAndTheBareName) {
    // The name starts after the last slash or backslash, whichever comes later, and loses its last
    // extension. The folder part has to go first: in "/home/a.b/race" the only dot belongs to the
    // folder. The name ".qtr" is all extension, which leaves just the number and the blank.
    const std::pair<const char *, const char *> cases[] = {
        {"C:\\bikes\\race.qtr", "3 race"},
        {"/home/tech/race.qtr", "3 race"},
        {"race.qtr", "3 race"},
        {"/home/a.b/race", "3 race"},
        {"C:\\x/y\\setup.v2.qtr", "3 setup.v2"},
        {"/home/tech/.qtr", "3 "},
    };
    for (const auto &[name, caption] : cases)
        EXPECT_EQ(RecentFiles::captionFor(3, QString::fromLatin1(name)),
                  QString::fromLatin1(caption))
            << name;
    // The limit of 127 characters includes the number and the blank, so 125 of the 300 letters
    // remain.
    EXPECT_EQ(RecentFiles::captionFor(1, QString(300, QLatin1Char('x'))).size(), 127);
}

// Item i is shown when i is from 1 to 9 and below the count. With one entry nothing is shown, and
// the separator is hidden as well so that the menu has no stray line.
TEST(RecentFiles, MenuItemsShowEntriesOneToNineBelowTheCount) {
    RecentFiles one = listOf(1);
    EXPECT_FALSE(one.separatorVisible());
    for (int i = 1; i <= 9; ++i)
        EXPECT_FALSE(one.menuItemVisible(i));

    RecentFiles three = listOf(3);
    EXPECT_TRUE(three.separatorVisible());
    EXPECT_TRUE(three.menuItemVisible(1));
    EXPECT_TRUE(three.menuItemVisible(2));
    EXPECT_FALSE(three.menuItemVisible(3));
    EXPECT_EQ(three.caption(2), QStringLiteral("2 f2"));

    RecentFiles full = listOf(10);
    EXPECT_TRUE(full.menuItemVisible(9));
    // Index 0 does exist in the list but has no menu item, and 10 lies past the last one.
    EXPECT_FALSE(full.menuItemVisible(0));
    EXPECT_FALSE(full.menuItemVisible(10));
}

} // namespace
