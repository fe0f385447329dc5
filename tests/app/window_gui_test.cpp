// The main window driven through its real widgets: start-up and shutdown, the binding as
// the window's timer runs it, undo, languages, files, printing, the lock controls, the
// loader messages.
#include "window_fixture.h"

#include "../support/spin_arrow.h"

#include "app/event_log_viewer.h"
#include "app/lend_message.h"
#include "files/image_backup.h"
#include "files/param_file.h"
#include "files/window_fit.h"
#include "link/port_control.h"
#include "params/defaults.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Clicks a check box or radio button on its indicator (the widget may be wider than its text).
void clickBox(QAbstractButton *box) {
    // The click lands 8 pixels in from the left edge at half the height. The default target, the
    // middle of the widget, could fall on blank space to the right of a short text and toggle
    // nothing.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// Picks a radio button by its position among the group's children, counted from 0 in the order
// findChildren returns them. An index past the end gives null instead of reading beyond the list.
QRadioButton *radioItem(QGroupBox *group, int index) {
    const QList<QRadioButton *> items = group->findChildren<QRadioButton *>();
    return index < items.size() ? items[index] : nullptr;
}

// Every text a language refresh writes, by object.
QStringList allTexts(QWidget *root) {
    // Each entry is built as object name, "=", then the texts split by "|", so a caption that ends
    // up on the wrong object also makes two lists differ. Comparing two results whole relies on
    // findChildren walking an unchanged widget tree in the same order both times.
    QStringList texts;
    for (QAction *a : root->findChildren<QAction *>())
        texts << a->objectName() + '=' + a->text() + '|' + a->toolTip() + '|' + a->statusTip();
    for (QMenu *m : root->findChildren<QMenu *>())
        texts << m->objectName() + '=' + m->title();
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
        texts << b->objectName() + '=' + b->text() + '|' + b->toolTip();
    for (QLabel *l : root->findChildren<QLabel *>())
        texts << l->objectName() + '=' + l->text();
    for (QGroupBox *g : root->findChildren<QGroupBox *>())
        texts << g->objectName() + '=' + g->title();
    // Combo items and tab titles are not objects of their own, so the item number is added to the
    // owner's name to tell the entries apart.
    for (QComboBox *c : root->findChildren<QComboBox *>())
        for (int i = 0; i < c->count(); ++i)
            texts << c->objectName() + QString::number(i) + '=' + c->itemText(i);
    for (QTabWidget *t : root->findChildren<QTabWidget *>())
        for (int i = 0; i < t->count(); ++i)
            texts << t->objectName() + QString::number(i) + '=' + t->tabText(i);
    texts << root->windowTitle();
    return texts;
}

} // namespace

// ---- start-up and shutdown -----------------------------------------------------------------

TEST_F(WindowTest, WithoutSettingsFileStartsCentredInEnglishOnCom1WithHiddenOn) {
    create();
    EXPECT_EQ(currentLanguage(), LangEnglish);
    EXPECT_EQ(window->link().port().portIndex(), 0);
    EXPECT_EQ(find<QLabel>("LabelCom")->text(), "COM= COM1");
    EXPECT_TRUE(window->link().lockState().hidden);
    EXPECT_EQ(window->recentFiles().count(), 0);
    EXPECT_EQ(window->windowTitle(), "  Korvalent       ");
    EXPECT_TRUE(find<QAction>("MenuCom1")->isChecked());
    EXPECT_TRUE(find<QAction>("MenuEnglish")->isChecked());
    EXPECT_TRUE(find<QAction>("MenuFrench")->isVisible()) << "French is complete: offered";

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize size = window->size();
    // The expected place is worked out from the real screen and window: a 1200 pixel wide window
    // on a 1920 pixel screen would start at (1920 - 1200) / 2 = 360. The result then goes through
    // fitWindowRect, because on a small test screen the plain centring could give a negative
    // position.
    const WindowRect centred{(screen.width() - size.width()) / 2,
                             (screen.height() - size.height()) / 2, size.width(), size.height()};
    const WindowRect expected = fitWindowRect(centred, {screen});
    EXPECT_EQ(window->x(), expected.Left);
    EXPECT_EQ(window->y(), expected.Top);
    // "No Connection" shows until the unit first answers; COM1 could not be opened.
    EXPECT_FALSE(find<QLabel>("LabelSpojeni")->isHidden());
    // The size is asserted before the first element is read; a list with no message would
    // otherwise be indexed out of range. It also pins down that start-up reports the port once and
    // nothing else.
    ASSERT_EQ(informed.size(), 1);
    EXPECT_TRUE(informed[0].startsWith("Com opening error!"));
}

TEST_F(WindowTest, FitsA1280PixelScreenWhateverTheMessageAreaShows) {
    create({"CESKY"});
    // The widest state of the message area: the connection warning beside a long error.
    window->link().postMessage(window->textSlots().subversionMismatch, true, true);
    // The posted message reaches the label on the next timer tick. The two asserts that follow
    // make sure both labels really take up room; with either one hidden the width check would pass
    // on a narrower layout.
    ticks(1);
    ASSERT_FALSE(find<QLabel>("LabelSpojeni")->isHidden());
    ASSERT_FALSE(find<QLabel>("LabelHlaseni")->isHidden());
    QTabWidget *tabs = find<QTabWidget>("PageControl1");
    // The limit is checked with each page in front, and the page number goes into the failure text
    // so that the page that is too wide can be found at once.
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        EXPECT_LE(window->minimumSizeHint().width(), 1280) << "page " << page;
    }
}

