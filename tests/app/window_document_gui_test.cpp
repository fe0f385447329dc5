// Edits that the parameters must keep, as a person makes them on the main window: a map edit
// beside a pending change, the load axis of the advance map across a sensor switch, Save
// that cannot write its file, Open with notices, Open for one page, Programming after change.
#include "window_fixture.h"

#include "../support/spin_arrow.h"

#include "files/event_log.h"
#include "files/param_file.h"
#include "mapmodel/tab_model.h"
#include "mapview/ttab.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

class DocumentWindowTest : public WindowTest {
protected:
    // A parameter file of its own, in the test folder.
    QString writeFile(const char *name, const QByteArray &text) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    // Opens a file through File > Open, for all pages.
    void open(const QString &path) {
        fileToOpen = path;
        key(Qt::Key_F3);
    }
    void clickRadio(const char *item) {
        auto *button = find<QRadioButton>(item);
        clickAt(button->mapTo(window.get(), QPoint(8, button->height() / 2)));
    }
    // Clicks an element of a map editor's table and steps it up with "+".
    void stepMapElement(const char *editor, int col, int row) {
        auto *tab = qobject_cast<TTab *>(find<QWidget>(editor));
        ASSERT_NE(tab, nullptr) << editor;
        ASSERT_TRUE(tab->isVisible()) << editor;
        clickAt(tab->mapTo(window.get(), tab->elementRect(col, row).center()));
        ASSERT_EQ(QApplication::focusWidget(), tab);
        key(Qt::Key_Plus);
    }
};

} // namespace

// A map edit commits the page it is on, and takes the graph's markers back only when the
// user moved them: an up-down click waiting for its commit is part of that commit.
TEST_F(DocumentWindowTest, AMapEditKeepsAnUpDownClickWaitingOnItsPage) {
    create();
    activate();
    open(writeFile("tps.qtr", "QUENTARO_KEY 80 TPSIAP_SENSOR 1 LIMITER 110 TPS 700 3790"));
    ASSERT_EQ(window->image()[AdrbSensor], 1);
    clickSpinArrow(find<QSpinBox>("EditOmez2"));
    stepMapElement("TabTps", 0, 1);
    ticks(SheetDocument::kChangeDelay + 1); // the editor closes its run of steps
    EXPECT_EQ(getU16(window->image(), AdrwTpsHigh), 3791);
    EXPECT_EQ(window->image()[AdrbLimiter], 111);
    ticks(ParamPages::kDeferredTicks);
    EXPECT_EQ(window->image()[AdrbLimiter], 111);
    EXPECT_EQ(find<QSpinBox>("EditOmez2")->value(), 11100);
}

// The servo graph ends at 20,000 rpm and holds its limiter marker there: an edit of the
// curve must not take that for a new limiter.
TEST_F(DocumentWindowTest, AServoCurveEditLeavesALimiterAboveItsGraph) {
    create();
    activate();
    typeInto(find<QSpinBox>("EditOmez2"), "21000");
    key(Qt::Key_Return);
    ASSERT_EQ(window->image()[AdrbLimiter], 210);
    showPage(PageServo);
    auto *enable = find<QCheckBox>("CheckBoxServoEnable");
    clickAt(enable->mapTo(window.get(), QPoint(8, enable->height() / 2)));
    ASSERT_EQ(window->image()[AdrbServoEnable], 1);
    stepMapElement("TabServo", 2, 9);
    ticks(SheetDocument::kChangeDelay + 1);
    EXPECT_NE(window->image()[AdrbServoMv + 2], 110) << "the curve changed";
    EXPECT_EQ(window->image()[AdrbLimiter], 210);
}

// Switching the sensor off shows one curve; switching it on again brings the rows back.
TEST_F(DocumentWindowTest, SensorOffAndOnKeepsTheLoadAxisOfTheAdvanceMap) {
    create();
    activate();
    open(writeFile("map.qtr", "QUENTARO_KEY 80 TPSIAP_SENSOR 1 ADV_MAPA 1"));
    ASSERT_EQ(window->image()[AdrbAdvMapa], 1);
    const CSheet &advance = window->pages().advanceEditor().doc().sheets[0];
    ASSERT_FALSE(advance.axisY.collapsed);
    clickRadio("RadioGroupTpsIap0");
    ASSERT_EQ(window->image()[AdrbSensor], 0);
    EXPECT_TRUE(advance.axisY.collapsed) << "without a sensor the map is one curve";
    clickRadio("RadioGroupTpsIap1");
    ASSERT_EQ(window->image()[AdrbSensor], 1);
    EXPECT_EQ(window->image()[AdrbAdvMapa], 1);
    EXPECT_FALSE(advance.axisY.collapsed);
}

