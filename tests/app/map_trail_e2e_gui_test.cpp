// The trail and the time per cell against the simulated unit on a ride: the trail follows
// the live replies and goes with the link; the window's figures for a recorded ride are
// the command line's.
#include "window_e2e_fixture.h"

#include "../cli/cli_fixture.h"
#include "../mapview/gui_input.h"
#include "app/cell_tint_session.h"
#include "datalog/map_trail.h"
#include "mapview/paint_overlays.h"
#include "mapview/ttab.h"

#include <QClipboard>
#include <QMenu>

namespace {

// A channel may differ from the trail's colour by up to 29, so softened edge pixels still count as
// trail while a clearly different colour does not.
bool trailPixel(const QColor &c) {
    const QColor t = trailColour();
    return std::abs(c.red() - t.red()) < 30 && std::abs(c.green() - t.green()) < 30 &&
           std::abs(c.blue() - t.blue()) < 30;
}

// The rectangle is not clipped to the image, so callers must pass one that lies inside it. QRect's
// right() and bottom() are the last column and row themselves, hence the <= in both loops.
int trailPixels(const QImage &image, const QRect &r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += trailPixel(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

} // namespace

class TrailE2eTest : public WindowE2eTest {
protected:
    // The ride and its seed are set before the base set-up runs, so whatever that starts already
    // finds them in place. The fixed seed keeps the ride the same from run to run.
    void SetUp() override {
        sim.unit().settings().engine.ride = RideProfile::Mixed;
        sim.unit().settings().engine.rideSeed = 3;
        WindowE2eTest::SetUp();
    }
};

TEST_F(TrailE2eTest, TheTrailFollowsTheRideAndGoesWithTheLink) {
    create();
    activate();
    showPage(PageAdvance);
    auto *tab = find<TTab>("TabAdvance");
    ASSERT_NE(tab, nullptr);
    // The editor still shows its table here, so the click aims at a cell. Once the graph is up,
    // the next click has to aim at the graph area instead.
    gui::rightClick(tab, tab->elementRect(0, 0).center());
    ASSERT_TRUE(gui::chooseMenuItem(QStringLiteral("View as graph 2D")));
    gui::rightClick(tab, tab->layoutBox().graphArea().center());
    ASSERT_TRUE(gui::chooseMenuItem(QStringLiteral("Show trail")));
    // Points come only as the live replies arrive, so the window is stepped until eight are there,
    // enough for a line worth counting pixels on.
    ASSERT_TRUE(stepUntil([&] { return window->mapTrail().points().size() >= 8; }, 300));
    // Four pixels more on each side take in a line drawn along the plot's very edge. The same
    // rectangle is measured again after the link is lost, so both counts cover the same area.
    const QRect plot = tab->graphs().g2.plotRect().adjusted(-4, -4, 4, 4);
    const QImage riding = tab->grab().toImage();
    if (qEnvironmentVariableIsSet("KV_SHOTS"))
        riding.save(QStringLiteral("/tmp/trail_ride_2d.png"));
    EXPECT_GT(trailPixels(riding, plot), 20);

    // A unit that falls silent is not given up at once: the window needs some ticks to notice. The
    // loop stops at the first tick that finds the link gone, and 40 ticks is the limit.
    sim.faults().silent = true;
    for (int i = 0; i < 40 && connected(); ++i)
        ticks(1);
    ASSERT_FALSE(connected());
    QApplication::processEvents();
    // Both ends are checked: the stored points are gone, and the graph no longer shows any of
    // them.
    EXPECT_TRUE(window->mapTrail().empty());
    EXPECT_EQ(trailPixels(tab->grab().toImage(), plot), 0);
}

// A ride recorded by korvalent-cli from a unit, summed by `cells`, and the same file opened
// in the window showing that unit's set: the same seconds and hits in every cell.
TEST_F(WindowTest, TheWindowsTimePerCellIsTheCommandLinesForTheSameRide) {
    // The commands below run as processes of their own, so the unit is one too, reached through
    // the path in unit.link.
    SimProcess unit(dir, QStringLiteral("bike"),
                    {QStringLiteral("--ride"), QStringLiteral("city")});
    ASSERT_TRUE(unit.ready);
    QDir(dir.path()).mkpath(QStringLiteral("runtime"));
    // A runtime folder is expected to be open to its owner alone, as the XDG rules ask. A private
    // one also keeps the commands apart from whatever runs in the user's session.
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    // Returns the exit code, or -1 with `out` left as it was when the command does not start or
    // finish within 30 s. Standard error is not part of `out`.
    auto cli = [&](const QStringList &args, QString *out) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KV_CLI_EXE), args);
        if (!p.waitForFinished(30000))
            return -1;
        *out = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    };
    const QString log = dir.filePath(QStringLiteral("ride.csv"));
    const QString set = dir.filePath(QStringLiteral("unit.qtr"));
    QString out;
    ASSERT_EQ(cli({QStringLiteral("log"), QStringLiteral("-p"), unit.link, QStringLiteral("-o"),
                   log, QStringLiteral("--duration"), QStringLiteral("4")},
                  &out),
              0)
        << out.toStdString();
    // Each command has ended before the next begins, so the recording no longer holds the link
    // when the set is read over it.
    ASSERT_EQ(
        cli({QStringLiteral("read"), QStringLiteral("-p"), unit.link, QStringLiteral("-o"), set},
            &out),
        0);
    QString cells;
    ASSERT_EQ(cli({QStringLiteral("cells"), log, QStringLiteral("--format"), QStringLiteral("tsv")},
                  &cells),
              0);

    create();
    activate();
    // The name has to be in place before the click that uses it: first the unit's set, then the
    // ride.
    fileToOpen = set;
    clickMenuItem(find<QMenu>("MenuFile"), find<QAction>("MenuOpen"));
    fileToOpen = log;
    clickMenuItem(find<QMenu>("MenuDevice"), find<QAction>("MenuOpenLog"));
    showPage(PageAdvance);
    auto *tab = find<TTab>("TabAdvance");
    ASSERT_NE(tab, nullptr);
    gui::rightClick(tab, tab->elementRect(0, 0).center());
    ASSERT_TRUE(gui::chooseMenuItem(QStringLiteral("Show time per cell")));
    gui::rightClick(tab, tab->elementRect(0, 0).center());
    ASSERT_TRUE(gui::chooseMenuItem(QStringLiteral("Copy time per cell")));
    const QString shown = QApplication::clipboard()->text();
    // Only the white space at the two ends is ignored. Every tab, line and figure between must
    // match, so one differing hit in one cell fails the test.
    EXPECT_EQ(shown.trimmed(), cells.trimmed());
    // The ride went somewhere: the figures are not all zero.
    EXPECT_NE(window->cellTint().stats().totalHits, 0);
}