TEST_F(WindowTest, SettingsAndImageBackupAreWrittenAtCloseAndReadAtNextStart) {
    create();
    find<QAction>("MenuCzech")->trigger();
    find<QAction>("MenuCom5")->trigger();
    auto *limiter = find<QSpinBox>("EditOmez2");
    typeInto(limiter, "12300");
    key(Qt::Key_Return);
    // The limiter is kept in one byte counting hundreds, so 12300 in the edit is 123 in the image.
    // The same byte is then looked for in the backup file and after the restart.
    ASSERT_EQ(window->image()[AdrbLimiter], 123);
    window->close();

    QFile settings(configFile("Korvalent_v80ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray text = settings.readAll();
    EXPECT_TRUE(text.startsWith("[FORM_HLAV]"));
    // The settings count ports from 1 while portIndex() counts from 0: COM5 is written as
    // ComPort=5 and comes back below as index 4. Language=3 is Czech.
    for (const char *line :
         {"ComPort=5", "Language=3", "LockHiddenPswd=1", "PageControl1->ActivePageIndex=0"})
        EXPECT_TRUE(text.contains(line)) << line;
    ParamImage backup{};
    EXPECT_EQ(readImageBackupFile(configFile("_Korvalent_v80ini"), backup), kImageSize);
    EXPECT_EQ(backup[AdrbLimiter], 123);

    // The current language lives outside the window and would survive its re-creation. Setting
    // English here means that the Czech found after the second create() can only have come from
    // the settings file.
    setCurrentLanguage(LangEnglish);
    create();
    EXPECT_EQ(currentLanguage(), LangCzech);
    EXPECT_EQ(window->link().port().portIndex(), 4);
    EXPECT_EQ(window->image(), backup);
    EXPECT_EQ(find<QSpinBox>("EditOmez2")->value(), 12300);
    EXPECT_EQ(find<QMenu>("MenuFile")->title(), "&Soubor");
}

// The caption's "*" survives a restart: the set stands against its file as it did at close,
// checked against what the file holds now.
TEST_F(WindowTest, TheModifiedMarkIsWhatItWasAtCloseAndTrustsNoChangedFile) {
    const QString file = dir.filePath(QStringLiteral("race.qtr"));
    enum class Start { Open, New };
    enum class Between { Nothing, FileChanged, FileSavedAsTheSet, OlderSettings };
    // One restart: how the set was begun, whether it was edited afterwards, what happened to the
    // file or the settings while the program was closed, and whether the caption must carry the
    // "*" once it runs again.
    struct Case {
        const char *name;
        Start start;
        bool edit;
        Between between;
        bool marked;
    };
    // The steps after the loop go on with the window the last row leaves behind. They need a new
    // set that is marked as changed, so "new set, changed" has to stay the last row.
    const Case cases[] = {
        {"opened and changed", Start::Open, true, Between::Nothing, true},
        {"opened, unchanged", Start::Open, false, Between::Nothing, false},
        {"opened, file changed on disk", Start::Open, false, Between::FileChanged, true},
        {"changed, file now holds the set", Start::Open, true, Between::FileSavedAsTheSet, false},
        {"changed, settings of an older version", Start::Open, true, Between::OlderSettings, true},
        {"new set, unchanged", Start::New, false, Between::Nothing, false},
        {"new set, changed", Start::New, true, Between::Nothing, true},
    };
    // The key goes to the field with the focus, or to the window itself when nothing has it, which
    // can be the case just after a start. QTest needs a real widget to send the key to.
    const auto press = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), k, modifiers);
    };
    // Writes a set over the test file in the program's own format. Opening for writing empties the
    // file first, so nothing of a longer earlier content is left behind the new text.
    const auto writeFile = [&](const ParamImage &image) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(formatParameterFile(image, std::nullopt));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from nothing: the old window goes first, then the settings folder, so
        // that neither a set nor a mark kept by the previous row can be restored into this one.
        window.reset();
        QDir(dir.filePath(QStringLiteral("Korvalent"))).removeRecursively();
        create();
        activate();
        // The file is given exactly the set the window holds, so opening it must leave the caption
        // without a mark. In the rows that start with a new set the file exists as well, but the
        // set has no file name and is not tied to it.
        writeFile(window->image());
        if (c.start == Start::Open) {
            fileToOpen = file;
            press(Qt::Key_F3);
            ASSERT_EQ(window->currentFileName(), file);
        } else {
            confirmAnswer = QMessageBox::Yes;
            press(Qt::Key_N, Qt::ControlModifier);
            ASSERT_EQ(window->currentFileName(), QString());
        }
        if (c.edit) {
            typeInto(find<QSpinBox>("EditOmez2"), "9600");
            key(Qt::Key_Return);
            ASSERT_EQ(window->image()[AdrbLimiter], 96);
        }
        const QString caption = window->windowTitle();
        // The state before closing is checked too. If the mark were already wrong here, the
        // comparison after the restart would say nothing about what the settings carried over.
        ASSERT_EQ(caption.endsWith('*'), c.edit);
        // This has to be a copy: image() refers to the set inside the window, and that window is
        // replaced by the create() further down.
        const ParamImage atClose = window->image();
        window->close();

        // A single byte is altered in the file while the set stays as it was. The set was unmarked
        // at close, yet it no longer matches its file, so the mark has to appear at the next
        // start.
        if (c.between == Between::FileChanged) {
            ParamImage other = atClose;
            other[AdrbPilotLight] = 95;
            writeFile(other);
        } else if (c.between == Between::FileSavedAsTheSet) {
            // The opposite case: the set was marked at close, but the file has since received the
            // very same bytes, so the mark has to go.
            writeFile(atClose);
        } else if (c.between == Between::OlderSettings) {
            // An older version reads and writes the settings without the new keys.
            QFile settings(configFile("Korvalent_v80ini"));
            ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
            QByteArray kept;
            // All lines are copied except the three that describe the file and its mark. Splitting
            // removes the line ends, so one is added back to each kept line. With these keys gone
            // the edited set must still come up marked.
            for (const QByteArray &line : settings.readAll().split('\n'))
                if (!line.startsWith("FileModified=") && !line.startsWith("FileHash=") &&
                    !line.startsWith("ImageHash="))
                    kept += line + '\n';
            settings.close();
            writeConfigFile("Korvalent_v80ini", kept);
        }

        create();
        EXPECT_EQ(window->image(), atClose);
        // The expected caption is the old one without its "*", if it had one, plus a "*" if the
        // row asks for it. For "changed, file now holds the set" one character is cut off and none
        // is added, leaving the bare file caption.
        EXPECT_EQ(window->windowTitle(),
                  caption.chopped(c.edit ? 1 : 0) + (c.marked ? QStringLiteral("*") : QString()));
    }
    // The changed new set saved after the restart: the mark goes.
    ASSERT_TRUE(window->windowTitle().endsWith('*'));
    activate();
    fileToSave = file;
    press(Qt::Key_F2);
    EXPECT_EQ(window->windowTitle(), window->normalCaption());
    EXPECT_EQ(window->currentFileName(), file);
}

