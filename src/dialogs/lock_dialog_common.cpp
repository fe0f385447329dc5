/*
 * Stateless helpers for masking an edit, centring a dialog and reporting an error.
 */
#include "dialogs/lock_dialog_common.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

void setPasswordMasked(QLineEdit *edit, bool masked) {
    edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void centreOnParent(QWidget *dialog) {
    QWidget *parent = dialog->parentWidget();
    if (!parent)
        return;
    const QRect p = parent->frameGeometry();
    const QSize s = dialog->frameGeometry().size();
    // A 300-wide dialog over an 800-wide parent at x = 100 lands at 350; a wider dialog overhangs
    // both sides.
    dialog->move(p.left() + (p.width() - s.width()) / 2, p.top() + (p.height() - s.height()) / 2);
}

void showLockErrorBox(QWidget *parent, const QString &caption, const QString &text) {
    QMessageBox::critical(parent, caption, text);
}
