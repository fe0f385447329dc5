#pragma once
// Pieces both lock dialogs share: the builder of their controls, the texts they have in
// common, the password mask, the placing and the error box.

#include <QString>
#include <initializer_list>
#include <vector>

class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The error box keeps its caption and messages at these lengths.
constexpr int kLockErrorCaptionMax = 31;
constexpr int kLockErrorMessageMax = 63;

// One row of a lock dialog: a label and its edit, by their object names.
struct LockDialogRow {
    const char *labelName;
    const char *editName;
    // A password edit takes at most the password's length and is the label's buddy.
    bool password = true;
};

// The controls the builder made, rows in the order they were asked for.
struct LockDialogControls {
    std::vector<QLabel *> labels;
    std::vector<QLineEdit *> edits;
    QCheckBox *CheckBoxHidden = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;
};

// Builds a lock dialog's controls on `dialog`: the rows one under the other, the Hidden box
// under the edits, OK (the default button) and Cancel at the bottom right. Cancel rejects
// the dialog; masked characters show as "*", as the unit's users know them.
LockDialogControls buildLockDialog(QDialog *dialog, std::initializer_list<LockDialogRow> rows);

// The texts both dialogs show, in the current language.
struct LockDialogTexts {
    QString errorCaption; // cut to kLockErrorCaptionMax
    QString tooShort;     // cut to kLockErrorMessageMax
};
// Puts the shared captions on the controls (Password row, Hidden, OK, Cancel) and returns
// the error texts; `passwordLabel` is the label of the password row.
LockDialogTexts applyLockDialogTexts(const LockDialogControls &controls, QLabel *passwordLabel);

// Shows "*" for every character when hidden, plain text otherwise.
void setPasswordMasked(QLineEdit *edit, bool masked);
// Left = parent Left + (parent width - dialog width) / 2, Top likewise.
void centreOnParent(QWidget *dialog);
void showLockErrorBox(QWidget *parent, const QString &caption, const QString &text);