TEST_F(WindowTest, PortAndLanguageFromSettingsAndCommandLine) {
    struct Case {
        const char *settings;
        QStringList arguments;
        int portIndex;
        int language;
    };
    // ComPort=31 selects the automatic entry, and 0, which is below the first port number, ends up
    // as COM1. A language word on the command line wins over the settings, as DEUTSCH does over
    // Language=3, while "english" in the fifth row leaves Czech in force.
    const Case cases[] = {
        {"ComPort=31\nLanguage=1\n", {}, kComAutoIndex, LangGerman},
        {"ComPort=0\n", {}, 0, LangEnglish},
        {"Language=2\n", {}, 0, LangFrench},
        {"Language=2\n", {"FRANCE"}, 0, LangFrench},
        {"Language=3\n", {"english"}, 0, LangCzech},
        {"Language=3\n", {"DEUTSCH"}, 0, LangGerman},
    };
    for (const Case &c : cases) {
        writeConfigFile("Korvalent_v80ini", QByteArray("[FORM_HLAV]\n") + c.settings);
        // The language is global to the program, so it is put back to English for every row;
        // otherwise a row could pass with the language the row before it had left behind.
        setCurrentLanguage(LangEnglish);
        create(c.arguments);
        EXPECT_EQ(window->link().port().portIndex(), c.portIndex) << c.settings;
        EXPECT_EQ(currentLanguage(), c.language)
            << c.settings << c.arguments.join(' ').toStdString();
        window.reset();
    }
}

// ---- binding as the window's timer drives it -----------------------------------------------

TEST_F(WindowTest, FiveQuickUpDownClicksCommitOnceTenTicksAfterTheLast) {
    create();
    auto *limiter = find<QSpinBox>("EditOmez2");
    const int before = window->image()[AdrbLimiter];
    const int entry = window->history().current();
    // By the fifth click 4 x 3 = 12 ticks have passed since the first one. A deadline of ten ticks
    // that was not restarted by each click would already have committed part of the run.
    for (int i = 0; i < 5; ++i) {
        clickSpinArrow(limiter);
        ticks(3);
    }
    // Three ticks in the loop plus these six make nine after the last click, one short of the
    // deadline. The two ticks further down bring it to eleven, when the commit must have happened.
    ticks(6);
    EXPECT_EQ(window->history().current(), entry) << "committed before the deadline";
    EXPECT_EQ(window->image()[AdrbLimiter], before);
    ticks(2);
    // The history is a ring of kEntryCount places, so the next entry is taken modulo its size. The
    // five clicks fill one new entry and raise the byte by 5, which is 500 in the edit.
    EXPECT_EQ(window->history().current(), (entry + 1) % History::kEntryCount);
    EXPECT_EQ(window->image()[AdrbLimiter], before + 5);
    // Another twenty ticks, twice the deadline, show that the finished run is not committed a
    // second time.
    ticks(20);
    EXPECT_EQ(window->history().current(), (entry + 1) % History::kEntryCount);
    EXPECT_TRUE(find<QToolButton>("SpeedButtonZpet")->isEnabled());
}

TEST_F(WindowTest, UpDownThenCheckBoxCommitTogetherAtOnce) {
    create();
    const int before = window->image()[AdrbLimiter];
    const int entry = window->history().current();
    clickSpinArrow(find<QSpinBox>("EditOmez2"));
    ticks(1);
    // The arrow click is still waiting for its deadline here. The check box commits at once and
    // takes the waiting value along, so both changes share one history entry and a single undo
    // would take back both.
    clickBox(find<QCheckBox>("CheckBoxZakazCteni"));
    EXPECT_EQ(window->history().current(), (entry + 1) % History::kEntryCount);
    EXPECT_EQ(window->image()[AdrbLimiter], before + 1);
    EXPECT_EQ(window->image()[AdrbNoReading], 1);
    // Fifteen ticks go past the deadline the arrow click had started. No further entry may appear,
    // because its value has already been committed.
    ticks(15);
    EXPECT_EQ(window->history().current(), (entry + 1) % History::kEntryCount);
}

TEST_F(WindowTest, EnterMovesTheFocusOnAndCommits) {
    create();
    auto *limiter = find<QSpinBox>("EditOmez2");
    typeInto(limiter, "9900");
    EXPECT_TRUE(limiter->hasFocus());
    key(Qt::Key_Return);
    EXPECT_FALSE(limiter->hasFocus());
    // Once confirmed, the text is written anew with the thousands mark of the language in use, a
    // comma in English, while the image holds 99.
    EXPECT_EQ(limiter->text(), "9,900");
    EXPECT_EQ(window->image()[AdrbLimiter], 99);
}

