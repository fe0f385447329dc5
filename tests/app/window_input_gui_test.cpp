// The main window as a person works it: menus picked with the mouse, real files in a
// temporary folder; languages, the COM menu, saving, opening damaged files, printing.
#include "window_fixture.h"

#include "../mapview/gui_input.h"
#include "../support/ordinary_user.h"
#include "app/event_log_viewer.h"
#include "app/lend_message.h"
#include "files/event_log.h"
#include "i18n/captions.h"
#include "link/port_control.h"
#include "mapview/ttab.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

// One text as it read at one moment. Two lists taken by shownTexts() at different times are
// compared position by position, so the object and the label play no part in the comparison; they
// only tell the reader of a failure which control kept its text. The object belongs to the window,
// so an entry is good only while that window lives.
struct ShownText {
    QObject *object;
    QString what; // "text", "tip", "item 3", "tab 2", ...
    QString text;
};

// Every text the window's controls show or give as hints, with the object showing it.
QList<ShownText> shownTexts(QMainWindow *window) {
    // Callers pair entries of two lists by index, so each walk below adds its entries whether or
    // not the text is empty. Dropping empty ones would shift the pairs as soon as one language
    // fills a text that another leaves out.
    QList<ShownText> texts;
    QWidget *root = window->centralWidget();
    for (QLabel *l : root->findChildren<QLabel *>())
        texts.append({l, QStringLiteral("text"), l->text()});
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
        texts.append({b, QStringLiteral("text"), b->text()});
    for (QWidget *w : root->findChildren<QWidget *>()) {
        texts.append({w, QStringLiteral("tip"), w->toolTip()});
        texts.append({w, QStringLiteral("status tip"), w->statusTip()});
    }
    for (QGroupBox *g : root->findChildren<QGroupBox *>())
        texts.append({g, QStringLiteral("title"), g->title()});
    for (QComboBox *c : root->findChildren<QComboBox *>()) {
        // A list the language table does not touch is a list of names (motorcycles).
        const QByteArray name = c->objectName().toLatin1();
        // The byte array is a named variable because constData() points into it and is used again
        // in the loop. A box is taken whole when its list is in the table, otherwise entry by
        // entry, so a list can mix translated entries with names.
        const bool translated = findCaption(name.constData(), CaptionKind::Items);
        for (int i = 0; i < c->count(); ++i) {
            if (translated || findCaption(name.constData(), CaptionKind::Item, i))
                texts.append({c, QStringLiteral("item %1").arg(i), c->itemText(i)});
        }
    }
    for (QTabWidget *tabs : root->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            texts.append({tabs, QStringLiteral("tab %1").arg(i), tabs->tabText(i)});
    for (QAction *a : window->findChildren<QAction *>()) {
        if (a->objectName().startsWith(QLatin1String("MenuCom")) ||
            a->objectName().startsWith(QLatin1String("MenuHistory")) ||
            a->objectName() == QLatin1String("MenuReset"))
            continue; // port names, file names and the one command kept in English
        // An action with no tip of its own returns one made from its text, so an untranslated text
        // can be reported twice, as "text" and as "tip".
        texts.append({a, QStringLiteral("text"), a->text()});
        texts.append({a, QStringLiteral("tip"), a->toolTip()});
        texts.append({a, QStringLiteral("status tip"), a->statusTip()});
    }
    for (QMenu *m : window->findChildren<QMenu *>())
        texts.append({m, QStringLiteral("title"), m->title()});
    return texts;
}

// Words that read the same in every language: units, abbreviations, names, read-out forms.
bool sameInEveryLanguage(const QString &text, int language) {
    // The text is cut into runs of plain letters and each run must be a known word. "COM 3" passes
    // through COM alone, "Com 3" fails because the comparison minds case, and "12.5" passes
    // because it has no letters at all.
    static const QSet<QString> words = {
        QStringLiteral("COM"),       QStringLiteral("RPM"),    QStringLiteral("U"),
        QStringLiteral("V"),         QStringLiteral("Auto"),   QStringLiteral("TPS"),
        QStringLiteral("Servo"),     QStringLiteral("Harley"), QStringLiteral("Test"),
        QStringLiteral("Korvalent"), QStringLiteral("TP")};
    // The few words the language itself spells as English does.
    static const QSet<QString> german = {};
    // These two are excused for French only. "Compensation" left unchanged in German or Czech
    // still counts as untranslated.
    static const QSet<QString> french = {QStringLiteral("Compensation"), QStringLiteral("Retard")};
    static const QRegularExpression wordPattern(QStringLiteral("[A-Za-z]+"));
    for (auto it = wordPattern.globalMatch(text); it.hasNext();) {
        const QString word = it.next().captured();
        if (!words.contains(word) && !(language == LangGerman && german.contains(word)) &&
            !(language == LangFrench && french.contains(word)))
            return false;
    }
    return true;
}

} // namespace

