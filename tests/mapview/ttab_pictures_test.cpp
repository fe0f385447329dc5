// The map editor's pictures as a person sees them: the advance map of the pages in its 3D
// and 2D views, rendered into an image and looked at pixel by pixel.
#include "gui_input.h"
#include "i18n/language.h"
#include "mapview/paint_primitives.h"
#include "mapview/ttab.h"
#include "session/page_sheets.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The advance map of the pages, 10 x 10, with a lively set of values, in a control of the
// Advance page's size; the user has clicked into it.
struct AdvanceMap {
    TabModel model{kAdvanceEditorOptions};
    std::unique_ptr<TTab> tab;
    AdvanceMap() {
        CSheet *s = addAdvanceSheet(model, 1, 1);
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                s->cell(c, r) = 8 + 3 * c + r - (c * r) / 4;
        for (int c = 0; c < 10; ++c)
            s->axisX.values[size_t(c)] = 10 + 12 * c;
        model.doc().baseValue = 10;
        model.doc().markerB = 110;
        model.doc().Normalize(0, kNormFull);
        model.view().g3.quality = 4;
        tab = std::make_unique<TTab>(model);
        tab->resize(1100, 520);
        tab->show();
        tab->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(tab.get()));
        gui::click(tab.get(), QPoint(tab->width() - 3, tab->height() - 3));
    }
    void view(TabCommand code) { gui::click(tab.get(), buttonCentre(code)); }
    QPoint buttonCentre(TabCommand code) const {
        for (const TabButton &b : tab->buttons())
            if (b.code == code)
                return b.rect.center();
        ADD_FAILURE() << "no button " << int(code);
        return QPoint();
    }
    QRect buttonRect(TabCommand code) const {
        for (const TabButton &b : tab->buttons())
            if (b.code == code)
                return b.rect;
        return QRect();
    }
    QImage render() const {
        QImage image(tab->size(), QImage::Format_RGB32);
        QPainter p(&image);
        tab->paint(&p, image.rect());
        return image;
    }
    void shot(const QString &name) const {
        const QString shots = qEnvironmentVariable("KV_SHOTS_DIR");
        if (shots.isEmpty())
            return;
        QDir().mkpath(shots);
        render().save(shots + QStringLiteral("/ttab-%1.png").arg(name));
    }
};

bool dark(const QColor &c) {
    return c.lightness() < 70;
}
bool white(const QColor &c) {
    return c.red() > 245 && c.green() > 245 && c.blue() > 245;
}
bool red(const QColor &c) {
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}
int count(const QImage &image, const QRect &r, bool (*test)(const QColor &)) {
    int n = 0;
    const QRect in = r.intersected(image.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

} // namespace

// Every value label of the surface that has room for itself reads whole: each pixel of its
// text is dark ink, as the text alone would be drawn there; no later quad, no edge and no
// light second copy of the text lies over it. Around the ink a white halo sets it off.
TEST(TTabPictures, SurfaceLabelsAreDrawnLastInAHalo) {
    AdvanceMap m;
    m.view(TabCommand::View3D);
    const QPoint plot = m.tab->layoutBox().graphArea().center() + QPoint(150, 0);
    for (int notch = 0; notch < 3; ++notch)
        gui::wheel(m.tab.get(), plot, 1, Qt::ShiftModifier); // up to all values
    ASSERT_EQ(m.model.view().g3.labelMode, 3);
    const QImage image = m.render();
    const Graph3DGeometry &g = m.tab->graphs().g3;
    QFont font = m.tab->font();
    font.setPointSize(7); // the labels of "all values"
    const QFontMetrics fm(font);
    struct Label {
        QString text;
        QPoint at; // where the text is drawn
        QRect box;
    };
    std::vector<Label> labels;
    for (const MeshPoint &p : g.points) {
        if (!p.label)
            continue;
        const int w = fm.horizontalAdvance(p.text);
        const QPoint c(int(std::floor(p.screen.x() + 0.5)), int(std::floor(p.screen.y() + 0.5)));
        labels.push_back(
            {p.text, QPoint(c.x() - w / 2, c.y() - fm.height() / 2 + fm.ascent()),
             QRect(c.x() - w / 2 - 2, c.y() - fm.height() / 2 - 2, w + 4, fm.height() + 4)});
    }
    int checked = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        const Label &l = labels[i];
        bool alone = g.area.contains(l.box);
        for (size_t k = 0; k < labels.size() && alone; ++k)
            alone = k == i || !labels[k].box.intersects(l.box);
        if (!alone)
            continue;
        SCOPED_TRACE(l.text.toStdString());
        QImage alonePicture(image.size(), QImage::Format_RGB32);
        alonePicture.fill(Qt::white);
        {
            QPainter p(&alonePicture);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(l.at, l.text);
        }
        int ink = 0, covered = 0;
        for (int y = l.box.top(); y <= l.box.bottom(); ++y)
            for (int x = l.box.left(); x <= l.box.right(); ++x)
                if (alonePicture.pixelColor(x, y).lightness() < 80) {
                    ++ink;
                    covered += image.pixelColor(x, y).lightness() < 120 ? 0 : 1;
                }
        EXPECT_GE(ink, 3);
        EXPECT_EQ(covered, 0) << "text pixels that are not ink";
        EXPECT_GE(count(image, l.box, white), 6) << "halo";
        ++checked;
    }
    EXPECT_GE(checked, 30);
}