TEST_F(WindowTest, ATypedValueNotYetConfirmedIsTakenBeforeCommandsLanguageAndClose) {
    create();
    auto *limiter = find<QSpinBox>("EditOmez2");

    // Save (F2) writes it into the file.
    fileToSave = dir.filePath("typed.qtr");
    typeInto(limiter, "12100");
    key(Qt::Key_F2);
    ASSERT_TRUE(QFile::exists(fileToSave));
    EXPECT_EQ(window->image()[AdrbLimiter], 121);
    // The file is read back into a separate image that starts as zeros, so the 121 found in it
    // must come from the file and not from the window.
    ParamImage fromFile{};
    EXPECT_TRUE(loadParameterFile(fileToSave, fromFile, -1, {}).accepted);
    EXPECT_EQ(fromFile[AdrbLimiter], 121);

    // A language change takes it in the marks it was typed in, then shows the new ones.
    typeInto(limiter, "12,200");
    find<QAction>("MenuGerman")->trigger();
    EXPECT_EQ(window->image()[AdrbLimiter], 122);
    // The same value, 12200, is now shown with a point, as German writes thousands. From here on
    // the test types its numbers in that form, so "12.300" means 12300 and gives the byte 123.
    EXPECT_EQ(limiter->text(), "12.200");

    // Printing (Ctrl+P) puts it on paper as the value the parameters hold.
    window->setPrintToPdf(dir.filePath("typed.pdf"));
    typeInto(limiter, "12.300");
    key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(dir.filePath("typed.pdf")));
    EXPECT_EQ(window->image()[AdrbLimiter], 123);

    // Closing the window keeps it in the image backup.
    typeInto(limiter, "12.400");
    window->close();
    ParamImage backup{};
    EXPECT_EQ(readImageBackupFile(configFile("_Korvalent_v80ini"), backup), kImageSize);
    EXPECT_EQ(backup[AdrbLimiter], 124);
}

TEST_F(WindowTest, PageRulesApplyOnCommit) {
    create();
    const ParamImage &image = window->image();

    // Dwell Long rewrites the dwell time to 3000 us whatever the edit showed.
    setBytes({{AdrbDwellMode, 2}, {AdrbDwellTime, 50}});
    clickBox(radioItem(find<QGroupBox>("RadioGroupDwell"), 1));
    EXPECT_EQ(image[AdrbDwellMode], 1);
    // The byte counts hundreds of microseconds, so 3000 us is stored as 30. The 50 put in
    // beforehand, 5000 us, makes sure that the rule has really replaced something.
    EXPECT_EQ(image[AdrbDwellTime], 30);

    // A bike other than 22 clears "No lobe lenght check" and "Spark posible before lobe".
    setBytes({{60, 1}, {61, 1}});
    showPage(PageBike);
    // The bytes 60 and 61 are not edited directly. A click on a different box makes the commit,
    // and the rule for the chosen bike clears them in the course of it.
    clickBox(find<QCheckBox>("CheckBoxZamenaPickup"));
    EXPECT_EQ(image[60], 0);
    EXPECT_EQ(image[61], 0);

    // Synchronization method 8 sets every "2nd Edge" bit.
    setBytes({{AdrbBike, kBikeSpecial}});
    auto *synchro = find<QComboBox>("ComboBoxSynchro");
    // Setting the index from code does not make Qt send activated(), which it keeps for a choice
    // by the user. The signal is therefore sent by hand, after the index, so that a receiver finds
    // the new choice already in the list.
    synchro->setCurrentIndex(8);
    emit synchro->activated(8);
    EXPECT_EQ(image[AdrbSynchro], 8);
    for (int i = 0; i < 2 * kChannelCount; ++i)
        EXPECT_TRUE(image[AdrbLobeMaxAdv + i] & kLobeSecondEdge) << i;
    EXPECT_TRUE(questions.isEmpty()) << "bike 22 asks nothing";
}

TEST_F(WindowTest, UndoOfAServoChangeBringsTheServoPageToTheFront) {
    create();
    QTabWidget *tabs = find<QTabWidget>("PageControl1");
    showPage(PageServo);
    const ParamImage before = window->image();
    clickSpinArrow(find<QSpinBox>("EditServoHyster"));
    // Twelve ticks carry the arrow click past its ten tick deadline, so the change is in the
    // history before the page is left.
    ticks(12);
    ASSERT_NE(window->image(), before);
    // Moving to another page first is what gives the later check its meaning: with the servo page
    // still in front, the test could not tell whether undo had brought it forward.
    showPage(PageMisc);
    QTest::mouseClick(find<QToolButton>("SpeedButtonZpet"), Qt::LeftButton);
    EXPECT_EQ(tabs->currentIndex(), PageServo);
    EXPECT_EQ(window->image(), before);
    EXPECT_FALSE(find<QAction>("MenuZpet")->isEnabled());
    EXPECT_TRUE(find<QAction>("MenuZnovu")->isEnabled());
    find<QAction>("MenuZnovu")->trigger();
    EXPECT_NE(window->image(), before);
}

// ---- Ctrl+Z and Ctrl+Alt+Z from the field that has the focus --------------------------------

