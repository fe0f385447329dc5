#pragma once
// The lock dialog: asks for the password with which the unit is to be locked.

#include "dialogs/lock_dialog_common.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormLockClose : public QDialog {
    Q_OBJECT
public:
    explicit TFormLockClose(QWidget *parent = nullptr);

    // Fills the texts in the current language, the Hidden box and both edits with the
    // remembered password, and centres the dialog on its parent.
    void prepare(const QString &password, bool hidden);

    QString password() const;
    bool hidden() const;

    // Shows a modal error box; tests replace it to keep the event loop free.
    std::function<void(const QString &caption, const QString &text)> errorBox;

    QLabel *LabelPassword;
    QLineEdit *EditPassword;
    QLabel *LabelRetype;
    QLineEdit *EditRetype;
    QCheckBox *CheckBoxHidden;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;

public slots:
    void ButtonOKClick();
    void HiddenClick();

private:
    void applyHidden(bool hidden);

    LockDialogControls m_controls;
    LockDialogTexts m_texts;
    QString m_unmatchedText;
};