// Each axis keeps its name box in view whatever the angles: the box (the control's colour,
// framed, with dark text) is found near the axis end or where it was moved into the plot.
TEST(TTabPictures, EveryAxisNameStaysVisibleAtEveryAngle) {
    AdvanceMap m;
    m.view(TabCommand::View3D);
    const QPoint plot = m.tab->layoutBox().graphArea().center() + QPoint(150, 0);
    const QColor face = toColor(m.tab->Color);
    // A drag turns the surface from ISO2 (-25 deg, 120 deg) to -10 deg, 45 deg and beyond.
    for (const QPoint &drag :
         {QPoint(0, 0), QPoint(-150, -30), QPoint(-240, -30), QPoint(200, 60), QPoint(-60, 90)}) {
        gui::press(m.tab.get(), plot);
        gui::move(m.tab.get(), plot + drag / 2);
        gui::move(m.tab.get(), plot + drag);
        gui::release(m.tab.get(), plot + drag);
        const QImage image = m.render();
        const Graph3DGeometry &g = m.tab->graphs().g3;
        const QRect room(QPoint(kLegendPanel + 1, g.area.top() + 1),
                         g.area.bottomRight() - QPoint(1, 1));
        int k = 0;
        for (const QPointF &end : {g.end1, g.endV, g.end2}) {
            SCOPED_TRACE(QStringLiteral("X %1 XY %2 axis %3")
                             .arg(m.model.view().g3.angleX * 5)
                             .arg(m.model.view().g3.angleXY * 5)
                             .arg(k++)
                             .toStdString());
            QRect around(end.toPoint() - QPoint(45, 12), QSize(90, 24));
            around.moveLeft(std::clamp(around.left(), room.left(), room.right() - 90));
            around.moveTop(std::clamp(around.top(), room.top(), room.bottom() - 24));
            int n = 0;
            const QRect in = around.intersected(image.rect());
            for (int y = in.top(); y <= in.bottom(); ++y)
                for (int x = in.left(); x <= in.right(); ++x)
                    n += image.pixelColor(x, y) == face ? 1 : 0;
            EXPECT_GE(n, 120) << "the name's box";
            EXPECT_GE(count(image, around, dark), 15) << "its frame and text";
        }
        m.view(TabCommand::Iso2View);
    }
}

// In the top view the value axis collapses onto the origin at the top left: its name moves
// aside and leaves the preset buttons as they are.
TEST(TTabPictures, TopViewLeavesThePresetButtonsUncovered) {
    AdvanceMap m;
    m.view(TabCommand::View3D);
    m.view(TabCommand::Iso1View);
    const QRect iso2 = m.buttonRect(TabCommand::Iso2View).adjusted(-1, -1, 1, 1);
    ASSERT_FALSE(iso2.isEmpty());
    const QImage before = m.render().copy(iso2);
    m.view(TabCommand::TopView);
    ASSERT_TRUE(m.tab->graphs().g3.topView);
    EXPECT_EQ(m.render().copy(iso2), before);
}

