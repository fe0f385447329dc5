// The file proposed for printing to a file: named after the parameter file, in a folder
// the user may write to.
#include "files/print_file_name.h"

#include "../support/ordinary_user.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The proposal replaces the last extension with pdf and keeps the folder when it exists and can be
// written to; otherwise the same name goes into the home folder passed as second argument.
TEST(PrintFileProposal, NamedAfterTheParameterFileInAWritableFolder) {
    QTemporaryDir dir;
    QTemporaryDir home;
    const QString sets = dir.filePath(QStringLiteral("sets"));
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(sets));
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(OrdinaryUser::open(dir.path(), true));
    ASSERT_TRUE(OrdinaryUser::open(sets, true));
    ASSERT_TRUE(OrdinaryUser::open(locked, false));
    ASSERT_TRUE(OrdinaryUser::open(home.path(), true));

    struct Case {
        QString file;
        QString docName;
        QString pdf;
    };
    // Only the last dot counts, so "my race.v2.qtr" keeps ".v2". A folder that does not exist is
    // treated like a locked one, and an empty name falls back to the program's name.
    const Case cases[] = {
        {sets + "/race.qtr", "race.qtr", sets + "/race.pdf"},
        {sets + "/my race.v2.qtr", "my race.v2.qtr", sets + "/my race.v2.pdf"},
        {locked + "/race.qtr", "race.qtr", home.filePath("race.pdf")},
        {dir.filePath("gone/race.qtr"), "race.qtr", home.filePath("race.pdf")},
        {QString(), "Korvalent", home.filePath("Korvalent.pdf")},
    };
    // Created after the folders are prepared and kept in scope during the loop, so the proposals
    // are made while it exists.
    OrdinaryUser user;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const PrintFileProposal p = printFileProposal(c.file, home.path());
        EXPECT_EQ(p.docName, c.docName);
        EXPECT_FALSE(p.docName.contains(QLatin1Char('/')));
        EXPECT_EQ(p.pdfPath, c.pdf);
    }
}