// Save makes its file first; when it cannot, nothing else happens: the page is not read,
// the parameters stay, no log record is written.
TEST_F(DocumentWindowTest, SaveThatCannotMakeItsFileChangesNothing) {
    writeConfigFile("test_vendel.txt", "TEST_ENABLE");
    create();
    activate();
    const ParamImage before = window->image();
    auto *limiter = find<QSpinBox>("EditOmez2");
    typeInto(limiter, "12300");
    fileToSave = dir.filePath("no such folder/race.qtr");
    informed.clear();
    key(Qt::Key_F2);
    ASSERT_EQ(informed.size(), 1);
    EXPECT_TRUE(informed[0].startsWith("Open file error!"));
    EXPECT_EQ(window->image(), before);
    EXPECT_EQ(limiter->text(), "12300") << "the typed value waits in its field";
    EXPECT_FALSE(QFile::exists(configFile("QTR_ZTQ71_v80.log")));

    // Where the file can be made, the typed value is saved.
    fileToSave = dir.filePath("race.qtr");
    key(Qt::Key_F2);
    ParamImage saved{};
    ASSERT_TRUE(loadParameterFile(fileToSave, saved, kAllGroups, {}).accepted);
    EXPECT_EQ(saved[AdrbLimiter], 123);
}

// While Open's notice is open the window's timer runs on: a change that falls due then is
// made on the loaded parameters and does not bring back the old ones.
TEST_F(DocumentWindowTest, OpenKeepsTheLoadedParametersWhileItsNoticeIsOpen) {
    create();
    activate();
    clickSpinArrow(find<QSpinBox>("EditOmez2")); // committed ten ticks later
    bool noticeShown = false;
    window->dialogs.inform = [&](QWidget *, const QString &text) {
        informed << text;
        noticeShown = true;
        ticks(ParamPages::kDeferredTicks + 2);
    };
    open(writeFile("old.qtr", "QUENTARO_KEY 75 LIMITER 100 BASE_ADV 25 RETARD 9"));
    ASSERT_TRUE(noticeShown);
    EXPECT_EQ(window->image()[AdrbLimiter], 100);
    EXPECT_EQ(window->image()[AdrbBaseAdv], 25);
    EXPECT_EQ(window->image()[AdrbRetard], 9);
    EXPECT_EQ(find<QSpinBox>("EditOmez2")->value(), 10000);
}

// "Open for actual page" on the Miscellaneous page changes only what that page's group
// reads from the file: the ignitions per revolution of a preset stay.
TEST_F(DocumentWindowTest, OpenForThePageChangesOnlyWhatItsGroupReads) {
    create();
    activate();
    open(writeFile("classic.qtr",
                   "QUENTARO_KEY 80 BIKE 28 1 1 2 1 0 0 65 0 0 129 0 0 193 0 0 129 0 0 193 0 0 1 "
                   "0 0 65 0 0 3 11 11 11 11 GEBER_MODE 2"));
    ASSERT_EQ(window->image()[AdrbGeberMode], 2);
    ASSERT_EQ(window->image()[AdrbRevsWithoutIgnition], 3);
    const ParamImage before = window->image();

    fileToOpen = writeFile("misc.qtr", "QUENTARO_KEY 80 LIMITER 95 GEBER_MODE 3 BASE_ADV 30");
    key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(window->image()[AdrbLimiter], 95);
    EXPECT_EQ(window->image()[AdrbGeberMode], 2);
    EXPECT_EQ(window->image()[AdrbRevsWithoutIgnition], 3);
    for (int offset = 0; offset < kImageSize; ++offset) {
        if (readerGroup(offset) != GroupMisc) {
            EXPECT_EQ(window->image()[offset], before[offset]) << "offset " << offset;
        }
    }
}

// "Programming after change" programs after every change that made a history entry and
// after every step back or forward; the check box itself changes no parameter.
TEST_F(DocumentWindowTest, ProgrammingAfterChangeStartsProgramForRealChanges) {
    create();
    activate();
    auto *prog = find<QCheckBox>("CheckBoxProgHned");
    clickAt(prog->mapTo(window.get(), QPoint(8, prog->height() / 2)));
    ASSERT_TRUE(prog->isChecked());
    EXPECT_EQ(window->link().runningCommand(), RunningCommand::Idle);
    EXPECT_EQ(prog->palette().color(QPalette::Window), QColor(255, 0, 0));

    auto *neutral = find<QCheckBox>("CheckBoxInNeutralSs");
    clickAt(neutral->mapTo(window.get(), QPoint(8, neutral->height() / 2)));
    EXPECT_EQ(window->link().runningCommand(), RunningCommand::Program);

    window->link().cancelCommand();
    QTest::mouseClick(find<QToolButton>("SpeedButtonZpet"), Qt::LeftButton);
    EXPECT_EQ(window->link().runningCommand(), RunningCommand::Program);

    // Enter in a field without a change makes no entry and does not program.
    window->link().cancelCommand();
    clickInText(find<QSpinBox>("EditPilotLight"));
    key(Qt::Key_Return);
    EXPECT_EQ(window->link().runningCommand(), RunningCommand::Idle);
}

