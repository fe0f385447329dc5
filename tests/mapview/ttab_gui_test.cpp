// The map editor control driven by real mouse and key events on the offscreen platform.
#include "../mapmodel/model_fixture.h"
#include "gui_input.h"
#include "mapview/paint_primitives.h"
#include "mapview/ttab.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

class TTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        addGrid(model, 5, 4, {10, 20, 30, 40, 50}, {0, 25, 50, 75});
        for (int r = 0; r < 4; ++r)
            setRow(model.doc().sheets[0], r,
                   {r * 10 + 1, r * 10 + 2, r * 10 + 3, r * 10 + 4, r * 10 + 5});
        model.view().maxVisibleCols = 5;
        model.view().maxVisibleRows = 4;
        tab = std::make_unique<TTab>(model);
        tab->resize(600, 400);
        tab->show();
        tab->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
        // The user clicks into the map (outside the table) before working in it.
        gui::click(tab.get(), QPoint(595, 395));
        ASSERT_EQ(QApplication::focusWidget(), tab.get());
        model.events.clear(); // selecting the first sheet notified the host
    }

    QPoint centreOf(int col, int row) const { return tab->elementRect(col, row).center(); }
    void click(int col, int row) { gui::click(tab.get(), centreOf(col, row)); }
    const TSel &sel() const { return model.doc().sheets[0].sel; }
    QImage render() {
        QImage image(tab->size(), QImage::Format_RGB32);
        QPainter p(&image);
        tab->paint(&p, image.rect());
        return image;
    }

    RecordingTab model{0x010};
    std::unique_ptr<TTab> tab;
};

TEST_F(TTabTest, ClickSelectsTheElementUnderTheMouse) {
    struct Case {
        int col, row;
        int kind;
    } cases[] = {{2, 1, kKindCells}, {0, 3, kKindCells}, {3, -1, kKindX}, {-1, 2, kKindY}};
    for (const Case &c : cases) {
        click(c.col, c.row);
        EXPECT_EQ(sel().count, 1) << c.col << "," << c.row;
        EXPECT_EQ(sel().kind, c.kind);
        EXPECT_EQ(sel().col1, c.col);
        EXPECT_EQ(sel().row1, c.row);
    }
    // A press outside the table clears the selection.
    gui::click(tab.get(), QPoint(595, 395));
    EXPECT_EQ(sel().count, 0);
}

TEST_F(TTabTest, DraggingABandSelectsARectangleWithInterpolationCorners) {
    gui::press(tab.get(), centreOf(1, 0));
    gui::move(tab.get(), centreOf(2, 1));
    gui::move(tab.get(), centreOf(3, 2));
    gui::release(tab.get(), centreOf(3, 2));
    EXPECT_EQ(sel().count, 9);
    EXPECT_TRUE(sel().rectValid);
    EXPECT_EQ(sel().col1, 1);
    EXPECT_EQ(sel().col2, 3);
    EXPECT_EQ(sel().row2, 2);
}

TEST_F(TTabTest, ClickOnAnInterpolationCornerInterpolatesAfterAPreview) {
    CSheet &sheet = model.doc().sheets[0];
    setRow(sheet, 0, {0, 0, 10});
    setRow(sheet, 1, {0, 0, 0});
    setRow(sheet, 2, {20, 0, 30});
    gui::press(tab.get(), centreOf(0, 0));
    gui::move(tab.get(), centreOf(2, 2));
    gui::release(tab.get(), centreOf(2, 2));
    ASSERT_TRUE(sel().rectValid);
    const QPoint corner = tab->elementRect(0, 0).topLeft() + QPoint(3, 3);
    gui::move(tab.get(), corner);
    ASSERT_TRUE(tab->interpolationHover());
    EXPECT_EQ(model.view().preview[cellIndex(1, 1)], 15);
    // The preview shows without changing the sheet; the click writes it.
    EXPECT_EQ(sheet.cell(1, 1), 0);
    model.events.clear();
    gui::click(tab.get(), corner);
    EXPECT_EQ(sheet.cell(1, 1), 15);
    EXPECT_EQ(model.events, std::vector<int>{kChangeCells});
}

