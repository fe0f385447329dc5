// The trail's samples: the last ten seconds of the samples' own time, oldest first.
#include "datalog/map_trail.h"

#include <gtest/gtest.h>

TEST(MapTrail, KeepsTheLastTenSecondsOfTheSamplesOwnTime) {
    MapTrail trail;
    LogSample s;
    s.set(LogChannel::Rpm, 3000);
    for (qint64 t = 0; t <= 20000; t += 500) {
        s.tMs = t;
        trail.addSample(s);
    }
    std::vector<TrailPoint> points = trail.points();
    ASSERT_EQ(points.size(), 21u); // 10 s .. 20 s
    EXPECT_DOUBLE_EQ(points.front().age, 1.0);
    EXPECT_DOUBLE_EQ(points.back().age, 0.0);
    // A stopped engine draws nothing but ages the rest away.
    s.set(LogChannel::Rpm, 0);
    s.tMs = 29000;
    trail.addSample(s);
    EXPECT_EQ(trail.points().size(), 3u);
    // A sample from before the newest one (a replay sought back) starts afresh.
    int changed = 0;
    QObject::connect(&trail, &MapTrail::changed, [&changed] { ++changed; });
    s.set(LogChannel::Rpm, 4000);
    s.tMs = 1000;
    trail.addSample(s);
    points = trail.points();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].in.rpm, 4000);
    EXPECT_EQ(points[0].in.tps, 100) << "without a throttle: the 100 % row";
    EXPECT_EQ(changed, 1);
    trail.reset();
    EXPECT_TRUE(trail.empty());
    EXPECT_EQ(changed, 2);
}
