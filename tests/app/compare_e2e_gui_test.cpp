// The compare window and where the set stands, as a technician meets them: the real window
// and the real serial port against the simulated unit, mouse clicks at points of the
// windows and keys to the focus.
#include "window_e2e_fixture.h"

#include "compare/compare_window.h"
#include "files/param_file.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The two advance map cells the unit gets changed, by their index in the map.
constexpr int kCellA = 23; // load row 2, rpm column 3
constexpr int kCellB = 77; // load row 7, rpm column 7

} // namespace

class CompareE2eTest : public WindowE2eTest {
protected:
    // A click at the middle of `w` (or at `at` in it), delivered to the deepest widget of
    // its window under that point.
    void clickOn(QWidget *w, QPoint at = QPoint(-1, -1)) {
        ASSERT_NE(w, nullptr);
        QWidget *top = w->window();
        const QPoint p = w->mapTo(top, at.x() < 0 ? w->rect().center() : at);
        QWidget *target = top->childAt(p);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(top, p));
        QApplication::processEvents();
    }
    // A tick box in the list: on its box, as a person aims.
    void tick(QCheckBox *box) {
        ASSERT_NE(box, nullptr);
        form()->list()->scrollToItem(nullptr);
        clickOn(box, QPoint(8, box->height() / 2));
    }
    TFormCompare *form() const { return window->compareWindow(); }
    template <typename T> T *inForm(const char *name) const {
        T *w = form()->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QStringList rowNames() const {
        QStringList names;
        for (const CompareRow &r : form()->rows())
            names << r.name;
        return names;
    }
    bool idle() const { return window->link().runningCommand() == RunningCommand::Idle; }
    bool notProgrammedShown() const { return !find<QLabel>("LabelNotProgrammed")->isHidden(); }

    // The window reads the unit as it stands now.
    void readUnit() {
        clickOn(find<QPushButton>("ButtonRead"));
        ASSERT_TRUE(stepUntil([&] { return message() == "Verify:: OK"; }, 200))
            << message().toStdString();
    }
    // The unit's limiter and two advance map cells change behind the window's back.
    void changeUnit() {
        UnitMemory memory = sim.unit().memory();
        memory.image[AdrbLimiter] = 95;
        memory.image[AdrbAdvance + kCellA] =
            static_cast<std::uint8_t>(memory.image[AdrbAdvance + kCellA] + 3);
        memory.image[AdrbAdvance + kCellB] =
            static_cast<std::uint8_t>(memory.image[AdrbAdvance + kCellB] - 2);
        sim.unit().setMemory(memory);
    }
    // Ctrl+F8 in the main window, as a person reopens the compare window.
    void reopenByKey() {
        activate();
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key_F8, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_NE(form(), nullptr);
        ASSERT_TRUE(form()->isVisible());
    }
    QString status() const { return inForm<QLabel>("LabelCompareStatus")->text(); }
    void compareWithUnit() {
        clickMenuItem(find<QMenu>("MenuDevice"), find<QAction>("MenuCompare"));
        ASSERT_NE(form(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form()));
        clickOn(inForm<QPushButton>("ButtonCompareUnit"));
        ASSERT_TRUE(form()->reading());
        ASSERT_TRUE(stepUntil([&] { return !form()->reading(); }, 200));
    }
};

