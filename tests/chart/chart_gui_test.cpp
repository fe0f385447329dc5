// The chart panel in the window: the picked channels drawn in their colours, the cursor's
// read-out under the mouse, zoom and pan by wheel, keys and drags, a log opened through
// the menu and a damaged one refused with the reader's words.

#include "chart/chart_painter.h"
#include "chart/chart_panel.h"
#include "datalog/cell_stats.h"
#include "datalog/log_writer.h"
#include "mapview/ttab.h"
#include "window_fixture.h"

#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace {

LogSample rideSample(int i) {
    LogSample s;
    s.tMs = qint64(i) * 330;
    s.set(LogChannel::Rpm, 1500 + 40 * (i % 100));
    s.set(LogChannel::ThrottlePct, i % 50);
    s.set(LogChannel::Adv1Deg, 10 + (i % 20));
    s.set(LogChannel::DwellMs, 2.0 + 0.1 * (i % 10));
    s.set(LogChannel::SupplyV, 13.8);
    return s;
}

int pixelsOf(const QImage &image, const QColor &colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).rgb() == colour.rgb();
    return n;
}

class ChartTest : public WindowTest {
protected:
    ChartDock *dock() { return window->findChild<ChartDock *>(QStringLiteral("DockChart")); }
    ChartPlot *plot() { return dock()->plot(); }
    QMenu *ignitionMenu() { return find<QMenu>("MenuDevice"); }
    QAction *action(const char *name) { return find<QAction>(name); }

    void openChart() {
        create();
        window->resize(1000, 800);
        activate();
        clickMenuItem(ignitionMenu(), action("MenuChart"));
        ASSERT_TRUE(dock()->isVisible());
        informed.clear(); // the missing port at start-up
    }

    QString writeLog(int samples, const QString &name = QStringLiteral("ride.csv")) {
        const QString path = dir.filePath(name);
        SteadyLogClock clock;
        LogWriter writer(clock);
        LogInfo info;
        info.program = QStringLiteral("Korvalent test");
        EXPECT_TRUE(writer.open(path, info));
        for (int i = 0; i < samples; ++i)
            writer.append(rideSample(i));
        EXPECT_TRUE(writer.close());
        return path;
    }

    void openLogThroughMenu(const QString &path) {
        fileToOpen = path;
        clickMenuItem(ignitionMenu(), action("MenuOpenLog"));
    }

    // The x of a time in the plot widget.
    int xOf(qint64 tMs) {
        const QRect r = ChartPainter::plotRect(plot()->rect(), plot()->fontMetrics().height());
        const ChartView &v = plot()->view();
        return r.left() + int(std::lround(double(tMs - v.startMs) * r.width() / v.spanMs()));
    }

    void wheel(int x, int delta) {
        const QPointF pos(x, plot()->height() / 2);
        QWheelEvent e(pos, plot()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot(), &e);
    }
};

TEST_F(ChartTest, LiveSamplesShowThePickedChannelsInTheirColours) {
    openChart();
    for (int i = 0; i < 200; ++i)
        dock()->addLiveSample(rideSample(i));
    // Following the newest sample over the last 30 s.
    EXPECT_EQ(plot()->view().endMs, 199 * 330);
    EXPECT_EQ(plot()->view().spanMs(), 30'000);
    const QImage image = plot()->grab().toImage();
    for (int c :
         {LogChannel::Rpm, LogChannel::ThrottlePct, LogChannel::Adv1Deg, LogChannel::DwellMs})
        EXPECT_GT(pixelsOf(image, chartChannelColor(c)), 50) << c;
    EXPECT_EQ(pixelsOf(image, chartChannelColor(LogChannel::SupplyV)), 0);

    // Picking supply from the channel menu adds its lane.
    auto *button = find<QToolButton>("ButtonChartChannels");
    QMenu *menu = button->menu();
    QAction *supply = find<QAction>("ChartChannel_supply_v");
    // The button's menu runs its own event loop: the click on the entry comes from inside.
    bool clicked = false;
    std::function<void()> pick = [&] {
        if (!menu->isVisible()) {
            QTimer::singleShot(20, pick);
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(supply).center());
        clicked = true;
    };
    QTimer::singleShot(20, pick);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked; }, 3000));
    EXPECT_TRUE(supply->isChecked());
    EXPECT_EQ(dock()->channels().size(), 5u);
    EXPECT_GT(pixelsOf(plot()->grab().toImage(), chartChannelColor(LogChannel::SupplyV)), 50);

    // The 2 min button widens the span.
    QTest::mouseClick(find<QToolButton>("ButtonChart2min"), Qt::LeftButton);
    EXPECT_EQ(plot()->view().spanMs(), 120'000);
}

