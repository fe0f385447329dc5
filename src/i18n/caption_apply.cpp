/*
 * Puts the texts of one language onto a tree of Qt objects that are found by object name. Each
 * caption table entry is resolved to its objects, and its kind selects the helper that writes a
 * title, a hint, a whole item list or a single item. The helpers test the object's class at run
 * time and ignore classes they have no use for. A separate pass fills labels with their
 * placeholder texts.
 */
#include "i18n/caption_apply.h"

#include "i18n/captions.h"
#include "i18n/text_slots.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTabWidget>

// The objects named `name`: root itself and every descendant.
static QList<QObject *> objectsNamed(QObject *root, const QString &name) {
    QList<QObject *> found;
    if (root->objectName() == name)
        found.append(root);
    // findChildren searches the descendants only, which is why the root is tested separately.
    found.append(root->findChildren<QObject *>(name));
    return found;
}

// A page of a QTabWidget sits in its stacked widget; the tab text belongs to the tab widget.
static void setTabText(QWidget *page, const QString &text) {
    // The walk ends at the nearest tab widget. If the object is not itself a page there, indexOf
    // gives -1 and no tab text changes.
    for (QObject *p = page->parent(); p; p = p->parent()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(p)) {
            const int index = tabs->indexOf(page);
            if (index >= 0)
                tabs->setTabText(index, text);
            return;
        }
    }
}

// The order of the casts matters: menus, buttons, labels and group boxes are widgets too, so the
// general widget case, which sets a tab text, has to come last.
static void applyCaption(QObject *object, const QString &text) {
    if (auto *menu = qobject_cast<QMenu *>(object)) {
        menu->setTitle(text);
    } else if (auto *action = qobject_cast<QAction *>(object)) {
        action->setText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(object)) {
        button->setText(text);
    } else if (auto *label = qobject_cast<QLabel *>(object)) {
        label->setText(text);
    } else if (auto *group = qobject_cast<QGroupBox *>(object)) {
        group->setTitle(text);
    } else if (auto *widget = qobject_cast<QWidget *>(object)) {
        setTabText(widget, text);
    }
}

// Splits at the first bar: "Open|Open a file" gives the tool tip "Open" and the status tip "Open a
// file". Without a bar both get the whole text.
void applyHint(QObject *object, const QString &text) {
    const int bar = text.indexOf(QLatin1Char('|'));
    const QString shortPart = bar < 0 ? text : text.left(bar);
    const QString longPart = bar < 0 ? text : text.mid(bar + 1);
    // A menu is represented in its parent menu or menu bar by its action, so the hint goes there.
    if (auto *menu = qobject_cast<QMenu *>(object)) {
        object = menu->menuAction();
    }
    if (auto *action = qobject_cast<QAction *>(object)) {
        action->setToolTip(shortPart);
        action->setStatusTip(longPart);
    } else if (auto *widget = qobject_cast<QWidget *>(object)) {
        widget->setToolTip(shortPart);
        widget->setStatusTip(longPart);
    }
}

static void applyItems(QObject *object, const QString &text) {
    const QStringList items = text.split(QLatin1Char('\n'));
    if (auto *combo = qobject_cast<QComboBox *>(object)) {
        // With equal lengths the items are renamed in place, which keeps the current index.
        if (combo->count() == items.size()) {
            for (int i = 0; i < items.size(); ++i)
                combo->setItemText(i, items[i]);
            return;
        }
        // A list of another length is rebuilt without telling the page handlers.
        const QSignalBlocker blocker(combo);
        // Must be read before clear(), which drops the selection. With index 4 selected and three
        // new items, the result is no selection (-1).
        const int current = combo->currentIndex();
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(current < items.size() ? current : -1);
    } else if (auto *group = qobject_cast<QGroupBox *>(object)) {
        // Texts are paired with the radio buttons in the order findChildren returns them; surplus
        // buttons keep their text and surplus texts are dropped.
        const QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>();
        for (int i = 0; i < buttons.size() && i < items.size(); ++i)
            buttons[i]->setText(items[i]);
    }
}

static void applyItem(QObject *object, int index, const QString &text) {
    if (auto *combo = qobject_cast<QComboBox *>(object)) {
        if (index >= 0 && index < combo->count())
            combo->setItemText(index, text);
    }
}

int applyCaptions(QObject *root, int language, const QWidget *skip) {
    if (!root)
        return 0;
    int applied = 0;
    for (const CaptionEntry &entry : captionTable()) {
        QList<QObject *> objects = objectsNamed(root, QLatin1String(entry.objectName));
        if (skip) {
            // Drops `skip` itself and the widgets inside it. Actions are not widgets, so this test
            // leaves them in the list.
            objects.removeIf([skip](QObject *object) {
                auto *widget = qobject_cast<QWidget *>(object);
                return widget && (widget == skip || skip->isAncestorOf(widget));
            });
        }
        if (objects.isEmpty())
            continue;
        // Counts table entries that found at least one object, not the objects changed.
        ++applied;
        const QString text = entry.text.text(language);
        for (QObject *object : objects) {
            switch (entry.kind) {
            case CaptionKind::Caption:
                applyCaption(object, text);
                break;
            case CaptionKind::Hint:
                applyHint(object, text);
                break;
            case CaptionKind::Items:
                applyItems(object, text);
                break;
            case CaptionKind::Item:
                applyItem(object, entry.item, text);
                break;
            }
        }
    }
    return applied;
}

void applyLiveLabelPlaceholders(QObject *root, const TextSlots &textSlots) {
    if (!root)
        return;
    for (const auto &[name, text] : liveLabelPlaceholders(textSlots)) {
        for (QObject *object : objectsNamed(root, QLatin1String(name))) {
            if (auto *label = qobject_cast<QLabel *>(object))
                label->setText(text);
        }
    }
}
