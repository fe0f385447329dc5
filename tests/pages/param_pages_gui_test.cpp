// The parameter pages driven through their real widgets, found by objectName.
#include "pages/param_pages.h"

#include "../mapview/gui_input.h"
#include "../support/spin_arrow.h"
#include "i18n/language.h"
#include "i18n/text_slots.h"
#include "link/frame.h"
#include "mapmodel/tab_model.h"
#include "mapview/ttab.h"
#include "params/defaults.h"
#include "params/field_table.h"
#include "params/image_rules.h"
#include "params/page_state.h"
#include "params/page_values.h"
#include "params/param_document.h"
#include "session/sheet_transfer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Stands in for the window around the pages. It records what the pages ask for and gives whatever
// answer the test has put in newAnswer. Both pointers stay null until SetUp fills them, because
// ParamPages takes the host as a constructor argument and so has to be built after it;
// runNewCommand dereferences both.
struct FakeHost : ParamPagesHost {
    ParamDocument *doc = nullptr;
    ParamPages *pages = nullptr;
    NewAnswer newAnswer = NewAnswer::Accepted;
    int newRuns = 0;
    // Byte index and bit of the presses in the order they came. Repeats are kept, so pressing one
    // button twice leaves two equal pairs.
    std::vector<std::pair<int, int>> testBits;

    // Counts the request first, so a cancelled or declined one is seen too. The document is reset
    // only for Accepted, and the pages' own edit is handed on as chosen, so that the choice which
    // led to New is not lost under the defaults.
    NewAnswer runNewCommand(const ParamDocument::Edit &chosen) override {
        ++newRuns;
        if (newAnswer == NewAnswer::Accepted)
            doc->resetToDefaults(kAllGroups, ChangeSource::codeOnly(-1), pages->activePage(),
                                 chosen);
        return newAnswer;
    }
    void pressTestButton(int byteIndex, int bit) override { testBits.emplace_back(byteIndex, bit); }
};

// Holds a document, its pages and a real window. Tests act on widgets or on the map models,
// advance time with ticks, and then compare image() and entries(). Member order matters: pages is
// declared last and so destroyed first, while the document, host, texts and window it was given
// still exist.
class PagesTest : public ::testing::Test {
protected:
    // The order counts here. Texts are filled before the pages are built from them, the signal is
    // connected before anything can change, and the document starts only when the pages exist and
    // sit in the window. The ASSERT at the end keeps a test body from running against a window
    // that never appeared.
    void SetUp() override {
        setCurrentLanguage(LangEnglish);
        textSlots.refill(LangEnglish);
        ParamImage start{};
        start[AdrbBike] = kBikeStartup;
        GroupSelection groups;
        resetToDefaults(start, groups, kAllGroups);
        // What the event log would record as the source of each change.
        QObject::connect(&doc, &ParamDocument::stepTaken,
                         [this](const ParamImage &, const ChangeSource &source) {
                             // Code and name are optional and copied separately. A step that
                             // carries only a code leaves the previous name standing, so the two
                             // members may come from different steps.
                             if (source.code)
                                 sourceCode = *source.code;
                             if (source.name)
                                 sourceName = *source.name;
                         });
        // The pages keep working with this same textSlots object, which is why a later refill
        // followed by refreshTexts is enough to change the language.
        pages = std::make_unique<ParamPages>(doc, host, &textSlots);
        host.doc = &doc;
        host.pages = pages.get();
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(pages->pageControl());
        layout->addWidget(pages->monitorPanel());
        layout->addWidget(pages->progHned());
        doc.start(start, pages->activePage());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Refers to the document's present image. A test that wants to compare before and after must
    // take a copy, not a reference.
    const ParamImage &image() const { return doc.image(); }
    // Parameters as a file or the unit might leave them (a test's starting point).
    void setBytes(std::initializer_list<std::pair<int, int>> bytes) {
        // Works on a copy of the whole image and replaces it in one go, so several bytes arrive
        // together and calls in a loop build on each other. Values are cut to eight bits: 256
        // would be stored as 0.
        ParamImage changed = doc.image();
        for (const auto &[offset, value] : bytes)
            changed[offset] = static_cast<std::uint8_t>(value);
        doc.replace(EditOrigin::Log, changed);
    }

    // Searches the whole window by type and objectName, hidden pages included. A widget of the
    // right name but another type also gives null. The failure is recorded without stopping the
    // test, since a function that returns a value cannot use ASSERT; a caller that goes on to
    // dereference null will crash.
    template <typename T = QWidget> T *find(const char *name) {
        T *w = window.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Changes the page by call, not by a mouse click. Events are processed afterwards so that
    // layout and visibility are settled before a test reads positions or clicks.
    void show(int page) {
        pages->setActivePage(page);
        QApplication::processEvents();
    }
    // Time is counted in calls, so a test can stop exactly one tick before a deadline without
    // waiting.
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            pages->tick();
    }
    // Clicks into the digits of a number field as a person does: at a point of the window
    // over the field's text, delivered to the deepest widget under that point.
    void clickInText(QSpinBox *spin) {
        // QSpinBox keeps its text in an inner QLineEdit, whose geometry gives the point to click.
        // An ASSERT in a helper like this ends only the helper; the test itself carries on after
        // it.
        QLineEdit *edit = spin->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        clickAt(edit->mapTo(&window, QPoint(edit->width() - 6, edit->height() / 2)));
    }
    void clickAt(const QPoint &inWindow) {
        // Asking the window for the widget at the point, instead of sending the click straight to
        // the field, makes the test notice when something else lies over it. childAt skips hidden
        // widgets and gives null where there is no child.
        QWidget *target = window.childAt(inWindow);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, inWindow));
    }
    // Goes through the tab bar like a mouse user, so leaving the old page happens by the control's
    // own page change and not by setActivePage.
    void clickTab(int page) {
        QTabBar *bar = pages->pageControl()->tabBar();
        clickAt(bar->mapTo(&window, bar->tabRect(page).center()));
        QApplication::processEvents();
    }
    // Keys as a person types them: to whatever has the focus.
    void type(const QString &text) {
        // Focus is looked up again for each character, because a key may move it. Qt's key codes
        // for Latin letters are those of the capitals, hence toUpper. A character such as U+202F
        // has no key code below 0x100, so it goes out as Key_unknown and counts through the text
        // sent with it.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(),
                                c.unicode() < 0x100 ? Qt::Key(c.toUpper().unicode())
                                                    : Qt::Key_unknown,
                                QString(c), Qt::NoModifier);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }
    // Click into the field, select its text and type over it, without confirming.
    void typeInto(QSpinBox *spin, const QString &text) {
        // The click gives the field the focus, which the next two steps rely on since keys go to
        // the focus widget. Selecting everything first makes the typed text replace the old number
        // instead of being inserted into it. The caller decides how the edit ends.
        clickInText(spin);
        key(Qt::Key_A, Qt::ControlModifier);
        type(text);
    }
    // The pages are refreshed last because they take their words from textSlots; refreshed before
    // the refill they would show the old language again.
    void setLanguage(int language) {
        setCurrentLanguage(language);
        textSlots.refill(language);
        pages->refreshTexts();
    }
    void clickRadio(const char *group, int index) {
        // The object name is the group name with the index appended: "RadioGroupDwell" and 2 look
        // for "RadioGroupDwell2". The temporary byte array lives until the whole expression ends,
        // so its pointer is valid during the search.
        auto *button =
            find<QRadioButton>(QByteArray(group + QByteArray::number(index)).constData());
        // Aimed at the round indicator near the left edge. A radio button does not react to clicks
        // in the empty space beyond its label, where the centre of a wide button may lie.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Opens a list with a click, scrolls to an item and clicks it.
    void choose(const char *comboName, int index) {
        auto *combo = find<QComboBox>(comboName);
        QTest::mouseClick(combo, Qt::LeftButton, {},
                          QPoint(combo->width() / 2, combo->height() / 2));
        QAbstractItemView *list = combo->view();
        ASSERT_TRUE(list->isVisible()) << comboName;
        const QModelIndex item = combo->model()->index(index, combo->modelColumn());
        // The open list takes no click for a double-click interval, as for a person.
        QTest::qWait(QApplication::doubleClickInterval() + 20);
        // An item outside the visible part of a long list has no clickable place, so it is
        // scrolled into view before its rectangle is read.
        list->scrollTo(item);
        QApplication::processEvents();
        const QPoint at = list->visualRect(item).center();
        // Item views take their mouse events on the viewport, and visualRect is in viewport
        // coordinates, so the point needs no conversion.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        // A list that is still open means the click did not choose an item; stopping here avoids a
        // misleading failure later.
        ASSERT_FALSE(list->isVisible()) << comboName;
    }
    // Number of steps between the first and the current place in a ring of kEntryCount. Adding the
    // size before the remainder keeps the result from going negative after a wrap: in a ring of 10
    // with first 8 and current 1, (1 - 8 + 10) % 10 = 3.
    int entries() const {
        const History &history = doc.history();
        return (history.current() - history.first() + History::kEntryCount) % History::kEntryCount;
    }

    ParamDocument doc;
    // Last code and name seen by the lambda in SetUp. They are not cleared between steps, so a
    // test should also check entries() or the image to know that a step took place.
    int sourceCode = 0;
    QString sourceName;
    TextSlots textSlots;
    FakeHost host;
    QWidget window;
    std::unique_ptr<ParamPages> pages;
};