// An opened file holds what the pages and the map editors can show: a value outside an
// edit's range or a map's value range is taken as they show it.
TEST_F(DocumentWindowTest, OpenTakesTheValuesAsThePageAndTheMapsShowThem) {
    create();
    activate();
    open(writeFile("wide.qtr", "QUENTARO_KEY 80 LIMITER 5 ADVANCE 80 75"));
    EXPECT_EQ(window->image()[AdrbLimiter], 9) << "999 rpm, the edit's least";
    EXPECT_EQ(window->image()[AdrbAdvance], 60) << "the advance map's greatest";
    EXPECT_EQ(window->image()[AdrbAdvance + 1], 60);
    EXPECT_EQ(find<QSpinBox>("EditOmez2")->value(), 999);
}

// File > Open of a file that is not whole: one message per load names the file and says
// what happened; what loads still loads as it always did.
TEST_F(DocumentWindowTest, OpenTellsOnceWhatADamagedFileLackedOrHeld) {
    create();
    activate();
    const QString title = window->windowTitle();
    const ParamImage before = window->image();
    for (const QByteArray &text : {QByteArray("\x7f"
                                              "ELF\x02\x01 garbage \xff\xfe"),
                                   QByteArray()}) {
        const QString path = writeFile("garbage.qtr", text);
        informed.clear();
        open(path);
        EXPECT_EQ(informed,
                  QStringList{path + "\n\nThis is not a parameter file.\n\nNothing was changed."});
        EXPECT_EQ(window->image(), before);
        EXPECT_EQ(window->windowTitle(), title) << "it does not become the current file";
    }

    // A whole file with one value beyond its field, one that is no number.
    QByteArray whole = formatParameterFile(before, std::nullopt);
    const int limiterLine = int(whole.left(whole.indexOf("\nLIMITER") + 1).count('\n')) + 1;
    struct Case {
        QByteArray limiter;
        QString says;
    };
    const Case cases[] = {
        {"255", "LIMITER (line %1): 255 is out of range (10 to 250), now 250"},
        {"abc", "LIMITER (line %1): \"abc\" is not a number, now 110"},
    };
    for (const Case &c : cases) {
        QByteArray text = whole;
        text.replace("LIMITER       110", "LIMITER       " + c.limiter);
        const QString path = writeFile("limiter.qtr", text);
        informed.clear();
        open(path);
        ASSERT_EQ(informed.size(), 1) << informed.join(" / ").toStdString();
        EXPECT_EQ(informed[0], path +
                                   "\n\nSome values in this file are missing or damaged. The "
                                   "rest was loaded:\n" +
                                   c.says.arg(limiterLine));
        EXPECT_EQ(find<QSpinBox>("EditOmez2")->value(), c.limiter == "abc" ? 11000 : 25000);
    }

    // Cut in the advance map: what stands before the cut is loaded, the rest is named.
    ParamImage other = before;
    other[AdrbRetard] = 9;
    whole = formatParameterFile(other, std::nullopt);
    const QString cut = writeFile("cut.qtr", whole.left(whole.indexOf("\nADVANCE") + 200));
    informed.clear();
    open(cut);
    ASSERT_EQ(informed.size(), 1) << informed.join(" / ").toStdString();
    const QStringList lines = informed[0].split('\n');
    EXPECT_EQ(lines[0], cut);
    EXPECT_TRUE(informed[0].contains(QRegularExpression("\nADVANCE value \\d+ \\(line \\d+\\): "
                                                        "\\d+ may be cut off")))
        << informed[0].toStdString();
    EXPECT_TRUE(informed[0].contains("\nSERVO_MV: missing, now ")) << informed[0].toStdString();
    EXPECT_EQ(window->image()[AdrbRetard], 9);
    EXPECT_TRUE(window->windowTitle().contains("cut.qtr"));
}

// Open for actual page on the Advance Map page with an older file whose load-axis key
// also sets the sensor: both stay, and the page's rule does not clear the load axis.
TEST_F(DocumentWindowTest, OpenForTheAdvancePageKeepsTheOlderLoadAxisKey) {
    create();
    activate();
    ASSERT_EQ(window->image()[AdrbAdvMapa], 0);
    ASSERT_EQ(window->image()[AdrbSensor], 0);
    showPage(PageAdvance);
    fileToOpen = writeFile("old.qtr", "QUENTARO_KEY 75 ZTQ71\n\nBASE_ADV 12\nTPS_MAPA 1\n");
    key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(window->image()[AdrbAdvMapa], 1);
    EXPECT_EQ(window->image()[AdrbSensor], 1);
    EXPECT_EQ(window->image()[AdrbBaseAdv], 12);
}
