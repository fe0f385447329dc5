// The whole window against the simulated unit: the real QSerialPort on a pseudo-terminal,
// ticked by hand so every tick's frame is answered before the next tick polls the port.
#include "window_e2e_fixture.h"

#include "dialogs/lock_close_dialog.h"
#include "dialogs/lock_open_dialog.h"
#include "link/lock_code.h"
#include "memory_file.h"
#include "params/image_rules.h"
#include "sim_server.h"

#include <QAction>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QToolButton>

// The unit starts with limiter byte 123 from the fixture, and one step of that byte is 100 rpm, so
// a finished read must show 12300 in the field. The checks go from the connection over the message
// to the image and then the field.
TEST_F(WindowE2eTest, ReadShowsVerifyOkAndTheUnitsValues) {
    create();
    EXPECT_TRUE(informed.isEmpty()) << informed.join('\n').toStdString();
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));
    // Connecting alone must not bring the unit's limiter into the field. Without this check the
    // 12300 at the end would not prove that Read fetched it.
    EXPECT_NE(find<QSpinBox>("EditOmez2")->value(), 12300);

    QTest::mouseClick(find<QPushButton>("ButtonRead"), Qt::LeftButton);
    // The read spreads over many ticks, so the final message marks its end. Checking the image
    // earlier could catch it before the command has finished.
    ASSERT_TRUE(stepUntil([&] { return message() == "Verify:: OK"; }, 200))
        << message().toStdString();
    EXPECT_FALSE(find<QLabel>("LabelHlaseni")->isHidden());
    EXPECT_EQ(window->image(), sim.unit().memory().image);
    EXPECT_EQ(find<QSpinBox>("EditOmez2")->value(), 12300);
}

// Return commits the typed 14000 as byte 140 before the button is clicked, so this covers
// programming of an image that is already settled. The F9 test covers a value still waiting in its
// field.
TEST_F(WindowE2eTest, ProgramAfterAnEditLeavesTheNewImageInTheUnit) {
    create();
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));
    typeInto(find<QSpinBox>("EditOmez2"), "14000");
    key(Qt::Key_Return);
    ASSERT_EQ(window->image()[AdrbLimiter], 140);

    QTest::mouseClick(find<QPushButton>("BitBtnProgram"), Qt::LeftButton);
    ASSERT_TRUE(stepUntil([&] { return message() == "Program device:: OK"; }, 200))
        << message().toStdString();
    EXPECT_EQ(sim.unit().memory().image[AdrbLimiter], 140);
    // Both images are copied, because the next step overwrites one byte and must not touch the
    // unit or the window.
    ParamImage unit = sim.unit().memory().image;
    ParamImage ours = window->image();
    // The read-prohibit byte may differ between the two sides. Setting it to 0 in both copies
    // takes it out of the comparison, while every other byte still has to match.
    unit[kReadProhibitOffset] = ours[kReadProhibitOffset] = 0;
    EXPECT_EQ(unit, ours);
}

// No Return is sent after typing, so F9 itself has to commit the field before it programs:
// "14,500" must arrive as byte 145 in the window's image as well as in the unit.
TEST_F(WindowE2eTest, F9ProgramsAValueTypedButNotConfirmed) {
    create();
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));
    auto *limiter = find<QSpinBox>("EditOmez2");
    typeInto(limiter, "14,500");
    key(Qt::Key_F9);
    ASSERT_TRUE(stepUntil([&] { return message() == "Program device:: OK"; }, 200))
        << message().toStdString();
    EXPECT_EQ(sim.unit().memory().image[AdrbLimiter], 145);
    EXPECT_EQ(window->image()[AdrbLimiter], 145);
    // Committing must leave the text as typed, with its thousands separator.
    EXPECT_EQ(limiter->text(), "14,500");
}

TEST_F(WindowE2eTest, ReadOutsShowPlaceholdersWhenTheUnitFallsSilent) {
    create();
    auto *rpm = find<QLabel>("LabelRpm");
    auto *pickup = find<QLabel>("LabelMonSnimac1");
    // The caption comes from the window's own texts, so the comparison does not depend on the
    // wording of the chosen language.
    const QString pickupPlaceholder = window->textSlots().pickup + " 1 = ---";
    // Being connected is not enough here: a live rpm value must have replaced the dashes, or their
    // return after the silence would prove nothing.
    ASSERT_TRUE(stepUntil([&] { return connected() && rpm->text() != "RPM = --- "; }, 60));
    EXPECT_NE(pickup->text(), pickupPlaceholder);
    sim.faults().silent = true;
    // Nothing answers, so there is nothing to wait for between the ticks.
    for (int i = 0; i < 30 && connected(); ++i)
        ticks(1);
    ASSERT_FALSE(connected());
    EXPECT_EQ(rpm->text(), "RPM = --- ");
    EXPECT_EQ(find<QLabel>("LabelNapeti")->text(), "U = --- [V]");
    EXPECT_EQ(pickup->text(), pickupPlaceholder);
    EXPECT_EQ(find<QLabel>("LabelAdvance1")->text(),
              window->textSlots().advance + QString::fromUtf8(" 1 = --- [°]"));
    sim.faults().silent = false;
    // Both conditions again: the connection has to return and the read-out has to leave its
    // placeholder.
    EXPECT_TRUE(stepUntil([&] { return connected() && rpm->text() != "RPM = --- "; }, 60));
}

