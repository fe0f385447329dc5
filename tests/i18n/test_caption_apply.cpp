/*
 * Checks that the caption table reaches real Qt widgets. The fixture builds a small window whose
 * controls carry the object names used in the table; applyCaptions looks them up by those names
 * and sets the text for a language. It is then called again with another language to show that
 * switching works from any state. Choices in combo boxes must survive this without change signals,
 * and hints and live-label placeholders are checked separately.
 */
#include "i18n/caption_apply.h"
#include "i18n/language.h"
#include "i18n/text_slots.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

// A small window with one control of each kind the table addresses.
class CaptionWindow : public ::testing::Test {
protected:
    // Runs before each test. The object names are the link to the table: a control with a
    // misspelled name would silently keep its design text.
    void SetUp() override {
        window.setObjectName(QStringLiteral("TFormHlav"));
        menuFile = window.menuBar()->addMenu(QStringLiteral("&File"));
        menuFile->setObjectName(QStringLiteral("MenuFile"));
        menuNew = menuFile->addAction(QStringLiteral("&New"));
        menuNew->setObjectName(QStringLiteral("MenuNew"));
        menuLock = menuFile->addAction(QStringLiteral("&Lock"));
        menuLock->setObjectName(QStringLiteral("MenuLock"));

        auto *tabs = new QTabWidget(&window);
        window.setCentralWidget(tabs);
        // The name sits on the page widget, while its caption belongs to the tab. applyCaptions
        // has to find the tab that holds this page and set the text there.
        misc = new QWidget;
        misc->setObjectName(QStringLiteral("TabSheetRuzne"));
        tabs->addTab(misc, QStringLiteral("design"));
        this->tabs = tabs;

        dwell = new QGroupBox(misc);
        dwell->setObjectName(QStringLiteral("RadioGroupDwell"));
        // The buttons get no names of their own. They are matched to the lines of one list by
        // their order in the group box, so the order of creation matters.
        for (int i = 0; i < 4; ++i)
            new QRadioButton(QStringLiteral("r%1").arg(i), dwell);

        bike = new QComboBox(misc);
        bike->setObjectName(QStringLiteral("ComboBoxBike"));
        // 38 items give indexes 0 to 37, enough to reach the last translated one, "Special
        // setting" at 37.
        for (int i = 0; i < 38; ++i)
            bike->addItem(QStringLiteral("bike %1").arg(i));
        // Item 33 is a fixed name without a table entry, and it is selected before the signals are
        // connected, so this choice is not counted in changes.
        bike->setCurrentIndex(33);
        lobes = new QComboBox(misc);
        lobes->setObjectName(QStringLiteral("ComboBoxNasobekPalcu"));
        // Counts index changes of both boxes from here on, so a test can prove that an update
        // caused none.
        QObject::connect(bike, &QComboBox::currentIndexChanged, [this] { ++changes; });
        QObject::connect(lobes, &QComboBox::currentIndexChanged, [this] { ++changes; });

        lockButton = new QToolButton(&window);
        lockButton->setObjectName(QStringLiteral("SpeedButtonLockOpen"));
        advance1 = new QLabel(misc);
        advance1->setObjectName(QStringLiteral("LabelAdvance1"));
    }

    // findChildren returns direct children in the order they were added, which is the order in
    // which SetUp created the buttons. The index must be below 4.
    QString radioText(int i) const { return dwell->findChildren<QRadioButton *>()[i]->text(); }

    QMainWindow window;
    // The pointers from here to advance1 do not own anything. Qt's parent tree under window
    // deletes the objects, so they must not be deleted by a test.
    QMenu *menuFile = nullptr;
    QAction *menuNew = nullptr;
    QAction *menuLock = nullptr;
    QTabWidget *tabs = nullptr;
    QWidget *misc = nullptr;
    QGroupBox *dwell = nullptr;
    QComboBox *bike = nullptr;
    QComboBox *lobes = nullptr;
    QToolButton *lockButton = nullptr;
    QLabel *advance1 = nullptr;
    int changes = 0;
};

