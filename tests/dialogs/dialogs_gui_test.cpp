// The lock, unlock and About dialogs driven through their controls.
#include "dialogs/about_dialog.h"
#include "dialogs/lock_close_dialog.h"
#include "dialogs/lock_open_dialog.h"
#include "i18n/language.h"
#include "link/lock_code.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Replaces a dialog's errorBox callback with one that records caption and text. The callback keeps
// a pointer to this object, so the object must stay alive and in place for as long as the dialog
// can report an error.
struct Errors {
    QStringList texts;
    QStringList captions;
    template <typename Dialog> void watch(Dialog &d) {
        d.errorBox = [this](const QString &caption, const QString &text) {
            captions << caption;
            texts << text;
        };
    }
};

} // namespace

TEST(LockDialog, PasswordRulesWithAndWithoutHidden) {
    setCurrentLanguage(LangEnglish);
    struct Case {
        bool hidden;
        const char *password;
        const char *retype;
        const char *error; // nullptr: accepted
    };
    const Case cases[] = {
        {false, "abcd", "", nullptr},
        {false, "abc", "", "Password lenght min 4 characters !"},
        {true, "abcd", "abcd", nullptr},
        {true, "abcd", "abce", "Passwords unmatched !"},
        {true, "abc", "abc", "Password lenght min 4 characters !"},
    };
    for (const Case &c : cases) {
        TFormLockClose dialog;
        Errors errors;
        errors.watch(dialog);
        dialog.prepare(QString(), c.hidden);
        // The dialog is never shown, and isVisible() would be false for every child of it.
        // isHidden() tells whether the control itself was hidden.
        EXPECT_EQ(dialog.EditRetype->isHidden(), !c.hidden);
        EXPECT_EQ(dialog.LabelRetype->isHidden(), !c.hidden);
        EXPECT_EQ(dialog.EditPassword->echoMode(),
                  c.hidden ? QLineEdit::Password : QLineEdit::Normal);
        dialog.EditPassword->setText(c.password);
        // In the cases without hidden, "abcd" is accepted beside an empty retype, so the retype
        // counts only when hidden is on.
        dialog.EditRetype->setText(c.retype);
        QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
        if (c.error) {
            EXPECT_EQ(errors.texts, QStringList{c.error}) << c.password;
            EXPECT_EQ(errors.captions, QStringList{"Error"});
            // Rejected is also what result() gives before a dialog is finished, so this holds as
            // long as OK did not accept.
            EXPECT_EQ(dialog.result(), QDialog::Rejected) << "the dialog stays open";
        } else {
            EXPECT_TRUE(errors.texts.isEmpty()) << c.password;
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.password(), c.password);
        }
    }
}

// A password taken over in plain text has never been typed twice. Once hidden is turned on, the
// user must retype it before OK accepts.
TEST(LockDialog, TurningHiddenOnEmptiesTheRetypeAndDemandsItAgain) {
    setCurrentLanguage(LangCzech);
    TFormLockClose dialog;
    Errors errors;
    errors.watch(dialog);
    dialog.prepare(QStringLiteral("secret1"), false);
    EXPECT_EQ(dialog.windowTitle(), "Zamknout zapalování");
    EXPECT_EQ(dialog.EditPassword->text(), "secret1");
    // A plain mouseClick aims at the centre of the widget, which can lie right of the check box's
    // clickable part when the text is short. Eight pixels from the left edge hits the indicator.
    QTest::mouseClick(dialog.CheckBoxHidden, Qt::LeftButton, Qt::NoModifier,
                      QPoint(8, dialog.CheckBoxHidden->height() / 2));
    EXPECT_TRUE(dialog.hidden());
    EXPECT_FALSE(dialog.EditRetype->isHidden());
    EXPECT_TRUE(dialog.EditRetype->text().isEmpty());
    // "secret1" has seven characters and passes the length rule, so the empty retype is what stops
    // it.
    dialog.ButtonOKClick();
    EXPECT_EQ(errors.texts, QStringList{"Hesla se neshodují !"});
    // The language outlives the dialog, so it is set back for the tests that run after this one.
    setCurrentLanguage(LangEnglish);
}