TEST_F(WindowE2eTest, NoConnectionWhenTheUnitGoesAndBackWhenItReturns) {
    create();
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));
    sim.stop();
    ASSERT_TRUE(stepUntil([&] { return !connected(); }, 30));
    // The unit may come back in another state or be a different one, so a lost connection must
    // also drop what was known about the lock.
    EXPECT_EQ(window->link().lockState().state, kLockStateUndetermined);
    EXPECT_TRUE(find<QLabel>("LabelVersion")->isHidden());

    QString error;
    // The simulator returns under the same link path, which is where the window's COM1 override
    // still points.
    ASSERT_TRUE(sim.start(linkPath, &error)) << error.toStdString();
    // The port is re-opened every 30 silent ticks.
    EXPECT_TRUE(stepUntil([&] { return connected(); }, 80));
    EXPECT_TRUE(informed.isEmpty()) << "re-opening is quiet";
}

TEST_F(WindowE2eTest, LockAndUnlockThroughTheDialogs) {
    create();
    ASSERT_TRUE(
        stepUntil([&] { return window->link().lockState().state == kLockStateUnlocked; }, 60));
    // A password of 16 hex digits too: the unit must open with the password it was locked
    // with, whichever rule the code follows.
    for (const QString &password :
         {QStringLiteral("secret1"), QStringLiteral("0123456789abcdef")}) {
        SCOPED_TRACE(password.toStdString());
        ASSERT_TRUE(find<QAction>("MenuLock")->isEnabled());
        // The list is new for each password, so entry 0 is the lock dialog and entry 1 the unlock
        // dialog of this pass.
        QStringList captions;
        // The handler refers to this pass's captions and password, so it is set again in each pass
        // before a menu command can open a dialog. It fills the fields and calls the OK handler
        // directly, without showing the dialog.
        runDialog = [&](QDialog *dialog) {
            captions << dialog->windowTitle();
            if (auto *lock = qobject_cast<TFormLockClose *>(dialog)) {
                lock->EditPassword->setText(password);
                lock->EditRetype->setText(password);
                lock->ButtonOKClick();
            } else if (auto *unlock = qobject_cast<TFormLockOpen *>(dialog)) {
                // The ID offered to the user must be the one the unit holds, in the same hex form.
                EXPECT_EQ(unlock->EditID->text(), formatLockIdHex(sim.unit().memory().lockId));
                unlock->EditPassword->setText(password);
                unlock->ButtonOKClick();
            }
            return dialog->result();
        };
        find<QAction>("MenuLock")->trigger();
        ASSERT_EQ(captions, QStringList{"Lock ignition"});
        ASSERT_TRUE(stepUntil([&] { return sim.unit().memory().locked; }, 60));
        // The unit's memory can change before the window has heard of it. The enabled states below
        // depend on the window's view, so both waits are needed.
        ASSERT_TRUE(
            stepUntil([&] { return window->link().lockState().state == kLockStateLocked; }, 60));
        // A locked unit hides the parameter pages and refuses Read, Verify and Program.
        EXPECT_FALSE(find<QPushButton>("ButtonRead")->isEnabled());
        EXPECT_FALSE(find<QAction>("MenuProgram")->isEnabled());
        EXPECT_TRUE(find<QAction>("MenuUnlock")->isEnabled());

        find<QAction>("MenuUnlock")->trigger();
        // The unlock dialog may open only some ticks after the command, unlike the lock dialog,
        // whose caption is checked right after the trigger.
        ASSERT_TRUE(stepUntil([&] { return captions.size() == 2; }, 60));
        EXPECT_TRUE(captions[1].startsWith("Unlock ignition (")) << captions[1].toStdString();
        ASSERT_TRUE(stepUntil([&] { return !sim.unit().memory().locked; }, 60));
        EXPECT_TRUE(stepUntil([&] { return find<QPushButton>("ButtonRead")->isEnabled(); }, 30));
    }
}