TEST_F(CaptionWindow, CzechAndBackToEnglishRestoresEveryText) {
    applyCaptions(&window, LangCzech);
    EXPECT_EQ(menuFile->title(), QStringLiteral("&Soubor"));
    EXPECT_EQ(menuNew->text(), QStringLiteral("&Nový"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Různé"));
    EXPECT_EQ(radioText(0), QStringLiteral("Krátké"));
    EXPECT_EQ(radioText(3), QStringLiteral("Auto"));
    EXPECT_EQ(dwell->title(), QStringLiteral("Doba sepnutí"));
    EXPECT_EQ(bike->itemText(37), QStringLiteral("Speciální nastavení"));
    EXPECT_EQ(bike->itemText(33), QStringLiteral("bike 33")); // a fixed name stays

    // English comes from the table and not from remembered design texts: the tab was created as
    // "design" and now reads "Miscellaneous", and "bike 0" has become "3 Cylinder, 1 pickup".
    applyCaptions(&window, LangEnglish);
    EXPECT_EQ(menuFile->title(), QStringLiteral("&File"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Miscellaneous"));
    EXPECT_EQ(radioText(1), QStringLiteral("Long"));
    EXPECT_EQ(bike->itemText(0), QStringLiteral("3 Cylinder, 1 pickup"));
    EXPECT_EQ(bike->itemText(37), QStringLiteral("Special setting"));
    EXPECT_EQ(bike->currentIndex(), 33);
}

// The two boxes take different routes. The lobe list is replaced as a whole and starts out empty,
// while single items of the bike box are renamed in place. Both must keep their current index.
TEST_F(CaptionWindow, ComboListsChangeWithoutReportingAChoice) {
    applyCaptions(&window, LangGerman);
    ASSERT_EQ(lobes->count(), 4);
    EXPECT_EQ(lobes->itemText(3), QStringLiteral("1 Zündung pro 2 Umdrehungen (Nockenwelle)"));
    lobes->setCurrentIndex(2);
    // Choosing index 2 above has raised the counter, so it is cleared to count the language switch
    // alone.
    changes = 0;
    applyCaptions(&window, LangCzech);
    EXPECT_EQ(lobes->currentIndex(), 2);
    EXPECT_EQ(lobes->itemText(2), QStringLiteral("3 zápaly za otáčku"));
    EXPECT_EQ(bike->currentIndex(), 33);
    // Handlers of these signals would take a change for a choice made by the user, so refilling a
    // list must not emit one, not even a passing jump to another index and back.
    EXPECT_EQ(changes, 0);
}

// A hint such as "Lock|Lock ignition" is cut at the bar: the short part becomes the tool tip and
// the long part the status tip. Without a bar, as for MenuNew, the full text is used for both.
TEST_F(CaptionWindow, HintsSplitIntoToolTipAndStatusTip) {
    applyCaptions(&window, LangEnglish);
    EXPECT_EQ(lockButton->toolTip(), QStringLiteral("Lock"));
    EXPECT_EQ(lockButton->statusTip(), QStringLiteral("Lock ignition"));
    EXPECT_EQ(menuLock->statusTip(), QStringLiteral("Lock ignition"));
    EXPECT_EQ(menuNew->toolTip(), QStringLiteral("New parameters from default setting"));
    EXPECT_EQ(menuNew->statusTip(), QStringLiteral("New parameters from default setting"));
}

TEST_F(CaptionWindow, PlaceholdersGoToTheLiveLabels) {
    TextSlots textSlots;
    // The slots have to be filled for a language first, because the placeholder texts are taken
    // from them and not from the caption table.
    textSlots.refill(LangGerman);
    applyLiveLabelPlaceholders(&window, textSlots);
    EXPECT_EQ(advance1->text(), QStringLiteral("Vorzündung 1 = --- [°]"));
}

// The result is 0 when no control could be set. Controls the table names but the window lacks are
// skipped without an error, so one table can serve windows that hold only some of them; a null
// window is accepted too.
TEST(CaptionApply, SkipsWhatTheWindowLacks) {
    QWidget empty;
    EXPECT_EQ(applyCaptions(&empty, LangCzech), 0);
    EXPECT_EQ(applyCaptions(nullptr, LangCzech), 0);
}
