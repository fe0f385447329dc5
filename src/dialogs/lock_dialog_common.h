#pragma once
// Pieces both lock dialogs share.

#include <QString>

class QLineEdit;
class QWidget;

// The error box keeps its caption and messages at these lengths.
constexpr int kLockErrorCaptionMax = 31;
constexpr int kLockErrorMessageMax = 63;

// Shows "*" for every character when hidden, plain text otherwise.
void setPasswordMasked(QLineEdit *edit, bool masked);
// Left = parent Left + (parent width - dialog width) / 2, Top likewise.
void centreOnParent(QWidget *dialog);
void showLockErrorBox(QWidget *parent, const QString &caption, const QString &text);