TEST_F(CompareE2eTest, UnitWithAChangedLimiterAndTwoCellsListsExactlyThoseAndTakingThemVerifies) {
    create();
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));
    // The unit holds the window's set (a Read would make no history entry to go back to).
    clickOn(find<QPushButton>("BitBtnProgram"));
    ASSERT_TRUE(stepUntil([&] { return message() == "Program device:: OK"; }, 200));
    const ParamImage before = window->image();
    changeUnit();
    compareWithUnit();

    // The unit was read, the document was not touched.
    EXPECT_EQ(window->image(), before);
    EXPECT_EQ(rowNames(), QStringList({"Limiter", "Advance Map: 4,000 rpm, 5 %",
                                       "Advance Map: 8,000 rpm, 60 %"}))
        << rowNames().join(" | ").toStdString();
    ASSERT_EQ(form()->rows().size(), 3u);
    EXPECT_EQ(form()->rows()[0].imageText, "11,000 rpm");
    EXPECT_EQ(form()->rows()[0].otherText, "9,500 rpm");
    auto *grid = inForm<CompareGrid>("GridADVANCE");
    EXPECT_EQ(grid->marked(), (std::set<std::pair<int, int>>{{2, 3}, {7, 7}}));
    EXPECT_FALSE(grid->isHidden());
    EXPECT_TRUE(inForm<CompareGrid>("GridSERVO_MV")->isHidden());

    for (const auto &[name, index] :
         {std::pair<const char *, int>{"LIMITER", 0}, {"ADVANCE", kCellA}, {"ADVANCE", kCellB}})
        tick(form()->rowCheck(QString::fromLatin1(name), index));
    clickOn(inForm<QPushButton>("ButtonTakeSelected"));

    // One change: the list empties, the unit and the window agree.
    EXPECT_TRUE(form()->rows().empty());
    EXPECT_EQ(inForm<QLabel>("LabelCompareStatus")->text(), "No differences.");
    EXPECT_EQ(window->image()[AdrbLimiter], 95);
    clickOn(find<QPushButton>("BitBtnVerify"));
    ASSERT_TRUE(stepUntil([&] { return idle(); }, 200));
    EXPECT_EQ(message(), "Verify:: OK");
    EXPECT_FALSE(notProgrammedShown());
    // Compared again: the unit now holds what the window holds.
    clickOn(inForm<QPushButton>("ButtonCompareUnit"));
    ASSERT_TRUE(form()->reading()) << "the comparison can be repeated";
    ASSERT_TRUE(stepUntil([&] { return !form()->reading(); }, 200));
    EXPECT_TRUE(form()->rows().empty());

    // One Undo brings all three back, and the list shows them again.
    clickOn(find<QToolButton>("SpeedButtonZpet"));
    EXPECT_EQ(window->image(), before);
    EXPECT_EQ(form()->rows().size(), 3u);
    EXPECT_TRUE(notProgrammedShown());
}

TEST_F(CompareE2eTest, ShowDifferencesBesideAVerifyErrorOpensTheComparisonWithTheUnit) {
    create();
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));
    readUnit();
    EXPECT_TRUE(find<QLabel>("LabelShowDifferences")->isHidden()) << "not after a good Verify";
    changeUnit();
    clickOn(find<QPushButton>("BitBtnVerify"));
    ASSERT_TRUE(stepUntil([&] { return idle(); }, 200));
    ASSERT_EQ(message(), "Verify error!");
    ASSERT_FALSE(find<QLabel>("LabelShowDifferences")->isHidden());
    EXPECT_TRUE(notProgrammedShown()) << "the unit differs from the set";

    clickOn(find<QLabel>("LabelShowDifferences"));
    ASSERT_NE(form(), nullptr);
    EXPECT_TRUE(form()->isVisible());
    ASSERT_TRUE(stepUntil([&] { return !form()->reading(); }, 200));
    EXPECT_EQ(form()->rows().size(), 3u);
    EXPECT_EQ(form()->source(), TFormCompare::Source::Unit);

    // The link goes with the message.
    ticks(kMessageTicks + 1);
    EXPECT_TRUE(find<QLabel>("LabelShowDifferences")->isHidden());
}

