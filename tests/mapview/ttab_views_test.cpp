// The map editor's views driven as a person drives them: view buttons and menus, dragging a
// point of the 2D graph, the wheel on the 3D view, the table / graph toggle, "Copy graph",
// and the picture the window's printing takes of the control.
#include "../mapmodel/model_fixture.h"
#include "gui_input.h"
#include "mapview/ttab.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const GridEntry kSteps10[] = {{1000, 10, 10, 10, 10}, {0, 0, 0, 0, 0}};

// A curve (the last row of a 5 x 3 sheet, rows collapsed) with base value and limiter,
// in a control with its button bar; the user has clicked into it.
struct Curve {
    RecordingTab model{kTabToolbar | kTabViewTable | kTabView2D | kTabView3D};
    std::unique_ptr<TTab> tab;
    std::vector<qint32> handedBack; // baseValue at each reference-value hand-back
    Curve() {
        addGrid(model, 5, 3, {10, 20, 30, 40, 50}, {0, 50, 100},
                kSheetLiveTracking | kSheetClampBase | kSheetClampMarkerB);
        CSheet &s = model.doc().sheets[0];
        s.data.loadGrid(kSteps10);
        s.data.name = QStringLiteral("Advance");
        s.axisY.collapsed = 1;
        for (int r = 0; r < 3; ++r)
            setRow(s, r, {10, 12, 20, 30, 30});
        model.doc().baseValue = 10;
        model.doc().markerB = 45;
        model.doc().Normalize(0, kNormFull);
        model.referenceValues = [this](TabModel &t) { handedBack.push_back(t.doc().baseValue); };
        tab = std::make_unique<TTab>(model);
        tab->resize(800, 500);
        tab->show();
        tab->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(tab.get()));
        gui::click(tab.get(), QPoint(795, 495));
        model.events.clear();
    }
    QPoint buttonCentre(TabCommand code) const {
        for (const TabButton &b : tab->buttons())
            if (b.code == code)
                return b.rect.center();
        ADD_FAILURE() << "no button " << int(code);
        return QPoint();
    }
    QImage render() const {
        QImage image(tab->size(), QImage::Format_RGB32);
        QPainter p(&image);
        tab->paint(&p, image.rect());
        return image;
    }
};

// Pixels of the selected curve's red inside r.
int redPixels(const QImage &image, const QRect &r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += (c.red() > 200 && c.green() < 60 && c.blue() < 60) ? 1 : 0;
        }
    return n;
}

} // namespace

TEST(TTabViews, ButtonsAndMenuSwitchTheViews) {
    Curve c;
    // One row of cells: the table carries its graph below it.
    EXPECT_EQ(c.model.view().viewMode, kViewTable | kView2D);
    const QRect below = c.tab->layoutBox().graphArea();
    EXPECT_GT(below.top(), c.model.view().hits().dataArea().bottom());
    EXPECT_GT(redPixels(c.render(), below), 20);

    gui::click(c.tab.get(), c.buttonCentre(TabCommand::View2D));
    EXPECT_EQ(c.model.view().viewRequest, kView2D);
    EXPECT_TRUE(c.model.view().hits().elementRect(1, 2).isEmpty()) << "no table in the 2D view";
    const QRect whole = c.tab->layoutBox().graphArea();
    EXPECT_LT(whole.top(), below.top());
    EXPECT_GT(redPixels(c.render(), whole), 20);

    gui::click(c.tab.get(), c.buttonCentre(TabCommand::View3D));
    EXPECT_EQ(c.model.view().viewRequest, kView3D);
    gui::click(c.tab.get(), c.buttonCentre(TabCommand::TopView));
    EXPECT_TRUE(c.model.view().presetShown(TabCommand::TopView));
    EXPECT_EQ(c.model.view().g3.angleX, -18);

    // The menu in the graph offers the 3D settings and the views.
    gui::rightClick(c.tab.get(), whole.center());
    const QStringList items = gui::menuItems();
    for (const char *item : {"Copy table", "Copy graph", "Top view", "Wire model",
                             "Height colors (grain 3)", "All values", "View as table"})
        EXPECT_TRUE(items.contains(QString::fromLatin1(item))) << item;
    ASSERT_TRUE(gui::chooseMenuItem(QStringLiteral("Wire model")));
    EXPECT_EQ(c.model.view().g3.quality, 0);
    gui::rightClick(c.tab.get(), whole.center());
    ASSERT_TRUE(gui::chooseMenuItem(QStringLiteral("View as table")));
    EXPECT_EQ(c.model.view().viewRequest, kViewTable);
    EXPECT_FALSE(c.model.view().hits().elementRect(1, 2).isEmpty());
}

