#include "app/widget_map.h"

#include "mapview/ttab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>

#include <memory>

namespace {

// This makes five checks a second; a state that comes and goes between two checks does not reach
// the file.
constexpr int kWriteIntervalMs = 200;
const char kMapVariable[] = "KORVALENT_WIDGET_MAP";

// The order is x, y, width, height, so [10, 20, 100, 30] ends at x = 110 and is not a pair of
// corners.
QJsonArray rectJson(const QRect &r) {
    return QJsonArray{r.x(), r.y(), r.width(), r.height()};
}

// Only the corner is converted and the size is kept, which is enough because a widget's place on
// the screen differs from its local coordinates by a shift alone.
QRect globalRect(const QWidget *w, const QRect &local) {
    return QRect(w->mapToGlobal(local.topLeft()), local.size());
}

// Named ancestors, nearest first, so a reader can tell which page a control is on.
QJsonArray namedParents(const QWidget *w) {
    QJsonArray names;
    // Names beginning with "qt_" belong to Qt's internal helpers, such as the stacked widget
    // inside a QTabWidget, and would only blur the path to the page.
    for (const QWidget *p = w->parentWidget(); p != nullptr; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            names.append(p->objectName());
    return names;
}

// Texts are returned as the widget holds them: a button's text keeps its "&" mnemonic marks, and a
// spin box's text includes prefix and suffix. Other widget types give an empty string.
QString visibleText(const QWidget *w) {
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (const auto *box = qobject_cast<const QGroupBox *>(w))
        return box->title();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return spin->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText();
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    return QString();
}

// The widget must be a QMenuBar or a QMenu; popup is used without a check whenever bar is null.
// The owner string is copied into each item so that a reader can tell the menus apart.
void addMenuItems(QJsonArray &items, const QWidget *menu, const QString &owner) {
    const auto *bar = qobject_cast<const QMenuBar *>(menu);
    const auto *popup = qobject_cast<const QMenu *>(menu);
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QRect r = bar ? bar->actionGeometry(action) : popup->actionGeometry(action);
        // An entry without an area has no place on the screen where it could be clicked.
        if (r.isEmpty())
            continue;
        // A menu bar entry is named after the menu it opens.
        const QString name = action->objectName().isEmpty() && action->menu() != nullptr
                                 ? action->menu()->objectName()
                                 : action->objectName();
        items.append(QJsonObject{{"menu", owner},
                                 {"name", name},
                                 {"text", action->text()},
                                 {"checked", action->isChecked()},
                                 {"enabled", action->isEnabled()},
                                 {"rect", rectJson(globalRect(menu, r))}});
    }
}

void addEditorCells(QJsonArray &cells, TTab *tab) {
    const CSheet *sheet = tab->model().doc().sheet;
    if (sheet == nullptr)
        return;
    for (int row = -1; row < sheet->axisY.count; ++row) {
        for (int col = -1; col < sheet->axisX.count; ++col) {
            const QRect r = tab->elementRect(col, row);
            if (r.isEmpty() || !tab->rect().contains(r.center()))
                continue;
            cells.append(QJsonObject{{"editor", tab->objectName()},
                                     {"col", col},
                                     {"row", row},
                                     {"rect", rectJson(globalRect(tab, r))}});
        }
    }
}

// The control's own buttons (by command number) and its graph area.
void addEditorButtons(QJsonArray &buttons, QJsonArray &graphs, TTab *tab) {
    for (const TabButton &b : tab->buttons()) {
        // A disabled button is listed only if it is still drawn, and then with "enabled" false;
        // one that is not drawn is left out.
        if (!b.enabled && !b.drawnDisabled)
            continue;
        buttons.append(QJsonObject{{"editor", tab->objectName()},
                                   {"command", int(b.code)},
                                   {"enabled", b.enabled},
                                   {"down", b.down},
                                   {"rect", rectJson(globalRect(tab, b.rect))}});
    }
    if (tab->view().graphShown())
        graphs.append(
            QJsonObject{{"editor", tab->objectName()},
                        {"view", tab->view().viewMode},
                        {"rect", rectJson(globalRect(tab, tab->layoutBox().graphArea()))}});
}

} // namespace