TEST_F(TTabTest, CornerHandleDragExtendsARowLinearly) {
    CSheet &sheet = model.doc().sheets[0];
    setRow(sheet, 1, {2, 4, 6, 0, 0});
    gui::press(tab.get(), centreOf(0, 1));
    gui::move(tab.get(), centreOf(2, 1));
    gui::release(tab.get(), centreOf(2, 1));
    const QRect last = tab->elementRect(2, 1);
    const QPoint handle(last.right() + 1, last.bottom() + 1);
    gui::move(tab.get(), handle + QPoint(1, 0));
    gui::press(tab.get(), handle);
    ASSERT_EQ(model.view().dragMode, 1);
    const int twoCells = tab->elementRect(4, 1).center().x() - last.center().x();
    gui::move(tab.get(), handle + QPoint(twoCells / 2, 0));
    gui::move(tab.get(), handle + QPoint(twoCells, 0));
    gui::release(tab.get(), handle + QPoint(twoCells, 0));
    EXPECT_EQ(model.view().dragMode, 0);
    EXPECT_EQ(sheet.cell(3, 1), 8);
    EXPECT_EQ(sheet.cell(4, 1), 10);
}

TEST_F(TTabTest, CornerSquareSelectsAllCellsAndASecondPressClears) {
    const TabLayout &L = tab->layoutBox();
    const QPoint square(L.dataLeft - 6, L.dataTop - 6);
    gui::click(tab.get(), square);
    EXPECT_EQ(sel().count, 20);
    gui::click(tab.get(), square);
    EXPECT_EQ(sel().count, 0);
}

TEST_F(TTabTest, TypingAndEnterCommitsTheValueAndNotifiesTheHostOnce) {
    click(1, 2);
    gui::type("4,5-");
    EXPECT_TRUE(model.view().editor.editing);
    EXPECT_EQ(model.view().editor.editText, QStringLiteral("4,5-"));
    gui::key(Qt::Key_Backspace);
    gui::key(Qt::Key_Return);
    EXPECT_FALSE(model.view().editor.editing);
    EXPECT_EQ(model.doc().sheets[0].cell(1, 2), 5); // 4.5 rounds half away from zero
    ASSERT_EQ(model.events.size(), 1u);
    EXPECT_EQ(model.events[0], kChangeCells);
    // With the editor closed, Enter moves the cursor on down.
    EXPECT_EQ(sel().row1, 2);
    gui::key(Qt::Key_Return);
    EXPECT_EQ(sel().row1, 3);
}

TEST_F(TTabTest, PlusAndMinusStepTheSelectionWhileTheEditorIsClosed) {
    click(0, 0);
    gui::type("++-+");
    EXPECT_FALSE(model.view().editor.editing);
    EXPECT_EQ(model.doc().sheets[0].cell(0, 0), 3);
}

TEST_F(TTabTest, EscapeLeavesTheValueAndNotifiesNothing) {
    click(1, 2);
    gui::type("99");
    gui::key(Qt::Key_Escape);
    EXPECT_FALSE(model.view().editor.editing);
    EXPECT_EQ(model.doc().sheets[0].cell(1, 2), 22);
    EXPECT_TRUE(model.events.empty());
}

TEST_F(TTabTest, DoubleClickOpensTheEditorWithTheWholeValueSelected) {
    gui::doubleClick(tab.get(), centreOf(4, 3));
    ASSERT_TRUE(model.view().editor.editing);
    EXPECT_EQ(model.view().editor.editText, QStringLiteral("35"));
    EXPECT_TRUE(model.view().editor.hasSelection());
    // Typing replaces the selected text.
    gui::type("8");
    gui::key(Qt::Key_Return);
    EXPECT_EQ(model.doc().sheets[0].cell(4, 3), 8);
}

TEST_F(TTabTest, ArrowKeysMoveAndWrapIntoTheHeaders) {
    struct Case {
        int col, row;
        Qt::Key key;
        int wantCol, wantRow;
    } cases[] = {
        {1, 1, Qt::Key_Right, 2, 1}, {1, 1, Qt::Key_Left, 0, 1},   {1, 1, Qt::Key_Down, 1, 2},
        {1, 1, Qt::Key_Up, 1, 0},    {4, 2, Qt::Key_Right, -1, 2}, {2, 3, Qt::Key_Down, 2, -1},
        {3, 1, Qt::Key_End, 4, 1},
    };
    for (const Case &c : cases) {
        click(c.col, c.row);
        gui::key(c.key);
        EXPECT_EQ(sel().col1, c.wantCol) << c.col << "," << c.row << " key " << c.key;
        EXPECT_EQ(sel().row1, c.wantRow) << c.col << "," << c.row << " key " << c.key;
    }
    // Shift extends a range from the anchor.
    click(1, 1);
    gui::key(Qt::Key_Right, Qt::ShiftModifier);
    gui::key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(sel().count, 4);
}