// ---- languages -----------------------------------------------------------------------------

TEST_F(WindowTest, LanguageMenuLeavesNoEnglishTextBehind) {
    writeConfigFile("test_vendel.txt", "TEST_ENABLE"); // the service controls show too
    create();
    // The baseline is read before the first language click, and the loop goes back to English
    // after each language, so every language starts from the same state.
    const QList<ShownText> english = shownTexts(window.get());
    struct Choice {
        const char *item;
        int language;
    };
    for (const Choice &c : {Choice{"MenuGerman", LangGerman}, Choice{"MenuFrench", LangFrench},
                            Choice{"MenuCzech", LangCzech}}) {
        SCOPED_TRACE(c.item);
        clickMenuItem(find<QMenu>("MenuLanguage"), find<QAction>(c.item));
        ASSERT_EQ(currentLanguage(), c.language);
        EXPECT_TRUE(find<QAction>(c.item)->isChecked());
        const QList<ShownText> now = shownTexts(window.get());
        // The loop below pairs by index. A control added or removed by the switch would make it
        // compare unrelated texts and blame the wrong object, so the test stops here instead.
        ASSERT_EQ(now.size(), english.size());
        for (int i = 0; i < now.size(); ++i) {
            const QString &text = english[i].text;
            // The test looks for texts left as they were, not for right translations: a text that
            // differs from the English in any way passes.
            if (text.isEmpty() || now[i].text != text || sameInEveryLanguage(text, c.language))
                continue;
            // This records a failure without ending the test, so one run lists all the texts left
            // behind in all three languages.
            ADD_FAILURE() << now[i].object->objectName().toStdString() << " "
                          << now[i].what.toStdString() << " stays \"" << text.toStdString() << "\"";
        }
        // Back in English every text is the English one again.
        clickMenuItem(find<QMenu>("MenuLanguage"), find<QAction>("MenuEnglish"));
        const QList<ShownText> again = shownTexts(window.get());
        // The sizes are not asserted here, so the loop is bounded by both lists.
        for (int i = 0; i < again.size() && i < english.size(); ++i)
            EXPECT_EQ(again[i].text, english[i].text)
                << again[i].object->objectName().toStdString();
    }
}

// The two buttons are looked up once and kept, so the test sees the hints of living controls
// rewritten in place. It also goes from German straight to French, without English in between.
TEST_F(WindowTest, UndoAndRedoHintsFollowTheLanguage) {
    create();
    auto *undo = find<QToolButton>("SpeedButtonZpet");
    auto *redo = find<QToolButton>("SpeedButtonZnovu");
    EXPECT_EQ(undo->toolTip(), "Undo last change");
    clickMenuItem(find<QMenu>("MenuLanguage"), find<QAction>("MenuGerman"));
    EXPECT_EQ(undo->toolTip(), "Letzte Änderung rückgängig machen");
    EXPECT_EQ(redo->statusTip(), "Rückgängig gemachte Änderung wiederherstellen");
    clickMenuItem(find<QMenu>("MenuLanguage"), find<QAction>("MenuFrench"));
    EXPECT_EQ(undo->toolTip(), "Annuler la dernière modification");
}

