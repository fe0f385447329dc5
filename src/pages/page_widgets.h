#pragma once
// Internal: the widgets of the parameter pages, found by their objectName.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSpinBox>
#include <QString>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

// An edit with its up-down buttons. onStep fires after every step by the arrow buttons,
// the arrow keys or the wheel, so steps can be told apart from typing.
// Like an edit with a separate up-down control, a click on the arrows does not take the
// focus (so it does not end the editing of another control); a click on the text does.
// Numbers show with the digit groups of the chosen language; typed text is read with or
// without them.
class UpDownSpin : public QSpinBox {
public:
    UpDownSpin();
    std::function<void()> onStep;
    void stepBy(int steps) override;
    // The text the edit shows for its position (with the language's digit groups).
    QString positionText() const { return textFromValue(value()); }
    // Text typed into the edit that its position does not show yet.
    bool hasTypedText() const { return text() != positionText(); }
    // Shows the position again in the number marks of the current language.
    void showNumberMarks();

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

protected:
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class TabModel;

struct PageWidgets {
    PageWidgets();
    void build();

    QTabWidget *pageControl = nullptr;
    QWidget *monitorPanel = nullptr;
    QCheckBox *progHned = nullptr;
    QList<QPointer<QWidget>> roots; // the three widgets handed to the window
    QHash<QString, QPointer<QWidget>> byName;
    QHash<QGroupBox *, QButtonGroup *> radioButtons;

    // Puts a map editor over `model` in place of the named placeholder frame (same name,
    // size and place in its layout).
    void installEditor(const char *name, TabModel &model);

    template <typename T = QWidget> T *get(const char *name) const {
        return qobject_cast<T *>(byName.value(QString::fromLatin1(name)).data());
    }

private:
    template <typename T> T *add(T *widget, const char *name);
    UpDownSpin *spin(const char *name);
    QLabel *label(const char *name);
    QCheckBox *check(const char *name);
    QGroupBox *radioGroup(const char *name, int items, int columns);
    QPushButton *button(const char *name);
    QWidget *editorPlace(const char *name);
    QProgressBar *gauge(const char *name);
    void buildMisc(QWidget *page);
    void buildBike(QWidget *page);
    void buildAdvance(QWidget *page);
    void buildServo(QWidget *page);
    void buildTest(QWidget *page);
    void buildMonitor(QWidget *panel);
};
