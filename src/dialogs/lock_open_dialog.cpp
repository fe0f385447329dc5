/*
 * Shows a unit's lock ID read-only and collects a password, with a checkbox that masks it. The
 * constructor builds widgets without captions, so prepare() has to run before the dialog is shown;
 * it sets the texts, the error strings and the starting values. OK passes through a length check
 * before the dialog is accepted, while Cancel rejects at once. password() and hidden() read the
 * widgets directly and keep no copy.
 */
#include "dialogs/lock_open_dialog.h"

#include "dialogs/lock_dialog_common.h"
#include "i18n/language.h"
#include "link/lock_code.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

TFormLockOpen::TFormLockOpen(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormLockOpen"));
    // Character code 42 is the asterisk, so masked text appears as asterisks instead of the
    // style's own symbol.
    setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    LabelID = new QLabel(this);
    LabelID->setObjectName(QStringLiteral("LabelID"));
    EditID = new QLineEdit(this);
    EditID->setObjectName(QStringLiteral("EditID"));
    EditID->setReadOnly(true);
    QPalette pal = EditID->palette();
    // The button colour as background makes the read-only ID look different from the editable
    // password field.
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    EditID->setPalette(pal);
    LabelPassword = new QLabel(this);
    LabelPassword->setObjectName(QStringLiteral("LabelPassword"));
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    // The limit also applies to setText(), so an overlong password handed to prepare() is cut on
    // entry.
    EditPassword->setMaxLength(kPasswordMaxChars);
    CheckBoxHidden = new QCheckBox(this);
    CheckBoxHidden->setObjectName(QStringLiteral("CheckBoxHidden"));
    ButtonOK = new QPushButton(this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(LabelID, 0, 0);
    grid->addWidget(EditID, 0, 1);
    grid->addWidget(LabelPassword, 1, 0);
    grid->addWidget(EditPassword, 1, 1);
    grid->addWidget(CheckBoxHidden, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 200);
    LabelPassword->setBuddy(EditPassword);

    // Being a public member, the handler can be replaced after construction. It must not be left
    // empty, because ButtonOKClick() calls it unchecked and an empty std::function throws.
    errorBox = [this](const QString &caption, const QString &text) {
        showLockErrorBox(this, caption, text);
    };
    connect(ButtonOK, &QPushButton::clicked, this, &TFormLockOpen::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CheckBoxHidden, &QCheckBox::clicked, this, &TFormLockOpen::HiddenClick);
}

void TFormLockOpen::prepare(const std::array<std::uint8_t, 8> &unitLockId, const QString &password,
                            bool hidden) {
    setWindowTitle(unlockCaptionWithTime(
        lookupText(kTableDialogs, QStringLiteral("Unlock ignition")), unitLockId));
    LabelID->setText(lookupText(kTableDialogs, QStringLiteral("ID")));
    LabelPassword->setText(lookupText(kTableDialogs, QStringLiteral("Password")));
    CheckBoxHidden->setText(lookupText(kTableDialogs, QStringLiteral("Hidden")));
    ButtonOK->setText(lookupText(kTableDialogs, QStringLiteral("OK")));
    ButtonCancel->setText(lookupText(kTableDialogs, QStringLiteral("Cancel")));
    m_errorCaption = lookupText(kTableDialogs, QStringLiteral("Error")).left(kLockErrorCaptionMax);
    m_tooShortText = lookupText(kTableDialogs, QStringLiteral("Password lenght min 4 characters !"))
                         .left(kLockErrorMessageMax);

    CheckBoxHidden->setChecked(hidden);
    EditID->setText(formatLockIdHex(unitLockId));
    EditPassword->setText(password);
    // setChecked() does not emit clicked, so HiddenClick() has not run and the mask must be
    // applied here.
    setPasswordMasked(EditPassword, hidden);
    // Size first, then centre: the new texts change the dialog's size, and the centred position
    // depends on it.
    adjustSize();
    centreOnParent(this);
    EditPassword->setFocus();
}

QString TFormLockOpen::password() const {
    return EditPassword->text().left(kPasswordMaxChars);
}

bool TFormLockOpen::hidden() const {
    return CheckBoxHidden->isChecked();
}

void TFormLockOpen::HiddenClick() {
    setPasswordMasked(EditPassword, CheckBoxHidden->isChecked());
}

void TFormLockOpen::ButtonOKClick() {
    // A length equal to kPasswordMinChars passes. On a shorter one the dialog stays open with the
    // typed text intact.
    if (EditPassword->text().size() < kPasswordMinChars) {
        errorBox(m_errorCaption, m_tooShortText);
        return;
    }
    accept();
}
