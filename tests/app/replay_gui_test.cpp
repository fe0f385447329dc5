// Replaying a recorded log in the window, against the simulated unit on a pseudo-terminal:
// opened through the menu, played, paced and moved by mouse and keys; the read-outs and
// the advance map's live point show the log, the window says it is a replay, no frame
// goes to the unit for it, and stopping shows the unit's live values again at once.

#include "window_e2e_fixture.h"

#include "app/replay_bar.h"
#include "chart/chart_panel.h"
#include "datalog/cell_stats.h"
#include "datalog/log_replay.h"
#include "datalog/log_writer.h"
#include "datalog/map_trail.h"
#include "datalog/monitor_log.h"
#include "mapview/ttab.h"
#include "sim_unit.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QToolButton>

#include <set>

namespace {

constexpr int kLiveRpm = 2222;
constexpr qint64 kWallStart = 1'800'000'000'000;

// Every 330 ms one reply of the simulated unit's engine as the window records it: decoded,
// checked and logged with its cell on `advance`.
void writeRideLog(const QString &path, const UnitMemory &memory, RideProfile profile,
                  qint64 lengthMs, const CSheet *advance) {
    UnitSettings settings = fastUnit();
    settings.engine.ride = profile;
    settings.engine.rideSeed = 7;
    SimUnit unit(settings);
    unit.setMemory(memory);
    unit.powerUp(0);
    const MonitorInputs inputs = monitorInputsFromImage(memory.image.data());
    SteadyLogClock clock;
    LogWriter writer(clock);
    LogInfo info;
    info.program = QStringLiteral("Korvalent test");
    info.startWallMs = kWallStart;
    ASSERT_TRUE(writer.open(path, info)) << writer.errorString().toStdString();
    for (qint64 t = 0; t <= lengthMs; t += 330) {
        const std::optional<Frame> reply = unit.answer(buildMonitorRequest(0, 0, 0), t);
        ASSERT_TRUE(reply);
        const std::optional<MonitorSample> m = decodeMonitorReply(*reply);
        ASSERT_TRUE(m);
        writer.append(
            logSampleFromMonitor(*m, pickupSystemError(*m, inputs), t, kWallStart + t, advance));
    }
    ASSERT_TRUE(writer.close());
}

// A short log of its own: rpm 5000, 5010, ... so every sample reads differently from the
// unit's live 2222 rpm; supply and dwell missing from every third sample and the last.
void writeStepLog(const QString &path, int samples) {
    SteadyLogClock clock;
    LogWriter writer(clock);
    LogInfo info;
    info.startWallMs = kWallStart;
    ASSERT_TRUE(writer.open(path, info));
    for (int i = 0; i < samples; ++i) {
        LogSample s;
        s.tMs = 330 * i;
        s.wallMs = kWallStart + s.tMs;
        s.set(LogChannel::Rpm, 5000 + 10 * i);
        s.set(LogChannel::ThrottlePct, i % 100);
        s.set(LogChannel::SensorV, 1.0 + i % 100 * 0.03);
        s.set(LogChannel::Adv1Deg, 10 + i % 30);
        if (i % 3 != 2 && i != samples - 1) {
            s.set(LogChannel::SupplyV, 13.5);
            s.set(LogChannel::DwellMs, 2.5);
        }
        s.set(LogChannel::Faults, 0);
        writer.append(s);
    }
    ASSERT_TRUE(writer.close());
}

} // namespace

class ReplayTest : public WindowE2eTest {
protected:
    void SetUp() override {
        sim.unit().settings().engine.fixedRpm = kLiveRpm;
        WindowE2eTest::SetUp();
    }

    // The window connected to the unit, showing its live values.
    void connectUnit() {
        create();
        activate();
        ASSERT_TRUE(stepUntil([&] { return connected() && liveRpmShown(); }, 200));
    }
    bool liveRpmShown() { return rpmLabel() == QStringLiteral("RPM = 2,222 "); }
    QString rpmLabel() { return find<QLabel>("LabelRpm")->text(); }