TEST_F(TTabTest, CopyAndPasteGoThroughTheClipboard) {
    click(0, 0);
    gui::key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), QStringLiteral("1"));
    click(3, 3);
    gui::key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(model.doc().sheets[0].cell(3, 3), 1);
    EXPECT_FALSE(model.events.empty());
}

TEST_F(TTabTest, OversizedClipboardTextIsCutNotTrusted) {
    const CSheet &sheet = model.doc().sheets[0];
    auto expectSheet = [&](const std::map<std::pair<int, int>, int> &pasted) {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 5; ++c) {
                const auto it = pasted.find({c, r});
                EXPECT_EQ(sheet.cell(c, r), it != pasted.end() ? it->second : r * 10 + c + 1)
                    << c << "," << r;
            }
        }
    };
    // Only the first 8999 bytes are read: what stands before the cut is pasted, what
    // follows it (here the rest of the second row and a third row) is not.
    click(0, 0);
    const QString filler(9000, QLatin1Char('x')); // ignored characters, no field ends
    QApplication::clipboard()->setText("61\t62\n71" + filler + "\t72\n81\t82");
    gui::key(Qt::Key_V, Qt::ControlModifier);
    expectSheet({{{0, 0}, 61}, {{1, 0}, 62}, {{0, 1}, 71}});

    // One endless number is read as far as a token goes and limited to the value axis.
    click(2, 2);
    QApplication::clipboard()->setText(QString(200000, QLatin1Char('9')));
    gui::key(Qt::Key_V, Qt::ControlModifier);
    expectSheet({{{0, 0}, 61}, {{1, 0}, 62}, {{0, 1}, 71}, {{2, 2}, 1000}});
}

TEST_F(TTabTest, WheelOverAnEditableCellStepsIt) {
    gui::move(tab.get(), centreOf(2, 2));
    ASSERT_TRUE(model.view().spinShown);
    gui::wheel(tab.get(), centreOf(2, 2), 1);
    EXPECT_EQ(model.doc().sheets[0].cell(2, 2), 24);
}

TEST_F(TTabTest, PaintedTableShowsBandsValuesAndTheSelectionFrame) {
    click(1, 1);
    const QImage image = render();
    const QRect cell = tab->elementRect(1, 1);
    const QRect empty = tab->elementRect(3, 2);
    // The value axis colour fills the cell background; the value's text leaves dark pixels.
    EXPECT_EQ(image.pixelColor(empty.left() + 3, empty.top() + 3), toColor(0xFFFFFF));
    int dark = 0;
    for (int y = cell.top() + 2; y < cell.bottom() - 2; ++y)
        for (int x = cell.left() + 4; x < cell.right() - 4; ++x)
            dark += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
    EXPECT_GT(dark, 5);
    // The selection frame is black along the cell's left edge.
    EXPECT_EQ(image.pixelColor(cell.left(), cell.center().y()), QColor(Qt::black));
    // A picture of a block selection with the editor open, on request.
    const QString shots = qEnvironmentVariable("KV_SHOTS_DIR");
    if (!shots.isEmpty()) {
        gui::press(tab.get(), centreOf(1, 1));
        gui::move(tab.get(), centreOf(3, 2));
        gui::release(tab.get(), centreOf(3, 2));
        gui::move(tab.get(), centreOf(4, 0));
        gui::key(Qt::Key_Insert);
        QDir().mkpath(shots);
        render().save(shots + QStringLiteral("/ttab-table.png"));
        gui::key(Qt::Key_Escape);
    }
    // A sheet switched off shows no table.
    model.doc().sheets[0].enabled = 0;
    model.doc().ContentsChanged();
    const QImage off = render();
    EXPECT_EQ(off.pixelColor(empty.center()), toColor(tab->Color));
}

TEST_F(TTabTest, ContextMenuOnARowSelectorOffersTheRowItems) {
    const QPoint selector(tab->layoutBox().dataLeft - 6, centreOf(2, 1).y());
    gui::rightClick(tab.get(), selector);
    EXPECT_EQ(sel().count, 5); // the whole row of cells
    const QStringList items = gui::menuItems();
    gui::closeMenu();
    EXPECT_TRUE(items.contains(QStringLiteral("Copy")));
    EXPECT_TRUE(items.contains(QStringLiteral("Insert row here")));
    EXPECT_TRUE(items.contains(QStringLiteral("Delete row")));
    EXPECT_FALSE(items.contains(QStringLiteral("Insert column here")));
}