TEST_F(WindowTest, LogViewerResultsFollowTheLanguage) {
    const QString logPath = dir.filePath("QTR_ZTQ71_v80.log");
    EventLog log(logPath);
    log.setServiceMode(true);
    ParamImage image{};
    // The value 77 is a marker. Finding it in the window's image at the end shows that the search
    // loaded the record and did not merely report success.
    image[AdrbLimiter] = 77;
    log.logStep(image);
    create();
    activate();
    EventLogViewer *viewer = find<EventLogViewer>("PanelLog");
    // The viewer asks this function for the path, so the click on LogOpen gets the prepared log
    // with no dialog to answer.
    viewer->chooseFile = [&] { return logPath; };
    QTest::mouseClick(viewer->LogOpen, Qt::LeftButton);
    clickMenuItem(find<QMenu>("MenuLanguage"), find<QAction>("MenuCzech"));

    QTest::mouseClick(viewer->Log_Edit, Qt::LeftButton);
    // The keys go to whichever widget has the focus, so a click that missed the field must stop
    // the test before the text is typed elsewhere.
    ASSERT_EQ(QApplication::focusWidget(), viewer->Log_Edit);
    QTest::keyClicks(QApplication::focusWidget(), "no such record");
    QTest::mouseClick(viewer->LogFind, Qt::LeftButton);
    // The field that takes the search text also shows the result, which is why the same widget is
    // typed into and read.
    EXPECT_EQ(viewer->Log_Edit->text(), "Nenalezeno...");
    // A result already shown changes with the language.
    clickMenuItem(find<QMenu>("MenuLanguage"), find<QAction>("MenuGerman"));
    EXPECT_EQ(viewer->Log_Edit->text(), "Nicht gefunden...");

    QTest::mouseClick(viewer->Log_Edit, Qt::LeftButton);
    // Selecting everything first makes the typed condition replace what the field holds, here the
    // result of the last search.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "SOURC_INT=0");
    QTest::mouseClick(viewer->LogFind, Qt::LeftButton);
    EXPECT_EQ(viewer->Log_Edit->text(), "Geladen...");
    EXPECT_EQ(window->image()[AdrbLimiter], 77);
}

// ---- the COM menu --------------------------------------------------------------------------

TEST_F(WindowTest, ComMenuIsOneChoiceAndNamesTheDevices) {
    for (int n = 1; n <= 31; ++n)
        comOverrides[n] = dir.filePath(QStringLiteral("port%1").arg(n));
    create();
    QMenu *com = find<QMenu>("MenuCom");
    // The names come back as a list so that comparing with a list of one catches both faults: two
    // entries checked at once, and none.
    const auto checked = [this] {
        QStringList names;
        for (QAction *a : find<QMenu>("MenuCom")->actions())
            if (a->isChecked())
                names << a->objectName();
        return names;
    };
    EXPECT_EQ(find<QAction>("MenuCom3")->text(), "Com 3  " + dir.filePath("port3"));
    EXPECT_EQ(find<QAction>("MenuComAuto")->text(), "Com Auto");

    clickMenuItem(com, find<QAction>("MenuCom3"));
    // The index counts from zero: Com 3 is 2, and Com 5 further down is 4.
    EXPECT_EQ(window->link().port().portIndex(), 2);
    EXPECT_EQ(checked(), QStringList{"MenuCom3"});
    // Clicking the checked entry keeps it the choice.
    clickMenuItem(com, find<QAction>("MenuCom3"));
    // A checkable action normally flips with each click, so without exclusive handling this list
    // would be empty.
    EXPECT_EQ(checked(), QStringList{"MenuCom3"});

    // While a loader has the port, another choice still moves the one check mark.
    window->loaderMessage(LendMessage{2, kLoaderLend});
    // The next click proves something only if the port is really lent out at that moment.
    ASSERT_FALSE(window->link().port().enabled());
    clickMenuItem(com, find<QAction>("MenuCom5"));
    EXPECT_EQ(window->link().port().portIndex(), 4);
    EXPECT_EQ(checked(), QStringList{"MenuCom5"});
    // The message carries 4, the index chosen during the loan, not the 2 the port was lent under.
    window->loaderMessage(LendMessage{4, kLoaderTakeBack});
    EXPECT_TRUE(window->link().port().enabled());
    EXPECT_EQ(checked(), QStringList{"MenuCom5"});
}

// ---- files ---------------------------------------------------------------------------------