TEST_F(CompareE2eTest, CaptionStarAndNotProgrammedFollowEditsSaveProgramAndUndo) {
    const QString saved = dir.filePath("bike.qtr");
    fileToSave = saved;
    create();
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));
    EXPECT_EQ(window->windowTitle(), "  Korvalent       ") << "a fresh start is no edit";
    EXPECT_TRUE(notProgrammedShown()) << "nothing confirmed by the unit yet";
    EXPECT_EQ(find<QLabel>("LabelNotProgrammed")->text(), "not programmed");
    EXPECT_EQ(find<QLabel>("LabelNotProgrammed")->parentWidget(), window->statusBar());

    typeInto(find<QSpinBox>("EditOmez2"), "14000");
    key(Qt::Key_Return);
    EXPECT_EQ(window->windowTitle(), "  Korvalent       *");

    clickOn(find<QToolButton>("SpeedButtonSave"));
    EXPECT_EQ(window->windowTitle(), "  Korvalent       " + saved);
    EXPECT_TRUE(notProgrammedShown());

    clickOn(find<QPushButton>("BitBtnProgram"));
    ASSERT_TRUE(stepUntil([&] { return message() == "Program device:: OK"; }, 200));
    EXPECT_FALSE(notProgrammedShown());
    EXPECT_EQ(window->windowTitle(), "  Korvalent       " + saved);

    typeInto(find<QSpinBox>("EditOmez2"), "15000");
    key(Qt::Key_Return);
    EXPECT_EQ(window->windowTitle(), "  Korvalent       " + saved + "*");
    EXPECT_TRUE(notProgrammedShown());
    // Back to what the file and the unit hold: neither mark.
    clickOn(find<QToolButton>("SpeedButtonZpet"));
    EXPECT_EQ(window->windowTitle(), "  Korvalent       " + saved);
    EXPECT_FALSE(notProgrammedShown());

    // A unit that falls silent may be replaced by another.
    sim.stop();
    ASSERT_TRUE(stepUntil([&] { return !connected(); }, 60));
    EXPECT_TRUE(notProgrammedShown());
}

TEST_F(CompareE2eTest, FileComparisonListsItsValuesAndADamagedFileChangesNothing) {
    const QString file = dir.filePath("other.qtr");
    create();
    // A file that differs in the limiter only.
    ParamImage other = window->image();
    other[AdrbLimiter] = 130;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(formatParameterFile(other, std::nullopt));
    }
    clickMenuItem(find<QMenu>("MenuDevice"), find<QAction>("MenuCompare"));
    ASSERT_NE(form(), nullptr);
    fileToOpen = file;
    clickOn(inForm<QPushButton>("ButtonCompareFile"));
    EXPECT_TRUE(informed.isEmpty()) << informed.join('\n').toStdString();
    EXPECT_EQ(rowNames(), QStringList{"Limiter"});
    EXPECT_EQ(form()->list()->headerItem()->text(2), "File other.qtr");

    const ParamImage before = window->image();
    const QString damaged = dir.filePath("damaged.qtr");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("QUENTARO_KEY 99 LIMITER 111");
    }
    fileToOpen = damaged;
    clickOn(inForm<QPushButton>("ButtonCompareFile"));
    EXPECT_EQ(informed, QStringList{damaged + "\n\nUnmatched version of *.qtr file!\n\nNothing was "
                                              "changed."})
        << "as Open reports it";
    EXPECT_EQ(window->image(), before);
    EXPECT_EQ(rowNames(), QStringList{"Limiter"}) << "the last comparison stays";
    fileToOpen = dir.filePath("missing.qtr");
    informed.clear();
    clickOn(inForm<QPushButton>("ButtonCompareFile"));
    EXPECT_EQ(informed, QStringList{"Open file error!"});

    // The file's limiter typed into the page, not yet confirmed, counts like the unit's.
    activate();
    typeInto(find<QSpinBox>("EditOmez2"), "13000");
    fileToOpen = file;
    clickOn(inForm<QPushButton>("ButtonCompareFile"));
    EXPECT_TRUE(rowNames().isEmpty()) << rowNames().join('|').toStdString();
}