// Each click starts the waiting time afresh. Fifteen ticks pass during the loop, yet nothing is
// committed, because no gap between two clicks is longer than three ticks.
TEST_F(PagesTest, QuickUpDownClicksCommitOnceTenTicksAfterTheLast) {
    show(PageMisc);
    auto *limiter = find<QSpinBox>("EditOmez2");
    const int before = image()[AdrbLimiter];
    for (int i = 0; i < 5; ++i) {
        clickSpinArrow(limiter);
        ticks(3);
    }
    // The field moves at once while the image waits. The image byte counts hundreds of rpm and an
    // arrow steps by 100, so five clicks add 500 here and 5 to the byte.
    EXPECT_EQ(limiter->value(), before * 100 + 500);
    // Three ticks have already passed since the last click. With a deadline of ten, 3 + 6 = 9
    // leaves the change one tick short, and the single tick further down completes it.
    ticks(ParamPages::kDeferredTicks - 4);
    EXPECT_EQ(image()[AdrbLimiter], before) << "committed before the deadline";
    EXPECT_EQ(entries(), 0);
    ticks(1);
    EXPECT_EQ(image()[AdrbLimiter], before + 5);
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(sourceCode, ParamPages::SourceUpDown);
    EXPECT_EQ(sourceName, QStringLiteral("EditOmez2"));
    // Checks that the deadline fires once: a counter left running would add a second entry here.
    ticks(30);
    EXPECT_EQ(entries(), 1);
}

TEST_F(PagesTest, LeavingAPageCommitsItsPendingChangeFromThatPage) {
    show(PageMisc);
    const int before = image()[AdrbLimiter];
    // A copy taken before the click, so that the whole image can be compared and a byte written by
    // the wrong page would show up.
    const ParamImage start = image();
    clickSpinArrow(find<QSpinBox>("EditOmez2"));
    // No tick has passed since the click, so the commit can only come from the page change. It has
    // to happen before the new page is read, or the limiter would be lost.
    show(PageBike);
    EXPECT_EQ(image()[AdrbLimiter], before + 1);
    EXPECT_EQ(entries(), 1);
    ParamImage expected = start;
    expected[AdrbLimiter] = static_cast<std::uint8_t>(before + 1);
    EXPECT_EQ(image(), expected) << "only the limiter changed";
    // Runs on past the old deadline to show that the page change also cancelled the waiting
    // commit.
    ticks(20);
    EXPECT_EQ(entries(), 1);
}