TEST(TTabViews, DraggingAPointAndTheBaseValueInThe2DGraph) {
    Curve c;
    gui::click(c.tab.get(), c.buttonCentre(TabCommand::View2D));
    const Graph2DGeometry &g = c.tab->graphs().g2;
    ASSERT_TRUE(g.valid);
    const QPoint point = g.points[0][2]; // the cell of 20 at x = 30 (in the last row)
    gui::move(c.tab.get(), point + QPoint(1, 1));
    EXPECT_EQ(c.model.view().g2.hovered, 2);
    EXPECT_TRUE(c.tab->toolTip().contains(QStringLiteral("Advance = 20")))
        << c.tab->toolTip().toStdString();
    const int up = int(std::lround(5 * g.vScale));
    gui::press(c.tab.get(), point);
    gui::move(c.tab.get(), point - QPoint(0, up / 2));
    gui::move(c.tab.get(), point - QPoint(0, up));
    EXPECT_TRUE(c.model.events.empty()) << "one notice when the drag ends";
    gui::release(c.tab.get(), point - QPoint(0, up));
    EXPECT_EQ(c.model.doc().sheets[0].cell(2, 2), 25);
    EXPECT_EQ(c.model.doc().sheets[0].axisX.values[2], 30);
    EXPECT_EQ(c.model.events, std::vector<int>{kChangeCells});

    // The base value point at the plot's left edge: the host takes the new base value.
    const Graph2DGeometry &h = c.tab->graphs().g2;
    const QPoint base(h.plotLeft, h.baseY[0]);
    gui::move(c.tab.get(), base + QPoint(1, 0));
    ASSERT_EQ(c.model.view().g2.hovered, Graph2DState::kBasePoint);
    gui::press(c.tab.get(), base);
    gui::move(c.tab.get(), base - QPoint(0, int(std::lround(4 * h.vScale))));
    gui::release(c.tab.get(), base - QPoint(0, int(std::lround(4 * h.vScale))));
    EXPECT_EQ(c.model.doc().baseValue, 14);
    ASSERT_FALSE(c.handedBack.empty());
    EXPECT_EQ(c.handedBack.back(), 14);
}

TEST(TTabViews, WheelOnThe3DViewChangesQualityLabelsAndRoll) {
    Curve c;
    c.model.view().g3.quality = 4;
    gui::click(c.tab.get(), c.buttonCentre(TabCommand::View3D));
    const QPoint plot = c.tab->layoutBox().graphArea().center() + QPoint(150, 0);
    gui::wheel(c.tab.get(), plot, 1, Qt::ControlModifier);
    EXPECT_EQ(c.model.view().g3.quality, 5);
    gui::wheel(c.tab.get(), plot, -3, Qt::ControlModifier);
    EXPECT_EQ(c.model.view().g3.quality, 4);
    gui::wheel(c.tab.get(), plot, 1, Qt::ShiftModifier);
    EXPECT_EQ(c.model.view().g3.labelMode, 1);
    gui::wheel(c.tab.get(), plot, -1);
    EXPECT_EQ(c.model.view().g3.angleXYZ, -1);
    // The space bar runs through the label modes.
    gui::key(Qt::Key_Space);
    EXPECT_EQ(c.model.view().g3.labelMode, 2);
    // A drag in the plot turns the surface.
    gui::press(c.tab.get(), plot);
    gui::move(c.tab.get(), plot + QPoint(40, 0));
    gui::release(c.tab.get(), plot + QPoint(40, 0));
    EXPECT_EQ(c.model.view().g3.angleXY, 24 + 4);
}

