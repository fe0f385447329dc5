#pragma once
// A click on the up or down arrow of a number field, as a person gives it: at the arrow's
// centre as the field's style draws it, delivered to the deepest widget of the window under
// that point, as the platform delivers it.

#include <QAbstractSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <gtest/gtest.h>

enum class SpinArrow { Up, Down };

// The centre of an arrow in the field's coordinates. The option is the one the field paints
// itself with (its frame, button symbols and style sheet), so the point lies on the arrow
// that shows.
inline QPoint spinArrowCentre(QAbstractSpinBox *spin, SpinArrow arrow) {
    // initStyleOption is protected; a pointer to it taken through a subclass may be called
    // on any spin box.
    struct Access : QAbstractSpinBox {
        using QAbstractSpinBox::initStyleOption;
    };
    QStyleOptionSpinBox option;
    (spin->*(&Access::initStyleOption))(&option);
    const QRect r = spin->style()->subControlRect(
        QStyle::CC_SpinBox, &option,
        arrow == SpinArrow::Up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, spin);
    return r.center();
}

inline void clickSpinArrow(QAbstractSpinBox *spin, SpinArrow arrow = SpinArrow::Up) {
    ASSERT_NE(spin, nullptr);
    QWidget *window = spin->window();
    const QPoint at = spin->mapTo(window, spinArrowCentre(spin, arrow));
    QWidget *target = window->childAt(at);
    ASSERT_NE(target, nullptr) << "nothing under the arrow of " << spin->objectName().toStdString();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(window, at));
}
