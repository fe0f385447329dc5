/*
 * Asks for a password, with a second entry to confirm it while the input is masked. prepare() must
 * run before the dialog is shown, since it supplies the texts and the starting values; the caller
 * reads password() and hidden() afterwards. The Hidden box decides both the masking and whether
 * the retype row is visible and compared. OK closes the dialog only when the checks in
 * ButtonOKClick() pass.
 */
#include "dialogs/lock_close_dialog.h"

#include "dialogs/lock_dialog_common.h"
#include "i18n/language.h"
#include "link/lock_code.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormLockClose::TFormLockClose(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormLockClose"));
    // Masked characters show as "*", as the unit's users know them.
    setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    LabelPassword = new QLabel(this);
    LabelPassword->setObjectName(QStringLiteral("LabelPassword"));
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setMaxLength(kPasswordMaxChars);
    LabelRetype = new QLabel(this);
    LabelRetype->setObjectName(QStringLiteral("LabelRetype"));
    EditRetype = new QLineEdit(this);
    EditRetype->setObjectName(QStringLiteral("EditRetype"));
    EditRetype->setMaxLength(kPasswordMaxChars);
    CheckBoxHidden = new QCheckBox(this);
    CheckBoxHidden->setObjectName(QStringLiteral("CheckBoxHidden"));
    ButtonOK = new QPushButton(this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    // Enter in either edit then acts as OK and runs the same checks.
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(LabelPassword, 0, 0);
    grid->addWidget(EditPassword, 0, 1);
    grid->addWidget(LabelRetype, 1, 0);
    grid->addWidget(EditRetype, 1, 1);
    grid->addWidget(CheckBoxHidden, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 200);
    LabelPassword->setBuddy(EditPassword);
    LabelRetype->setBuddy(EditRetype);

    // The default box is modal and belongs to this dialog. The checks call errorBox without
    // testing it, so a replacement must not be empty.
    errorBox = [this](const QString &caption, const QString &text) {
        showLockErrorBox(this, caption, text);
    };
    connect(ButtonOK, &QPushButton::clicked, this, &TFormLockClose::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked comes from the user only, not from setChecked(), so prepare() can set the box
    // without running HiddenClick().
    connect(CheckBoxHidden, &QCheckBox::clicked, this, &TFormLockClose::HiddenClick);
}

// Texts are looked up on every call, so a language switch takes effect the next time the dialog is
// prepared.
void TFormLockClose::prepare(const QString &password, bool hidden) {
    setWindowTitle(lookupText(kTableDialogs, QStringLiteral("Lock ignition")));
    LabelPassword->setText(lookupText(kTableDialogs, QStringLiteral("Password")));
    LabelRetype->setText(lookupText(kTableDialogs, QStringLiteral("Retype")));
    CheckBoxHidden->setText(lookupText(kTableDialogs, QStringLiteral("Hidden")));
    ButtonOK->setText(lookupText(kTableDialogs, QStringLiteral("OK")));
    ButtonCancel->setText(lookupText(kTableDialogs, QStringLiteral("Cancel")));
    m_errorCaption = lookupText(kTableDialogs, QStringLiteral("Error")).left(kLockErrorCaptionMax);
    m_unmatchedText = lookupText(kTableDialogs, QStringLiteral("Passwords unmatched !"))
                          .left(kLockErrorMessageMax);
    m_tooShortText = lookupText(kTableDialogs, QStringLiteral("Password lenght min 4 characters !"))
                         .left(kLockErrorMessageMax);

    CheckBoxHidden->setChecked(hidden);
    EditPassword->setText(password);
    // Both edits get the same text, so a remembered hidden password passes the match check without
    // being typed again.
    EditRetype->setText(password);
    applyHidden(hidden);
    // Showing or hiding the retype row changes the height needed, so the size is adjusted after
    // applyHidden() and before centring, which uses that size.
    adjustSize();
    centreOnParent(this);
    EditPassword->setFocus();
}

QString TFormLockClose::password() const {
    return EditPassword->text().left(kPasswordMaxChars);
}

bool TFormLockClose::hidden() const {
    return CheckBoxHidden->isChecked();
}

// The retype row appears only with masking, as a readable password can be checked by eye.
void TFormLockClose::applyHidden(bool hidden) {
    setPasswordMasked(EditPassword, hidden);
    setPasswordMasked(EditRetype, hidden);
    LabelRetype->setVisible(hidden);
    EditRetype->setVisible(hidden);
}

void TFormLockClose::HiddenClick() {
    const bool hidden = CheckBoxHidden->isChecked();
    applyHidden(hidden);
    // A masked password must be typed twice; the old retype no longer proves anything.
    if (hidden)
        EditRetype->clear();
}

void TFormLockClose::ButtonOKClick() {
    // The match is tested before the length: "abc" with an empty retype reports the mismatch,
    // while two empty entries match and fail on length. Either error returns without closing, so
    // the entries stay for correction.
    if (hidden() && EditPassword->text() != EditRetype->text()) {
        errorBox(m_errorCaption, m_unmatchedText);
        return;
    }
    if (EditPassword->text().size() < kPasswordMinChars) {
        errorBox(m_errorCaption, m_tooShortText);
        return;
    }
    accept();
}