TEST_F(WindowTest, DamagedFileGivesOneNoticeWithTheCount) {
    create();
    // Three signatures of unknown versions before the real one, as a damaged copy may hold.
    const QString damaged = dir.filePath("damaged.qtr");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The versions 99, 12 and 7 are the unknown ones, which gives the 3 in the notice. The fields
    // after version 80 are still read, so LIMITER arrives as 111.
    f.write("QUENTARO_KEY 99 x QUENTARO_KEY 12 QUENTARO_KEY 7 QUENTARO_KEY 80 LIMITER 111");
    f.close();
    fileToOpen = damaged;
    // Starting the window can leave notices of its own, so the list is emptied to count only those
    // of this opening.
    informed.clear();
    clickMenuItem(find<QMenu>("MenuFile"), find<QAction>("MenuOpen"));
    ASSERT_EQ(informed.size(), 1) << informed.join(" / ").toStdString();
    // The file is named; the fields it lacks follow the notice in the same message.
    EXPECT_TRUE(
        informed[0].startsWith(damaged + "\n\nUnmatched version of *.qtr file! (3\u00D7)\n\n"))
        << informed[0].toStdString();
    EXPECT_EQ(window->image()[AdrbLimiter], 111);

    // One signature of an unknown version: the plain notice.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The path in fileToOpen is unchanged, so the second opening reads the new contents. Only 99
    // is unknown now, and a single one is reported without a count.
    f.write("QUENTARO_KEY 99 QUENTARO_KEY 80 LIMITER 112");
    f.close();
    informed.clear();
    clickMenuItem(find<QMenu>("MenuFile"), find<QAction>("MenuOpen"));
    ASSERT_EQ(informed.size(), 1);
    EXPECT_TRUE(informed[0].startsWith(damaged + "\n\nUnmatched version of *.qtr file!\n\n"))
        << informed[0].toStdString();
}

TEST_F(WindowTest, SaveToAReadOnlyProgramFolderSaysWhyAndWhere) {
    const QString program = dir.filePath("program");
    ASSERT_TRUE(QDir().mkpath(program));
    // The folder ends in a slash here, while the notice checked below names it without one.
    exeDir = program + QLatin1Char('/');
    create();
    ASSERT_TRUE(OrdinaryUser::open(dir.path(), true));
    ASSERT_TRUE(OrdinaryUser::open(program, false));
    fileToSave = program + QStringLiteral("/data.qtr");
    informed.clear();
    {
        // The object lives for this one click. Its block ends before the checks, so they and the
        // second save run without it.
        OrdinaryUser user;
        clickMenuItem(find<QMenu>("MenuFile"), find<QAction>("MenuSaveExeDir"));
    }
    // value(0) gives an empty string when nothing was proposed, so that case fails the check
    // instead of reading past the end.
    EXPECT_EQ(proposedFiles.value(0), fileToSave);
    ASSERT_EQ(informed.size(), 1);
    const QStringList lines = informed[0].split('\n');
    // The lines are read by index below, so a shorter notice must stop the test. The third line is
    // the system's own wording, which varies, so it only has to be there.
    ASSERT_GE(lines.size(), 3) << informed[0].toStdString();
    EXPECT_EQ(lines[0], "Open file error!");
    EXPECT_EQ(lines[1], "Cannot save in the folder " + program + ":");
    EXPECT_FALSE(lines[2].isEmpty()) << "the system's reason";
    EXPECT_TRUE(informed[0].endsWith("The program's folder is read-only for you: save the file "
                                     "in another folder, for example your home folder."));
    // A refused save must leave neither a file nor a changed file name, or the window would claim
    // a file that does not exist.
    EXPECT_FALSE(QFile::exists(fileToSave));
    EXPECT_EQ(window->currentFileName(), "");

    // Elsewhere the save works and the new file gets the user's usual mode.
    fileToSave = dir.filePath("race.qtr");
    informed.clear();
    clickMenuItem(find<QMenu>("MenuFile"), find<QAction>("MenuSave"));
    EXPECT_TRUE(informed.isEmpty());
    EXPECT_TRUE(QFile::exists(fileToSave));
    EXPECT_EQ(window->currentFileName(), fileToSave);
}

// ---- printing ------------------------------------------------------------------------------