// A check box commits at once and the commit reads the whole page, including the number field
// whose own commit is still waiting. Both bytes therefore land in one history entry, and one undo
// takes back both.
TEST_F(PagesTest, CheckBoxAfterUpDownCommitsBothAtOnce) {
    show(PageMisc);
    const int before = image()[AdrbLimiter];
    clickSpinArrow(find<QSpinBox>("EditOmez2"));
    QTest::mouseClick(find<QCheckBox>("CheckBoxZakazCteni"), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(image()[AdrbLimiter], before + 1);
    EXPECT_EQ(image()[AdrbNoReading], 1);
    EXPECT_EQ(entries(), 1);
    ticks(20);
    EXPECT_EQ(entries(), 1) << "the deferred change was already committed";
    // The warning colour is read from the palette, so this holds only if the state was refreshed
    // after the commit and not just the byte written.
    EXPECT_EQ(find<QCheckBox>("CheckBoxZakazCteni")->palette().color(QPalette::Window),
              QColor(255, 0, 0));
}

// The radio index is the mode byte. Short and Long bring their own times, 1000 and 3000, while
// Manual leaves the time to the user. The byte holds hundreds, so typing 5000 stores 50 and Long
// replaces it with 30.
TEST_F(PagesTest, DwellShortAndLongRewriteTheDwellTime) {
    show(PageMisc);
    clickRadio("RadioGroupDwell", 2); // Manual shows the dwell time
    auto *time = find<QSpinBox>("EditDwellTime");
    ASSERT_TRUE(time->isVisible());
    // Gives the byte a value that neither Short nor Long uses, so the 30 and 10 expected later
    // cannot be leftovers.
    typeInto(time, QStringLiteral("5000"));
    key(Qt::Key_Return);
    ASSERT_EQ(image()[AdrbDwellTime], 50);
    clickRadio("RadioGroupDwell", 1); // Long
    EXPECT_EQ(image()[AdrbDwellMode], 1);
    EXPECT_EQ(image()[AdrbDwellTime], 30);
    EXPECT_EQ(time->value(), 3000);
    EXPECT_FALSE(time->isVisible());
    clickRadio("RadioGroupDwell", 0); // Short
    EXPECT_EQ(image()[AdrbDwellTime], 10);
}

TEST_F(PagesTest, Method8SetsEverySecondEdgeBit) {
    // Starts from method 3 so that picking entry 8 is a real change; choosing the current item of
    // a list would prove nothing.
    setBytes({{AdrbBike, kBikeSpecial}, {AdrbSynchro, 3}});
    for (int c = 0; c < kChannelCount; ++c)
        setBytes({{AdrbLobeMaxAdv + c, 2}, {AdrbLobeStartAdv + c, 2}});
    show(PageBike);
    choose("ComboBoxSynchro", 8);
    // The rule reaches both bytes of a channel, the one for maximum advance and the one for start
    // advance, and is applied to the full channel count.
    for (int c = 0; c < kChannelCount; ++c) {
        EXPECT_TRUE(image()[AdrbLobeMaxAdv + c] & kLobeSecondEdge) << c;
        EXPECT_TRUE(image()[AdrbLobeStartAdv + c] & kLobeSecondEdge) << c;
    }
    EXPECT_TRUE(find<QCheckBox>("CheckBoxPalec3EndH2")->isChecked());
    // The check box follows the bit but is locked, since under this method the user has no choice
    // about it.
    EXPECT_FALSE(find<QCheckBox>("CheckBoxPalec1ZacH2")->isEnabled());
}

// Clearing is a side effect of reading the page. Both bytes are set as a file might leave them,
// then an unrelated check box is clicked; the commit it causes applies the rule for bikes other
// than the special setting.
TEST_F(PagesTest, OrdinaryBikeClearsTheSpecialCheckBoxes) {
    setBytes({{AdrbNoLobeCheck, 1}, {AdrbSparkBeforeLobe, 1}});
    show(PageBike);
    QTest::mouseClick(find<QCheckBox>("CheckBoxZamenaPickup"), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(image()[AdrbPickupsInterchange], 1);
    EXPECT_EQ(image()[AdrbNoLobeCheck], 0);
    EXPECT_EQ(image()[AdrbSparkBeforeLobe], 0);
    EXPECT_FALSE(find<QCheckBox>("CheckBoxNehlidaPalec")->isChecked());
}

// A list with no matching item has no useful index to write back. Reading the page must then keep
// the byte already in the image, or clicking a neighbouring check box would silently change the
// bike, the method or the dwell mode.
TEST_F(PagesTest, ValuesTheListsDoNotOfferSurviveACommit) {
    setBytes({{AdrbBike, 40}, {AdrbSynchro, 13}, {AdrbDwellMode, 7}});
    show(PageBike);
    QTest::mouseClick(find<QCheckBox>("CheckBoxZamenaPickup"), Qt::LeftButton, {}, QPoint(6, 6));
    // Two pages are needed because a commit reads the active page: bike and method are tested by
    // the first click, the dwell mode by the second.
    show(PageMisc);
    QTest::mouseClick(find<QCheckBox>("CheckBoxInNeutralSs"), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(image()[AdrbPickupsInterchange], 1);
    EXPECT_EQ(image()[AdrbInNeutralSs], 1);
    EXPECT_EQ(image()[AdrbBike], 40);
    EXPECT_EQ(image()[AdrbSynchro], 13);
    EXPECT_EQ(image()[AdrbDwellMode], 7);
}

// Return has three effects to check: 12000 is stored as 120 in one entry, the focus leaves the
// field so that further keys do not alter it, and no line break ends up in the text.
TEST_F(PagesTest, EnterCommitsMovesTheFocusAndInsertsNothing) {
    show(PageMisc);
    auto *limiter = find<QSpinBox>("EditOmez2");
    typeInto(limiter, QStringLiteral("12000"));
    key(Qt::Key_Return);
    EXPECT_EQ(image()[AdrbLimiter], 120);
    EXPECT_FALSE(limiter->hasFocus());
    EXPECT_EQ(limiter->value(), 12000);
    EXPECT_FALSE(limiter->text().contains(QLatin1Char('\n')));
    EXPECT_EQ(entries(), 1);
}

TEST_F(PagesTest, TypedTextOutsideTheRangeIsRefusedAndTheEditShowsItsValueAgain) {
    show(PageMisc);
    auto *limiter = find<QSpinBox>("EditOmez2");
    const int before = limiter->value();
    const std::uint8_t stored = image()[AdrbLimiter];
    struct Case {
        const char *typed;
        Qt::Key leaveBy;
    };
    // The field's lowest value is 999, so "5" is a number but out of range, and the empty text is
    // no number. Tab is tried as well, because leaving a field takes another way through the code
    // than Return.
    for (const Case &c :
         {Case{"5", Qt::Key_Return}, Case{"", Qt::Key_Return}, Case{"5", Qt::Key_Tab}}) {
        clickInText(limiter);
        ASSERT_EQ(QApplication::focusWidget(), limiter);
        key(Qt::Key_A, Qt::ControlModifier);
        // Deleting is a separate step for the empty case: type() with an empty string sends no
        // key, and the selected old number would simply stay.
        key(Qt::Key_Delete);
        type(QString::fromLatin1(c.typed));
        key(c.leaveBy);
        QApplication::processEvents();
        EXPECT_EQ(limiter->value(), before) << c.typed;
        // Compares the text and not just the value, since a spin box can keep its old value while
        // still displaying the rejected input. The expected string carries the English group mark,
        // as the language set in SetUp does.
        EXPECT_EQ(limiter->text(), QLocale(QLocale::English).toString(before)) << c.typed;
        EXPECT_EQ(image()[AdrbLimiter], stored) << c.typed;
    }
    EXPECT_EQ(entries(), 0);
}

TEST_F(PagesTest, AClickInTheTextOfANumberFieldGivesItTheKeys) {
    struct Case {
        int page;
        const char *field;
        const char *typed;
        int offset;
        int stored;
    };
    // Image bytes are scaled differently from field to field: 12500 / 100 = 125 for the limiter,
    // 500 / 5 = 100 for the hysteresis, 3000 / 100 = 30 for the test speed. The tacho correction
    // is shifted by 100 so that negative values fit a byte: -7 is stored as 93.
    const Case cases[] = {
        {PageMisc, "EditOmez2", "12500", AdrbLimiter, 125},
        {PageBike, "EditRpmKorekce", "-7", AdrbTachoCorrection, 100 - 7},
        {PageServo, "EditServoHyster", "500", AdrbServoHyster, 100},
        {PageTest, "EditTestRpm", "3000", AdrbTestRpm, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        show(c.page);
        auto *spin = find<QSpinBox>(c.field);
        clickInText(spin);
        // The focus must be on the spin box itself, not on its inner line edit, as focusWidget is
        // compared with the outer widget.
        EXPECT_EQ(QApplication::focusWidget(), spin);
        key(Qt::Key_A, Qt::ControlModifier);
        type(QString::fromLatin1(c.typed));
        key(Qt::Key_Return);
        EXPECT_EQ(image()[c.offset], c.stored);
    }

    // The arrows step without taking the focus from the field being edited.
    show(PageMisc);
    auto *limiter = find<QSpinBox>("EditOmez2");
    auto *light = find<QSpinBox>("EditPilotLight");
    clickInText(light);
    ASSERT_EQ(QApplication::focusWidget(), light);
    const int before = limiter->value();
    // Two fields are involved on purpose: the arrow of the one changes its value while the other
    // keeps the focus, so a half-typed number there is not interrupted.
    clickSpinArrow(limiter);
    EXPECT_EQ(limiter->value(), before + 100);
    EXPECT_EQ(QApplication::focusWidget(), light);
}

TEST_F(PagesTest, KeysAfterAClickInANumberFieldNoLongerReachTheMapEditor) {
    show(PageAdvance);
    auto *editor = find<QWidget>("TabAdvance");
    // Puts the focus into the map first. Without this the test could not tell whether the later
    // click in the field really took the keys away from the map.
    clickAt(editor->mapTo(&window, QPoint(editor->width() / 2, editor->height() / 2)));
    ASSERT_EQ(QApplication::focusWidget(), editor);
    const ParamImage before = image();

    auto *base = find<QSpinBox>("EditBaseAdv");
    clickInText(base);
    EXPECT_EQ(QApplication::focusWidget(), base);
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("17"));
    key(Qt::Key_Return);
    // Digits that still reached the map would change a cell, so the whole image is compared with a
    // copy in which the base advance alone differs.
    ParamImage expected = before;
    expected[AdrbBaseAdv] = 17;
    EXPECT_EQ(image(), expected) << "the map is unchanged";
}

TEST_F(PagesTest, ATypedValueNotYetConfirmedIsTakenByEveryReadOfThePage) {
    show(PageMisc);
    auto *limiter = find<QSpinBox>("EditOmez2");
    const int before = limiter->value();

    // Commands (Program, Verify, Save, closing) read the page into the image.
    typeInto(limiter, QStringLiteral("12500"));
    // Reading must interpret the text still being edited. No Return was pressed, so relying on the
    // last confirmed value would save the old limiter.
    pages->readActivePage(QStringLiteral("MenuSave"));
    EXPECT_EQ(image()[AdrbLimiter], 125);
    EXPECT_EQ(limiter->text(), QStringLiteral("12,500"));

    // Text that is not a number of the range is refused and the field shows its value.
    typeInto(limiter, QStringLiteral("99"));
    // 99 lies below the minimum of 999. The read keeps 125 and also puts the field back to 12,500,
    // so that screen and image agree.
    pages->readActivePage(QStringLiteral("MenuSave"));
    EXPECT_EQ(image()[AdrbLimiter], 125);
    EXPECT_EQ(limiter->text(), QStringLiteral("12,500"));

    // A page change takes it as an edit of the page being left.
    typeInto(limiter, QStringLiteral("13000"));
    // Counted only here, so the checks below do not depend on whether the two reads above made
    // history entries.
    const int entriesBefore = entries();
    clickTab(PageBike);
    EXPECT_EQ(pages->activePage(), PageBike);
    EXPECT_EQ(image()[AdrbLimiter], 130);
    EXPECT_EQ(entries(), entriesBefore + 1);
    EXPECT_EQ(sourceName, QStringLiteral("EditOmez2"));
    // Makes sure that 13000 was not the starting value, in which case the page change would have
    // had nothing to take.
    EXPECT_NE(before, 13000);

    // So does the window before a language change or printing.
    show(PageMisc);
    typeInto(limiter, QStringLiteral("13500"));
    pages->takeTypedValues();
    EXPECT_EQ(image()[AdrbLimiter], 135);
    EXPECT_EQ(entries(), entriesBefore + 2);
    // Calling it again with nothing typed must be harmless, because callers do so without knowing
    // whether an edit is open.
    pages->takeTypedValues();
    EXPECT_EQ(entries(), entriesBefore + 2) << "nothing typed, nothing committed";
}

TEST_F(PagesTest, NumberFieldsAndReadOutsUseTheLanguagesDigitGroups) {
    // "10,500" is ten point five to a German reader; each language shows and reads its own.
    struct Case {
        int language;
        const char *shown; // 10500 in the field
        QString typed;     // what a person of that language types
        const char *volts; // 14.2 V read out
        const char *rpm;   // 10500 rpm read out
    };
    const Case cases[] = {
        {LangEnglish, "10,500", QStringLiteral("11,200"), "U = 14.2 [V]", "RPM = 10,500 "},
        {LangGerman, "10.500", QStringLiteral("11.200"), "U = 14,2 [V]", "RPM = 10.500 "},
        {LangFrench, "10 500", QStringLiteral("11\u202F200"), "U = 14,2 [V]", "RPM = 10 500 "},
        {LangCzech, "10 500", QStringLiteral("11\u00A0200"), "U = 14,2 [V]", "RPM = 10 500 "},
    };
    show(PageMisc);
    auto *limiter = find<QSpinBox>("EditOmez2");
    // One frame serves all the languages, so differences in the read-outs come from formatting
    // alone. Words are stored low byte first: 10500 is 0x2904, giving 0x04 and 0x29. The voltage
    // is in thousandths, so 14200 reads as 14.2 V. sealFrame is called after the last byte is set.
    Frame f{};
    f[0] = kMonitorReplyHeader;
    f[2] = 10500 & 0xFF;
    f[3] = 10500 >> 8;
    f[6] = 14200 & 0xFF;
    f[7] = 14200 >> 8;
    sealFrame(f);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setBytes({{AdrbLimiter, 105}});
        setLanguage(c.language);
        EXPECT_EQ(limiter->text(), QString::fromUtf8(c.shown));

        // Tries the language's own grouping, bare digits and a plain space. The last is skipped
        // where the plain space is not the group mark; the no-break spaces in the French and Czech
        // cases are different characters and so are not skipped.
        for (const QString &typed : {c.typed, QStringLiteral("11200"), QStringLiteral("11 200")}) {
            if (typed.contains(QLatin1Char(' ')) && digitGroupMark() != QLatin1Char(' '))
                continue;
            // Put back to 105 before each text. Otherwise the 112 left by the previous one would
            // make a refused text look accepted.
            setBytes({{AdrbLimiter, 105}});
            typeInto(limiter, typed);
            key(Qt::Key_Return);
            EXPECT_EQ(image()[AdrbLimiter], 112) << typed.toStdString();
        }

        const std::optional<MonitorSample> sample = decodeMonitorReply(f);
        ASSERT_TRUE(sample);
        LiveValues live;
        // The live values take the sample before the view is formatted, because formatMonitorView
        // is given both.
        live.take(*sample);
        const MonitorView view = formatMonitorView(*sample, monitorInputsFromImage(image().data()),
                                                   live, MonitorTexts{&textSlots});
        pages->showMonitor(view, live);
        EXPECT_EQ(find<QLabel>("LabelNapeti")->text(), QString::fromUtf8(c.volts));
        EXPECT_EQ(find<QLabel>("LabelRpm")->text(), QString::fromUtf8(c.rpm));
    }

    // A decimal number in German is refused, not read as 25.
    setLanguage(LangGerman);
    show(PageAdvance);
    auto *base = find<QSpinBox>("EditBaseAdv");
    const int before = base->value();
    // In German the point is the group mark. Dropping it would turn 2.5 into 25, which lies within
    // the field's range of 0 to 40, so the range check alone could not catch it. The parser has to
    // reject a group of the wrong length.
    typeInto(base, QStringLiteral("2.5"));
    key(Qt::Key_Return);
    EXPECT_EQ(base->value(), before);
    EXPECT_EQ(image()[AdrbBaseAdv], before);
}

TEST_F(PagesTest, UndoOfAServoChangeBringsTheServoPageBack) {
    show(PageServo);
    const int before = image()[AdrbServoNo];
    clickSpinArrow(find<QSpinBox>("EditServoNo"));
    // A single click with no ticks after it, so the full deadline has to pass before there is a
    // step to undo.
    ticks(ParamPages::kDeferredTicks);
    ASSERT_EQ(image()[AdrbServoNo], before + 1);
    // Moves to another page first; otherwise the check that undo returns to the Servo page would
    // hold without undo doing anything.
    show(PageBike);
    EXPECT_TRUE(doc.undo());
    EXPECT_EQ(image()[AdrbServoNo], before);
    EXPECT_EQ(pages->activePage(), PageServo);
    EXPECT_EQ(find<QSpinBox>("EditServoNo")->value(), before);
    // The servo change was the one step, so a second undo reports false and must leave the redo
    // step usable.
    EXPECT_FALSE(doc.undo());
    EXPECT_TRUE(doc.redo());
    EXPECT_EQ(image()[AdrbServoNo], before + 1);
}

TEST_F(PagesTest, CancelledNewConfirmationChangesNothing) {
    show(PageBike);
    const ParamImage before = image();
    // The answer must be set before the list is used, because the host is asked while the choice
    // is being handled.
    host.newAnswer = ParamPagesHost::NewAnswer::Cancelled;
    choose("ComboBoxBike", bikeIdToListIndex(0));
    EXPECT_EQ(host.newRuns, 1);
    EXPECT_EQ(image(), before);
    EXPECT_EQ(entries(), 0);
    // By the time the host answers, the list already shows the picked bike. Cancelling has to move
    // it back to the bike still in the image.
    EXPECT_EQ(find<QComboBox>("ComboBoxBike")->currentIndex(), bikeIdToListIndex(kBikeStartup));
}

// "No" to fresh defaults still takes the bike's trigger geometry; every other value stays,
// whatever groups the last New or Open selected.
TEST_F(PagesTest, DeclinedNewTakesTheBikesGeometryOntoThePagesAsTheyAre) {
    show(PageBike);
    // Values a reset would overwrite, so that a declined New which loaded defaults anyway would be
    // caught. The map has ten cells to a row, so offset 23 is the fourth cell of the third row.
    setBytes({{AdrbLimiter, 50}, {AdrbAdvance + 23, 7}});
    // The last load was of the Servo page only.
    doc.resetToDefaults(PageServo, ChangeSource::codeOnly(-1), PageBike);
    // Taken after the partial load above, whose own changes must not be counted against the
    // declined New.
    const ParamImage before = image();
    const int entriesBefore = entries();
    host.newAnswer = ParamPagesHost::NewAnswer::Declined;
    choose("ComboBoxBike", bikeIdToListIndex(0));
    EXPECT_EQ(host.newRuns, 1);
    EXPECT_EQ(image()[AdrbBike], 0);
    EXPECT_EQ(image()[AdrbSynchro], 1);
    EXPECT_EQ(image()[AdrbLobes], 3);
    EXPECT_EQ(image()[AdrbChannels], 2);
    EXPECT_EQ(image()[AdrbLobeMaxAdv + 0], 1);
    EXPECT_EQ(image()[AdrbLobeMaxAdv + 1], 2);
    EXPECT_EQ(image()[AdrbLobeStartAdv + 0], 65);
    EXPECT_EQ(image()[AdrbLobeStartAdv + 1], 66);
    EXPECT_EQ(image()[AdrbLimiter], 50);
    EXPECT_EQ(image()[AdrbAdvance + 23], 7);
    // The geometry bytes are checked one by one above; this loop shows that the upper half of the
    // image was not touched.
    for (int offset = kImageSize / 2; offset < kImageSize; ++offset)
        EXPECT_EQ(image()[offset], before[offset]) << offset;
    EXPECT_EQ(entries(), entriesBefore + 1);
    EXPECT_EQ(sourceCode, ParamPages::SourceBike);
    EXPECT_EQ(find<QComboBox>("ComboBoxBike")->currentIndex(), bikeIdToListIndex(0));
    // The image alone is not enough: the page must show the new lobe count, or the next commit
    // would read the old one back from the field.
    EXPECT_EQ(find<QSpinBox>("EditPocPalcu")->value(), 3);
}

TEST_F(PagesTest, ChoosingABikeLoadsItsPresetOnFreshDefaults) {
    show(PageBike);
    // A limiter of 50 is a marker. The default is 110, so seeing 110 afterwards proves that an
    // accepted New loads defaults as well as the bike's geometry.
    setBytes({{AdrbLimiter, 50}});
    choose("ComboBoxBike", bikeIdToListIndex(0));
    EXPECT_EQ(host.newRuns, 1);
    EXPECT_EQ(image()[AdrbBike], 0);
    EXPECT_EQ(image()[AdrbSynchro], 1);
    EXPECT_EQ(image()[AdrbLobes], 3);
    EXPECT_EQ(image()[AdrbLimiter], 110);
    // The last code reported belongs to the bike choice, not to the -1 that the fake host passes
    // with its reset.
    EXPECT_EQ(sourceCode, ParamPages::SourceBike);
    // "Special setting" keeps the geometry and needs no confirmation.
    choose("ComboBoxBike", bikeIdToListIndex(kBikeSpecial));
    // Still one: the second choice did not ask the host, and the lobe count of 3 stays from the
    // bike chosen before it.
    EXPECT_EQ(host.newRuns, 1);
    EXPECT_EQ(image()[AdrbBike], kBikeSpecial);
    EXPECT_EQ(image()[AdrbLobes], 3);
    EXPECT_TRUE(find<QWidget>("GroupBoxSpecial")->isEnabled());
}

TEST_F(PagesTest, CompensationReachesTheImageOnlyInServiceMode) {
    show(PageMisc);
    // Outside service mode the field is hidden; whatever it holds is not read.
    ASSERT_FALSE(find<QSpinBox>("EditKompenz1")->isVisible());
    // Set by call since a hidden field cannot be clicked. The check box then commits the page,
    // which is the moment a careless read would pick up the 40.
    find<QSpinBox>("EditKompenz1")->setValue(40);
    QTest::mouseClick(find<QCheckBox>("CheckBoxInNeutralSs"), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(image()[AdrbKompenz], kFactoryCompensation);
    pages->setServiceMode(true);
    setBytes({{AdrbBike, kBikeSpecial}});
    typeInto(find<QSpinBox>("EditKompenz1"), QStringLiteral("40"));
    QTest::mouseClick(find<QCheckBox>("CheckBoxInNeutralSs"), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(image()[AdrbKompenz], 40);
}

TEST_F(PagesTest, MapEditorReportsCommitLikeAControl) {
    setBytes({{AdrbServoEnable, 1}});
    show(PageServo);
    ASSERT_TRUE(find<QCheckBox>("CheckBoxServoEnable")->isChecked());
    TabModel &servo = pages->servoEditor();
    setServoSheetEnabled(servo, false); // the user switched the curve off in the editor
    // Calls the notice the editor itself would send. Changing the model by code is not reported on
    // its own, so without this line the page would know nothing of it.
    servo.tabEvent(servo);
    EXPECT_FALSE(find<QCheckBox>("CheckBoxServoEnable")->isChecked());
    EXPECT_EQ(image()[AdrbServoEnable], 0);

    // Dragging the base advance and limiter markers in the advance graph.
    show(PageAdvance);
    TabModel &advance = pages->advanceEditor();
    // The editor keeps its markers in image units: base advance as it is, limiter in hundreds of
    // rpm, so 95 becomes 9500 in the field. That field is on the Misc page, so the update must
    // reach a page that is not active.
    advance.doc().baseValue = 17;
    advance.doc().markerB = 95;
    advance.tabEvent(advance);
    EXPECT_EQ(image()[AdrbBaseAdv], 17);
    EXPECT_EQ(image()[AdrbLimiter], 95);
    EXPECT_EQ(find<QSpinBox>("EditBaseAdv")->value(), 17);
    EXPECT_EQ(find<QSpinBox>("EditOmez2")->value(), 9500);
}

TEST_F(PagesTest, TestButtonsSetTheirOneShotBits) {
    show(PageTest);
    for (const char *n : {"ButtonTestIgn2", "ButtonTestIgn2", "ButtonTestServoPlus",
                          "ButtonTestServoMinus", "ButtonTestRpm", "ButtonTestPOut2"})
        QTest::mouseClick(find<QPushButton>(n), Qt::LeftButton);
    // Each pair is byte index and bit in the order of the clicks. The repeated first button must
    // appear twice, since a one-shot request is not to be merged with an equal one before it.
    const std::vector<std::pair<int, int>> expected{{0, 1}, {0, 1}, {2, 0}, {2, 1}, {1, 2}, {1, 1}};
    EXPECT_EQ(host.testBits, expected);
    EXPECT_FALSE(find<QWidget>("GroupCalibDwell")->isVisible()) << "service mode only";
}

TEST_F(PagesTest, SetTpsTakesTheMonitoredVoltage) {
    show(PageMisc);
    // The sensor type in the image and the one in the live values are made to agree, so the
    // voltage on show belongs to the sensor that is set.
    setBytes({{AdrbSensor, 1}});
    LiveValues live;
    live.tpsVoltage = 812;
    live.sensorType = 1;
    pages->showMonitor(MonitorView{}, live);
    QTest::mouseClick(find<QPushButton>("BitBtnTps0"), Qt::LeftButton);
    // Voltages need two bytes: 812 is 0x032C. Reading a single byte would miss an error in the
    // other half.
    EXPECT_EQ(getU16(image(), AdrwTpsLow), 812);
    EXPECT_EQ(sourceCode, ParamPages::SourceTps0);
    live.tpsVoltage = 4100;
    pages->showMonitor(MonitorView{}, live);
    QTest::mouseClick(find<QPushButton>("BitBtnTps100"), Qt::LeftButton);
    EXPECT_EQ(getU16(image(), AdrwTpsHigh), 4100);
    // Setting the upper end must not disturb the neighbouring word of the lower end taken a moment
    // ago.
    EXPECT_EQ(getU16(image(), AdrwTpsLow), 812);
}

TEST_F(PagesTest, LanguageSwitchToCzechAndBackRestoresEveryText) {
    // Collects the visible words as "name=text", so a failing comparison tells which control
    // differs. The button branch covers push buttons, check boxes and radio buttons, which share
    // QAbstractButton, and lists contribute one line for each item.
    auto snapshot = [this] {
        QStringList texts;
        for (QWidget *w : window.findChildren<QWidget *>()) {
            if (auto *l = qobject_cast<QLabel *>(w))
                texts << w->objectName() + QLatin1Char('=') + l->text();
            else if (auto *b = qobject_cast<QAbstractButton *>(w))
                texts << w->objectName() + QLatin1Char('=') + b->text();
            else if (auto *g = qobject_cast<QGroupBox *>(w))
                texts << w->objectName() + QLatin1Char('=') + g->title();
            else if (auto *c = qobject_cast<QComboBox *>(w))
                for (int i = 0; i < c->count(); ++i)
                    texts << w->objectName() + QString::number(i) + QLatin1Char('=') +
                                 c->itemText(i);
        }
        // Tab captions belong to the tab control and are not child widgets, so the loop above does
        // not find them.
        for (int i = 0; i < pages->pageControl()->count(); ++i)
            texts << pages->pageControl()->tabText(i);
        return texts;
    };
    const QStringList english = snapshot();
    EXPECT_EQ(find<QCheckBox>("CheckBoxZakazCteni")->text(), QStringLiteral("No Reading"));

    setCurrentLanguage(LangCzech);
    textSlots.refill(LangCzech);
    pages->refreshTexts();
    EXPECT_EQ(find<QCheckBox>("CheckBoxZakazCteni")->text(), QStringLiteral("Zákaz čtení"));
    EXPECT_NE(snapshot(), english);
    EXPECT_EQ(find<QRadioButton>("RadioGroupDwell0")->text(), QStringLiteral("Krátké"));

    setCurrentLanguage(LangEnglish);
    textSlots.refill(LangEnglish);
    pages->refreshTexts();
    // Comparing the complete list finds a text that was not translated back, and also one that was
    // appended to instead of replaced.
    EXPECT_EQ(snapshot(), english);
}

TEST_F(PagesTest, ReadOutsShowPlaceholdersFromTheMomentTheConnectionIsLost) {
    auto *rpm = find<QLabel>("LabelRpm");
    auto *dwell = find<QLabel>("LabelDwell");
    auto *pickup = find<QLabel>("LabelMonSnimac1");
    // Checked before any reply has arrived: the placeholders are the starting state, not just
    // something restored after a connection ends.
    EXPECT_EQ(rpm->text(), QStringLiteral("RPM = --- "));
    EXPECT_EQ(dwell->text(), textSlots.dwell + QStringLiteral(" = ---"));
    // Built by hand instead of decoded from a frame, so the texts, colours and gauge value
    // expected below are fixed here and do not depend on the formatter.
    MonitorView view;
    view.LabelRpm.text = QStringLiteral("RPM = 4,321 ");
    view.LabelRpm.colour = LabelColour::Red;
    view.LabelDwell.text = QStringLiteral("Dwell = 3.2 [ms]");
    view.LabelMonSnimac1.text = QStringLiteral("Pick-up (CKPS) 1 - is running");
    view.LabelMonSnimac1.colour = LabelColour::Green;
    view.CGaugeRpm.value = 39;
    LiveValues live;
    live.rpm = 4321;
    pages->showMonitor(view, live);
    pages->setConnected(true);
    ticks(1);
    EXPECT_EQ(rpm->text(), QStringLiteral("RPM = 4,321 "));
    EXPECT_EQ(rpm->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(find<QProgressBar>("CGaugeRpm")->value(), 39);
    EXPECT_EQ(pages->advanceEditor().doc().liveRpm, 4321);

    // "No Connection": no value of the last reply stays on screen as if it were live.
    pages->setConnected(false);
    // Refreshing the page state straight after the loss must not bring the last reply's texts back
    // from a stored view.
    pages->UpdatePageState();
    ticks(1);
    EXPECT_EQ(rpm->text(), QStringLiteral("RPM = --- "));
    EXPECT_EQ(find<QLabel>("LabelNapeti")->text(), QStringLiteral("U = --- [V]"));
    EXPECT_EQ(dwell->text(), textSlots.dwell + QStringLiteral(" = ---"));
    EXPECT_EQ(pickup->text(), textSlots.pickup + QStringLiteral(" 1 = ---"));
    EXPECT_EQ(find<QLabel>("LabelAdvance1")->text(),
              textSlots.advance + QStringLiteral(" 1 = --- [°]"));
    // Colours are checked apart from texts, because a red or green background left behind would
    // still look like a live reading.
    EXPECT_NE(rpm->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_NE(pickup->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(find<QProgressBar>("CGaugeRpm")->value(), 0);
    // The map draws its own live point from this speed, so clearing the labels alone would leave a
    // stale point in the editor.
    EXPECT_EQ(pages->advanceEditor().doc().liveRpm, 0) << "no live point in the map";

    // A language refresh meanwhile keeps them, in the new language.
    setLanguage(LangCzech);
    pages->UpdatePageState();
    EXPECT_EQ(dwell->text(), textSlots.dwell + QStringLiteral(" = ---"));
    // Shows that the word really changed with the language; if it were still "Dwell", the check
    // above would say nothing about the refresh.
    EXPECT_NE(textSlots.dwell, QStringLiteral("Dwell"));

    // The next reply shows its values again.
    pages->showMonitor(view, live);
    pages->setConnected(true);
    EXPECT_EQ(rpm->text(), QStringLiteral("RPM = 4,321 "));
}

TEST_F(PagesTest, MapEditorStepsCloseOnThePagesTicks) {
    // A run of repeated steps on one cell reports once, five ticks after the last step;
    // the editors get their ticks from the pages.
    show(PageAdvance);
    TabModel &advance = pages->advanceEditor();
    CSheet *sheet = mapSheet(advance);
    ASSERT_NE(sheet, nullptr);
    const int row = sheet->axisY.count - 1;
    // Cell (column, row) lies at 10 * row + column from the start of the map: column 3 of row 2 is
    // offset 23.
    const std::uint8_t before = image()[AdrbAdvance + 10 * row + 3];
    // Map cells are signed while the image holds bytes. A stored 254 is read as -2, and adding 2
    // gives 0; the comparison below casts 254 + 2 back to a byte and gets 0 as well.
    sheet->cell(3, row) = static_cast<std::int8_t>(before) + 2;
    // Writing the cell tells no one. This call reports the change and starts the waiting time that
    // the ticks below run down.
    advance.doc().Change(kChangeCells, 1);
    // Stops one tick short of the delay, where the image must still hold the old cell; the two
    // ticks that follow carry it past the deadline.
    ticks(SheetDocument::kChangeDelay - 1);
    EXPECT_EQ(image()[AdrbAdvance + 10 * row + 3], before);
    ticks(2);
    EXPECT_EQ(image()[AdrbAdvance + 10 * row + 3], static_cast<std::uint8_t>(before + 2));
    EXPECT_EQ(entries(), 1);
}

TEST_F(PagesTest, AMapEditorsUnfinishedEditsAreTakenBeforeAStepInTheHistory) {
    // What Undo and Redo take first from a map editor: a run of steps waiting for its
    // deadline, and a number typed into the in-place editor and not entered.
    show(PageAdvance);
    TabModel &advance = pages->advanceEditor();
    CSheet *sheet = mapSheet(advance);
    ASSERT_NE(sheet, nullptr);
    const int row = sheet->axisY.count - 1;
    const int at = AdrbAdvance + 10 * row + 3;
    const std::uint8_t before = image()[at];
    sheet->cell(3, row) = static_cast<std::int8_t>(before) + 2;
    advance.doc().Change(kChangeCells, 1);
    // Ends the run at once, with no tick in between. If undo acted first, the waiting steps would
    // be committed on top of the older state.
    pages->takeUnfinishedChange();
    EXPECT_EQ(image()[at], static_cast<std::uint8_t>(before + 2));
    EXPECT_EQ(entries(), 1);

    ASSERT_TRUE(advance.view().editing().OpenEditor(3, row, false));
    // The 7 is typed but not entered, so the cell gets it only if the call closes the in-place
    // editor and accepts its text.
    advance.view().editor.typeChar(QLatin1Char('7'));
    pages->takeUnfinishedChange();
    EXPECT_FALSE(advance.view().editor.editing);
    EXPECT_EQ(image()[at], 7);
    EXPECT_EQ(entries(), 2);
    // Past the delay of the first run: its deadline must have been dropped when the run was taken
    // early, or a third entry would appear.
    ticks(SheetDocument::kChangeDelay + 1);
    EXPECT_EQ(entries(), 2);
}

TEST_F(PagesTest, PrintingHidesUpDownsAndToolAreasAndRestoresThem) {
    show(PageBike);
    setBytes({{AdrbSynchro, 4}}); // a method with a second pick-up
    // The label must be visible beforehand, or finding it hidden during printing would prove
    // nothing.
    ASSERT_TRUE(find<QWidget>("LabelMonSnimac2")->isVisible());
    pages->setPrinting(true);
    EXPECT_EQ(find<QSpinBox>("EditRpmPulsu")->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_FALSE(pages->progHned()->isVisible());
    EXPECT_FALSE(find<QWidget>("LabelPocetProgramovani")->isVisible());
    EXPECT_FALSE(find<QWidget>("CGaugeRpm")->isVisible());
    EXPECT_FALSE(find<QWidget>("LabelMonSnimac1")->isVisible());
    EXPECT_FALSE(find<QWidget>("LabelMonSnimac2")->isVisible());
    // Restoring goes back to what the current method shows, including the second pick-up's label,
    // and gives the number fields their arrows again.
    pages->setPrinting(false);
    EXPECT_EQ(find<QSpinBox>("EditRpmPulsu")->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
    EXPECT_TRUE(pages->progHned()->isVisible());
    EXPECT_TRUE(find<QWidget>("LabelPocetProgramovani")->isVisible());
    EXPECT_TRUE(find<QWidget>("LabelMonSnimac2")->isVisible());
}

// Pictures of every page in English and Czech with live values, in service mode (the most
// controls) and at the main window's design size, for a person to look at: runs only when
// KV_SHOTS_DIR names a folder.
TEST_F(PagesTest, ShotsOfEveryPage) {
    const QString shots = qEnvironmentVariable("KV_SHOTS_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "set KV_SHOTS_DIR to take the pictures";
    QDir().mkpath(shots);
    pages->setServiceMode(true);
    setBytes({{AdrbSensor, 1},
              {AdrbServoEnable, 1},
              {AdrbChannels, 4},
              {AdrbBike, kBikeSpecial},
              {AdrbSynchro, 4},
              {AdrbDwellMode, 2},
              {AdrbInput2, 3}});
    Frame f{};
    f[0] = kMonitorReplyHeader;
    // Writes a 16-bit value low byte first: 12345 is 0x3039, so 0x39 goes to the given index and
    // 0x30 to the next. The frame is sealed after the last such write.
    auto word = [&f](int at, int v) {
        f[at] = static_cast<std::uint8_t>(v & 0xFF);
        f[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    word(2, 12345);
    word(4, 4321);
    word(6, 13800);
    word(8, 2222);
    word(10, 2345);
    word(12, 1234);
    word(14, 45);
    word(22, 87);
    word(24, 32);
    word(26, 31);
    for (int i = 0; i < 8; ++i)
        word(30 + 2 * i, 10000 + i);
    f[51] = 1;
    f[57] = f[58] = f[59] = f[60] = 135;
    f[62] = 70;
    f[90] = 0x0F;
    f[91] = 0x1F;
    f[99] = 2;
    f[100] = 80;
    sealFrame(f);
    pages->setConnected(true);
    window.resize(1120, 640);
    for (int language : {LangEnglish, LangCzech}) {
        setCurrentLanguage(language);
        textSlots.refill(language);
        pages->refreshTexts();
        // Decoding and formatting are repeated for each language because the view holds finished
        // texts, not numbers.
        const std::optional<MonitorSample> sample = decodeMonitorReply(f);
        ASSERT_TRUE(sample);
        LiveValues live;
        live.take(*sample);
        const MonitorView view = formatMonitorView(*sample, monitorInputsFromImage(image().data()),
                                                   live, MonitorTexts{&textSlots});
        pages->showMonitor(view, live);
        for (int page = 0; page < kPageCount; ++page) {
            // Hidden pages keep their index but have no tab to show, so they are passed over and
            // the file numbers may have gaps.
            if (!pages->pageControl()->isTabVisible(page))
                continue;
            show(page);
            pages->UpdatePageState();
            // Lets pending layout and paint events run, so the picture shows the page just
            // selected.
            QApplication::processEvents();
            const QString name =
                QStringLiteral("%1/%2-page%3.png").arg(shots).arg(language).arg(page);
            EXPECT_TRUE(window.grab().save(name)) << name.toStdString();
        }
    }
}

TEST_F(PagesTest, EveryPageControlCarriesItsNameAndRange) {
    struct Range {
        const char *name;
        int min, max, step;
    };
    // Limits follow from the one-byte storage: the hysteresis goes up to 255 * 5 = 1275, the
    // speeds up to 250 * 100 = 25000. The limiter starts at 999 and not at a full hundred, so
    // stepping and storing have to cope with an uneven lowest value.
    const Range ranges[] = {
        {"EditOmez2", 999, 25000, 100},
        {"EditClutchTime", 0, 2500, 10},
        {"EditDwellCor", 25, 250, 1},
        {"EditDwellMaxRPMLobe", 100, 25000, 100},
        {"EditPilotLight", 1000, 25000, 100},
        {"EditKorAdv4", -30, 30, 1},
        {"EditRpmKorekce", -60, 60, 1},
        {"EditPalec4End", 1, 58, 1},
        {"EditBaseAdv", 0, 40, 1},
        {"EditServoHyster", 0, 1275, 5},
        {"EditTestRpm", 200, 25000, 100},
        {"EditTestServo", 10, 2500, 10},
    };
    for (const Range &r : ranges) {
        auto *s = find<QSpinBox>(r.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->minimum(), r.min) << r.name;
        EXPECT_EQ(s->maximum(), r.max) << r.name;
        EXPECT_EQ(s->singleStep(), r.step) << r.name;
    }
    // In page index order. The loop below reads one name for each page up to kPageCount, so a page
    // added to the control needs its name here, at the same position.
    const char *tabs[] = {"TabSheetRuzne",  "TabSheetBike",  "TabSheetAdvance",
                          "TabSheetPwrOut", "TabSheetServo", "TabSheet_Ladeni"};
    for (int i = 0; i < kPageCount; ++i)
        EXPECT_EQ(pages->pageControl()->widget(i)->objectName(), QLatin1String(tabs[i]));
    EXPECT_FALSE(pages->pageControl()->isTabVisible(PagePwrOut));
    EXPECT_EQ(find<QWidget>("TabTps")->size(), QSize(360, 170));

    // Every control the page rules and the field table name is on the pages.
    for (int page = 0; page < kPageCount; ++page) {
        // The rules name their controls by string, so a renamed widget would go unnoticed by the
        // compiler. Default values are enough, as only the names are used here.
        const PageState state = computePageState(page, PageValues{}, {});
        for (const auto &control : state.controls()) {
            EXPECT_NE(window.findChild<QWidget *>(control.first), nullptr)
                << control.first.toStdString();
        }
    }
    for (const FieldDef &f : fieldTable()) {
        // Table entries without an object name have no widget to look for.
        if (f.objectName) {
            EXPECT_NE(window.findChild<QWidget *>(QString::fromLatin1(f.objectName)), nullptr)
                << f.objectName;
        }
    }
}

} // namespace

// New renews the base advance and the limiter; the map editors must follow even when the
// page that holds the limiter is not the one read, or the next map edit would write the old
// base advance back.
TEST_F(PagesTest, NewMovesTheMapMarkersSoAMapEditKeepsTheDefaults) {
    setBytes({{AdrbBaseAdv, 5}, {AdrbLimiter, 80}});
    // Gives the pages a tick before the editors' markers are read, and the two ASSERTs confirm the
    // old values arrived; without them the later change would prove little.
    ticks(1);
    TabModel &advance = pages->advanceEditor();
    ASSERT_EQ(advance.doc().baseValue, 5);
    ASSERT_EQ(advance.doc().markerB, 80);

    show(PageBike);
    // Called on the host directly with an empty edit, as a New that did not come from choosing a
    // bike.
    ASSERT_EQ(host.runNewCommand({}), ParamPagesHost::NewAnswer::Accepted);
    ticks(1);
    EXPECT_EQ(advance.doc().baseValue, 10);
    EXPECT_EQ(advance.doc().markerB, 110);
    EXPECT_EQ(pages->tpsEditor().doc().markerB, 110);

    // The editor reports its own base value together with the map. Had it kept the 5, this notice
    // would overwrite the fresh 10 in the image.
    advance.tabEvent(advance); // any edit of the advance map
    EXPECT_EQ(image()[AdrbBaseAdv], 10);
    EXPECT_EQ(find<QSpinBox>("EditBaseAdv")->value(), 10);
}

// ---- The map editors on their pages, driven with the mouse ----------------------------

namespace {

// Finds the button by its command, so tests do not depend on its place in the bar. A missing
// button records a failure and returns the point (0, 0), and the test goes on from there.
QPoint buttonCentre(TTab *tab, TabCommand code) {
    for (const TabButton &b : tab->buttons())
        if (b.code == code)
            return b.rect.center();
    ADD_FAILURE() << "no button " << int(code);
    return QPoint();
}

// Painted at the control's own size, so rectangles taken from its layout can be used directly as
// pixel coordinates.
QImage picture(TTab *tab) {
    QImage image(tab->size(), QImage::Format_RGB32);
    QPainter p(&image);
    tab->paint(&p, image.rect());
    return image;
}

int pixelsWhere(const QImage &image, const QRect &r, bool (*test)(const QColor &)) {
    int n = 0;
    // Clipped to the picture, because a layout rectangle may reach past the edge and pixelColor
    // accepts only points inside. QRect's bottom and right are the last pixels within it, hence
    // the <= in the loops.
    const QRect in = r.intersected(image.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// A tolerance around pure green, so that slight blending still counts while other greens of the
// graph do not.
bool speedGreen(const QColor &c) {
    return c.red() < 40 && c.green() > 240 && c.blue() < 40;
}
bool ink(const QColor &c) {
    return c.lightness() < 90;
}

} // namespace

TEST_F(PagesTest, MarkersTheAdvanceMapHandsBackAreValuesTheirFieldsShow) {
    // Base advance starts at its lowest value, so a step down or a drag below the plot would leave
    // the range and must be held at 0.
    setBytes({{AdrbBaseAdv, 0}, {AdrbLimiter, 30}});
    show(PageAdvance);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *tab = find<TTab>("TabAdvance");
    ASSERT_NE(tab, nullptr);
    TabModel &advance = pages->advanceEditor();
    // The engine idles below the first rpm point: "-" steps the base advance.
    LiveValues live;
    live.rpm = 200;
    pages->showMonitor(MonitorView{}, live);
    pages->setConnected(true);
    ticks(1);
    // Confirms that 200 rpm counts as below the first column. In that state the step button acts
    // on the base advance and not on a cell, which is what the next lines need.
    ASSERT_EQ(mapSheet(advance)->liveCol, kLiveBelow);
    gui::click(tab, QPoint(tab->width() - 3, tab->height() - 3)); // into the map
    gui::click(tab, buttonCentre(tab, TabCommand::StepDown));
    // Runs past the delay so the step has been reported. An unchecked -1 would be stored as 255 in
    // the unsigned byte.
    ticks(SheetDocument::kChangeDelay + 1);
    EXPECT_EQ(image()[AdrbBaseAdv], 0);
    EXPECT_EQ(find<QSpinBox>("EditBaseAdv")->value(), 0);
    EXPECT_EQ(advance.doc().baseValue, 0);

    // The base point dragged below the plot, the limiter line far to the left.
    gui::click(tab, buttonCentre(tab, TabCommand::View2D));
    const Graph2DGeometry &g = tab->graphs().g2;
    ASSERT_TRUE(g.valid);
    // The base point sits on the plot's left edge at the height of the selected curve, so the
    // curve's index picks the right entry.
    const QPoint base(g.plotLeft, g.baseY[size_t(advance.view().g2.selectedCurve)]);
    gui::move(tab, base + QPoint(1, 0));
    // A press drags whatever the pointer was last found over. Stopping here if that is not the
    // base point keeps the test from dragging something else.
    ASSERT_EQ(advance.view().g2.hovered, Graph2DState::kBasePoint);
    // (The mouse stays over the map: the test has no grab that would follow it outside.)
    const QPoint below(base.x(), tab->height() - 3);
    gui::press(tab, base);
    // Moves in two stages, as a real drag gives a series of positions and not one jump.
    gui::move(tab, (base + below) / 2);
    gui::move(tab, below);
    gui::release(tab, below);
    ASSERT_FALSE(advance.view().g2.dragging);
    EXPECT_EQ(image()[AdrbBaseAdv], 0);
    EXPECT_EQ(find<QSpinBox>("EditBaseAdv")->value(), 0);

    const Graph2DGeometry &h = tab->graphs().g2;
    const QPoint limiter(h.xOf(advance.doc().markerB), h.plotBottom - 30);
    gui::move(tab, limiter + QPoint(1, 0));
    ASSERT_EQ(advance.view().g2.hovered, Graph2DState::kLimiter);
    gui::press(tab, limiter);
    gui::move(tab, limiter - QPoint(40, 0));
    // Three pixels from the control's edge, left of the plot, so the speed under the pointer is
    // lower than the field allows and the limit has to act.
    gui::move(tab, QPoint(3, limiter.y()));
    gui::release(tab, QPoint(3, limiter.y()));
    ASSERT_FALSE(advance.view().g2.dragging);
    // The lowest limiter the field takes (999) is kept in whole hundreds: 1,000 rpm.
    EXPECT_EQ(image()[AdrbLimiter], 10);
    EXPECT_EQ(find<QSpinBox>("EditOmez2")->value(), 1000);
    // Image, field and editor are all compared. If the marker stayed where the mouse left it, the
    // next map edit would hand the refused value back again.
    EXPECT_EQ(advance.doc().markerB, 10);
}

TEST_F(PagesTest, TheSpeedLineShowsOnlyWhileTheUnitAnswers) {
    show(PageAdvance);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *tab = find<TTab>("TabAdvance");
    ASSERT_NE(tab, nullptr);
    gui::click(tab, QPoint(tab->width() - 3, tab->height() - 3));
    gui::click(tab, buttonCentre(tab, TabCommand::View2D));
    // Two pixels wider on both sides, so that a line drawn exactly on the plot's edge is counted
    // too. That matters for the second check, as 0 rpm may fall on the left edge.
    const QRect plot = tab->graphs().g2.plotRect().adjusted(-2, 0, 2, 0);
    LiveValues live;
    live.rpm = 4000;
    pages->showMonitor(MonitorView{}, live);
    pages->setConnected(true);
    ticks(1);
    EXPECT_GT(pixelsWhere(picture(tab), plot, speedGreen), 20) << "the engine's speed";

    pages->setConnected(false);
    ticks(1);
    // Losing the connection sets the speed to 0, and that must remove the line instead of moving
    // it to the start of the axis.
    EXPECT_EQ(pixelsWhere(picture(tab), plot, speedGreen), 0) << "no line at 0 rpm";
}

TEST_F(PagesTest, ASwitchedOffServoCurveSaysWhyAndAClickSwitchesItOn) {
    setBytes({{AdrbServoEnable, 0}});
    show(PageServo);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *tab = find<TTab>("TabServo");
    ASSERT_NE(tab, nullptr);
    auto *enable = find<QCheckBox>("CheckBoxServoEnable");
    ASSERT_FALSE(enable->isChecked());
    // English comes last on purpose: the text compared after the loop is the English one, and the
    // line clicked has the size of that text.
    for (int language : {LangGerman, LangEnglish}) {
        setLanguage(language);
        // The editor's message is the check box's own caption, so the user reads the same words in
        // both places and they must change language together.
        EXPECT_EQ(pages->servoEditor().view().switchedOffText, enable->text());
        const QRect line = pages->servoEditor().view().hits().switchedOffRect();
        ASSERT_FALSE(line.isEmpty());
        // The rectangle being present does not prove that anything was drawn in it; counting dark
        // pixels does.
        EXPECT_GT(pixelsWhere(picture(tab), line, ink), 40) << "a line of text, not a blank";
        const QString shots = qEnvironmentVariable("KV_SHOTS_DIR");
        if (!shots.isEmpty() && QDir().mkpath(shots))
            window.grab().save(shots + QStringLiteral("/servo-off-%1.png").arg(language));
    }
    EXPECT_EQ(pages->servoEditor().view().switchedOffText, QStringLiteral("Servo enable"));

    // A single click on the line is enough, with no earlier click to give the map the focus. It
    // must reach the check box and the image, after which the line's rectangle is empty.
    gui::click(tab, pages->servoEditor().view().hits().switchedOffRect().center());
    EXPECT_TRUE(enable->isChecked());
    EXPECT_EQ(image()[AdrbServoEnable], 1);
    EXPECT_TRUE(pages->servoEditor().view().hits().switchedOffRect().isEmpty());
}