// A comparison with the unit describes it only until something may have changed it: after
// a Program, Read or Verify, a lost connection or another port, the window shows no old
// differences and asks to compare again.
TEST_F(CompareE2eTest, AComparisonWithTheUnitEndsWhenTheUnitMayHaveChanged) {
    const QString unitChanged =
        QStringLiteral("The ignition may have changed since it was compared. Compare again.");
    create();
    activate();
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));
    readUnit();
    changeUnit();
    compareWithUnit();
    ASSERT_EQ(rowNames().value(0), QStringLiteral("Limiter"));
    clickOn(inForm<QPushButton>("ButtonCompareClose"));
    ASSERT_FALSE(form()->isVisible());

    // The limiter changed and programmed: the unit now holds the new value.
    activate();
    typeInto(find<QSpinBox>("EditOmez2"), "9600");
    key(Qt::Key_Return);
    clickOn(find<QPushButton>("BitBtnProgram"));
    ASSERT_TRUE(stepUntil([&] { return message() == "Program device:: OK"; }, 200));
    reopenByKey();
    EXPECT_TRUE(form()->rows().empty()) << rowNames().join(" | ").toStdString();
    EXPECT_EQ(form()->source(), TFormCompare::Source::None);
    EXPECT_EQ(status(), unitChanged);
    EXPECT_EQ(form()->list()->topLevelItemCount(), 0);
    // Compared afresh: the unit holds what the window holds.
    clickOn(inForm<QPushButton>("ButtonCompareUnit"));
    ASSERT_TRUE(stepUntil([&] { return !form()->reading(); }, 200));
    EXPECT_EQ(form()->source(), TFormCompare::Source::Unit);
    EXPECT_EQ(status(), "No differences.");

    struct Event {
        const char *name;
        std::function<void()> run;
    };
    const std::vector<Event> events = {
        {"Read",
         [&] {
             clickOn(find<QPushButton>("ButtonRead"));
             ASSERT_TRUE(stepUntil([&] { return idle(); }, 200));
         }},
        {"Verify",
         [&] {
             clickOn(find<QPushButton>("BitBtnVerify"));
             ASSERT_TRUE(stepUntil([&] { return idle(); }, 200));
         }},
        {"another port",
         [&] {
             clickMenuItem(find<QMenu>("MenuCom"), find<QAction>("MenuCom2"));
             clickMenuItem(find<QMenu>("MenuCom"), find<QAction>("MenuCom1"));
             ASSERT_TRUE(stepUntil([&] { return connected(); }, 80));
         }},
        {"lost connection",
         [&] {
             sim.faults().silent = true;
             // Nothing answers: the ticks need not wait for replies.
             for (int i = 0; i < 60 && connected(); ++i)
                 ticks(1);
             ASSERT_FALSE(connected());
             sim.faults().silent = false;
             ASSERT_TRUE(stepUntil([&] { return connected(); }, 80));
         }},
    };
    for (const Event &event : events) {
        SCOPED_TRACE(event.name);
        changeUnit();
        clickOn(inForm<QPushButton>("ButtonCompareUnit"));
        ASSERT_TRUE(stepUntil([&] { return !form()->reading(); }, 200));
        ASSERT_EQ(form()->source(), TFormCompare::Source::Unit);
        // The window stays open: the list empties as soon as the event happens.
        event.run();
        EXPECT_TRUE(form()->rows().empty());
        EXPECT_EQ(form()->source(), TFormCompare::Source::None);
        EXPECT_EQ(status(), unitChanged);
        reopenByKey();
        EXPECT_EQ(status(), unitChanged);
    }
}

// A file comparison holds while the file is what was compared; changed on disk, the
// reopened window shows no old differences.
TEST_F(CompareE2eTest, AComparisonWithAFileEndsWhenTheFileChangesOnDisk) {
    const QString file = dir.filePath("other.qtr");
    create();
    ParamImage other = window->image();
    other[AdrbLimiter] = 130;
    const auto writeFile = [&](const ParamImage &image) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(formatParameterFile(image, std::nullopt));
    };
    writeFile(other);
    clickMenuItem(find<QMenu>("MenuDevice"), find<QAction>("MenuCompare"));
    fileToOpen = file;
    clickOn(inForm<QPushButton>("ButtonCompareFile"));
    ASSERT_EQ(rowNames(), QStringList{"Limiter"});
    clickOn(inForm<QPushButton>("ButtonCompareClose"));

    // Unchanged, the comparison stays.
    reopenByKey();
    EXPECT_EQ(rowNames(), QStringList{"Limiter"});
    clickOn(inForm<QPushButton>("ButtonCompareClose"));

    other[AdrbPilotLight] = 95;
    writeFile(other);
    reopenByKey();
    EXPECT_TRUE(form()->rows().empty()) << rowNames().join(" | ").toStdString();
    EXPECT_EQ(
        status(),
        QStringLiteral("The file other.qtr has changed since it was compared. Compare again."));
    clickOn(inForm<QPushButton>("ButtonCompareFile"));
    EXPECT_EQ(rowNames(), QStringList({"Limiter", "Gear Shift Light"}))
        << rowNames().join(" | ").toStdString();

    // Gone from the disk: the same.
    clickOn(inForm<QPushButton>("ButtonCompareClose"));
    ASSERT_TRUE(QFile::remove(file));
    reopenByKey();
    EXPECT_TRUE(form()->rows().empty());
}