TEST(TTabToolbarTest, ButtonsStepTheSelectionAndChooseTheAxes) {
    RecordingTab model(kTabToolbar | kTabViewTable);
    addGrid(model, 4, 3, {10, 20, 30, 40}, {0, 50, 100});
    TTab tab(model);
    tab.resize(700, 400);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    // The bar's button of a command; a default (empty rectangle) one when it is not there.
    auto button = [&tab](int code) {
        for (const TabButton &b : tab.buttons())
            if (int(b.code) == code)
                return b;
        return TabButton{};
    };
    // The Y axis may be collapsed, the X axis not: "only RPM" and "RPM and TPS", no "only TPS".
    EXPECT_FALSE(button(13).rect.isEmpty());
    EXPECT_TRUE(button(14).rect.isEmpty());
    EXPECT_TRUE(button(15).down);
    EXPECT_FALSE(button(3).enabled); // nothing selected, no live point

    gui::click(&tab, tab.elementRect(1, 1).center());
    model.events.clear();
    ASSERT_TRUE(button(3).enabled);
    gui::click(&tab, button(3).rect.center());
    gui::click(&tab, button(3).rect.center());
    EXPECT_EQ(model.doc().sheets[0].cell(1, 1), 2);
    // A press that slides off a push button before the release does nothing.
    gui::press(&tab, button(4).rect.center());
    gui::release(&tab, QPoint(5, 390));
    EXPECT_EQ(model.doc().sheets[0].cell(1, 1), 2);

    model.events.clear();
    gui::click(&tab, button(13).rect.center());
    EXPECT_TRUE(model.doc().sheets[0].axisY.collapsed);
    EXPECT_TRUE(button(13).down);
    ASSERT_FALSE(model.events.empty());
    EXPECT_EQ(model.events.back(), kChangeAll);
}

TEST(TTabScrollTest, BandDraggedPastTheLastColumnScrollsAndKeepsSelecting) {
    RecordingTab model(kTabViewTable);
    addGrid(model, 12, 3);
    model.view().maxVisibleCols = 4;
    model.view().maxVisibleRows = 3;
    TTab tab(model);
    tab.resize(500, 300);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    ASSERT_FALSE(tab.layoutBox().hBar.isEmpty());
    const QRect first = tab.elementRect(0, 0);
    gui::press(&tab, first.center());
    const QPoint beyond(tab.elementRect(3, 0).right() + 95, first.center().y());
    gui::move(&tab, beyond);
    ASSERT_TRUE(gui::waitFor([&] { return model.doc().sheets[0].axisX.firstVisible >= 2; }, 3000));
    gui::release(&tab, beyond);
    const TSel &sel = model.doc().sheets[0].sel;
    EXPECT_EQ(sel.col1, 0); // the anchor stayed on the first column
    EXPECT_GE(sel.col2, 5);
}

TEST(TTabScrollTest, ScrollBarArrowsTrackAndThumbMoveTheView) {
    RecordingTab model(kTabViewTable);
    addGrid(model, 12, 3);
    model.view().maxVisibleCols = 4;
    model.view().maxVisibleRows = 3;
    TTab tab(model);
    tab.resize(500, 300);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    const int &first = model.doc().sheets[0].axisX.firstVisible;
    auto parts = [&] { return scrollBarParts(tab.layoutBox().hBar, true, 12, 4, first); };
    gui::click(&tab, parts().end.center());
    EXPECT_EQ(first, 1);
    gui::click(&tab, parts().start.center());
    EXPECT_EQ(first, 0);
    gui::click(&tab, parts().track.topRight() + QPoint(-2, 2));
    EXPECT_EQ(first, 3); // a page less the one column that stays in view
    // Dragging the thumb far beyond the track's end stops at the last page.
    const QPoint thumb = parts().thumb.center();
    gui::press(&tab, thumb);
    gui::move(&tab, thumb + QPoint(40, 0));
    gui::move(&tab, thumb + QPoint(400, 0));
    gui::release(&tab, thumb + QPoint(400, 0));
    EXPECT_EQ(first, 8);
    EXPECT_EQ(model.doc().sheets[0].sel.count, 0); // the bar took the presses
    // A quick double click on an arrow is two presses.
    gui::doubleClick(&tab, parts().start.center());
    EXPECT_EQ(first, 6);
}

TEST(TColorTest, ConvertsBgrToRgb) {
    EXPECT_EQ(toColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(toColor(0xFF8844), QColor(0x44, 0x88, 0xFF));
}

} // namespace