TEST_F(ChartTest, TheLiveRingIsBounded) {
    ChartData ring(100);
    for (int i = 0; i < 1000; ++i)
        ring.append(rideSample(i));
    EXPECT_EQ(ring.size(), 100);
    EXPECT_EQ(ring.firstMs(), 900 * 330);
    EXPECT_EQ(ring.raw(LogChannel::Rpm, 99), rideSample(999).raw[LogChannel::Rpm]);
    EXPECT_GE(ChartDock::kLiveCapacity * 330, 10 * 60 * 1000);
}

TEST_F(ChartTest, TheCursorReadsEveryChannelAtTheMouse) {
    openChart();
    openLogThroughMenu(writeLog(300));
    const qint64 t = 123 * 330 + 100; // between samples: the one before holds
    QTest::mouseMove(plot(), QPoint(xOf(t), plot()->height() / 2));
    const auto readings = plot()->cursorReadings();
    ASSERT_EQ(readings.size(), 4u);
    const int shown = dock()->recordedData().sampleAt(plot()->view().cursorMs);
    ASSERT_NEAR(shown, 123, 1);
    const LogSample expected = rideSample(shown);
    for (const ChartReading &r : readings) {
        EXPECT_TRUE(r.valid);
        EXPECT_DOUBLE_EQ(r.value, expected.value(r.channel)) << r.channel;
    }
}

