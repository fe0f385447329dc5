// The chart in the window against the simulated unit on a ride: the real QSerialPort on a
// pseudo-terminal, the chart opened from the Ignition menu, a few seconds of riding, and
// the cursor's read-out held against what the unit sent.
#include "window_e2e_fixture.h"

#include "chart/chart_painter.h"
#include "chart/chart_panel.h"
#include "link/frame.h"

#include <QElapsedTimer>
#include <QImage>

#include <cmath>
#include <set>

namespace {

int replyWord(const QByteArray &reply, int offset) {
    return quint8(reply[offset]) | (quint8(reply[offset + 1]) << 8);
}

int pixelsOf(const QImage &image, const QColor &colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).rgb() == colour.rgb();
    return n;
}

} // namespace

class ChartE2eTest : public WindowE2eTest {
protected:
    void SetUp() override {
        sim.unit().settings().engine.ride = RideProfile::Track;
        sim.unit().settings().engine.rideSeed = 3;
        WindowE2eTest::SetUp();
        // A throttle sensor fitted, so the unit reports the throttle.
        UnitMemory memory = sim.unit().memory();
        memory.image[AdrbSensor] = 1;
        validateImage(memory.image);
        sim.unit().setMemory(memory);
        // Engine speed and throttle of every monitor reply, as they went onto the line.
        sim.setSentSink([this](const QByteArray &reply) {
            if (reply.size() == int(kFrameSize) &&
                quint8(reply[int(kFrameHeaderPos)]) == kMonitorReplyHeader) {
                sentRpm.push_back(replyWord(reply, MonwRpm));
                sentThrottle.push_back(replyWord(reply, MonwThrottle));
            }
        });
    }

    ChartDock *dock() { return window->findChild<ChartDock *>(QStringLiteral("DockChart")); }
    ChartPlot *plot() { return dock()->plot(); }

    std::vector<int> sentRpm, sentThrottle;
};

TEST_F(ChartE2eTest, TheChartShowsWhatTheUnitSentAtTheMouse) {
    create();
    window->resize(1000, 760);
    activate();
    clickMenuItem(find<QMenu>("MenuDevice"), find<QAction>("MenuChart"));
    ASSERT_TRUE(dock()->isVisible());
    ASSERT_TRUE(stepUntil([&] { return connected(); }, 40));

    // A few seconds of riding at the window's own pace (the rider pulls away after two to
    // four seconds standing).
    QElapsedTimer ride;
    ride.start();
    while (ride.elapsed() < 6000) {
        step();
        QTest::qWait(40);
    }
    const ChartData &live = dock()->liveData();
    ASSERT_GE(live.size(), 8);
    // Every reply became a sample (the last one may still wait for the next tick).
    ASSERT_GE(int(sentRpm.size()), live.size());
    ASSERT_LE(int(sentRpm.size()), live.size() + 1);
    EXPECT_FALSE(dock()->showsRecording());
    EXPECT_EQ(plot()->view().endMs, live.lastMs());

    // The mouse over a few samples: the read-out is what the unit sent for that one.
    const QRect area = ChartPainter::plotRect(plot()->rect(), plot()->fontMetrics().height());
    std::vector<int> checked;
    std::set<int> rpms;
    for (int i : {live.size() / 3, live.size() * 2 / 3, live.size() - 6, live.size() - 3}) {
        const ChartView &v = plot()->view();
        // Just right of the sample's time: it is the one at or before the cursor.
        const double px = area.left() + double(live.t(i) - v.startMs) * area.width() / v.spanMs();
        QTest::mouseMove(plot(), QPoint(int(std::ceil(px)) + 1, plot()->height() / 2));
        const int shown = live.sampleAt(plot()->view().cursorMs);
        ASSERT_GE(shown, 0);
        ASSERT_LE(std::abs(shown - i), 1) << i;
        const std::vector<ChartReading> readings = plot()->cursorReadings();
        ASSERT_EQ(readings.size(), 4u);
        for (const ChartReading &r : readings) {
            if (r.channel == LogChannel::Rpm) {
                ASSERT_TRUE(r.valid);
                EXPECT_EQ(r.value, sentRpm[std::size_t(shown)]) << "sample " << shown;
                rpms.insert(int(r.value));
            } else if (r.channel == LogChannel::ThrottlePct) {
                ASSERT_TRUE(r.valid);
                EXPECT_EQ(r.value, sentThrottle[std::size_t(shown)]) << "sample " << shown;
            }
        }
        checked.push_back(shown);
    }
    EXPECT_EQ(std::set<int>(checked.begin(), checked.end()).size(), checked.size());
    // The ride moves: the points read are not all one speed.
    EXPECT_GT(rpms.size(), 1u);

    // The picked channels are drawn in their colours.
    const QImage image = plot()->grab().toImage();
    for (int c : dock()->channels())
        EXPECT_GT(pixelsOf(image, chartChannelColor(c)), 20) << c;
}