TEST(UnlockDialog, CaptionWithLockTimeHexIdAndShortPassword) {
    setCurrentLanguage(LangEnglish);
    // The id carries the lock time as seconds since the epoch. The time is built as local time and
    // the caption must show it as local time again, so the test does not depend on the time zone.
    // The caption pads nothing: 09:07 on 4 May reads 2010-5-4 9:7.
    const QDateTime lockedAt(QDate(2010, 5, 4), QTime(9, 7));
    const LockBytes id = makeLockId(std::uint32_t(lockedAt.toSecsSinceEpoch()));
    TFormLockOpen dialog;
    Errors errors;
    errors.watch(dialog);
    dialog.prepare(id, QStringLiteral("abc"), true);
    EXPECT_EQ(dialog.windowTitle(), "Unlock ignition (2010-5-4 9:7)");
    EXPECT_EQ(dialog.EditID->text(), formatLockIdHex(id));
    EXPECT_TRUE(dialog.EditID->isReadOnly());
    EXPECT_EQ(dialog.EditPassword->echoMode(), QLineEdit::Password);
    // The prepared "abc" is one character short of the minimum of four, so this first OK reports
    // an error and the dialog can be used again below.
    dialog.ButtonOKClick();
    EXPECT_EQ(errors.texts, QStringList{"Password lenght min 4 characters !"});
    dialog.EditPassword->setText("0123456789ABCDEF");
    dialog.ButtonOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.password(), "0123456789ABCDEF");
}

TEST(AboutBox, CaptionFollowsTheLanguageAndTheOkTextCloses) {
    setCurrentLanguage(LangCzech);
    TFormAbout about;
    about.layOut();
    EXPECT_EQ(about.windowTitle(), "O programu KORVALENT");
    EXPECT_EQ(about.LabelRsKey->text(), "Version - 80.2");
    // "May  4 2010": month, day right-aligned in two places, year.
    EXPECT_TRUE(QRegularExpression("^[A-Z][a-z]{2} [ 123][0-9] [0-9]{4}$")
                    .match(about.LabelDate->text())
                    .hasMatch())
        << about.LabelDate->text().toStdString();
    EXPECT_TRUE(QTime::fromString(about.LabelTime->text(), "hh:mm:ss").isValid());
    EXPECT_EQ(about.size(), QSize(551, 351));
    EXPECT_TRUE(about.LabelAbout->isHidden());
    EXPECT_EQ(about.Image2->geometry(), QRect(7, 4, 542, 241));
    about.show();
    // LabelExit is a label, not a button, so a real mouse click is sent to prove that the text
    // itself reacts. The box has to be shown first, or isVisible() would be false without any
    // closing.
    QTest::mouseClick(about.LabelExit, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
    setCurrentLanguage(LangEnglish);
}

// The box was laid out for another font: with the fonts found here every text is shown
// whole and inside the box, in every language.
TEST(AboutBox, DateTimeAndVersionShowWholeInsideTheBox) {
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(language);
        setCurrentLanguage(language);
        TFormAbout about;
        about.layOut();
        about.show();
        for (QLabel *label : {about.LabelDate, about.LabelTime, about.LabelRsKey, about.Label2,
                              about.Label3, about.Label4, about.Label10, about.LabelExit}) {
            SCOPED_TRACE(label->objectName().toStdString());
            // Measured with the font the label has after layOut(), so the check fits whichever
            // font is found on the machine.
            const QFontMetrics fm(label->font());
            EXPECT_GE(label->width(), fm.horizontalAdvance(label->text()));
            EXPECT_GE(label->height(), fm.height());
            // A label's geometry is relative to its parent, hence a rectangle of the box's size
            // starting at 0,0.
            EXPECT_TRUE(QRect(QPoint(), about.size()).contains(label->geometry()));
        }
        // Date, time and version stay one column.
        EXPECT_EQ(about.LabelDate->x(), about.LabelRsKey->x());
        EXPECT_EQ(about.LabelTime->x(), about.LabelRsKey->x());
        EXPECT_EQ(about.size(), QSize(551, 351));
    }
    setCurrentLanguage(LangEnglish);
}
