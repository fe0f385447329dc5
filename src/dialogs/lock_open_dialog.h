#pragma once
// The unlock dialog: shows the lock ID the unit reported and asks for the password.

#include "dialogs/lock_dialog_common.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormLockOpen : public QDialog {
    Q_OBJECT
public:
    explicit TFormLockOpen(QWidget *parent = nullptr);

    // Fills the texts in the current language, the caption with the time the unit was
    // locked (bytes 0-3 of the unit lock ID), the ID in hex, Hidden and the password,
    // and centres the dialog on its parent.
    void prepare(const std::array<std::uint8_t, 8> &unitLockId, const QString &password,
                 bool hidden);

    QString password() const;
    bool hidden() const;

    std::function<void(const QString &caption, const QString &text)> errorBox;

    QLabel *LabelID;
    QLineEdit *EditID;
    QLabel *LabelPassword;
    QLineEdit *EditPassword;
    QCheckBox *CheckBoxHidden;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;

public slots:
    void ButtonOKClick();
    void HiddenClick();

private:
    LockDialogControls m_controls;
    LockDialogTexts m_texts;
};
