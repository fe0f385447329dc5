// The simulated rides: the rider's operating point over minutes, and what the engine model
// reports from it, driven on the engine's own clock.
#include "engine_model.h"
#include "params/defaults.h"
#include "params/param_groups.h"
#include "ride_model.h"
#include "sim_options.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The program's own defaults for a Yamaha R6 (limiter 11 000 rpm) with the load sensor and
// the map's load axis switched on.
ParamImage defaultMemory() {
    ParamImage m{};
    m[AdrbBike] = 20;
    loadDefaults(m, GroupSelection::all());
    m[AdrbSensor] = 1;
    m[AdrbAdvMapa] = 1;
    m[AdrbCorrAdvance] = 100 + 2;
    return m;
}

// The cell of the advance map a live point falls in: the nearest rpm point and load row,
// as the map editor marks it.
int nearest(const std::vector<int> &points, int value) {
    int best = 0;
    for (int i = 1; i < int(points.size()); ++i)
        if (std::abs(points[i] - value) < std::abs(points[best] - value))
            best = i;
    return best;
}

struct RideLog {
    std::set<int> cells;
    int maxRpm = 0;
    int minThrottle = 100, maxThrottle = 0;
    int limiterSamples = 0;
    int shiftDrops = 0;      // rpm fell by a sixth within 0.4 s while the throttle held
    int advanceMismatch = 0; // coil 1 did not report the map's advance at speed and load
    int minSupplyMv = 99999, maxSupplyMv = 0;
    int clutchSamples = 0;
};

// Samples the engine every 100 ms of its clock for `minutes`, like a datalog would.
RideLog ride(const ParamImage &memory, RideProfile profile, std::uint32_t seed, int minutes,
             bool iap = false) {
    EngineSettings settings;
    settings.ride = profile;
    settings.rideSeed = seed;
    settings.iapSensor = iap;
    EngineModel engine(settings);
    engine.restart(0);
    std::vector<int> rpmPoints, loadRows = {0, 2, 5, 10, 20, 30, 40, 60, 80, 100};
    for (int c = 0; c < kAdvanceRpmCount; ++c)
        rpmPoints.push_back(memory[AdrbRpmAdv + c] * 100);
    RideLog log;
    std::vector<std::pair<int, int>> recent; // rpm and throttle of the last 0.4 s
    for (std::int64_t t = 0; t <= std::int64_t(minutes) * 60000; t += 100) {
        const EngineReadings v = engine.sample(memory, t);
        const int throttle = iap ? (v.throttleOrKpa - 30) * 100 / 70 : v.throttleOrKpa;
        log.cells.insert(nearest(loadRows, throttle) * kAdvanceRpmCount +
                         nearest(rpmPoints, v.rpm));
        log.maxRpm = std::max(log.maxRpm, v.rpm);
        log.minThrottle = std::min(log.minThrottle, throttle);
        log.maxThrottle = std::max(log.maxThrottle, throttle);
        log.limiterSamples += v.rpmAlarm;
        log.minSupplyMv = std::min(log.minSupplyMv, v.supplyMv);
        log.maxSupplyMv = std::max(log.maxSupplyMv, v.supplyMv);
        log.clutchSamples += v.clutch;
        // With intake pressure the map is looked up at the load behind the reported kPa.
        bool matches = v.rpm == 0;
        for (int load = 0; load <= 100 && !matches; ++load) {
            if (iap ? 30 + 70 * load / 100 != v.throttleOrKpa : load != throttle)
                continue;
            matches = v.advanceByte[0] ==
                      int(std::lround(EngineModel::mapAdvance(memory, v.rpm, load))) + 2 + 100;
        }
        log.advanceMismatch += !matches;
        recent.emplace_back(v.rpm, throttle);
        if (recent.size() > 5)
            recent.erase(recent.begin());
        bool held = true;
        for (const auto &r : recent)
            held = held && r.second >= 10;
        if (recent.size() == 5 && held && recent.front().first - v.rpm > recent.front().first / 6)
            ++log.shiftDrops;
    }
    return log;
}

TEST(SimRide, CoversTheAdvanceMapWithinItsLimits) {
    const ParamImage memory = defaultMemory();
    const int limiter = memory[AdrbLimiter] * 100;
    struct Case {
        RideProfile profile;
        int minutes;
        int cells; // of the 100 cells of the map, at least
        bool limiter, shifts, iap;
    } cases[] = {
        {RideProfile::Mixed, 20, 60, true, true, false},
        {RideProfile::Mixed, 20, 60, true, true, true},
        {RideProfile::Dyno, 15, 80, true, false, false},
        {RideProfile::Track, 10, 40, true, true, false},
        {RideProfile::City, 10, 30, false, true, false},
        {RideProfile::IdleWarmup, 10, 20, false, true, false},
    };
    for (const Case &c : cases) {
        for (std::uint32_t seed : {1u, 7u, 2027u}) {
            SCOPED_TRACE(std::string(rideProfileName(c.profile)) + " seed " + std::to_string(seed) +
                         (c.iap ? " iap" : ""));
            const RideLog log = ride(memory, c.profile, seed, c.minutes, c.iap);
            EXPECT_GE(int(log.cells.size()), c.cells);
            EXPECT_LE(log.maxRpm, limiter + RideModel::kLimiterOvershootRpm);
            EXPECT_GE(log.minThrottle, 0);
            EXPECT_LE(log.maxThrottle, 100);
            EXPECT_EQ(log.advanceMismatch, 0);
            // The charging system: neither a flat battery nor an overcharge, but moving.
            EXPECT_GE(log.minSupplyMv, 12000);
            EXPECT_LE(log.maxSupplyMv, 14800);
            EXPECT_GT(log.maxSupplyMv - log.minSupplyMv, 800);
            if (c.limiter) {
                EXPECT_GT(log.limiterSamples, 0);
            }
            if (c.shifts) {
                EXPECT_GT(log.shiftDrops, 0);
            }
        }
    }
}

