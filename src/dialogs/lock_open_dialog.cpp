#include "dialogs/lock_open_dialog.h"

#include "dialogs/lock_dialog_common.h"
#include "i18n/language.h"
#include "link/lock_code.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

TFormLockOpen::TFormLockOpen(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormLockOpen"));
    m_controls =
        buildLockDialog(this, {{"LabelID", "EditID", false}, {"LabelPassword", "EditPassword"}});
    LabelID = m_controls.labels[0];
    EditID = m_controls.edits[0];
    LabelPassword = m_controls.labels[1];
    EditPassword = m_controls.edits[1];
    CheckBoxHidden = m_controls.CheckBoxHidden;
    ButtonOK = m_controls.ButtonOK;
    ButtonCancel = m_controls.ButtonCancel;

    // The ID is the unit's, shown to be read out, not typed.
    EditID->setReadOnly(true);
    QPalette pal = EditID->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    EditID->setPalette(pal);

    errorBox = [this](const QString &caption, const QString &text) {
        showLockErrorBox(this, caption, text);
    };
    connect(ButtonOK, &QPushButton::clicked, this, &TFormLockOpen::ButtonOKClick);
    connect(CheckBoxHidden, &QCheckBox::clicked, this, &TFormLockOpen::HiddenClick);
}

void TFormLockOpen::prepare(const std::array<std::uint8_t, 8> &unitLockId, const QString &password,
                            bool hidden) {
    setWindowTitle(unlockCaptionWithTime(
        lookupText(kTableDialogs, QStringLiteral("Unlock ignition")), unitLockId));
    LabelID->setText(lookupText(kTableDialogs, QStringLiteral("ID")));
    m_texts = applyLockDialogTexts(m_controls, LabelPassword);

    CheckBoxHidden->setChecked(hidden);
    EditID->setText(formatLockIdHex(unitLockId));
    EditPassword->setText(password);
    setPasswordMasked(EditPassword, hidden);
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
    if (EditPassword->text().size() < kPasswordMinChars) {
        errorBox(m_texts.errorCaption, m_texts.tooShort);
        return;
    }
    accept();
}
