#pragma once
// The real main window on the offscreen platform, with its own configuration folder, its
// timer stopped so that tests count ticks, and every modal dialog answered by the test.

#include "app/tformhlav.h"
#include "i18n/language.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        setCurrentLanguage(LangEnglish);
        // COM1 leads nowhere unless a test says otherwise.
        comOverrides = {{1, dir.filePath(QStringLiteral("no-unit"))}};
    }

    void TearDown() override { window.reset(); }

    QString configFile(const QString &name) const {
        return dir.filePath(QStringLiteral("Korvalent/") + name);
    }

    void writeConfigFile(const QString &name, const QByteArray &text) {
        QDir().mkpath(dir.filePath(QStringLiteral("Korvalent")));
        QFile f(configFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Builds the window, answers its dialogs and runs the start-up sequence.
    void create(const QStringList &arguments = {}) {
        StartOptions options;
        options.arguments = arguments;
        options.comOverrides = comOverrides;
        options.listenForLoader = listenForLoader;
        options.exeDir = exeDir.isEmpty() ? dir.path() + QLatin1Char('/') : exeDir;
        window = std::make_unique<TFormHlav>(options);
        window->dialogs.inform = [this](QWidget *, const QString &text) { informed << text; };
        window->dialogs.confirm = [this](QWidget *, const QString &text) {
            questions << text;
            return confirmAnswer;
        };
        window->dialogs.openFile = [this](QWidget *, const QString &proposed,
                                          const QString &filter) {
            proposedFiles << proposed;
            dialogFilters << filter;
            return fileToOpen;
        };
        window->dialogs.saveFile = [this](QWidget *, const QString &proposed,
                                          const QString &filter) {
            proposedFiles << proposed;
            dialogFilters << filter;
            return fileToSave;
        };
        window->dialogs.print = [](QWidget *, QPrinter &) { return false; };
        window->dialogs.exec = [this](QDialog *dialog) {
            return runDialog ? runDialog(dialog) : int(QDialog::Rejected);
        };
        window->dialogs.openManual = [this](const QString &path) {
            manualsTried << path;
            return manualOpens;
        };
        window->FormCreate();
        window->timer()->stop();
        window->show();
        QApplication::processEvents();
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            window->Timer1Timer();
    }

    // A click at a point of the window, delivered to the deepest widget under it as the
    // platform delivers it.
    void clickAt(const QPoint &inWindow) {
        QWidget *target = window->childAt(inWindow);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                          target->mapFrom(window.get(), inWindow));
    }
    // A click on the digits of a number field.
    void clickInText(QSpinBox *spin) {
        QLineEdit *edit = spin->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        clickAt(edit->mapTo(window.get(), QPoint(edit->width() - 6, edit->height() / 2)));
    }
    // Clicks the tab of a page.
    void showPage(int page) {
        QTabBar *bar = find<QTabWidget>("PageControl1")->tabBar();
        clickAt(bar->mapTo(window.get(), bar->tabRect(page).center()));
        QApplication::processEvents();
        ASSERT_EQ(window->pages().activePage(), page);
    }
    // Keys go to whatever has the focus.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }
    void type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    // Click into a number field, select its text and type over it, without confirming.
    void typeInto(QSpinBox *spin, const QString &text) {
        clickInText(spin);
        key(Qt::Key_A, Qt::ControlModifier);
        type(text);
    }

    // Makes the window the active one, so that clicks give the keyboard focus and keys
    // reach QApplication::focusWidget().
    void activate() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Opens `menu` by a click on its title in the menu bar and clicks `item` in it, as a
    // user picks a menu command.
    void clickMenuItem(QMenu *menu, QAction *item) {
        QMenuBar *bar = window->menuBar();
        const QRect title = bar->actionGeometry(menu->menuAction());
        ASSERT_TRUE(title.isValid()) << menu->objectName().toStdString();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title.center());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000))
            << menu->objectName().toStdString();
        const QRect entry = menu->actionGeometry(item);
        ASSERT_TRUE(entry.isValid()) << item->objectName().toStdString();
        QWidget *target = menu->childAt(entry.center());
        if (!target)
            target = menu;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                          target->mapFrom(menu, entry.center()));
        QApplication::processEvents();
        // A closed popup gives the activation back to its window, as a desktop does.
        if (!window->isActiveWindow())
            window->activateWindow();
        QApplication::processEvents();
    }

    // Parameters as a file or the unit might leave them (a test's starting point).
    void setBytes(std::initializer_list<std::pair<int, int>> bytes) {
        ParamImage changed = window->image();
        for (const auto &[offset, value] : bytes)
            changed[offset] = static_cast<std::uint8_t>(value);
        window->document().replace(EditOrigin::Log, changed);
    }

    template <typename T> T *find(const char *name) const {
        T *w = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QTemporaryDir dir;
    QMap<int, QString> comOverrides;
    QString exeDir; // the program's folder; the test folder unless a test says otherwise
    bool listenForLoader = false;
    std::unique_ptr<TFormHlav> window;
    QStringList informed;
    QStringList questions;
    QStringList proposedFiles;
    QStringList dialogFilters;
    QStringList manualsTried;
    QString fileToOpen;
    QString fileToSave;
    bool manualOpens = false;
    QMessageBox::StandardButton confirmAnswer = QMessageBox::Yes;
    std::function<int(QDialog *)> runDialog;
};
