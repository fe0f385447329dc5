// The replay clock's steps on a clock the test moves.
#include "datalog/log_duration.h"
#include "datalog/replay_clock.h"
#include "fake_clock.h"

#include <gtest/gtest.h>

namespace {

// Part seconds are cut off, not rounded, so 59'999 ms is still 00:59, and negative times show as
// zero. Hours do not wrap into days: 90'061 s is 25 h, 1 min and 1 s.
TEST(LogDuration, MinutesAndSecondsThenHours) {
    const std::pair<qint64, const char *> cases[] = {
        {-500, "00:00"},      {0, "00:00"},           {59'999, "00:59"},        {97'000, "01:37"},
        {3'599'999, "59:59"}, {3'600'000, "1:00:00"}, {90'061'000, "25:01:01"},
    };
    for (const auto &[ms, text] : cases)
        EXPECT_EQ(logDurationText(ms), QLatin1String(text)) << ms;
}

TEST(ReplayClockTest, PlayPauseSpeedSeekAndEnd) {
    FakeClock clock;
    ReplayClock replay(clock);
    replay.setRange(1000, 61000);
    EXPECT_EQ(replay.position(), 1000);
    EXPECT_FALSE(replay.playing());

    clock.advance(500);
    EXPECT_EQ(replay.position(), 1000); // paused does not move
    replay.play();
    clock.advance(500);
    EXPECT_EQ(replay.position(), 1500);
    // A new speed applies only from now on: the 1500 reached so far stays, and the next 500 ms add
    // 4 x 500 = 2000.
    EXPECT_TRUE(replay.setSpeed(4));
    clock.advance(500);
    EXPECT_EQ(replay.position(), 3500);
    // An unsupported speed is refused and the old one kept.
    EXPECT_FALSE(replay.setSpeed(3));
    EXPECT_EQ(replay.speed(), 4);
    replay.pause();
    clock.advance(10000);
    EXPECT_EQ(replay.position(), 3500);

    replay.seek(50000);
    EXPECT_EQ(replay.position(), 50000);
    EXPECT_TRUE(replay.setSpeed(16));
    replay.play();
    clock.advance(500);
    EXPECT_EQ(replay.position(), 58000);
    // 16 x 500 = 8000 more would give 66000, so the position is held at 61000.
    clock.advance(500);
    EXPECT_EQ(replay.position(), 61000); // stops at the end
    EXPECT_TRUE(replay.atEnd());
    EXPECT_FALSE(replay.playing());

    replay.seek(-5); // seeking while at the end, clamped to the start
    EXPECT_EQ(replay.position(), 1000);
    clock.advance(100);
    // Seeking away from the end lets the clock run on without another play(): 1000 + 16 x 100 =
    // 2600.
    EXPECT_EQ(replay.position(), 2600); // still playing at 16x
    replay.seek(99999);
    EXPECT_EQ(replay.position(), 61000);
    replay.play(); // play at the end starts over
    EXPECT_EQ(replay.position(), 1000);
}

TEST(ReplayClockTest, SampleAtThePosition) {
    LogTable log;
    log.tMs = {0, 330, 660, 1000};
    FakeClock clock;
    ReplayClock replay(clock);
    replay.setLog(log);
    EXPECT_EQ(replay.endMs(), 1000);
    // The index is that of the last sample at or before the time: 329 still gives 0, 330 gives 1.
    // Before the first sample it is -1, and past the last one it stays at 3.
    const std::pair<qint64, int> cases[] = {{-1, -1}, {0, 0},   {329, 0},  {330, 1}, {659, 1},
                                            {660, 2}, {999, 2}, {1000, 3}, {5000, 3}};
    for (const auto &[t, index] : cases)
        EXPECT_EQ(ReplayClock::sampleIndexAt(log, t), index) << t;
    replay.play();
    clock.advance(400);
    EXPECT_EQ(replay.sampleAt(log), 1);
    EXPECT_EQ(ReplayClock::sampleIndexAt(LogTable(), 0), -1);
}

} // namespace