TEST_F(WindowTest, PrintingToAFileProposesAWritableFileNamedAfterTheParameterFile) {
    create();
    fileToSave = dir.filePath("race.qtr");
    clickMenuItem(find<QMenu>("MenuFile"), find<QAction>("MenuSave"));
    // The proposal is built from the current file name, so the checks below mean nothing unless
    // this save succeeded.
    ASSERT_EQ(window->currentFileName(), fileToSave);

    QString docName;
    QString outputFile;
    // This stands in for the print dialog: it notes what the printer was set up with when the
    // dialog would open, then answers as Cancel so that nothing is printed.
    window->dialogs.print = [&](QWidget *, QPrinter &printer) {
        docName = printer.docName();
        outputFile = printer.outputFileName();
        return false; // Cancel
    };
    clickMenuItem(find<QMenu>("MenuFile"), find<QAction>("MenuPrint"));
    // The dialog makes its proposal from the document name: a plain file name.
    EXPECT_EQ(docName, "race.qtr");
    // The result depends on the machine, so the path is checked only where no printer is
    // installed. There race.qtr becomes race.pdf in the same folder.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        // With no printer, printing to a file is the only choice: the whole proposal.
        EXPECT_EQ(outputFile, dir.filePath("race.pdf"));
    }
}

TEST_F(WindowTest, APrinterThatCannotBeOpenedIsReportedInTheLanguage) {
    create();
    clickMenuItem(find<QMenu>("MenuLanguage"), find<QAction>("MenuCzech"));
    // The folders in this path are never created, so the output file cannot be opened and printing
    // fails on any machine.
    window->setPrintToPdf(dir.filePath("missing/folder/print.pdf"));
    informed.clear();
    clickMenuItem(find<QMenu>("MenuFile"), find<QAction>("MenuPrint"));
    EXPECT_EQ(informed, QStringList{"Tiskárnu nelze otevřít."});
    // isHidden() tells whether the panel itself was hidden, whatever the state of its parents, so
    // a panel left hidden after the failure is noticed.
    EXPECT_FALSE(find<QWidget>("PanelTools")->isHidden()) << "the window is restored";
}

// The advance map's graph, switched to overlaid curves from its menu, shows them so again
// at the next start.
TEST_F(WindowTest, OverlaidCurvesOfAMapAreRememberedAcrossAStart) {
    create();
    setBytes({{AdrbSensor, 1}, {AdrbAdvMapa, 1}}); // a map of ten throttle curves
    activate();
    showPage(PageAdvance);
    auto *tab = find<TTab>("TabAdvance");
    ASSERT_NE(tab, nullptr);
    gui::click(tab, QPoint(tab->width() - 3, tab->height() - 3));
    for (const TabButton &b : tab->buttons())
        if (b.code == TabCommand::View2D)
            gui::click(tab, b.rect.center());
    // The loop above does nothing if it meets no matching button, so this check is what shows the
    // 2D view was reached.
    ASSERT_EQ(tab->model().view().viewRequest, kView2D);
    gui::rightClick(tab, tab->layoutBox().graphArea().center());
    ASSERT_TRUE(gui::chooseMenuItem(QStringLiteral("Overlaid curves")));
    // The flag must be set before the window closes, or the settings checked below would prove
    // nothing.
    ASSERT_TRUE(tab->model().view().curvesOverlaid);
    window->close(); // the user closes the window
    // Destroying the window drops its state in memory, so the second create() can learn of the
    // choice only from what was stored.
    window.reset();

    QFile settings(configFile(QStringLiteral("Korvalent_v80ini")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray text = settings.readAll();
    EXPECT_TRUE(text.contains("[MAP_VIEWS]")) << text.toStdString();
    EXPECT_TRUE(text.contains("TabAdvance.CurvesOverlaid=1")) << text.toStdString();
    // The servo map was never touched and is stored as 0, which shows that each map keeps its own
    // entry.
    EXPECT_TRUE(text.contains("TabServo.CurvesOverlaid=0")) << text.toStdString();

    create();
    // No menu is used after the second start, so the value can only have been read back. The servo
    // map stays off, so the choice did not spread to it.
    EXPECT_TRUE(window->pages().advanceEditor().view().curvesOverlaid);
    EXPECT_FALSE(window->pages().servoEditor().view().curvesOverlaid);
}
