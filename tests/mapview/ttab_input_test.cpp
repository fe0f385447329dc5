// The map editor's mouse, wheel, toolbar and menu input as a person gives it.
#include "../mapmodel/model_fixture.h"
#include "gui_input.h"
#include "mapview/paint_primitives.h"
#include "mapview/ttab.h"

#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

QImage render(TTab &tab) {
    QImage image(tab.size(), QImage::Format_RGB32);
    QPainter p(&image);
    tab.paint(&p, image.rect());
    return image;
}

// Saves a picture when KV_SHOTS_DIR names a folder.
void shot(const QImage &image, const char *name) {
    const QString dir = qEnvironmentVariable("KV_SHOTS_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        image.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }
}

TabButton buttonOf(const TTab &tab, TabCommand code) {
    for (const TabButton &b : tab.buttons())
        if (b.code == code)
            return b;
    return TabButton{};
}

// A map editor on its own; the user has clicked into it (outside the table).
struct Map {
    RecordingTab model;
    std::unique_ptr<TTab> tab;
    explicit Map(int options, int nx = 5, int ny = 4, int capacityX = 0, int capacityY = 0)
        : model(options) {
        addGrid(model, capacityX > 0 ? capacityX : nx, capacityY > 0 ? capacityY : ny,
                {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120},
                {0, 10, 20, 30, 40, 50, 60, 70, 80, 90});
        CSheet &s = model.doc().sheets[0];
        s.axisX.count = nx;
        s.axisY.count = ny;
        for (int r = 0; r < ny; ++r)
            for (int c = 0; c < nx; ++c)
                s.cell(c, r) = 10 * r + c;
        model.doc().Normalize(0, kNormFull);
        model.view().maxVisibleCols = std::min(nx, 5);
        model.view().maxVisibleRows = std::min(ny, 4);
        model.SelectSheet(0);
    }
    void show(QSize size = QSize(600, 400)) {
        tab = std::make_unique<TTab>(model);
        tab->resize(size);
        tab->show();
        tab->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
        gui::click(tab.get(), QPoint(size.width() - 5, size.height() - 5));
        model.events.clear();
    }
    CSheet &sheet() { return model.doc().sheets[0]; }
    QPoint centreOf(int col, int row) const { return tab->elementRect(col, row).center(); }
};

} // namespace

// "Insert ... here" inserts at the line boundary nearest to the click: the right (lower)
// half of a column (row) inserts after it, so a column can be appended after the last.
TEST(TTabInput, InsertFromTheMenuTakesTheNearestBoundary) {
    struct Case {
        int which; // 0 row, 1 column
        int line;
        double fraction; // where in the line the menu was opened
        int inserted;
    } cases[] = {
        {1, 4, 0.75, 5}, {1, 4, 0.25, 4}, {1, 1, 0.6, 2},
        {1, 0, 0.2, 0},  {0, 3, 0.8, 4},  {0, 2, 0.3, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.which) + " line " + std::to_string(c.line) + " at " +
                     std::to_string(c.fraction));
        Map map(kTabViewTable, 5, 4, 8, 6);
        map.show();
        const TabLayout &L = map.tab->layoutBox();
        // The selector band of the column (row): the whole line gets selected.
        const QPoint at = c.which == 1 ? QPoint(int(L.dataLeft + (c.line + c.fraction) * L.cellW),
                                                L.top + L.colHeaderHeight + L.headerGap / 2)
                                       : QPoint(L.rowHeaderLeft + L.rowHeaderWidth + 7,
                                                int(L.dataTop + (c.line + c.fraction) * L.cellH));
        const QString item = c.which == 1 ? "Insert column here" : "Insert row here";
        gui::rightClick(map.tab.get(), at);
        ASSERT_TRUE(gui::chooseMenuItem(item)) << gui::menuItems().join('|').toStdString();
        const CSheet &s = map.sheet();
        const TSel &sel = s.sel;
        if (c.which == 1) {
            EXPECT_EQ(s.axisX.count, 6);
            EXPECT_EQ(sel.col1, c.inserted); // the new column is selected
            EXPECT_EQ(sel.col2, c.inserted);
            for (int i = 1; i < s.axisX.count; ++i)
                EXPECT_GT(s.axisX.values[i], s.axisX.values[i - 1]);
        } else {
            EXPECT_EQ(s.axisY.count, 5);
            EXPECT_EQ(sel.row1, c.inserted);
            EXPECT_EQ(sel.row2, c.inserted);
        }
        if (c.which == 1 && c.inserted == 5) {
            EXPECT_EQ(s.axisX.values[4], 50); // the old last column stays
            for (int r = 0; r < 4; ++r)
                EXPECT_EQ(s.cell(5, r), s.cell(4, r)); // the new one copies it
        }
    }
}