class HistoryKeysTest : public WindowTest {
protected:
    // The base set-up comes first, since create() builds on what it prepares. The window is
    // activated because Qt reports a focus widget only for the active window, and these tests send
    // their keys to that widget.
    void SetUp() override {
        WindowTest::SetUp();
        create();
        activate();
    }
    // Ctrl+Z, then Ctrl+Alt+Z, pressed in `field` (which must have the focus): the set's
    // byte at `offset` goes back to `before` and forward to `after` again, and what the
    // field shows (`shown`) follows, the field keeping the focus. Ends redone.
    void undoRedoIn(const char *field, int offset, int before, int after,
                    const std::function<QString()> &shown) {
        SCOPED_TRACE(field);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_EQ(focus->objectName(), QString::fromLatin1(field));
        ASSERT_EQ(window->image()[offset], after);
        const QString shownAfter = shown();
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(window->image()[offset], before);
        const QString shownBefore = shown();
        // Guards the check itself: if the field read by `shown` did not depend on the byte being
        // stepped, both texts would be equal and the comparison after the redo would pass without
        // proving anything.
        EXPECT_NE(shownBefore, shownAfter);
        EXPECT_EQ(QApplication::focusWidget(), focus);
        key(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(window->image()[offset], after);
        EXPECT_EQ(shown(), shownAfter);
        EXPECT_EQ(QApplication::focusWidget(), focus);
    }
    // A box's state is given as text so that check boxes and radio buttons fit the same `shown`
    // callback as the number fields and lists.
    static QString checked(QAbstractButton *b) {
        return b->isChecked() ? QStringLiteral("checked") : QStringLiteral("clear");
    }
};

TEST_F(HistoryKeysTest, StepTheSetFromNumberFieldsCheckBoxesRadioButtonsListsAndMaps) {
    const ParamImage &image = window->image();
    // Every entry of this test has the lists of the special setting enabled.
    setBytes({{AdrbBike, kBikeSpecial}});

    // A number confirmed with Enter; the keys pressed in the next number field.
    auto *limiter = find<QSpinBox>("EditOmez2");
    const int limiterBefore = image[AdrbLimiter];
    typeInto(limiter, "9900");
    key(Qt::Key_Return);
    // Enter has moved the focus on. Which field comes next is left open; it only has to be another
    // number field, and its name is passed on so that undoRedoIn can check the focus.
    auto *next = qobject_cast<QSpinBox *>(QApplication::focusWidget());
    ASSERT_NE(next, nullptr);
    undoRedoIn(next->objectName().toLatin1().constData(), AdrbLimiter, limiterBefore, 99,
               [limiter] { return limiter->text(); });

    // A run of up-down clicks still waiting for its deadline is the change undone.
    clickSpinArrow(limiter);
    clickSpinArrow(limiter);
    // The two clicks show in the edit, but the set still holds 99 because the deadline has not
    // been reached. Ctrl+Z has to commit them first and then step back, and only in that way can
    // the redo find 101.
    ASSERT_EQ(image[AdrbLimiter], 99);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(image[AdrbLimiter], 99);
    EXPECT_EQ(limiter->text(), "9,900");
    key(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(image[AdrbLimiter], 101);
    EXPECT_EQ(limiter->text(), "10,100");
    // Fifteen ticks pass the deadline of the two clicks. The value has to stay at 101 without a
    // late second commit.
    ticks(15);
    EXPECT_EQ(image[AdrbLimiter], 101);

    // A check box and a radio button keep the focus after their click.
    auto *noReading = find<QCheckBox>("CheckBoxZakazCteni");
    clickBox(noReading);
    undoRedoIn("CheckBoxZakazCteni", AdrbNoReading, 0, 1,
               [noReading] { return checked(noReading); });
    QRadioButton *manual = radioItem(find<QGroupBox>("RadioGroupDwell"), 2);
    ASSERT_NE(image[AdrbDwellMode], 2);
    const int dwellBefore = image[AdrbDwellMode];
    clickBox(manual);
    undoRedoIn("RadioGroupDwell2", AdrbDwellMode, dwellBefore, 2,
               [manual] { return checked(manual); });

    // A list stepped with the arrow key (the popup opened by the click closed again).
    showPage(PageBike);
    auto *geber = find<QComboBox>("ComboBoxNasobekPalcu");
    const int geberBefore = image[AdrbGeberMode];
    // The click is there to give the list the focus, but it opens the popup as well. The popup has
    // to be closed before the arrow key, or the key would move inside it instead of stepping the
    // list.
    QTest::mouseClick(geber, Qt::LeftButton);
    key(Qt::Key_Escape);
    // A closed popup gives the activation back to its window, as a desktop does.
    activate();
    ASSERT_EQ(QApplication::focusWidget(), geber);
    // The direction is chosen so that the key has somewhere to go: Down from the first item, Up
    // from all the others. Up on the first item would change nothing.
    key(geber->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_NE(image[AdrbGeberMode], geberBefore);
    undoRedoIn("ComboBoxNasobekPalcu", AdrbGeberMode, geberBefore, image[AdrbGeberMode],
               [geber] { return geber->currentText(); });

    // A map editor, which has no use of its own for the keys.
    showPage(PageAdvance);
    auto *base = find<QSpinBox>("EditBaseAdv");
    const int baseBefore = image[AdrbBaseAdv];
    typeInto(base, QString::number(baseBefore + 3));
    key(Qt::Key_Return);
    QWidget *map = find<QWidget>("TabAdvance");
    // A click in the middle of the map gives it the focus without altering the set, so the last
    // change in the history is still the base advance raised by 3.
    QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, map->rect().center());
    undoRedoIn("TabAdvance", AdrbBaseAdv, baseBefore, baseBefore + 3,
               [base] { return base->text(); });
}

TEST_F(HistoryKeysTest, AValueTypedAndNotConfirmedIsTheChangeTheKeysStep) {
    // Right after the start nothing can be undone, yet the typing can.
    auto *limiter = find<QSpinBox>("EditOmez2");
    const int before = window->image()[AdrbLimiter];
    const QString shownBefore = limiter->text();
    ASSERT_FALSE(find<QAction>("MenuZpet")->isEnabled());
    typeInto(limiter, "12300");
    // The typed number must first become an entry of its own and then be undone. If the typing
    // were merely thrown away, the redo that follows would have nothing to bring back as 123.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->image()[AdrbLimiter], before);
    EXPECT_EQ(limiter->text(), shownBefore);
    EXPECT_TRUE(limiter->hasFocus());
    key(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(window->image()[AdrbLimiter], 123);
    EXPECT_EQ(limiter->text(), "12,300");

    // With something to undo, it is still the typing that goes first.
    typeInto(limiter, "8800");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->image()[AdrbLimiter], 123);
    EXPECT_EQ(limiter->text(), "12,300");
    // The history now holds the start value, 123 and 88. The first Ctrl+Z went from 88 to 123,
    // this one goes on to the start value, and the two redos climb back up to 88.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->image()[AdrbLimiter], before);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(window->image()[AdrbLimiter], 88);
    EXPECT_EQ(limiter->text(), "8,800");
}

TEST_F(WindowTest, NewDeclinedChangesNothingAndNewAcceptedLoadsDefaults) {
    create();
    const ParamImage &image = window->image();
    typeInto(find<QSpinBox>("EditOmez2"), "7700");
    key(Qt::Key_Return);
    ASSERT_EQ(image[AdrbLimiter], 77);
    // `image` refers to the live set and follows every change, so a copy is needed to compare with
    // after the refused question.
    const ParamImage edited = image;
    const int entry = window->history().current();

    confirmAnswer = QMessageBox::No;
    QTest::mouseClick(find<QToolButton>("SpeedButtonNew"), Qt::LeftButton);
    ASSERT_EQ(questions, QStringList{"Do you want default setting?"});
    EXPECT_EQ(image, edited);
    EXPECT_EQ(window->history().current(), entry);

    confirmAnswer = QMessageBox::Yes;
    find<QAction>("MenuNew")->trigger();
    EXPECT_NE(image[AdrbLimiter], 77);
    // Loading the defaults takes one history entry like any other change, so it can be undone. The
    // file name is emptied because the set no longer belongs to a file.
    EXPECT_EQ(window->history().current(), (entry + 1) % History::kEntryCount);
    EXPECT_EQ(window->currentFileName(), "");
}

// Choosing a motorcycle and answering "No" to fresh defaults: the pages keep their values
// and take the bike's trigger geometry; Cancel takes the choice back.
TEST_F(WindowTest, BikeChosenWithNewDeclinedTakesItsGeometryAndKeepsThePages) {
    create();
    activate();
    typeInto(find<QSpinBox>("EditOmez2"), "7700");
    key(Qt::Key_Return);
    ASSERT_EQ(window->image()[AdrbLimiter], 77);
    showPage(PageBike);
    auto *combo = find<QComboBox>("ComboBoxBike");
    // Opens the list and picks a bike with the mouse, as a user would. Bike numbers and list rows
    // are not the same thing, so the row is looked up through bikeIdToListIndex.
    const auto choose = [&](int bikeId) {
        QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
        QAbstractItemView *list = combo->view();
        ASSERT_TRUE(list->isVisible());
        // After a click has opened the popup, Qt ignores mouse releases in it for the length of a
        // double click. Waiting slightly longer keeps the choice from being swallowed.
        QTest::qWait(QApplication::doubleClickInterval() + 20);
        const QModelIndex item = combo->model()->index(bikeIdToListIndex(bikeId), 0);
        // The item's rectangle is of use only once the item is scrolled into view, and pending
        // events are handled before it is measured. Otherwise the click could fall outside the
        // viewport.
        list->scrollTo(item);
        QApplication::processEvents();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        QApplication::processEvents();
    };

    confirmAnswer = QMessageBox::Cancel;
    const ParamImage before = window->image();
    choose(0);
    EXPECT_EQ(window->image(), before);
    EXPECT_EQ(combo->currentIndex(), bikeIdToListIndex(kBikeStartup));

    confirmAnswer = QMessageBox::No;
    choose(0);
    // One question for each choice, the cancelled one included. A second question for the same
    // choice, for example when the list is set back by the program, would show up here.
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(window->image()[AdrbBike], 0);
    // Bike 0 brings 3 lobes and a first lobe byte of 1. The limiter typed earlier, 77, is a value
    // the defaults do not have, so finding it unchanged proves that they were not loaded.
    EXPECT_EQ(window->image()[AdrbLobes], 3);
    EXPECT_EQ(window->image()[AdrbLobeMaxAdv], 1);
    EXPECT_EQ(window->image()[AdrbLimiter], 77) << "the pages keep their values";
    EXPECT_EQ(combo->currentIndex(), bikeIdToListIndex(0));
    EXPECT_EQ(find<QSpinBox>("EditPocPalcu")->value(), 3);
    // One step back brings the previous bike.
    QTest::mouseClick(find<QToolButton>("SpeedButtonZpet"), Qt::LeftButton);
    EXPECT_EQ(window->image(), before);
}

// ---- languages -----------------------------------------------------------------------------

TEST_F(WindowTest, CzechAndBackRestoresEveryCaptionAndMovesTheCheckMark) {
    create();
    // The complete set of English texts serves as the reference. A text that the language refresh
    // sets in one direction only would differ after the way back.
    const QStringList english = allTexts(window.get());
    // Hints reach the tool tips and, through the status tips, the status bar.
    EXPECT_FALSE(find<QToolButton>("SpeedButtonOpen")->toolTip().isEmpty());
    EXPECT_FALSE(find<QToolButton>("SpeedButtonOpen")->statusTip().isEmpty());
    EXPECT_EQ(find<QToolButton>("SpeedButtonLockOpen")->toolTip(), "Lock");
    EXPECT_EQ(find<QToolButton>("SpeedButtonLockOpen")->statusTip(), "Lock ignition");
    find<QAction>("MenuCzech")->trigger();
    EXPECT_EQ(find<QMenu>("MenuFile")->title(), "&Soubor");
    EXPECT_EQ(find<QMenu>("MenuDevice")->title(), "&Zapalování");
    EXPECT_EQ(find<QPushButton>("LogOpen")->text(), "Otevřít záznam");
    EXPECT_EQ(find<QComboBox>("ComboBoxNasobekPalcu")->itemText(3),
              "1 zápal za 2 otáčky (vačkový hřídel)");
    EXPECT_TRUE(find<QAction>("MenuCzech")->isChecked());
    EXPECT_FALSE(find<QAction>("MenuEnglish")->isChecked());
    EXPECT_NE(allTexts(window.get()), english);
    // The file dialogs' filters follow the language too.
    find<QAction>("MenuOpen")->trigger();
    find<QAction>("MenuSave")->trigger();
    // Opening offers the parameter files and all files, joined by ";;" as Qt expects, while saving
    // offers the parameter files alone.
    EXPECT_EQ(dialogFilters, (QStringList{"Parametry zapalování(*.qtr);;Všechny soubory (*.*)",
                                          "Parametry zapalování(*.qtr)"}));

    find<QAction>("MenuEnglish")->trigger();
    EXPECT_EQ(allTexts(window.get()), english);
    EXPECT_TRUE(find<QAction>("MenuEnglish")->isChecked());
    EXPECT_FALSE(find<QAction>("MenuCzech")->isChecked());
    dialogFilters.clear();
    find<QAction>("MenuOpen")->trigger();
    EXPECT_EQ(dialogFilters, QStringList{"Ignition Parametrs(*.qtr);;All Files (*.*)"});
}

// ---- files ---------------------------------------------------------------------------------

TEST_F(WindowTest, SaveThenOpenUpdateCaptionHistoryAndDialogProposals) {
    create();
    const QString saved = dir.filePath("race.qtr");
    setBytes({{AdrbLimiter, 111}});
    fileToSave = saved;
    find<QAction>("MenuSave")->trigger();
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(window->windowTitle(), "  Korvalent       " + saved);
    EXPECT_EQ(window->recentFiles().entry(0), saved);

    // The set is changed to 100 before the file is opened, so the 111 found afterwards can only
    // have been read from the file.
    setBytes({{AdrbLimiter, 100}});
    fileToOpen = saved;
    proposedFiles.clear();
    QTest::mouseClick(find<QToolButton>("SpeedButtonOpen"), Qt::LeftButton);
    EXPECT_EQ(proposedFiles.value(0), saved) << "a plain click proposes the last file";
    EXPECT_EQ(window->image()[AdrbLimiter], 111);

    proposedFiles.clear();
    fileToOpen.clear(); // Cancel
    QTest::mouseClick(find<QToolButton>("SpeedButtonOpen"), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(proposedFiles.value(0), dir.filePath("data.qtr"));
    EXPECT_EQ(window->image()[AdrbLimiter], 111) << "Cancel changes nothing";

    informed.clear();
    fileToOpen = dir.filePath("missing.qtr");
    find<QAction>("MenuOpen")->trigger();
    EXPECT_EQ(informed, QStringList{"Open file error!"});
    // An open that fails must leave the caption on the file that was loaded before, since the set
    // still comes from it.
    EXPECT_EQ(window->windowTitle(), "  Korvalent       " + saved);

    // Read: the parameters no longer come from a file.
    find<QAction>("MenuRead")->setEnabled(true);
    // A disabled action ignores trigger(), which is why it was enabled by hand just before: no
    // unit has answered in this test.
    find<QAction>("MenuRead")->trigger();
    EXPECT_EQ(window->windowTitle(), "  Korvalent       ");
}

TEST_F(WindowTest, HistoryItemsShowEntriesOneToNineAndLoadThem) {
    create();
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        names << dir.filePath(QStringLiteral("set%1.qtr").arg(i));
        setBytes({{AdrbLimiter, 100 + i}});
        fileToSave = names.last();
        find<QAction>("MenuSave")->trigger();
    }
    // After three saves the recent list is set2, set1, set0. Entry 0 is the file in use and gets
    // no menu item, so item 1 shows set1, item 2 shows set0 and item 3 stays hidden.
    auto *item1 = find<QAction>("MenuHistory1");
    EXPECT_EQ(item1->text(), "1 set1");
    EXPECT_TRUE(item1->isVisible());
    EXPECT_TRUE(find<QAction>("MenuHistory2")->isVisible());
    EXPECT_FALSE(find<QAction>("MenuHistory3")->isVisible());
    EXPECT_TRUE(find<QAction>("MenuHistoryEnd")->isVisible());
    item1->trigger();
    EXPECT_EQ(window->image()[AdrbLimiter], 101);
    // Loading from the menu moves the file to the front of the list instead of adding it again, so
    // the count stays at three.
    EXPECT_EQ(window->recentFiles().entry(0), names[1]);
    EXPECT_EQ(window->recentFiles().count(), 3);
}

// ---- printing ------------------------------------------------------------------------------

TEST_F(WindowTest, PrintWritesThePageAndRestoresTheToolAreas) {
    create();
    const QString pdf = dir.filePath("bike.pdf");
    window->setPrintToPdf(pdf);
    showPage(PageBike);
    find<QAction>("MenuPrint")->trigger();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The line end belongs to the searched text. Without it "/Type /Pages", the node of the PDF
    // page tree, would be counted as a page too.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1);
    EXPECT_FALSE(find<QStatusBar>("StatusBar1")->isHidden());
    EXPECT_FALSE(find<QWidget>("PanelTools")->isHidden());
    EXPECT_TRUE(find<QLabel>("LabelHlaseni")->text().startsWith("Date and time of printing:"));
    EXPECT_EQ(find<QTabWidget>("PageControl1")->currentIndex(), PageBike);

    // The next run writes to the same path, so the file is closed first; on Windows an open file
    // can keep others from replacing it.
    f.close();
    find<QAction>("MenuPrintAll")->trigger();
    QFile again(pdf);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    const QByteArray allBytes = again.readAll();
    EXPECT_EQ(allBytes.count("/Type /Page\n") + allBytes.count("/Type /Page\r"), 4);
    QTabWidget *tabs = find<QTabWidget>("PageControl1");
    EXPECT_EQ(tabs->currentIndex(), PageBike);
    EXPECT_FALSE(tabs->isTabVisible(PagePwrOut));
    EXPECT_TRUE(tabs->isTabVisible(PageTest));
}

// ---- lock controls, help, loader -----------------------------------------------------------

TEST_F(WindowTest, LockControlsWhileTheLockStateIsUnknown) {
    create();
    // One timer tick lets the window set the lock controls from the state it knows. While that is
    // unknown, one button is shown to keep the place but it and both menu items are disabled.
    ticks(1);
    EXPECT_TRUE(find<QToolButton>("SpeedButtonLockOpen")->isHidden());
    EXPECT_FALSE(find<QToolButton>("SpeedButtonLockClose")->isHidden());
    EXPECT_FALSE(find<QToolButton>("SpeedButtonLockClose")->isEnabled());
    EXPECT_FALSE(find<QAction>("MenuLock")->isEnabled());
    EXPECT_FALSE(find<QAction>("MenuUnlock")->isEnabled());
}

TEST_F(WindowTest, ManualThatCannotBeOpenedIsReportedWithItsName) {
    create();
    informed.clear();
    find<QAction>("MenuContens")->trigger();
    // The working folder first, then the program's folder, then the documentation folders.
    ASSERT_GE(manualsTried.size(), 3);
    EXPECT_EQ(manualsTried[0], QDir::current().absoluteFilePath("manual_Korvalent_en.pdf"));
    EXPECT_EQ(manualsTried[1], QDir(dir.path()).absoluteFilePath("manual_Korvalent_en.pdf"));
    // The number of documentation folders is not fixed, so only the last path tried is checked.
    // The size was asserted before, as the list is indexed directly.
    EXPECT_TRUE(manualsTried.last().endsWith("/doc/korvalent/manual_Korvalent_en.pdf"));
    EXPECT_EQ(informed, QStringList{"Error by opening file manual_Korvalent_en.pdf !"});
}

// A manual that is there but opens in nothing: the box says a PDF program is missing and
// where the manual lies, in text that can be selected and copied; a missing manual keeps
// its old message.
TEST_F(WindowTest, ManualFoundButNoPdfProgramNamesItsPath) {
    // The closing slash is needed because the manual's name is simply appended to this path below.
    exeDir = dir.filePath(QStringLiteral("bin")) + QLatin1Char('/');
    QDir().mkpath(exeDir);
    QFile manual(exeDir + QStringLiteral("manual_Korvalent_en.pdf"));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.write("%PDF-1.4\n");
    manual.close();
    create();
    activate();
    // With nothing focused the window itself takes the key, as on a desktop.
    const auto pressF1 = [this] {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key_F1);
    };
    informed.clear();
    pressF1();
    // The message shows the path in the platform's own form, with backslashes on Windows, so the
    // expected text is converted in the same way.
    const QString path = QDir::toNativeSeparators(QFileInfo(manual).absoluteFilePath());
    ASSERT_EQ(informed.size(), 1);
    EXPECT_EQ(informed[0],
              QStringLiteral("No program to open PDF files is installed. The manual is here:\n") +
                  path);

    // The real box: its text, the path in it, can be selected.
    window->dialogs.inform = systemDialogs().inform;
    QString shown;
    Qt::TextInteractionFlags flags;
    // The real box runs its own event loop and holds up pressF1 until it is closed. The check is
    // therefore queued beforehand and runs inside that loop; it copies what it needs and closes
    // the box with Escape, without which the test would hang.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        flags = box->textInteractionFlags();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    pressF1();
    EXPECT_TRUE(shown.endsWith(path)) << shown.toStdString();
    EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByMouse));

    // Gone again: the old message.
    window->dialogs.inform = [this](QWidget *, const QString &text) { informed << text; };
    ASSERT_TRUE(manual.remove());
    informed.clear();
    // The real box had taken the activation, so the window is made active again before the next
    // key.
    activate();
    pressF1();
    EXPECT_EQ(informed, QStringList{"Error by opening file manual_Korvalent_en.pdf !"});
}

TEST_F(WindowTest, LoaderLendsAndTakesBackOnlyOurPort) {
    create();
    const QString normal = window->windowTitle();
    // The window stands on COM1, index 0, so a message for index 3 is meant for another port and
    // must change neither the caption nor the port.
    window->loaderMessage(LendMessage{3, kLoaderLend});
    EXPECT_EQ(window->windowTitle(), normal) << "another port's message is ignored";
    EXPECT_TRUE(window->link().port().enabled());

    window->loaderMessage(LendMessage{0, kLoaderLend});
    EXPECT_EQ(window->windowTitle(), normal + "   " + "  (Disconnected by bootloader)");
    EXPECT_FALSE(window->link().port().enabled());

    // Taking the port back undoes both effects of lending it: the addition to the caption goes and
    // the port is enabled again.
    window->loaderMessage(LendMessage{0, kLoaderTakeBack});
    EXPECT_EQ(window->windowTitle(), normal);
    EXPECT_TRUE(window->link().port().enabled());
}