TEST(TTabViews, CopyGraphPutsAPictureOnAWhiteBackground) {
    Curve c;
    gui::click(c.tab.get(), c.buttonCentre(TabCommand::View2D));
    QApplication::clipboard()->clear();
    gui::rightClick(c.tab.get(), c.tab->layoutBox().graphArea().center());
    ASSERT_TRUE(gui::chooseMenuItem(QStringLiteral("Copy graph")));
    const QImage picture = QApplication::clipboard()->image();
    ASSERT_FALSE(picture.isNull());
    const TabLayout &L = c.tab->layoutBox();
    EXPECT_EQ(picture.width(), c.tab->width() - L.graphRightMargin - L.graphLeft + 1);
    EXPECT_EQ(picture.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_GT(redPixels(picture, picture.rect()), 20);
    // The control itself keeps its colour.
    EXPECT_NE(c.render().pixelColor(1, c.tab->height() - 2), QColor(Qt::white));
}

TEST(TTabViews, ToggleGlyphWithoutAButtonBar) {
    RecordingTab model{kTabViewTable | kTabView2D | kTabSingleTitle};
    addGrid(model, 4, 3, {10, 20, 30, 40}, {0, 50, 100});
    TTab tab(model);
    tab.resize(500, 300);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    EXPECT_TRUE(tab.buttons().empty());
    const QRect toggle = model.view().hits().viewToggleRect();
    ASSERT_FALSE(toggle.isEmpty());
    gui::click(&tab, toggle.center());
    EXPECT_EQ(model.view().viewRequest, kView2D);
    gui::click(&tab, model.view().hits().viewToggleRect().center());
    EXPECT_EQ(model.view().viewRequest, kViewTable);
}

// The window's printing renders the widgets as they are on screen: the map's graph is part
// of the picture.
TEST(TTabViews, RenderingForPrintIncludesTheGraph) {
    Curve c;
    QImage shot(c.tab->size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    c.tab->render(&shot);
    EXPECT_GT(redPixels(shot, c.tab->layoutBox().graphArea()), 20);
    EXPECT_FALSE(c.tab->elementRect(1, 2).isEmpty());
}

namespace {

// The curve of `Curve` in its 2D view on a page beside a number field, which has the focus
// (the user has just typed into it).
struct CurveBesideAField {
    RecordingTab model{kTabToolbar | kTabViewTable | kTabView2D | kTabView3D};
    QWidget page; // destroyed (with the control) before the model it shows
    QSpinBox *field = nullptr;
    TTab *tab = nullptr;
    CurveBesideAField() {
        addGrid(model, 5, 3, {10, 20, 30, 40, 50}, {0, 50, 100},
                kSheetLiveTracking | kSheetClampBase | kSheetClampMarkerB);
        CSheet &s = model.doc().sheets[0];
        s.data.loadGrid(kSteps10);
        s.data.name = QStringLiteral("Advance");
        s.axisY.collapsed = 1;
        for (int r = 0; r < 3; ++r)
            setRow(s, r, {10, 12, 20, 30, 30});
        model.doc().baseValue = 10;
        model.doc().markerB = 45;
        model.view().viewRequest = kView2D;
        model.doc().Normalize(0, kNormFull);
        auto *layout = new QVBoxLayout(&page);
        field = new QSpinBox;
        layout->addWidget(field);
        tab = new TTab(model);
        tab->setMinimumSize(800, 500);
        layout->addWidget(tab);
        page.show();
        page.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
        gui::type("5");
        EXPECT_EQ(QApplication::focusWidget(), field);
        model.events.clear();
    }
    const Graph2DGeometry &g() { return tab->graphs().g2; }
};

} // namespace

TEST(TTabViews, TheFirstPressOnAGraphItemTakesTheFocusAndDragsIt) {
    struct Case {
        const char *what;
        int item;
    } cases[] = {{"point", 2},
                 {"base point", Graph2DState::kBasePoint},
                 {"limiter", Graph2DState::kLimiter}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CurveBesideAField f;
        ASSERT_TRUE(f.g().valid);
        const int step = int(std::lround(4 * f.g().vScale));
        QPoint at, to;
        if (c.item == 2) {
            at = f.g().points[0][2];
            to = at - QPoint(0, step);
        } else if (c.item == Graph2DState::kBasePoint) {
            at = QPoint(f.g().plotLeft, f.g().baseY[0]);
            to = at - QPoint(0, step);
        } else {
            at = QPoint(f.g().xOf(f.model.doc().markerB), f.g().plotBottom - 40);
            to = at - QPoint(int(std::lround(5 * f.g().hScale)), 0);
        }
        // The mouse comes over the item while the field has the keys, and presses.
        gui::move(f.tab, at + QPoint(1, 0));
        gui::move(f.tab, at);
        gui::press(f.tab, at);
        EXPECT_EQ(QApplication::focusWidget(), f.tab);
        EXPECT_TRUE(f.model.view().g2.dragging);
        EXPECT_EQ(f.model.doc().sheets[0].sel.count, 0) << "no rubber band";
        gui::move(f.tab, (at + to) / 2);
        gui::move(f.tab, to);
        gui::release(f.tab, to);
        if (c.item == 2)
            EXPECT_EQ(f.model.doc().sheets[0].cell(2, 2), 24);
        else if (c.item == Graph2DState::kBasePoint)
            EXPECT_EQ(f.model.doc().baseValue, 14);
        else
            EXPECT_EQ(f.model.doc().markerB, 40);
        EXPECT_EQ(f.model.events.size(), 1u);
    }
}

TEST(TTabViews, NotchesWithAStillPointerKeepSteppingThePointTheyBeganOn) {
    CurveBesideAField f;
    gui::click(f.tab, QPoint(f.tab->width() - 3, f.tab->height() - 3));
    ASSERT_EQ(QApplication::focusWidget(), f.tab);
    ASSERT_GT(f.g().vScale, 6.0) << "one step moves the point out from under the pointer";
    const QPoint at = f.g().points[0][1]; // the cell of 12
    gui::move(f.tab, at);
    for (int i = 0; i < 3; ++i)
        gui::wheel(f.tab, at, 1);
    EXPECT_EQ(f.model.doc().sheets[0].cell(1, 2), 15);
    EXPECT_EQ(f.model.doc().sheets[0].cell(0, 2), 10);
    EXPECT_EQ(f.model.doc().sheets[0].cell(2, 2), 20);
    // Moved onto another point, the wheel steps that one.
    const QPoint other = f.g().points[0][3];
    gui::move(f.tab, other);
    gui::wheel(f.tab, other, -1);
    gui::wheel(f.tab, other, -1);
    EXPECT_EQ(f.model.doc().sheets[0].cell(3, 2), 28);
    EXPECT_EQ(f.model.doc().sheets[0].cell(1, 2), 15);
}
