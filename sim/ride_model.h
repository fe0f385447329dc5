#pragma once
// A rider on the simulated motorcycle: throttle, gear, road speed and engine speed over the
// minutes of a test ride or a dyno session. It knows nothing of the ignition unit; the
// engine model turns its operating point into what the unit reports.
//
// The ride moves in fixed steps of its own clock, so a seed gives the same ride whatever
// the times at which it is looked at.

#include <array>
#include <cstdint>
#include <random>
#include <string_view>

enum class RideProfile {
    None,       // no ride: the engine sweeps or holds a fixed point
    Mixed,      // town, country road and a fast stretch, changing every few minutes
    City,       // short pulls, low gears, part throttle, stops at lights
    Track,      // full throttle, late shifts, hard braking, corners, the limiter now and then
    Dyno,       // pulls in one gear at throttle steps from 2 % to full, coasting between
    IdleWarmup, // a cold start: fast idle settling, blips, then off into town
};

// The profile named `name` ("mixed", "city", ...); false when there is none such.
bool rideProfileFromName(std::string_view name, RideProfile &profile);
const char *rideProfileName(RideProfile profile);
// Every named profile, in the order the help lists them.
constexpr std::array<RideProfile, 5> kRideProfiles = {RideProfile::Mixed, RideProfile::City,
                                                      RideProfile::Track, RideProfile::Dyno,
                                                      RideProfile::IdleWarmup};

// Where the ride stands at one moment.
struct RidePoint {
    int rpm = 0;
    int throttle = 0;         // percent, 0-100
    int gear = 0;             // 0 neutral, 1-6
    double speedKmh = 0;      // road (or roller) speed
    bool clutchLever = false; // lever pulled or shift sensor pressed
    bool limiterCut = false;  // the limiter is holding the engine back
    int supplyMv = 0;         // charging system voltage at this speed
    double warm = 1;          // engine warmth, 0 cold .. 1 warm
};

// What the ride needs from the unit's settings at each step.
struct RideLimits {
    int limiterRpm = 0;    // 0: no limiter set (the engine's own top speed holds)
    int shiftLightRpm = 0; // 0: none; a rider on the track shifts at the light
};

class RideModel {
public:
    RideModel(RideProfile profile, std::uint32_t seed);

    RideProfile profile() const { return m_profile; }
    // Moves the ride on to `ms` after the engine started; an earlier time changes nothing.
    void advanceTo(std::int64_t ms, const RideLimits &limits);
    std::int64_t timeMs() const { return m_timeMs; }
    const RidePoint &point() const { return m_point; }

    static constexpr int kStepMs = 10;
    static constexpr int kIdleRpm = 1200;
    // The engine's top speed when the unit has no limiter set.
    static constexpr int kDefaultTopRpm = 9000;
    // How far the engine may run on past the limiter before the cut takes hold.
    static constexpr int kLimiterOvershootRpm = 150;
    // The cut is lifted again this far below the limiter.
    static constexpr int kLimiterHysteresisRpm = 250;
    static constexpr int kGears = 6;

private:
    enum class Phase { Idle, Accelerate, Cruise, Decelerate, DynoPull, DynoCoast };
    // How one kind of riding goes: ranges the rider's choices are drawn from.
    struct Style {
        double throttleLow, throttleHigh; // accelerating, percent
        double shiftLow, shiftHigh;       // up-shift point, share of the top speed
        double downShift;                 // down-shift below this share
        double speedLow, speedHigh;       // target speeds, km/h
        double cruiseLowS, cruiseHighS;   // cruising time
        double brakeLow, brakeHigh;       // braking, km/h per s
        double stopChance;                // share of slow-downs that end standing
        double limiterChance;             // share of pulls that run onto the limiter
        double idleLowS, idleHighS;       // standing time
        double shiftMs;                   // duration of a gear change
        double openRate;                  // throttle opening speed, percent per s
    };

    void step(const RideLimits &limits);
    void stepRoad(double dt, double top);
    void stepDyno(double dt, double top);
    void choose(double top);
    void startPhase(Phase phase, double seconds);
    void chooseSegment();
    const Style &style() const;
    double uniform(double low, double high);
    bool chance(double share);
    double gearRatio(int gear, double top) const; // rpm per km/h
    double freeRev(double rpm, double throttle, double dt, double top) const;
    void finishPoint(double top);

    RideProfile m_profile;
    RideProfile m_segment; // the kind of riding now (Mixed changes it)
    std::mt19937 m_rng;
    std::int64_t m_timeMs = 0;
    std::int64_t m_segmentEndMs = 0;
    RidePoint m_point;
    int m_shiftLightRpm = 0;

    Phase m_phase = Phase::Idle;
    double m_phaseLeftS = 0;
    double m_rpm = kIdleRpm;
    double m_throttle = 0;
    double m_throttleTarget = 0;
    double m_openRate = 150;
    double m_speed = 0;
    int m_gear = 0;
    double m_warm = 1;
    bool m_cut = false;
    // The choices of the current phase.
    double m_targetSpeed = 0;
    double m_shiftShare = 0.5;
    double m_brake = 0;
    double m_limiterHoldS = 0;
    double m_pullTopShare = 1;
    double m_sweepRate = 600;
    double m_blipLeftS = 0;
    double m_nextBlipS = 0;
    double m_wobblePhase = 0;
    // A gear change under way.
    double m_shiftLeftS = 0;
    double m_shiftFromRpm = 0;
    int m_shiftToGear = 0;
    double m_shiftBlip = 0;
    // Dyno pulls: the throttle steps of one round, drawn in a shuffled order.
    std::array<double, 10> m_pullThrottles{};
    int m_pullIndex = 0;
};