    // Ignition > Open log..., the file dialog answered with `path`.
    void openLog(const QString &path) {
        fileToOpen = path;
        clickMenuItem(find<QMenu>("MenuDevice"), find<QAction>("MenuOpenLog"));
        ASSERT_TRUE(window->replay().loaded());
    }
    void click(const char *button) {
        auto *b = find<QToolButton>(button);
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << button;
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The read-out a sample of the log gives, formatted as the window formats a reply.
    QString expectedRpm(int index) {
        const LogSample s = window->replay().log().sample(index);
        return QStringLiteral("RPM = %1 ")
            .arg(QLocale(QLocale::English).toString(int(s.value(LogChannel::Rpm))));
    }
    ChartPlot *plot() { return window->findChild<ChartDock *>("DockChart")->plot(); }
    ReplayChartCursor *cursor() { return window->findChild<ReplayChartCursor *>(); }
    int monitorRequests() { return sim.requestsReceived(kMonitorRequestHeader); }
};

TEST_F(ReplayTest, PlayShowsTheLogSendsNothingAndStopShowsTheUnitAgain) {
    const QString log = dir.filePath(QStringLiteral("steps.csv"));
    writeStepLog(log, 200);
    connectUnit();
    auto *bar = window->findChild<ReplayBar *>("ToolBarReplay");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    openLog(log);
    EXPECT_TRUE(bar->isVisible());
    // Opening alone shows the log in the chart; the read-outs stay live.
    EXPECT_FALSE(window->replay().active());
    step();
    EXPECT_TRUE(liveRpmShown());

    // The live monitoring's pace without a replay...
    const int before = sim.totalRequests(), monitorBefore = monitorRequests();
    for (int i = 0; i < 60; ++i)
        step();
    const int liveFrames = sim.totalRequests() - before;
    EXPECT_EQ(monitorRequests() - monitorBefore, liveFrames);

    click("ButtonReplayPlay");
    ASSERT_TRUE(window->replay().playing());
    EXPECT_EQ(find<QToolButton>("ButtonReplayPlay")->text(), QStringLiteral("\u275A\u275A Pause"));
    // ... is the same while a replay plays: nothing goes to the unit for it.
    const int during = sim.totalRequests(), monitorDuring = monitorRequests();
    int replayShown = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        const int at = window->replay().sampleIndex();
        ASSERT_GE(at, 0);
        // The unit answers all the while; the read-outs show the log's sample.
        EXPECT_EQ(rpmLabel(), expectedRpm(at)) << at;
        replayShown += rpmLabel() != QStringLiteral("RPM = 2,222 ");
    }
    EXPECT_EQ(sim.totalRequests() - during, liveFrames);
    EXPECT_EQ(monitorRequests() - monitorDuring, liveFrames);
    EXPECT_EQ(replayShown, 60);
    // The position runs on with the time, and the read-outs with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->replay().sampleIndex() >= 3; }, 3000));
    EXPECT_EQ(rpmLabel(), expectedRpm(window->replay().sampleIndex()));

    // It says so: status bar, banner above the read-outs and the title.
    auto *status = find<QLabel>("LabelReplay");
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("REPLAY 00:")))
        << status->text().toStdString();
    EXPECT_TRUE(status->text().endsWith(QStringLiteral(" / 01:05 \u00B7 1x")))
        << status->text().toStdString();
    EXPECT_TRUE(find<QLabel>("LabelReplayBanner")->isVisible());
    EXPECT_TRUE(find<QLabel>("LabelReplayBanner")->text().contains(QStringLiteral("steps.csv")));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("[REPLAY steps.csv] ")));

    // A value the log lacks shows as not known: pause, then End in the chart goes to the
    // last sample, which has no supply voltage.
    click("ButtonReplayPlay");
    ASSERT_FALSE(window->replay().playing());
    EXPECT_TRUE(status->text().endsWith(QStringLiteral(" \u00B7 paused")));
    ChartPlot *chart = plot();
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, chart->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), chart);
    key(Qt::Key_End);
    EXPECT_EQ(find<QLabel>("LabelNapeti")->text(), QStringLiteral("U = --- [V]"));
    EXPECT_EQ(rpmLabel(), QStringLiteral("RPM = 6,990 "));
    // Paused, the live replies go on arriving underneath and change nothing.
    for (int i = 0; i < 12; ++i)
        step();
    EXPECT_EQ(rpmLabel(), QStringLiteral("RPM = 6,990 "));

    // Back to live: the unit's values at once, before another reply.
    click("ButtonReplayStop");
    EXPECT_FALSE(window->replay().active());
    EXPECT_TRUE(liveRpmShown());
    EXPECT_NE(find<QLabel>("LabelNapeti")->text(), QStringLiteral("U = --- [V]"));
    EXPECT_FALSE(status->isVisible());
    EXPECT_FALSE(find<QLabel>("LabelReplayBanner")->isVisible());
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("REPLAY")));
}

