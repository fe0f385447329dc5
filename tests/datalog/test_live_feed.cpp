// The live feed: one sample per new monitor reply, timed on the feed's clock.
#include "datalog/live_feed.h"

#include "fake_clock.h"

#include <gtest/gtest.h>

#include <vector>

TEST(LiveLogFeed, OneSamplePerNewReplyOnTheFeedsClock) {
    FakeClock clock;
    LiveLogFeed feed(&clock, [] { return qint64(1700000000000); });
    std::vector<LogSample> samples;
    QObject::connect(&feed, &LiveLogFeed::sampled,
                     [&samples](const LogSample &s) { samples.push_back(s); });
    MonitorUpdate update;
    feed.monitorUpdate(update, nullptr); // no reply yet
    update.sample = MonitorSample{};
    update.sample->rpm = 3000;
    update.replies = 1;
    feed.monitorUpdate(update, nullptr);
    clock.advance(55);
    feed.monitorUpdate(update, nullptr); // the same reply, shown again: no new sample
    update.sample->rpm = 3100;
    update.replies = 2;
    clock.advance(275);
    feed.monitorUpdate(update, nullptr);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].value(LogChannel::Rpm), 3000);
    EXPECT_EQ(samples[1].value(LogChannel::Rpm), 3100);
    EXPECT_EQ(samples[1].tMs - samples[0].tMs, 330);
    EXPECT_EQ(samples[1].wallMs, 1700000000000);
}