// "Copy graph" of the 3D view leaves the legend panel out, and with it the angle read-out.
TEST(TTabPictures, CopyGraphOfTheSurfaceHoldsNoPieceOfTheReadout) {
    AdvanceMap m;
    m.view(TabCommand::View3D); // ISO2: "X:-25°  XY:120°  XYZ:0°", the widest read-out
    QApplication::clipboard()->clear();
    gui::rightClick(m.tab.get(), m.tab->layoutBox().graphArea().center() + QPoint(150, 0));
    ASSERT_TRUE(gui::chooseMenuItem(QStringLiteral("Copy graph")));
    const QImage picture = QApplication::clipboard()->image();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(count(picture, QRect(0, 0, 12, 60), dark), 0);
}

// The 10 curves of the advance map, overlaid on one value axis from the graph's menu:
// a degree takes several pixels, every curve is named, the selected one drawn bold.
TEST(TTabPictures, OverlaidCurvesShareOneValueAxis) {
    AdvanceMap m;
    m.view(TabCommand::View2D);
    const double stackedDegree = m.tab->graphs().g2.vScale;
    const QRect area = m.tab->layoutBox().graphArea();
    const int stackedRed = count(m.render(), area, red);
    gui::rightClick(m.tab.get(), area.center());
    const QStringList items = gui::menuItems();
    EXPECT_TRUE(items.contains(QStringLiteral("Stacked curves")));
    ASSERT_TRUE(gui::chooseMenuItem(QStringLiteral("Overlaid curves")));
    EXPECT_TRUE(m.model.view().curvesOverlaid);
    const Graph2DGeometry &g = m.tab->graphs().g2;
    EXPECT_TRUE(g.axes.overlaid);
    EXPECT_GT(g.vScale, 8.0) << "pixels per degree";
    EXPECT_GT(g.vScale, 2 * stackedDegree);
    // Every point lies at its own value: no curve is lifted above another.
    const CSheet &s = m.model.doc().sheets[0];
    for (int k = 0; k < 10; ++k) {
        const int v = s.cell(3, k);
        EXPECT_EQ(g.points[size_t(k)][3].y(), int(g.plotBottom - (v - g.axes.v.min) * g.vScale));
    }
    const QImage image = m.render();
    EXPECT_GT(count(image, area, red), stackedRed * 5 / 4) << "the selected curve is bold";
    // The curves' names stand right of the plot, the value scale left of it.
    EXPECT_GT(count(image, QRect(g.plotRight() + 3, g.plotTop(), 50, g.plotHeight), dark), 60);
    EXPECT_GT(count(image,
                    QRect(area.left(), g.plotTop(), g.plotLeft - area.left() - 3, g.plotHeight),
                    [](const QColor &c) { return c.lightness() < 160; }),
              60);
    // The menu offers the way back, in the language of the program.
    setCurrentLanguage(LangGerman);
    gui::rightClick(m.tab.get(), area.center());
    EXPECT_TRUE(gui::menuItems().contains(QStringLiteral("Kurven gestapelt")));
    ASSERT_TRUE(gui::chooseMenuItem(QStringLiteral("Kurven gestapelt")));
    setCurrentLanguage(LangEnglish);
    EXPECT_FALSE(m.model.view().curvesOverlaid);
}

TEST(TTabPictures, Shots) {
    if (qEnvironmentVariable("KV_SHOTS_DIR").isEmpty())
        GTEST_SKIP() << "set KV_SHOTS_DIR for the pictures";
    AdvanceMap m;
    m.view(TabCommand::View3D);
    m.model.view().g3.labelMode = 3;
    m.model.doc().ContentsChanged();
    m.shot(QStringLiteral("3d-all"));
    m.model.view().g3.labelMode = 2;
    m.model.doc().ContentsChanged();
    m.shot(QStringLiteral("3d-peaks"));
    m.model.view().g3.angleX = -2;
    m.model.view().g3.angleXY = 9;
    m.model.doc().ContentsChanged();
    m.shot(QStringLiteral("3d-x-10-xy45"));
    m.view(TabCommand::TopView);
    m.shot(QStringLiteral("3d-top"));
    m.view(TabCommand::View2D);
    m.shot(QStringLiteral("2d"));
    m.model.view().curvesOverlaid = true;
    m.model.view().g2.selectedCurve = 4;
    m.model.doc().ContentsChanged();
    m.shot(QStringLiteral("2d-overlaid"));
}