// Lock and unlock say in the message area that they worked, in the chosen language; a
// wrong password still says so in red.
TEST_F(WindowE2eTest, LockAndUnlockSayWhenTheySucceeded) {
    create();
    activate();
    ASSERT_TRUE(
        stepUntil([&] { return window->link().lockState().state == kLockStateUnlocked; }, 60));
    clickMenuItem(find<QMenu>("MenuLanguage"), find<QAction>("MenuGerman"));
    // The dialog handler holds this variable by reference, so assigning a new value before a click
    // decides what is typed into the next dialog.
    QString password = QStringLiteral("garage7");
    // The person types the password into the dialog and clicks OK.
    runDialog = [&](QDialog *dialog) {
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QLineEdit *edit = dialog->findChild<QLineEdit *>(QStringLiteral("EditPassword"));
        QLineEdit *retype = dialog->findChild<QLineEdit *>(QStringLiteral("EditRetype"));
        for (QLineEdit *e : {edit, retype}) {
            // One handler serves both dialogs: a retype field that is absent or hidden is passed
            // over.
            if (!e || e->isHidden())
                continue;
            QTest::mouseClick(e, Qt::LeftButton);
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(e, password);
        }
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("ButtonOK")),
                          Qt::LeftButton);
        return dialog->result();
    };
    auto *label = find<QLabel>("LabelHlaseni");
    // A lock change in the unit's memory does not mean the command is over, so the waits below
    // also ask for an idle link before the message is read.
    const auto idle = [&] { return window->link().runningCommand() == RunningCommand::Idle; };

    // SpeedButtonLockOpen is the button that locks, and SpeedButtonLockClose the one that unlocks,
    // as the checks of the unit's memory show.
    QTest::mouseClick(find<QToolButton>("SpeedButtonLockOpen"), Qt::LeftButton);
    ASSERT_TRUE(stepUntil([&] { return sim.unit().memory().locked && idle(); }, 60));
    EXPECT_EQ(message(), QStringLiteral("Zündung zugeschlossen"));
    EXPECT_FALSE(label->isHidden());
    EXPECT_NE(label->palette().color(QPalette::Window), QColor(255, 0, 0));

    password = QStringLiteral("garage8");
    QTest::mouseClick(find<QToolButton>("SpeedButtonLockClose"), Qt::LeftButton);
    // A wrong password leaves the unit locked, so only the end of the command can be awaited. The
    // condition is tested before the first tick, so the click must already have started something.
    ASSERT_TRUE(stepUntil([&] { return idle(); }, 60));
    EXPECT_TRUE(sim.unit().memory().locked);
    EXPECT_EQ(message(), QStringLiteral("Fehler aufschließen - fehler Kennwort"));

    password = QStringLiteral("garage7");
    QTest::mouseClick(find<QToolButton>("SpeedButtonLockClose"), Qt::LeftButton);
    ASSERT_TRUE(stepUntil([&] { return !sim.unit().memory().locked && idle(); }, 60));
    EXPECT_EQ(message(), QStringLiteral("Zündung aufgeschlossen"));
    EXPECT_FALSE(label->isHidden());
    EXPECT_NE(label->palette().color(QPalette::Window), QColor(255, 0, 0));
}

// New ends the message on the label: it stays hidden while the message would have had time
// left, also when the message area changes for another reason.
TEST_F(WindowE2eTest, NewEndsTheMessageForGood) {
    create();
    activate();
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));
    key(Qt::Key_F7);
    ASSERT_TRUE(stepUntil([&] { return message() == "Verify:: OK"; }, 200))
        << message().toStdString();
    auto *label = find<QLabel>("LabelHlaseni");
    ASSERT_FALSE(label->isHidden());
    // New asks first, and the fixture answers Yes unless a test changes confirmAnswer.
    key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(label->isHidden());
    step();
    EXPECT_TRUE(label->isHidden());
    // The unit falls silent: "No Connection" shows in the message area.
    sim.faults().silent = true;
    // The loop ends as soon as the connection is lost, so the label is checked right at the change
    // of the message area.
    for (int i = 0; i < 30 && connected(); ++i)
        ticks(1);
    ASSERT_FALSE(connected());
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(find<QProgressBar>("CGaugeProgram")->isHidden());
}

// Pictures of every page in English and Czech with live values, and the Bike page printed,
// for a person to look at: runs only when KV_SHOTS_DIR names a folder (under Xvfb with
// QT_QPA_PLATFORM=xcb the pictures are what a user sees).
TEST_F(WindowE2eTest, ShotsOfEveryPage) {
    const QString shots = qEnvironmentVariable("KV_SHOTS_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "set KV_SHOTS_DIR to take the pictures";
    QDir().mkpath(shots);
    create();
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));
    QTabWidget *tabs = find<QTabWidget>("PageControl1");
    for (QAction *language : {find<QAction>("MenuEnglish"), find<QAction>("MenuCzech")}) {
        language->trigger();
        for (int page = 0; page < tabs->count(); ++page) {
            // A hidden tab has no place to click, so showPage could not reach it.
            if (!tabs->isTabVisible(page))
                continue;
            showPage(page);
            // A few answered ticks let live values reach the page before its picture is taken.
            for (int i = 0; i < 8; ++i)
                step();
            const QString name =
                QStringLiteral("%1/%2-page%3.png").arg(shots, language->objectName()).arg(page);
            // The action's object name keeps the languages apart: page 2 in Czech becomes
            // MenuCzech-page2.png.
            EXPECT_TRUE(window->grab().save(name)) << name.toStdString();
        }
    }
    showPage(PageBike);
    for (QAction *language : {find<QAction>("MenuCzech"), find<QAction>("MenuEnglish")}) {
        language->trigger();
        const QString pdf = QStringLiteral("%1/%2-bike.pdf").arg(shots, language->objectName());
        window->setPrintToPdf(pdf);
        QTest::mouseClick(find<QToolButton>("SpeedButtonPrint"), Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    }
}