QByteArray widgetMapJson() {
    QJsonArray widgets, tabs, menus, cells, editorButtons, editorGraphs;
    const QWidget *focus = QApplication::focusWidget();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        // An open popup menu is a top-level widget of its own, so its entries are collected here
        // and not through the menu bar. The title stands in when the menu has no object name.
        if (qobject_cast<QMenu *>(top) != nullptr)
            addMenuItems(menus, top,
                         top->objectName().isEmpty() ? static_cast<QMenu *>(top)->title()
                                                     : top->objectName());
        QList<QWidget *> all = top->findChildren<QWidget *>();
        // findChildren returns descendants only, so the window itself is added by hand.
        all.prepend(top);
        for (QWidget *w : all) {
            // isVisible is false as soon as an ancestor is hidden, which drops the controls on
            // pages that are not selected.
            if (!w->isVisible())
                continue;
            if (auto *bar = qobject_cast<QMenuBar *>(w))
                addMenuItems(menus, bar, QStringLiteral("menubar"));
            // Menu bars, tab bars and editors are handled before the name check below, so their
            // contents are reported even if the widget itself has no usable name. The tab bar
            // inside a QTabWidget is such a case, hence the parent's name as owner.
            if (auto *tabBar = qobject_cast<QTabBar *>(w)) {
                const QString owner =
                    tabBar->parentWidget() ? tabBar->parentWidget()->objectName() : QString();
                for (int i = 0; i < tabBar->count(); ++i) {
                    if (!tabBar->isTabVisible(i))
                        continue;
                    tabs.append(
                        QJsonObject{{"owner", owner},
                                    {"index", i},
                                    {"text", tabBar->tabText(i)},
                                    {"current", tabBar->currentIndex() == i},
                                    {"rect", rectJson(globalRect(tabBar, tabBar->tabRect(i)))}});
                }
            }
            if (auto *tab = qobject_cast<TTab *>(w)) {
                addEditorCells(cells, tab);
                addEditorButtons(editorButtons, editorGraphs, tab);
            }
            if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // A control also counts as focused when it and the focus widget are linked by a focus
            // proxy in either direction, since the keyboard input then goes to its partner.
            widgets.append(
                QJsonObject{{"name", w->objectName()},
                            {"class", QString::fromLatin1(w->metaObject()->className())},
                            {"text", visibleText(w)},
                            {"enabled", w->isEnabled()},
                            {"focus", focus != nullptr && (focus == w || focus->focusProxy() == w ||
                                                           w->focusProxy() == focus)},
                            {"parents", namedParents(w)},
                            {"rect", rectJson(globalRect(w, w->rect()))}});
        }
    }
    // QJsonObject keeps its keys sorted, so the order written here does not show in the output.
    const QJsonObject map{{"focus", focus ? focus->objectName() : QString()},
                          {"widgets", widgets},
                          {"tabs", tabs},
                          {"menus", menus},
                          {"cells", cells},
                          {"editorButtons", editorButtons},
                          {"editorGraphs", editorGraphs}};
    return QJsonDocument(map).toJson(QJsonDocument::Indented);
}

// Without the variable no timer is created. The timer is a child of owner, which is also the
// context of the connection, so the updates end with owner.
void startWidgetMapWriter(QObject *owner) {
    const QString path = qEnvironmentVariable(kMapVariable);
    if (path.isEmpty())
        return;
    auto *timer = new QTimer(owner);
    // The last written text must outlive each tick, and the lambda's own copies are const, so it
    // is held through a shared pointer. It starts empty, which makes the first tick differ and
    // write.
    auto last = std::make_shared<QByteArray>();
    QObject::connect(timer, &QTimer::timeout, owner, [path, last] {
        const QByteArray json = widgetMapJson();
        if (json == *last)
            return;
        // QSaveFile writes to a temporary file and puts it in place on commit, so a reader finds
        // either the old map or the new one and not half of it.
        QSaveFile file(path);
        // The text is remembered only after a complete commit, so a failed write is tried again at
        // the next tick even if nothing changed.
        if (file.open(QIODevice::WriteOnly) && file.write(json) == json.size() && file.commit())
            *last = json;
    });
    timer->start(kWriteIntervalMs);
}