TEST_F(ChartTest, WheelKeysAndDragsZoomAndPan) {
    openChart();
    openLogThroughMenu(writeLog(1000)); // 0 .. 329.67 s
    ASSERT_EQ(plot()->view().startMs, 0);
    ASSERT_EQ(plot()->view().endMs, 999 * 330);
    const qint64 all = plot()->view().spanMs();

    // The wheel zooms about the time under the mouse.
    const int x = xOf(100'000);
    wheel(x, 120);
    EXPECT_NEAR(double(plot()->view().spanMs()), all / 1.25, 2);
    EXPECT_NEAR(
        double(plot()->view().startMs +
               (plot()->view().spanMs() * (x - 0)) /
                   ChartPainter::plotRect(plot()->rect(), plot()->fontMetrics().height()).width()),
        100'000, 1500);
    wheel(x, -120);
    EXPECT_NEAR(double(plot()->view().spanMs()), all, 2);

    // Keys go to the plot once clicked.
    QTest::mouseClick(plot(), Qt::LeftButton, Qt::NoModifier, QPoint(xOf(50'000), 40));
    ASSERT_EQ(QApplication::focusWidget(), plot());
    key(Qt::Key_Plus);
    key(Qt::Key_Plus);
    const ChartView zoomed = plot()->view();
    EXPECT_NEAR(double(zoomed.spanMs()), all / 4.0, 2);
    key(Qt::Key_Right);
    EXPECT_EQ(plot()->view().startMs, zoomed.startMs + zoomed.spanMs() / 10);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(plot()->view().startMs, zoomed.startMs - zoomed.spanMs() / 10);
    key(Qt::Key_Minus);
    EXPECT_NEAR(double(plot()->view().spanMs()), all / 2.0, 2);

    // A left drag pans by the distance dragged; the span stays.
    const ChartView before = plot()->view();
    const int y = plot()->height() / 2;
    QTest::mousePress(plot(), Qt::LeftButton, Qt::NoModifier, QPoint(400, y));
    QTest::mouseMove(plot(), QPoint(300, y));
    QTest::mouseRelease(plot(), Qt::LeftButton, Qt::NoModifier, QPoint(300, y));
    EXPECT_EQ(plot()->view().spanMs(), before.spanMs());
    EXPECT_GT(plot()->view().startMs, before.startMs);

    // A right drag zooms to the range it covers.
    const qint64 from = plot()->view().startMs + plot()->view().spanMs() / 4;
    const qint64 to = plot()->view().startMs + plot()->view().spanMs() / 2;
    QTest::mousePress(plot(), Qt::RightButton, Qt::NoModifier, QPoint(xOf(from), y));
    QTest::mouseMove(plot(), QPoint(xOf(to), y));
    QTest::mouseRelease(plot(), Qt::RightButton, Qt::NoModifier, QPoint(xOf(to), y));
    EXPECT_NEAR(double(plot()->view().startMs), from, 1000);
    EXPECT_NEAR(double(plot()->view().endMs), to, 1000);

    // Zoom and pan stay inside the run; Home shows all of it.
    for (int i = 0; i < 40; ++i)
        key(Qt::Key_Left);
    EXPECT_EQ(plot()->view().startMs, 0);
    key(Qt::Key_Home);
    EXPECT_EQ(plot()->view().startMs, 0);
    EXPECT_EQ(plot()->view().endMs, 999 * 330);
}

TEST_F(ChartTest, OpenLogShowsTheRecordingAndItsName) {
    openChart();
    dock()->addLiveSample(rideSample(0));
    openLogThroughMenu(writeLog(500, QStringLiteral("sunday ride.csv")));
    EXPECT_TRUE(informed.isEmpty()) << informed.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dock()->showsRecording());
    EXPECT_EQ(plot()->view().startMs, 0);
    EXPECT_EQ(plot()->view().endMs, 499 * 330);
    EXPECT_TRUE(dock()->windowTitle().contains(QStringLiteral("recording sunday ride.csv")))
        << dock()->windowTitle().toStdString();
    // Beside the buttons: how long the run is (the title already names it), and no fixed
    // span pressed while the whole run shows.
    const QString summary = find<QLabel>("LabelChartSource")->text();
    EXPECT_TRUE(summary.endsWith(QStringLiteral("2:44"))) << summary.toStdString();
    EXPECT_FALSE(summary.contains(QStringLiteral("sunday"))) << summary.toStdString();
    for (const char *span : {"ButtonChart30s", "ButtonChart2min", "ButtonChart10min"})
        EXPECT_FALSE(find<QToolButton>(span)->isChecked()) << span;
    // Live samples go on into the ring without moving the recording.
    dock()->addLiveSample(rideSample(1));
    EXPECT_EQ(plot()->view().endMs, 499 * 330);
    QTest::mouseClick(find<QToolButton>("ButtonChartLive"), Qt::LeftButton);
    EXPECT_FALSE(dock()->showsRecording());
    EXPECT_EQ(plot()->view().endMs, 330);
    EXPECT_TRUE(find<QToolButton>("ButtonChart30s")->isChecked());
    EXPECT_TRUE(find<QLabel>("LabelChartSource")->text().isEmpty());

    // The title follows the language.
    openLogThroughMenu(dir.filePath(QStringLiteral("sunday ride.csv")));
    clickMenuItem(find<QMenu>("MenuLanguage"), action("MenuGerman"));
    EXPECT_TRUE(dock()->windowTitle().startsWith(QStringLiteral("Diagramm: Aufzeichnung")));
}

TEST_F(ChartTest, ADamagedLogIsRefusedWithTheReadersWords) {
    openChart();
    openLogThroughMenu(writeLog(50));
    const QString bad = dir.filePath(QStringLiteral("notes.csv"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("shopping list\nmilk\n");
    }
    openLogThroughMenu(bad);
    ASSERT_EQ(informed.size(), 1);
    EXPECT_EQ(informed[0], window->textSlots().notDatalog.arg(1));
    // The chart keeps what it showed.
    EXPECT_TRUE(dock()->windowTitle().contains(QStringLiteral("ride.csv")));
    EXPECT_EQ(dock()->recordedData().size(), 50);
}

} // namespace

// A log opened through the menu is also what the advance map's time per cell counts.
TEST_F(ChartTest, OpenLogShowsItsTimePerCellOnTheMap) {
    openChart();
    const QString path = writeLog(300);
    openLogThroughMenu(path);
    LogTable log;
    ASSERT_TRUE(LogReader::readFile(path, log).ok());
    auto *tab = find<TTab>("TabAdvance");
    ASSERT_NE(tab, nullptr);
    const CellStats expected = cellStatistics(log, *tab->model().doc().sheet);
    EXPECT_GT(expected.totalMs, 0);
    const CellTint &tint = tab->model().view().tint;
    EXPECT_EQ(tint.timeMs, expected.timeMs);
    EXPECT_EQ(tint.hits, expected.hits);
}