TEST_F(ReplayTest, SpeedsPaceItAndTheChartsLineSeeksByMouseAndKeys) {
    const QString log = dir.filePath(QStringLiteral("steps.csv"));
    writeStepLog(log, 1000); // 5:29.67
    connectUnit();
    openLog(log);
    LogReplay &replay = window->replay();

    // The pace: log time per real time, at 1x and at 16x.
    const auto pace = [&](qint64 logMs) {
        const qint64 from = replay.position();
        QElapsedTimer real;
        real.start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return replay.position() - from >= logMs; }, 8000));
        return double(replay.position() - from) / std::max<qint64>(1, real.elapsed());
    };
    click("ButtonReplayPlay");
    const double slow = pace(400);
    EXPECT_LE(slow, 1.2);
    click("ButtonReplaySpeed16");
    EXPECT_EQ(replay.speed(), 16);
    const double fast = pace(6000);
    EXPECT_GT(fast, 6.0);
    EXPECT_LE(fast, 16.5);
    EXPECT_TRUE(find<QLabel>("LabelReplay")->text().endsWith(QStringLiteral("\u00B7 16x")));
    // While playing, the chart keeps the line in view.
    ASSERT_TRUE(cursor()->lineX().has_value());

    // Space in the chart pauses (the chart takes the focus by a click, as a person gives it).
    ChartPlot *chart = plot();
    const QRect area = ChartPainter::plotRect(chart->rect(), chart->fontMetrics().height());
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier,
                      QPoint(area.left() + 5, area.top() + 40));
    ASSERT_EQ(QApplication::focusWidget(), chart);
    key(Qt::Key_Space);
    EXPECT_FALSE(replay.playing());
    // A click moved the replay where it fell.
    const qint64 clicked = replay.position();
    EXPECT_LT(clicked - chart->view().startMs, chart->view().spanMs() / 20);

    // Drag the line to the middle of the chart: the read-outs follow.
    const int from = *cursor()->lineX();
    const QPoint grab(from, area.top() + 30), to(area.center().x(), area.top() + 30);
    QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, grab);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), chart->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
    const ChartView &v = chart->view();
    const qint64 middle = v.startMs + v.spanMs() / 2;
    EXPECT_NEAR(double(replay.position()), double(middle), double(v.spanMs()) / 50);
    EXPECT_NEAR(*cursor()->lineX(), to.x(), 2);
    EXPECT_EQ(rpmLabel(), expectedRpm(replay.sampleIndex()));
    EXPECT_FALSE(replay.playing());

    // End and Home, then Space plays again.
    key(Qt::Key_End);
    EXPECT_EQ(replay.position(), replay.endMs());
    EXPECT_EQ(rpmLabel(), expectedRpm(999));
    key(Qt::Key_Home);
    EXPECT_EQ(replay.position(), replay.startMs());
    EXPECT_EQ(rpmLabel(), QStringLiteral("RPM = 5,000 "));
    key(Qt::Key_Space);
    EXPECT_TRUE(replay.playing());
    EXPECT_TRUE(find<QLabel>("LabelReplayPosition")->text().endsWith(QStringLiteral(" / 05:29")));

    // In another language the marks and the replayed read-outs follow at once.
    key(Qt::Key_Space);
    if (qEnvironmentVariableIsSet("KV_SHOTS"))
        window->grab().save(QStringLiteral("/tmp/replay_en.png"));
    clickMenuItem(find<QMenu>("MenuLanguage"), find<QAction>("MenuGerman"));
    EXPECT_TRUE(find<QLabel>("LabelReplay")->text().startsWith(QStringLiteral("WIEDERGABE ")));
    EXPECT_TRUE(
        find<QLabel>("LabelReplayBanner")->text().startsWith(QStringLiteral("WIEDERGABE von")));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("[WIEDERGABE steps.csv] ")));
    EXPECT_EQ(find<QToolButton>("ButtonReplayStop")->text(),
              QStringLiteral("■ Zurück zu Echtzeit"));
    const LogSample s = replay.log().sample(replay.sampleIndex());
    EXPECT_EQ(rpmLabel(),
              QStringLiteral("RPM = %1 ")
                  .arg(QLocale(QLocale::German).toString(int(s.value(LogChannel::Rpm)))));
    if (qEnvironmentVariableIsSet("KV_SHOTS"))
        window->grab().save(QStringLiteral("/tmp/replay_de.png"));
}