TEST(SimRide, RepeatableForASeedWhateverTheSampling) {
    const ParamImage memory = defaultMemory();
    RideLimits limits;
    limits.limiterRpm = memory[AdrbLimiter] * 100;
    for (RideProfile profile : kRideProfiles) {
        SCOPED_TRACE(rideProfileName(profile));
        RideModel often(profile, 5), seldom(profile, 5), other(profile, 6);
        int differs = 0;
        for (std::int64_t t = 0; t <= 5 * 60000; t += 70) {
            often.advanceTo(t, limits);
            if (t % 3290 == 0) { // the PC's polling, or a gap in it
                seldom.advanceTo(t, limits);
                ASSERT_EQ(seldom.point().rpm, often.point().rpm) << t;
                ASSERT_EQ(seldom.point().throttle, often.point().throttle) << t;
                ASSERT_EQ(seldom.point().supplyMv, often.point().supplyMv) << t;
                other.advanceTo(t, limits);
                differs += other.point().rpm != often.point().rpm;
            }
        }
        EXPECT_GT(differs, 10); // another seed, another ride
    }
}

TEST(SimRide, TestButtonsOverrideAndTheClutchLeverMovesInput2) {
    ParamImage memory = defaultMemory();
    memory[AdrbTestRpm] = 50;
    memory[AdrbInput2] = InputClutchMaster;
    EngineSettings settings;
    settings.ride = RideProfile::City;
    settings.rideSeed = 3;
    EngineModel engine(settings), twin(settings);
    engine.restart(0);
    twin.restart(0);
    int clutch = 0, samples = 0;
    for (std::int64_t t = 0; t < 120000; t += 100, ++samples)
        clutch += engine.sample(memory, t).clutch;
    EXPECT_GT(clutch, 0);           // gear changes and pulling away
    EXPECT_LT(clutch, samples / 2); // but mostly let out

    UnitTestCommands rpmTest;
    rpmTest.outputs = 0x04;
    engine.applyTests(rpmTest, memory, 120000);
    EXPECT_EQ(engine.sample(memory, 120100).rpm, 5000);
    EXPECT_EQ(engine.sample(memory, 122900).rpm, 5000);
    // The ride went on underneath and shows again afterwards.
    EXPECT_EQ(engine.sample(memory, 124000).rpm, twin.sample(memory, 124000).rpm);

    // A changed profile or seed starts that ride from its beginning.
    settings.rideSeed = 4;
    engine.setSettings(settings);
    ASSERT_NE(engine.ride(), nullptr);
    EXPECT_EQ(engine.ride()->timeMs(), 0);
}

TEST(SimRide, OptionsChooseAProfileAndCombineWithFaults) {
    struct Case {
        QStringList args;
        bool ok;
        RideProfile ride;
    } cases[] = {
        {{"ztq71-sim", "--ride"}, true, RideProfile::Mixed},
        {{"ztq71-sim", "--ride", "--verbose"}, true, RideProfile::Mixed},
        {{"ztq71-sim", "--ride", "track", "--drop", "10", "--seed", "4"}, true, RideProfile::Track},
        {{"ztq71-sim", "--ride=dyno", "--iap"}, true, RideProfile::Dyno},
        {{"ztq71-sim", "--ride", "idle-warmup", "--supply-mv", "12000"},
         true,
         RideProfile::IdleWarmup},
        {{"ztq71-sim"}, true, RideProfile::None},
        {{"ztq71-sim", "--ride", "motorway"}, false, RideProfile::None},
        {{"ztq71-sim", "--ride", "city", "--rpm", "3000"}, false, RideProfile::None},
        {{"ztq71-sim", "--throttle", "20", "--ride"}, false, RideProfile::None},
        {{"ztq71-sim", "--ride", "city", "--engine-off"}, false, RideProfile::None},
    };
    for (const Case &c : cases) {
        SimOptions o;
        QString error, help;
        const bool ok = parseSimOptions(c.args, o, &error, &help);
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(ok, c.ok) << error.toStdString();
        if (ok) {
            EXPECT_EQ(o.unit.engine.ride, c.ride);
            EXPECT_EQ(o.unit.engine.rideSeed, o.seed);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
        EXPECT_TRUE(help.contains("idle-warmup"));
    }
    SimOptions o;
    QString error, help;
    ASSERT_TRUE(parseSimOptions({"ztq71-sim", "--ride", "track", "--drop", "10", "--seed", "4"}, o,
                                &error, &help));
    EXPECT_EQ(o.faults.dropPercent, 10);
    EXPECT_EQ(o.unit.engine.rideSeed, 4u);
}

} // namespace
