/*
 * Collects and checks the password for locking. The constructor builds the controls once;
 * prepare() must run before the dialog is shown, as it fills in the remembered values and the
 * texts that the error boxes use. ButtonOKClick() accepts the dialog only after its checks pass,
 * and password() and hidden() then give the result.
 */
#include "dialogs/lock_close_dialog.h"

#include "dialogs/lock_dialog_common.h"
#include "i18n/language.h"
#include "link/lock_code.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormLockClose::TFormLockClose(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormLockClose"));
    m_controls =
        buildLockDialog(this, {{"LabelPassword", "EditPassword"}, {"LabelRetype", "EditRetype"}});
    LabelPassword = m_controls.labels[0];
    EditPassword = m_controls.edits[0];
    LabelRetype = m_controls.labels[1];
    EditRetype = m_controls.edits[1];
    CheckBoxHidden = m_controls.CheckBoxHidden;
    ButtonOK = m_controls.ButtonOK;
    ButtonCancel = m_controls.ButtonCancel;

    errorBox = [this](const QString &caption, const QString &text) {
        showLockErrorBox(this, caption, text);
    };
    connect(ButtonOK, &QPushButton::clicked, this, &TFormLockClose::ButtonOKClick);
    // clicked comes from the user, not from setChecked(), so prepare() can set the box without
    // clearing the retype field.
    connect(CheckBoxHidden, &QCheckBox::clicked, this, &TFormLockClose::HiddenClick);
}

void TFormLockClose::prepare(const QString &password, bool hidden) {
    setWindowTitle(lookupText(kTableDialogs, QStringLiteral("Lock ignition")));
    m_texts = applyLockDialogTexts(m_controls, LabelPassword);
    LabelRetype->setText(lookupText(kTableDialogs, QStringLiteral("Retype")));
    m_unmatchedText = lookupText(kTableDialogs, QStringLiteral("Passwords unmatched !"))
                          .left(kLockErrorMessageMax);

    CheckBoxHidden->setChecked(hidden);
    EditPassword->setText(password);
    // Filled as well, so that a remembered hidden password passes the comparison in
    // ButtonOKClick() without retyping.
    EditRetype->setText(password);
    applyHidden(hidden);
    // Centring needs the final size, which depends on the texts and on whether the retype row
    // shows.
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
    // The retype counts only while masked; when the text is readable its row is hidden and may
    // hold something old.
    if (hidden() && EditPassword->text() != EditRetype->text()) {
        errorBox(m_texts.errorCaption, m_unmatchedText);
        return;
    }
    if (EditPassword->text().size() < kPasswordMinChars) {
        errorBox(m_texts.errorCaption, m_texts.tooShort);
        return;
    }
    accept();
}