TEST_F(ReplayTest, ReplayOfARideMovesTheMapsLivePointThroughTheSameCells) {
    connectUnit();
    setBytes({{AdrbSensor, 1}, {AdrbAdvMapa, 1}});
    showPage(PageAdvance);
    auto *tab = find<TTab>("TabAdvance");
    const CSheet &sheet = *tab->model().doc().sheet;
    UnitMemory memory = sim.unit().memory();
    memory.image = window->image();
    const QString log = dir.filePath(QStringLiteral("ride.csv"));
    writeRideLog(log, memory, RideProfile::Mixed, 100'000, &sheet);
    openLog(log);

    // Every sample the replay shows, and the cell the map's live point is in then.
    struct Shown {
        LogSample sample;
        int col, row;
    };
    std::vector<Shown> shown;
    QObject::connect(&window->replay(), &LogReplay::replaySample, window.get(),
                     [&](const LogSample &s) {
                         shown.push_back({s, sheet.liveCol, sheet.liveRow});
                     });
    click("ButtonReplaySpeed16");
    click("ButtonReplayPlay");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->replay().playing(); }, 15000));
    ASSERT_GT(shown.size(), 100u);

    LogTable table;
    ASSERT_TRUE(LogReader::readFile(log, table).ok());
    const CellStats stats = cellStatistics(table, sheet);
    std::set<std::pair<int, int>> cells;
    for (const Shown &s : shown) {
        LogSample expected = s.sample;
        fillLogCell(expected, sheet);
        if (!expected.valid(LogChannel::CellRpmIdx)) {
            EXPECT_TRUE(s.col < 0 || s.row < 0) << s.sample.tMs;
            continue;
        }
        const int col = expected.raw[LogChannel::CellRpmIdx];
        const int row = expected.raw[LogChannel::CellLoadIdx];
        // The recorded cell is the one the log names, and the map's point stands in it.
        EXPECT_EQ(col, s.sample.raw[LogChannel::CellRpmIdx]) << s.sample.tMs;
        EXPECT_EQ(row, s.sample.raw[LogChannel::CellLoadIdx]) << s.sample.tMs;
        if (col == -1) {
            EXPECT_EQ(s.col, kLiveBelow) << s.sample.tMs;
            continue;
        }
        EXPECT_EQ(s.col, col) << s.sample.tMs;
        EXPECT_EQ(s.row, row) << s.sample.tMs;
        EXPECT_GT(stats.hitsAt(col, row), 0) << col << "," << row;
        cells.insert({col, row});
    }
    // Played through, the replay showed every sample of the ride in turn: the point went
    // through exactly the cells the statistics count.
    ASSERT_EQ(int(shown.size()), table.size());
    for (int i = 0; i < table.size(); ++i)
        EXPECT_EQ(shown[std::size_t(i)].sample.tMs, table.tMs[std::size_t(i)]) << i;
    std::set<std::pair<int, int>> counted;
    for (int r = 0; r < stats.rows; ++r)
        for (int c = 0; c < stats.cols; ++c)
            if (stats.hitsAt(c, r) > 0)
                counted.insert({c, r});
    EXPECT_EQ(cells, counted);
    // A ride crosses the map.
    EXPECT_GE(cells.size(), 8u);
    click("ButtonReplayStop");
    EXPECT_TRUE(liveRpmShown());
}