TEST_F(CompareE2eTest, TheWindowFollowsALanguageSwitchAndGroupsCanBeHidden) {
    create();
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));
    readUnit();
    changeUnit();
    compareWithUnit();
    ASSERT_EQ(form()->rows().size(), 3u);

    window->activateWindow();
    clickMenuItem(find<QMenu>("MenuLanguage"), find<QAction>("MenuCzech"));
    EXPECT_EQ(form()->windowTitle(), "Porovnání");
    EXPECT_EQ(inForm<QPushButton>("ButtonTakeSelected")->text(), "Převzít vybrané");
    EXPECT_EQ(form()->rows()[0].name, "Omezovač");
    EXPECT_EQ(form()->rows()[0].otherText, "9 500 ot/min");
    EXPECT_EQ(find<QLabel>("LabelNotProgrammed")->text(), "nenaprogramováno");
    EXPECT_EQ(inForm<QCheckBox>("CheckBoxGroup2")->text(), "Mapa předstihu");

    // Hiding the Advance Map page hides its rows and grid; ticks there are not taken.
    tick(form()->rowCheck("ADVANCE", kCellA));
    clickOn(inForm<QCheckBox>("CheckBoxGroup2"));
    QTreeWidget *list = form()->list();
    int shownGroups = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        shownGroups += list->topLevelItem(i)->isHidden() ? 0 : 1;
    EXPECT_EQ(shownGroups, 1);
    EXPECT_TRUE(inForm<CompareGrid>("GridADVANCE")->isHidden());
    const ParamImage before = window->image();
    clickOn(inForm<QPushButton>("ButtonTakeSelected"));
    EXPECT_EQ(window->image(), before);
}

TEST_F(CompareE2eTest, ShotsOfTheCompareWindow) {
    const QString shots = qEnvironmentVariable("KV_SHOTS_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "set KV_SHOTS_DIR to take the pictures";
    QDir().mkpath(shots);
    create();
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));
    readUnit();
    changeUnit();
    clickOn(find<QPushButton>("BitBtnVerify"));
    ASSERT_TRUE(stepUntil([&] { return idle(); }, 200));
    // The message and its link, before the compare's own read replaces them.
    EXPECT_TRUE(window->grab().save(shots + QStringLiteral("/verify-error.png")));
    compareWithUnit();
    tick(form()->rowCheck("LIMITER", 0));
    for (QAction *language : {find<QAction>("MenuEnglish"), find<QAction>("MenuCzech")}) {
        language->trigger();
        // The layouts settle on the new texts as the event loop runs.
        QApplication::processEvents();
        const QString base = QStringLiteral("%1/%2-").arg(shots, language->objectName());
        EXPECT_TRUE(form()->grab().save(base + "compare.png"));
    }
    // After a Program the old comparison is gone and the window asks for a new one.
    find<QAction>("MenuEnglish")->trigger();
    clickOn(find<QPushButton>("BitBtnProgram"));
    ASSERT_TRUE(stepUntil([&] { return idle(); }, 200));
    QApplication::processEvents();
    EXPECT_TRUE(form()->grab().save(shots + QStringLiteral("/compare-unit-changed.png")));
}
