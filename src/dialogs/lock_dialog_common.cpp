/*
 * Builds and labels the controls of the lock dialogs and gives them common helpers.
 * buildLockDialog() creates the controls without captions; applyLockDialogTexts() sets the shared
 * ones later, so a change of language needs no rebuilding. The returned struct only points at
 * widgets that belong to the dialog, so its pointers must not be used after the dialog is gone.
 */
#include "dialogs/lock_dialog_common.h"

#include "i18n/language.h"
#include "link/lock_code.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

// The edits' column is at least this wide, so a full password shows whole.
constexpr int kEditColumnMinWidth = 200;

} // namespace

LockDialogControls buildLockDialog(QDialog *dialog, std::initializer_list<LockDialogRow> rows) {
    // 42 is the character code of "*"; it takes effect in the echo mode that setPasswordMasked()
    // sets.
    dialog->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    LockDialogControls c;
    auto *grid = new QGridLayout(dialog);
    int row = 0;
    for (const LockDialogRow &r : rows) {
        auto *label = new QLabel(dialog);
        label->setObjectName(QString::fromLatin1(r.labelName));
        auto *edit = new QLineEdit(dialog);
        edit->setObjectName(QString::fromLatin1(r.editName));
        if (r.password) {
            edit->setMaxLength(kPasswordMaxChars);
            // A shortcut letter in the label's text, if it has one, moves the focus to this edit.
            label->setBuddy(edit);
        }
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        c.labels.push_back(label);
        c.edits.push_back(edit);
        ++row;
    }

    c.CheckBoxHidden = new QCheckBox(dialog);
    c.CheckBoxHidden->setObjectName(QStringLiteral("CheckBoxHidden"));
    c.ButtonOK = new QPushButton(dialog);
    c.ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    c.ButtonOK->setDefault(true);
    c.ButtonCancel = new QPushButton(dialog);
    c.ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    // With two rows the box lands in grid row 2, under the edits, and the buttons in row 3 across
    // both columns.
    grid->addWidget(c.CheckBoxHidden, row++, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(c.ButtonOK);
    buttons->addWidget(c.ButtonCancel);
    grid->addLayout(buttons, row, 0, 1, 2);
    grid->setColumnMinimumWidth(1, kEditColumnMinWidth);

    // Only Cancel is wired here; OK is left to the dialog, which has its checks to run before
    // accepting.
    QObject::connect(c.ButtonCancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return c;
}

LockDialogTexts applyLockDialogTexts(const LockDialogControls &controls, QLabel *passwordLabel) {
    passwordLabel->setText(lookupText(kTableDialogs, QStringLiteral("Password")));
    controls.CheckBoxHidden->setText(lookupText(kTableDialogs, QStringLiteral("Hidden")));
    controls.ButtonOK->setText(lookupText(kTableDialogs, QStringLiteral("OK")));
    controls.ButtonCancel->setText(lookupText(kTableDialogs, QStringLiteral("Cancel")));
    LockDialogTexts t;
    t.errorCaption = lookupText(kTableDialogs, QStringLiteral("Error")).left(kLockErrorCaptionMax);
    t.tooShort = lookupText(kTableDialogs, QStringLiteral("Password lenght min 4 characters !"))
                     .left(kLockErrorMessageMax);
    return t;
}

void setPasswordMasked(QLineEdit *edit, bool masked) {
    edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void centreOnParent(QWidget *dialog) {
    QWidget *parent = dialog->parentWidget();
    // Without a parent there is nothing to centre on, and the dialog's position is left alone.
    if (!parent)
        return;
    const QRect p = parent->frameGeometry();
    const QSize s = dialog->frameGeometry().size();
    // A parent at left 100 and 800 wide with a dialog 300 wide gives 100 + 250 = 350.
    dialog->move(p.left() + (p.width() - s.width()) / 2, p.top() + (p.height() - s.height()) / 2);
}

void showLockErrorBox(QWidget *parent, const QString &caption, const QString &text) {
    // Returns only when the user has closed the box.
    QMessageBox::critical(parent, caption, text);
}