// The Paste button follows the clipboard without a click on the control: a copy made in
// another program enables it, and its glyph shows whether a whole table is offered.
TEST(TTabInput, PasteButtonFollowsTheClipboard) {
    Map map(kTabToolbar | kTabViewTable);
    map.show(QSize(700, 400));
    gui::click(map.tab.get(), map.centreOf(1, 1)); // an editable cell
    QApplication::clipboard()->clear();
    ASSERT_TRUE(gui::waitFor([&] { return !buttonOf(*map.tab, TabCommand::Paste).enabled; }));
    const QRect glyph = buttonOf(*map.tab, TabCommand::Paste).rect;
    const QImage empty = render(*map.tab).copy(glyph);

    QApplication::clipboard()->setText(QStringLiteral("7")); // another program copies
    ASSERT_TRUE(gui::waitFor([&] { return buttonOf(*map.tab, TabCommand::Paste).enabled; }));
    const QImage text = render(*map.tab).copy(glyph);
    EXPECT_NE(text, empty);

    auto *mime = new QMimeData;
    mime->setData(TTab::kSheetMime, "Label:\tT\nLabelX:\tRPM\n");
    mime->setData(QStringLiteral("text/plain"), "1");
    QApplication::clipboard()->setMimeData(mime);
    ASSERT_TRUE(
        gui::waitFor([&] { return render(*map.tab).copy(glyph) != text; })); // the table glyph
    QApplication::clipboard()->clear();
}

// The table reacts to the mouse passing over it and to the wheel only while the map has
// the focus; an unfocused map leaves the wheel to the page around it.
TEST(TTabInput, HoverAndWheelActOnlyOnTheFocusedMap) {
    RecordingTab model(kTabViewTable);
    addGrid(model, 5, 12);
    model.view().maxVisibleCols = 5;
    model.view().maxVisibleRows = 4;
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *edit = new QLineEdit(&page);
    auto *tab = new TTab(model, &page);
    tab->setMinimumSize(600, 360);
    layout->addWidget(edit);
    layout->addWidget(tab);
    struct WheelCount : QObject {
        int wheels = 0;
        bool eventFilter(QObject *, QEvent *e) override {
            wheels += e->type() == QEvent::Wheel ? 1 : 0;
            return false;
        }
    } pageWheels;
    page.installEventFilter(&pageWheels);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    gui::click(edit, edit->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), edit);

    const QPoint cell = tab->elementRect(2, 1).center();
    const QPoint xValue = tab->elementRect(2, -1).center();
    gui::move(tab, xValue);
    gui::move(tab, cell);
    EXPECT_FALSE(model.view().spinShown);
    const qint32 before = model.doc().sheets[0].cell(2, 1);
    gui::wheel(tab, cell, -1);
    EXPECT_EQ(model.doc().sheets[0].cell(2, 1), before);
    EXPECT_EQ(model.doc().sheets[0].axisY.firstVisible, 0);
    EXPECT_EQ(pageWheels.wheels, 1); // the page got it

    gui::click(tab, cell);
    ASSERT_EQ(QApplication::focusWidget(), tab);
    gui::move(tab, xValue);
    gui::move(tab, cell);
    EXPECT_TRUE(model.view().spinShown);
    gui::wheel(tab, cell, 1);
    EXPECT_EQ(model.doc().sheets[0].cell(2, 1), before + 1);

    // Losing the focus takes the spin pair away.
    gui::click(edit, edit->rect().center());
    EXPECT_FALSE(model.view().spinShown);
}

// A quick double click on a button is two presses.
TEST(TTabInput, DoubleClickOnPlusStepsTwice) {
    Map map(kTabToolbar | kTabViewTable);
    map.show(QSize(700, 400));
    gui::click(map.tab.get(), map.centreOf(1, 1));
    const qint32 before = map.sheet().cell(1, 1);
    gui::doubleClick(map.tab.get(), buttonOf(*map.tab, TabCommand::StepUp).rect.center());
    EXPECT_EQ(map.sheet().cell(1, 1), before + 2);
    gui::doubleClick(map.tab.get(), buttonOf(*map.tab, TabCommand::StepDown).rect.center());
    EXPECT_EQ(map.sheet().cell(1, 1), before);
}

