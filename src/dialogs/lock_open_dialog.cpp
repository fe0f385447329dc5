#include "dialogs/lock_open_dialog.h"

#include "dialogs/lock_dialog_common.h"
#include "i18n/language.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

QString lockCaptionWithTime(const QString &caption, const std::array<std::uint8_t, 8> &lockId) {
    const std::uint32_t seconds = std::uint32_t(lockId[0]) | std::uint32_t(lockId[1]) << 8 |
                                  std::uint32_t(lockId[2]) << 16 | std::uint32_t(lockId[3]) << 24;
    const QDateTime t = QDateTime::fromSecsSinceEpoch(qint64(seconds)).toLocalTime();
    return QStringLiteral("%1 (%2-%3-%4 %5:%6)")
        .arg(caption)
        .arg(t.date().year())
        .arg(t.date().month())
        .arg(t.date().day())
        .arg(t.time().hour())
        .arg(t.time().minute());
}

QString lockIdHex(const std::array<std::uint8_t, 8> &lockId) {
    QString hex;
    for (std::uint8_t b : lockId)
        hex += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return hex;
}

TFormLockOpen::TFormLockOpen(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormLockOpen"));
    setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    LabelID = new QLabel(this);
    LabelID->setObjectName(QStringLiteral("LabelID"));
    EditID = new QLineEdit(this);
    EditID->setObjectName(QStringLiteral("EditID"));
    EditID->setReadOnly(true);
    QPalette pal = EditID->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    EditID->setPalette(pal);
    LabelPassword = new QLabel(this);
    LabelPassword->setObjectName(QStringLiteral("LabelPassword"));
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setMaxLength(kLockPasswordMaxLength);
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

    errorBox = [this](const QString &caption, const QString &text) {
        showLockErrorBox(this, caption, text);
    };
    connect(ButtonOK, &QPushButton::clicked, this, &TFormLockOpen::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CheckBoxHidden, &QCheckBox::clicked, this, &TFormLockOpen::HiddenClick);
}

void TFormLockOpen::prepare(const std::array<std::uint8_t, 8> &unitLockId, const QString &password,
                            bool hidden) {
    setWindowTitle(lockCaptionWithTime(lookupText(kTableDialogs, QStringLiteral("Unlock ignition")),
                                       unitLockId));
    LabelID->setText(lookupText(kTableDialogs, QStringLiteral("ID")));
    LabelPassword->setText(lookupText(kTableDialogs, QStringLiteral("Password")));
    CheckBoxHidden->setText(lookupText(kTableDialogs, QStringLiteral("Hidden")));
    ButtonOK->setText(lookupText(kTableDialogs, QStringLiteral("OK")));
    ButtonCancel->setText(lookupText(kTableDialogs, QStringLiteral("Cancel")));
    m_errorCaption = lookupText(kTableDialogs, QStringLiteral("Error")).left(kLockErrorCaptionMax);
    m_tooShortText = lookupText(kTableDialogs, QStringLiteral("Password lenght min 4 characters !"))
                         .left(kLockErrorMessageMax);

    CheckBoxHidden->setChecked(hidden);
    EditID->setText(lockIdHex(unitLockId));
    EditPassword->setText(password);
    setPasswordMasked(EditPassword, hidden);
    adjustSize();
    centreOnParent(this);
    EditPassword->setFocus();
}

QString TFormLockOpen::password() const {
    return EditPassword->text().left(kLockPasswordMaxLength);
}

bool TFormLockOpen::hidden() const {
    return CheckBoxHidden->isChecked();
}

void TFormLockOpen::HiddenClick() {
    setPasswordMasked(EditPassword, CheckBoxHidden->isChecked());
}

void TFormLockOpen::ButtonOKClick() {
    if (EditPassword->text().size() < kLockPasswordMinLength) {
        errorBox(m_errorCaption, m_tooShortText);
        return;
    }
    accept();
}
