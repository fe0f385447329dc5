// A replay: recorded samples turned back into monitor replies, and the replay's play,
// pause, speeds, seeks, end and stop with what it announces.
#include "datalog/log_replay.h"
#include "datalog/monitor_log.h"
#include "fake_clock.h"

#include <gtest/gtest.h>

namespace {

MonitorSample engineAt(int rpm) {
    MonitorSample m;
    m.rpm = rpm;
    m.rpmWarning = rpm > 9000;
    m.supplyMillivolts = 13800;
    m.sensorType = MonitorSensorTps;
    m.throttlePercent = 42;
    m.sensorMillivolts = 2310;
    m.advance = {28, std::nullopt, 30, std::nullopt};
    m.maxAdvance = {40, std::nullopt, std::nullopt, std::nullopt};
    m.pickupSignal = {true, true};
    m.inputGrounded = {true, false};
    m.killSwitch = true;
    m.dwellFault = true;
    m.dwellMs = 2.7;
    m.dwellOptimalMs = 2.5;
    m.servoDesiredMillivolts = 3120;
    m.servoMeasuredMillivolts = 3040;
    m.savingCountdown = 120;
    return m;
}

LogTable tableOf(const std::vector<LogSample> &samples) {
    LogTable t;
    for (const LogSample &s : samples) {
        t.tMs.push_back(s.tMs);
        for (int ch = 0; ch < kLogChannelCount; ++ch) {
            t.present[ch] = true;
            t.raw[ch].push_back(s.raw[ch]);
        }
    }
    return t;
}

// Samples at 0, 330, 660, ... ms with rpm 1000, 1100, 1200, ...
LogTable rampLog(int count) {
    std::vector<LogSample> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back(
            logSampleFromMonitor(engineAt(1000 + 100 * i), false, 330 * i, kNoWallTime, nullptr));
    return tableOf(samples);
}

} // namespace

TEST(MonitorFromLog, ARecordedReplyComesBackAsItWasLogged) {
    for (const bool pickupError : {false, true}) {
        const LogSample logged = logSampleFromMonitor(engineAt(9500), pickupError, 0, 0, nullptr);
        const MonitorSample back = monitorSampleFromLog(logged, MonitorSensorTps);
        // Logged again, the replayed reply gives the same sample.
        EXPECT_EQ(
            logSampleFromMonitor(back, pickupSystemError(back, MonitorInputs{}), 0, 0, nullptr),
            logged);
        EXPECT_EQ(pickupSystemError(back, MonitorInputs{}), pickupError);
        EXPECT_EQ(back.servoDesiredMillivolts, 3120);
        EXPECT_TRUE(back.rpmWarning);
        EXPECT_EQ(back.advance[2], 30);
        EXPECT_FALSE(back.advance[1]);
    }
}

TEST(LogReplayTest, PlaysAtItsSpeedPausesSeeksAndStopsAtTheEnd) {
    FakeClock clock;
    LogReplay replay(&clock);
    int started = 0, stopped = 0, sought = 0;
    QObject::connect(&replay, &LogReplay::replayStarted, [&] { ++started; });
    QObject::connect(&replay, &LogReplay::replayStopped, [&] { ++stopped; });
    QObject::connect(&replay, &LogReplay::replaySought, [&](qint64) { ++sought; });
    std::vector<int> shown; // rpm of every sample shown
    QObject::connect(&replay, &LogReplay::replaySample,
                     [&](const LogSample &s) { shown.push_back(s.raw[LogChannel::Rpm]); });

    replay.play(); // nothing to play yet
    EXPECT_FALSE(replay.active());
    replay.load(rampLog(100), QStringLiteral("run.csv")); // 0 .. 32.67 s
    EXPECT_FALSE(replay.active());
    EXPECT_EQ(replay.sampleIndex(), -1);

    replay.play();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(shown, std::vector<int>{1000});
    clock.advance(700);
    replay.advance();
    EXPECT_EQ(replay.position(), 700);
    EXPECT_EQ(shown.back(), 1200); // the sample at 660 ms
    EXPECT_TRUE(replay.setSpeed(16));
    EXPECT_FALSE(replay.setSpeed(8));
    clock.advance(1000);
    replay.advance();
    EXPECT_EQ(replay.position(), 16'700);
    EXPECT_EQ(shown.back(), 1000 + 100 * (16'700 / 330));
    // Every sample passed on the way was shown, in order: none skipped at 16x.
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], shown[i - 1] + 100) << i;

    replay.pause();
    clock.advance(5000);
    replay.advance();
    EXPECT_EQ(replay.position(), 16'700);
    replay.seek(990);
    EXPECT_EQ(sought, 1);
    EXPECT_EQ(shown.back(), 1300);
    EXPECT_FALSE(replay.playing());

    // At the end the replay pauses on the last sample and keeps showing it.
    replay.play();
    clock.advance(5000);
    replay.advance();
    EXPECT_FALSE(replay.playing());
    EXPECT_TRUE(replay.active());
    EXPECT_EQ(shown.back(), 1000 + 100 * 99);
    EXPECT_EQ(stopped, 0);

    replay.stop();
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(replay.active());
    EXPECT_EQ(replay.sampleIndex(), -1);
    // Seeking needs a running replay; a stopped one shows nothing.
    const std::size_t before = shown.size();
    replay.seek(0);
    EXPECT_EQ(shown.size(), before);
    // Play again after the end starts from the beginning.
    replay.play();
    EXPECT_EQ(shown.back(), 1000);
    // Stopped half-way, it plays from the beginning again, as a player does.
    clock.advance(2000);
    replay.advance();
    ASSERT_GT(shown.back(), 1000);
    replay.stop();
    replay.play();
    EXPECT_EQ(shown.back(), 1000);
    // Another log ends the replay of this one.
    replay.load(rampLog(3), QStringLiteral("other.csv"));
    EXPECT_EQ(stopped, 3);
    EXPECT_FALSE(replay.active());
}

// A clock that moves on by itself a little at every reading, as a real one does between
// two readings of one step.
class CreepingClock final : public LogClock {
public:
    qint64 nowMs() const override { return now += 1; }
    mutable qint64 now = 0;
};

TEST(LogReplayTest, TheLastSampleShowsWhenTheEndComesBetweenTwoReadings) {
    for (int before = 1; before <= 6; ++before) {
        CreepingClock clock;
        LogReplay replay(&clock);
        replay.load(rampLog(10), QStringLiteral("run.csv")); // ends at 2970 ms
        int last = 0;
        QObject::connect(&replay, &LogReplay::replaySample,
                         [&](const LogSample &s) { last = s.raw[LogChannel::Rpm]; });
        replay.start();
        replay.seek(2970 - before);
        replay.play();
        while (replay.playing())
            replay.advance();
        EXPECT_EQ(last, 1900) << before;
        EXPECT_EQ(replay.position(), 2970);
    }
}