TEST_F(ReplayTest, TheMapsTrailIsTheReplaysPathWhileItRuns) {
    const QString log = dir.filePath(QStringLiteral("steps.csv"));
    writeStepLog(log, 1000);
    connectUnit();
    const MapTrail &trail = window->mapTrail();
    ASSERT_TRUE(stepUntil([&] { return !trail.empty(); }, 100));
    openLog(log);
    const auto rpms = [&] {
        std::vector<int> out;
        for (const TrailPoint &p : trail.points())
            out.push_back(p.in.rpm);
        return out;
    };
    const auto allReplayed = [&] {
        const std::vector<int> r = rpms();
        return !r.empty() && std::all_of(r.begin(), r.end(), [](int v) { return v >= 5000; });
    };

    click("ButtonReplayPlay");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->replay().sampleIndex() >= 3; }, 5000));
    click("ButtonReplayPlay");
    // The unit's live replies go on arriving; none of them joins the replay's path.
    const int requests = monitorRequests();
    ASSERT_TRUE(stepUntil([&] { return monitorRequests() >= requests + 3; }, 100));
    EXPECT_TRUE(allReplayed()) << rpms().size();
    EXPECT_EQ(rpms().back(), 5000 + 10 * window->replay().sampleIndex());

    // A jump to the end shows the ten seconds before it at once: about 30 samples.
    ChartPlot *chart = plot();
    const QRect area = ChartPainter::plotRect(chart->rect(), chart->fontMetrics().height());
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, area.center());
    key(Qt::Key_End);
    const std::vector<int> end = rpms();
    ASSERT_GE(end.size(), 30u);
    EXPECT_LE(end.size(), 32u);
    EXPECT_EQ(end.back(), 5000 + 10 * 999);
    EXPECT_TRUE(std::is_sorted(end.begin(), end.end()));

    // Back to live: the replay's path goes, the unit's comes back.
    click("ButtonReplayStop");
    EXPECT_TRUE(rpms().empty());
    ASSERT_TRUE(stepUntil([&] { return !trail.empty(); }, 100));
    for (int rpm : rpms())
        EXPECT_EQ(rpm, kLiveRpm);
}

// Without a unit the replay still shows, the map's live point included; back to live the
// placeholders return, since no unit answers.
class ReplayWithoutUnitTest : public WindowTest {};

TEST_F(ReplayWithoutUnitTest, ShowsTheLogAndThenThePlaceholdersAgain) {
    create();
    activate();
    setBytes({{AdrbSensor, 1}, {AdrbAdvMapa, 1}});
    showPage(PageAdvance);
    const CSheet &sheet = *find<TTab>("TabAdvance")->model().doc().sheet;
    ticks(3);
    auto *rpm = find<QLabel>("LabelRpm");
    ASSERT_EQ(rpm->text(), QStringLiteral("RPM = --- "));
    EXPECT_EQ(sheet.liveCol, kLiveNone);

    fileToOpen = dir.filePath(QStringLiteral("steps.csv"));
    writeStepLog(fileToOpen, 50);
    clickMenuItem(find<QMenu>("MenuDevice"), find<QAction>("MenuOpenLog"));
    auto *play = find<QToolButton>("ButtonReplayPlay");
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->replay().sampleIndex() >= 2; }, 3000));
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_FALSE(window->replay().playing());
    ticks(2);
    const int i = window->replay().sampleIndex(); // rpm 5000 + 10 i, throttle i %
    EXPECT_EQ(rpm->text(),
              QStringLiteral("RPM = %1 ").arg(QLocale(QLocale::English).toString(5000 + 10 * i)));
    EXPECT_EQ(find<QLabel>("LabelTpsMon")->text(),
              QStringLiteral("TP= %1 [%]= %2 [mV]")
                  .arg(i)
                  .arg(QLocale(QLocale::English).toString(1000 + 30 * i)));
    LogSample expected = window->replay().sample();
    fillLogCell(expected, sheet);
    EXPECT_EQ(sheet.liveCol, expected.raw[LogChannel::CellRpmIdx]);
    EXPECT_EQ(sheet.liveRow, expected.raw[LogChannel::CellLoadIdx]);
    EXPECT_GE(sheet.liveCol, 0);
    // "No Connection" keeps telling about the unit.
    EXPECT_TRUE(find<QLabel>("LabelSpojeni")->isVisible());

    QTest::mouseClick(find<QToolButton>("ButtonReplayStop"), Qt::LeftButton);
    EXPECT_EQ(rpm->text(), QStringLiteral("RPM = --- "));
    ticks(2);
    EXPECT_EQ(rpm->text(), QStringLiteral("RPM = --- "));
    EXPECT_EQ(sheet.liveCol, kLiveNone);
}