// A right click in the square of the header corner selects all cells, whatever was
// selected, and the menu offers what the selection can do.
TEST(TTabInput, RightClickInTheSelectAllSquareSelectsAllAndOffersItsCommands) {
    for (const char *before : {"nothing", "one cell", "all cells"}) {
        SCOPED_TRACE(before);
        Map map(kTabViewTable);
        map.show();
        const TabLayout &L = map.tab->layoutBox();
        const QPoint square(L.dataLeft - 6, L.dataTop - 6);
        if (std::string(before) == "one cell")
            gui::click(map.tab.get(), map.centreOf(2, 2));
        if (std::string(before) == "all cells")
            gui::click(map.tab.get(), square);
        gui::rightClick(map.tab.get(), square);
        const QStringList items = gui::menuItems();
        gui::closeMenu();
        EXPECT_EQ(map.sheet().sel.count, 20);
        EXPECT_TRUE(items.contains("Copy")) << items.join('|').toStdString();
        EXPECT_TRUE(items.contains("Interpolate")) << items.join('|').toStdString();
    }
}

// Extend and copy drags move their target by whole cells: less than a cell of movement
// changes nothing.
TEST(TTabInput, BlockDragsMoveTheirTargetByWholeCells) {
    struct Case {
        const char *name;
        bool extend; // corner handle; else the top edge (copy)
        double cells;
        qint32 cell1, cell2, cell3; // row 1 after the drag
    } cases[] = {
        {"extend by 0.7 cell", true, 0.7, 11, 50, 60},
        {"extend by 1.2 cells", true, 1.2, 11, 12, 60},
        {"extend by 2.2 cells", true, 2.2, 11, 12, 13},
        {"copy by 0.7 cell", false, 0.7, 11, 50, 60},
        {"copy by 1.3 cells", false, 1.3, 10, 11, 60},
        {"copy by 2.3 cells", false, 2.3, 11, 10, 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Map map(kTabViewTable);
        map.show();
        CSheet &s = map.sheet();
        setRow(s, 1, {10, 11, 50, 60, 70});
        // Select cells 0 and 1 of row 1 (10, 11).
        gui::press(map.tab.get(), map.centreOf(0, 1));
        gui::move(map.tab.get(), map.centreOf(1, 1));
        gui::release(map.tab.get(), map.centreOf(1, 1));
        const QRect last = map.tab->elementRect(1, 1);
        const QRect first = map.tab->elementRect(0, 1);
        const QPoint grip = c.extend ? QPoint(last.right() + 1, last.bottom() + 1)
                                     : QPoint(first.center().x(), first.top());
        gui::move(map.tab.get(), grip + QPoint(0, 1));
        gui::move(map.tab.get(), grip);
        gui::press(map.tab.get(), grip);
        ASSERT_EQ(map.model.view().dragMode, c.extend ? 1 : 2);
        const QPoint to = grip + QPoint(int(c.cells * map.tab->layoutBox().cellW), 0);
        gui::move(map.tab.get(), to);
        gui::release(map.tab.get(), to);
        EXPECT_EQ(s.cell(0, 1), 10); // the source keeps its first value
        EXPECT_EQ(s.cell(1, 1), c.cell1);
        EXPECT_EQ(s.cell(2, 1), c.cell2);
        EXPECT_EQ(s.cell(3, 1), c.cell3);
        EXPECT_EQ(s.cell(4, 1), 70);
    }
}

// The spin pair of a row header value sits just right of the row header band.
TEST(TTabInput, SpinPairOfARowHeaderSitsRightOfTheBand) {
    Map map(kTabViewTable);
    map.show();
    const TabLayout &L = map.tab->layoutBox();
    const QRect y1 = map.tab->elementRect(-1, 1);
    gui::move(map.tab.get(), y1.center());
    ASSERT_TRUE(map.model.view().spinShown);
    ASSERT_EQ(map.model.view().spinRow, 1);
    const QPoint up(L.rowHeaderLeft + L.rowHeaderWidth + 7, y1.top() + y1.height() / 4);
    gui::move(map.tab.get(), up);
    const qint32 before = map.sheet().axisY.values[1];
    gui::click(map.tab.get(), up);
    EXPECT_EQ(map.sheet().axisY.values[1], before + 1);
}

// A switched-off sheet's menu still offers the autoscroll choice shared by all maps.
TEST(TTabInput, SwitchedOffSheetKeepsTheAutoscrollItems) {
    int autoscroll = 1;
    Map map(kTabToolbar | kTabViewTable | kTabSingleTitle, 12, 3);
    map.model.doc().sheets[0].options |= kSheetSwitchable;
    map.model.view().autoscroll = &autoscroll;
    map.show(QSize(700, 400));
    gui::click(map.tab.get(), QPoint(17, 12)); // the sheet's on/off box
    ASSERT_EQ(map.sheet().enabled, 0);
    const TabLayout &L = map.tab->layoutBox();
    gui::rightClick(map.tab.get(), QPoint(L.dataLeft + 20, L.dataTop + 20));
    const QStringList items = gui::menuItems();
    EXPECT_TRUE(items.contains("Autoscroll actual position")) << items.join('|').toStdString();
    ASSERT_TRUE(gui::chooseMenuItem("Disable autoscroll"));
    EXPECT_EQ(autoscroll, 0);
    EXPECT_TRUE(items.first().startsWith("Enable"));
    EXPECT_FALSE(items.contains("Copy table"));
}

// Scroll bars: a held arrow or track part repeats, the part under the mouse and the held
// part are drawn.
TEST(TTabInput, ScrollBarsRepeatAndShowTheirHotAndHeldParts) {
    Map map(kTabViewTable, 12, 3);
    map.model.view().maxVisibleCols = 4;
    map.model.view().maxVisibleRows = 3;
    map.show(QSize(500, 300));
    const int &first = map.sheet().axisX.firstVisible;
    const ScrollBarState &bar = map.tab->scrollBar(true);
    ASSERT_TRUE(bar.active());

    // The arrow under the mouse is drawn lighter.
    const QPoint endArrow = bar.parts().end.center();
    const QImage away = render(*map.tab);
    gui::move(map.tab.get(), endArrow);
    shot(render(*map.tab), "ttab-scroll-hot-arrow");
    EXPECT_NE(render(*map.tab).pixelColor(endArrow + QPoint(-4, 4)),
              away.pixelColor(endArrow + QPoint(-4, 4)));

    // Held, the arrow steps once and then repeats.
    gui::press(map.tab.get(), endArrow);
    EXPECT_EQ(first, 1);
    ASSERT_TRUE(gui::waitFor([&] { return first >= 4; }, 3000));
    gui::release(map.tab.get(), endArrow);
    const int stopped = first;
    QTest::qWait(300);
    EXPECT_EQ(first, stopped);

    // A held track part is drawn black while it is held, and stops at the thumb.
    for (int i = 0; i < 12 && first > 0; ++i)
        gui::click(map.tab.get(), bar.parts().start.center());
    ASSERT_EQ(first, 0);
    const QPoint track = bar.parts().track.topRight() + QPoint(-3, 3);
    gui::move(map.tab.get(), track);
    gui::press(map.tab.get(), track);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(render(*map.tab).pixelColor(track), QColor(Qt::black));
    shot(render(*map.tab), "ttab-scroll-held-track");
    ASSERT_TRUE(
        gui::waitFor([&] { return bar.pressedPart == 0; }, 3000)); // the thumb reached the mouse
    gui::release(map.tab.get(), track);
    EXPECT_EQ(first, 8);
    EXPECT_NE(render(*map.tab).pixelColor(track), QColor(Qt::black));
}

// A map on a page that is switched away rests; shown again it is current at once (the
// Paste button follows a copy made meanwhile) and its timed parts run again (a held
// scroll arrow repeats).
TEST(TTabInput, HiddenMapCatchesUpWhenShownAgain) {
    Map map(kTabToolbar | kTabViewTable, 12, 3);
    map.model.view().maxVisibleCols = 4;
    map.model.view().maxVisibleRows = 3;
    map.show(QSize(700, 300));
    gui::click(map.tab.get(), map.centreOf(1, 1)); // an editable cell
    QApplication::clipboard()->clear();
    ASSERT_TRUE(gui::waitFor([&] { return !buttonOf(*map.tab, TabCommand::Paste).enabled; }));

    map.tab->hide();
    QApplication::clipboard()->setText(QStringLiteral("7")); // another program copies
    QTest::qWait(200);
    map.tab->show();
    EXPECT_TRUE(buttonOf(*map.tab, TabCommand::Paste).enabled);

    const int &first = map.sheet().axisX.firstVisible;
    const QPoint endArrow = map.tab->scrollBar(true).parts().end.center();
    gui::move(map.tab.get(), endArrow);
    gui::press(map.tab.get(), endArrow);
    EXPECT_EQ(first, 1);
    ASSERT_TRUE(gui::waitFor([&] { return first >= 4; }, 3000));
    gui::release(map.tab.get(), endArrow);
    QApplication::clipboard()->clear();
}
