#pragma once
// Input as a person gives it: mouse events at a point of the window, delivered to the
// deepest widget under that point as the platform would; keys to whatever has the focus;
// right clicks through the window system, which raises the context menu; menu items
// chosen by a click on them.

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

namespace gui {

// The deepest widget of w's window under the point p of w.
inline QWidget *widgetUnder(QWidget *w, QPoint p, QPoint *local) {
    QWidget *window = w->window();
    const QPoint at = w->mapTo(window, p);
    QWidget *target = window->childAt(at);
    if (target == nullptr)
        target = window;
    *local = target->mapFrom(window, at);
    return target;
}

inline void mouse(QTest::MouseAction action, QWidget *w, QPoint p,
                  Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QPoint local;
    QWidget *target = widgetUnder(w, p, &local);
    QTest::mouseEvent(action, target, button, mods, local);
}

inline void click(QWidget *w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    mouse(QTest::MouseClick, w, p, Qt::LeftButton, mods);
}
inline void press(QWidget *w, QPoint p) {
    mouse(QTest::MousePress, w, p);
}
inline void release(QWidget *w, QPoint p) {
    mouse(QTest::MouseRelease, w, p);
}
inline void move(QWidget *w, QPoint p) {
    mouse(QTest::MouseMove, w, p);
}
// A quick double click as the window system reports it: press, release, double click
// (the second press), release.
inline void doubleClick(QWidget *w, QPoint p) {
    mouse(QTest::MousePress, w, p);
    mouse(QTest::MouseRelease, w, p);
    mouse(QTest::MouseDClick, w, p);
    mouse(QTest::MouseRelease, w, p);
}

// A right click through the window: the widget under the point gets the press and then
// its context menu event.
inline void rightClick(QWidget *w, QPoint p) {
    QWindow *window = w->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier,
                      window->mapFromGlobal(w->mapToGlobal(p)));
}

// One wheel turn of `notches` (positive: away from the user) at a point; the event goes to
// the widget under it and on to its parents while they ignore it.
inline void wheel(QWidget *w, QPoint p, int notches, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QPoint local;
    QWidget *target = widgetUnder(w, p, &local);
    QWheelEvent event(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(),
                      QPoint(0, 120 * notches), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    // Delivered as the window system's event (sendEvent would mark it synthesized, and
    // Qt does not pass those on to the parents).
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

inline QWidget *focused() {
    return QApplication::focusWidget();
}
inline void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget *f = focused();
    ASSERT_NE(f, nullptr) << "no widget has the focus";
    QTest::keyClick(f, k, mods);
}
inline void type(const char *text) {
    QWidget *f = focused();
    ASSERT_NE(f, nullptr) << "no widget has the focus";
    QTest::keyClicks(f, QString::fromLatin1(text));
}

// Lets the event loop run (timers tick) until the condition holds; false on timeout.
// (Qt Test's QTRY_ macros report to Qt Test, which a GoogleTest run does not see.)
template <typename Condition> bool waitFor(Condition condition, int timeoutMs = 3000) {
    return QTest::qWaitFor(condition, timeoutMs);
}

// The popup menu open now, if any.
inline QMenu *openMenu() {
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}
inline QStringList menuItems() {
    QStringList items;
    if (QMenu *menu = openMenu())
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                items << a->text();
    return items;
}
inline void closeMenu() {
    if (QMenu *menu = openMenu())
        QTest::keyClick(menu, Qt::Key_Escape);
}
// Clicks the item of the open menu; false when no menu is open or it has no such item.
inline bool chooseMenuItem(const QString &text) {
    QMenu *menu = openMenu();
    if (menu == nullptr)
        return false;
    for (QAction *a : menu->actions()) {
        if (a->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(a).center());
            return true;
        }
    }
    closeMenu();
    return false;
}

} // namespace gui
