#include "ride_model.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Road speed at the top engine speed in each gear, km/h: the gearbox, whatever the engine.
constexpr double kTopSpeedInGear[RideModel::kGears + 1] = {0, 75, 110, 140, 170, 200, 230};
// Strongest acceleration in each gear at full throttle and peak torque, km/h per s.
constexpr double kPeakAccel[RideModel::kGears + 1] = {0, 26, 18, 13.5, 10.5, 8.5, 7};
constexpr double kRollingDrag = 0.25; // km/h per s
constexpr double kAirDrag = 0.00009;  // km/h per s per (km/h)^2
constexpr double kEngineBrakeShare = 0.22;
constexpr double kThrottleCurve = 0.6; // torque rises steeply at small openings
constexpr double kCloseRate = 400;     // percent per s: a closing hand is quick
constexpr double kColdIdleExtraRpm = 800;
constexpr double kWarmUpIdleS = 240; // a cold engine idles this long to get warm
constexpr double kWarmUpRidingS = 120;
constexpr int kDynoGear = 4;

constexpr int kSupplyStandingMv = 12600;
constexpr int kSupplyIdleMv = 12900;
constexpr int kSupplyRegulatedMv = 14300;
constexpr double kChargingFullRpm = 3000;

double shape(double rel) {
    // Torque over the speed range: full in the middle, less at the ends.
    return 0.55 + 0.45 * std::sin(kPi * std::clamp(rel, 0.0, 1.0) * 0.85);
}

double effect(double throttle) {
    return std::pow(std::clamp(throttle, 0.0, 100.0) / 100.0, kThrottleCurve);
}

double throttleFor(double effectShare) {
    return 100.0 * std::pow(std::clamp(effectShare, 0.0, 1.0), 1.0 / kThrottleCurve);
}

double approach(double value, double target, double ratePerS, double dt) {
    const double step = ratePerS * dt;
    if (std::abs(target - value) <= step)
        return target;
    return value + (target > value ? step : -step);
}

} // namespace

bool rideProfileFromName(std::string_view name, RideProfile &profile) {
    for (RideProfile p : kRideProfiles)
        if (name == rideProfileName(p)) {
            profile = p;
            return true;
        }
    return false;
}

const char *rideProfileName(RideProfile profile) {
    switch (profile) {
    case RideProfile::Mixed:
        return "mixed";
    case RideProfile::City:
        return "city";
    case RideProfile::Track:
        return "track";
    case RideProfile::Dyno:
        return "dyno";
    case RideProfile::IdleWarmup:
        return "idle-warmup";
    case RideProfile::None:
        break;
    }
    return "none";
}

RideModel::RideModel(RideProfile profile, std::uint32_t seed)
    : m_profile(profile), m_segment(profile), m_rng(seed) {
    if (profile == RideProfile::Mixed)
        chooseSegment();
    if (profile == RideProfile::IdleWarmup) {
        m_warm = 0;
        m_segment = RideProfile::City; // once warm
    }
    for (std::size_t i = 0; i < m_pullThrottles.size(); ++i)
        m_pullThrottles[i] = i; // shuffled when the first round starts
    m_pullIndex = int(m_pullThrottles.size());
    m_rpm = kIdleRpm + kColdIdleExtraRpm * (1 - m_warm);
    // The engine has just been started: a few seconds standing before anything happens.
    startPhase(Phase::Idle, uniform(2, 4));
    m_nextBlipS = uniform(6, 15);
    m_wobblePhase = uniform(0, 2 * kPi);
    finishPoint(kDefaultTopRpm);
}

const RideModel::Style &RideModel::style() const {
    // throttle, shift points, down-shift, target speeds, cruise, braking, stops, limiter,
    // standing, gear change, opening speed
    static const Style city{18, 65, 0.28, 0.5,  0.2, 25, 60,  4,  20,
                            2,  8,  0.4,  0.02, 4,   25, 350, 120};
    static const Style country{30, 95, 0.4,  0.75, 0.3, 60, 130, 8,  35,
                               3,  12, 0.08, 0.05, 3,   12, 250, 180};
    static const Style track{85, 100, 0.85, 1.0, 0.5, 60, 220, 1.5, 4,
                             12, 25,  0.01, 0.3, 20,  40, 90,  300};
    switch (m_segment) {
    case RideProfile::Track:
        return track;
    case RideProfile::Mixed: // within a mixed ride: the country road between town and track
        return country;
    default:
        return city;
    }
}

double RideModel::uniform(double low, double high) {
    // Drawn from the generator's raw output, so a seed rides the same on every library.
    const double u = double(m_rng() >> 8) / double(1u << 24);
    return low + (high - low) * u;
}

bool RideModel::chance(double share) {
    return uniform(0, 1) < share;
}

double RideModel::gearRatio(int gear, double top) const {
    return gear <= 0 ? 0 : top / kTopSpeedInGear[std::min(gear, kGears)];
}

void RideModel::chooseSegment() {
    // Mostly country road, some town, now and then a fast stretch.
    const double u = uniform(0, 1);
    m_segment = u < 0.35 ? RideProfile::City : (u < 0.75 ? RideProfile::Mixed : RideProfile::Track);
    m_segmentEndMs = m_timeMs + std::int64_t(uniform(90, 200) * 1000);
}

void RideModel::startPhase(Phase phase, double seconds) {
    m_phase = phase;
    m_phaseLeftS = seconds;
}

void RideModel::advanceTo(std::int64_t ms, const RideLimits &limits) {
    while (m_timeMs + kStepMs <= ms)
        step(limits);
}

void RideModel::step(const RideLimits &limits) {
    m_timeMs += kStepMs;
    m_shiftLightRpm = limits.shiftLightRpm;
    const double dt = kStepMs / 1000.0;
    const double top = limits.limiterRpm > 0 ? limits.limiterRpm : kDefaultTopRpm;
    m_phaseLeftS -= dt;
    if (m_profile == RideProfile::Dyno)
        stepDyno(dt, top);
    else
        stepRoad(dt, top);

    // The limiter cuts the sparks at the top and lets them in again a little below.
    if (m_rpm >= top)
        m_cut = true;
    else if (m_rpm < top - kLimiterHysteresisRpm)
        m_cut = false;
    m_rpm = std::clamp(m_rpm, 0.0, top + kLimiterOvershootRpm);

    const double warmRate = m_speed > 1 ? 1 / kWarmUpRidingS : 1 / kWarmUpIdleS;
    m_warm = std::min(1.0, m_warm + warmRate * dt);
    if (m_profile == RideProfile::Mixed && m_timeMs >= m_segmentEndMs && m_phase != Phase::Idle &&
        m_shiftLeftS <= 0)
        chooseSegment();
    finishPoint(top);
}

double RideModel::freeRev(double rpm, double throttle, double dt, double top) const {
    // Out of gear the engine runs up quickly towards what the throttle asks, and back.
    const double idle = kIdleRpm + kColdIdleExtraRpm * (1 - m_warm);
    const double target = m_cut ? idle : idle + effect(throttle) * (top * 1.05 - idle);
    const double tau = target > rpm ? 0.15 : 0.5;
    return rpm + (target - rpm) * std::min(1.0, dt / tau);
}

void RideModel::stepRoad(double dt, double top) {
    const Style &s = style();
    if (m_phaseLeftS <= 0 && m_shiftLeftS <= 0)
        choose(top);

    // The rider's hand.
    const double rel = m_rpm / top;
    switch (m_phase) {
    case Phase::Idle:
        m_throttleTarget = 0;
        if (m_blipLeftS > 0) {
            m_blipLeftS -= dt;
            m_throttleTarget = m_shiftBlip;
        } else if (m_profile == RideProfile::IdleWarmup && m_warm < 1) {
            m_nextBlipS -= dt;
            if (m_nextBlipS <= 0) {
                m_blipLeftS = uniform(0.3, 1.2);
                m_shiftBlip = uniform(10, 45);
                m_nextBlipS = uniform(8, 30);
            }
        }
        break;
    case Phase::Accelerate:
        if (m_speed >= m_targetSpeed)
            m_phaseLeftS = 0; // the throttle stays where the pull began until then
        break;
    case Phase::Cruise: {
        // Hold the speed: what balances the drag, corrected by how far off it is.
        const double ratio = gearRatio(m_gear, top);
        const double drag = kRollingDrag + kAirDrag * m_speed * m_speed;
        const double peak = kPeakAccel[std::max(m_gear, 1)];
        const double brake = peak * kEngineBrakeShare * (0.3 + rel);
        double share = (drag + brake) / (peak * shape(rel) + brake);
        share += 0.04 * (m_targetSpeed - m_speed);
        // The road is never quite level and the hand never quite still.
        const double t = m_timeMs / 1000.0;
        const double wobble = 1.5 * std::sin(t * 0.7 + m_wobblePhase) + 0.7 * std::sin(t * 2.3);
        m_throttleTarget = ratio > 0 ? std::max(0.0, throttleFor(share) + wobble) : 0;
        break;
    }
    case Phase::Decelerate:
        m_throttleTarget = 0;
        if (m_speed <= std::max(m_targetSpeed, 0.5))
            m_phaseLeftS = 0;
        break;
    case Phase::DynoPull:
    case Phase::DynoCoast:
        break;
    }

    // Gear changes: the rider shifts by engine speed.
    if (m_shiftLeftS <= 0 && m_gear > 0) {
        // Cruising, the rider changes up well above the point where he would change down.
        const double shiftAt = m_phase == Phase::Accelerate ? m_shiftShare * top
                               : m_phase == Phase::Cruise   ? (s.downShift + 0.25) * top
                                                            : 2 * top;
        const bool heldOnLimiter = m_cut && m_limiterHoldS <= 0;
        if (m_gear < kGears && (m_rpm >= shiftAt || heldOnLimiter) &&
            (m_shiftShare < 1 || heldOnLimiter || m_phase != Phase::Accelerate)) {
            m_shiftLeftS = s.shiftMs / 1000;
            m_shiftFromRpm = m_rpm;
            m_shiftToGear = m_gear + 1;
            m_shiftBlip = -1; // the throttle holds through an up-shift
        } else if (m_gear > 1 && m_rpm < s.downShift * top &&
                   (m_phase == Phase::Decelerate || m_phase == Phase::Cruise) &&
                   m_speed * gearRatio(m_gear - 1, top) < 0.9 * top) {
            m_shiftLeftS = s.shiftMs / 1000;
            m_shiftFromRpm = m_rpm;
            m_shiftToGear = m_gear - 1;
            m_shiftBlip = uniform(15, 30); // a blip to match the lower gear
        }
    }
    if (m_cut && m_limiterHoldS > 0)
        m_limiterHoldS -= dt;

    double throttleGoal = m_throttleTarget;
    if (m_shiftLeftS > 0 && m_shiftBlip >= 0)
        throttleGoal = m_shiftBlip;
    const double rate = throttleGoal > m_throttle ? m_openRate : kCloseRate;
    m_throttle = approach(m_throttle, std::clamp(throttleGoal, 0.0, 100.0), rate, dt);

    // The machine.
    const double drag = kRollingDrag + kAirDrag * m_speed * m_speed;
    if (m_shiftLeftS > 0) {
        // Clutch in or sparks cut by the shift sensor: no drive, the speed only rolls off;
        // the engine speed moves over to what the new gear asks.
        m_speed = std::max(0.0, m_speed - drag * dt);
        m_shiftLeftS -= dt;
        const double toRpm = m_speed * gearRatio(m_shiftToGear, top);
        const double total = s.shiftMs / 1000;
        const double done = std::clamp(1 - m_shiftLeftS / total, 0.0, 1.0);
        m_rpm = m_shiftFromRpm + (toRpm - m_shiftFromRpm) * done;
        if (m_shiftLeftS <= 0) {
            m_gear = m_shiftToGear;
            m_rpm = toRpm;
        }
        return;
    }
    if (m_gear == 0) {
        m_rpm = freeRev(m_rpm, m_throttle, dt, top);
        m_speed = 0;
        return;
    }
    const double ratio = gearRatio(m_gear, top);
    const double peak = kPeakAccel[m_gear];
    const double e = m_cut ? 0 : effect(m_throttle);
    const double engineBrake = peak * kEngineBrakeShare * (0.3 + rel) * (1 - e);
    const double idle = kIdleRpm + kColdIdleExtraRpm * (1 - m_warm);
    const double launchRpm = idle + 300 + effect(m_throttle) * 0.25 * top;
    const double wheelRpm = m_speed * ratio;
    double accel;
    if (m_gear == 1 && wheelRpm < launchRpm && (m_phase == Phase::Accelerate || m_throttle > 1)) {
        // Pulling away: the clutch slips while the engine holds a little above idle.
        m_rpm = m_rpm + (launchRpm - m_rpm) * std::min(1.0, dt / 0.3);
        accel = 0.8 * peak * shape(m_rpm / top) * e - drag;
    } else if (wheelRpm < idle) {
        // Too slow for the gear: the clutch is in. Pulling away again the rider clicks down;
        // otherwise the bike rolls to a stop on the brakes.
        if (m_phase == Phase::Accelerate && m_gear > 1)
            --m_gear;
        m_rpm = freeRev(m_rpm, m_throttle, dt, top);
        accel = -drag - (m_phase == Phase::Accelerate ? 0 : std::max(m_brake, 3.0));
    } else {
        m_rpm = wheelRpm;
        accel = peak * shape(rel) * e - engineBrake - drag;
        if (m_phase == Phase::Decelerate)
            accel -= m_brake;
    }
    m_speed = std::max(0.0, m_speed + accel * dt);
    if (m_phase == Phase::Decelerate && m_speed <= 0.5 && m_targetSpeed <= 0) {
        m_speed = 0;
        m_gear = 0; // standing: into neutral
    }
}

void RideModel::choose(double top) {
    const Style &s = style();
    const double ratio = gearRatio(m_gear, top);
    const bool warmingUp = m_profile == RideProfile::IdleWarmup && m_warm < 1;
    m_brake = 0;
    switch (m_phase) {
    case Phase::Idle:
        if (warmingUp) {
            startPhase(Phase::Idle, 1);
            return;
        }
        [[fallthrough]];
    case Phase::Cruise:
    case Phase::Decelerate: {
        if (m_phase == Phase::Decelerate && m_speed <= 0.5 && m_targetSpeed <= 0) {
            m_gear = 0;
            m_speed = 0;
            startPhase(Phase::Idle, uniform(s.idleLowS, s.idleHighS));
            return;
        }
        if (m_phase == Phase::Decelerate && m_speed > 0.5) {
            // Slowed for a corner or a junction: part throttle through it.
            m_targetSpeed = m_speed;
            startPhase(Phase::Cruise, uniform(s.cruiseLowS, s.cruiseHighS));
            return;
        }
        if (m_phase == Phase::Cruise && m_speed > 15 && chance(0.5)) {
            // Slow down: for a corner, a junction or a stop.
            m_targetSpeed =
                chance(s.stopChance) ? 0 : uniform(s.speedLow * 0.4, std::max(15.0, m_speed * 0.8));
            m_brake = uniform(s.brakeLow, s.brakeHigh);
            startPhase(Phase::Decelerate, 60);
            return;
        }
        // Pull away or speed up.
        if (m_gear == 0)
            m_gear = 1;
        m_targetSpeed = std::max(m_speed + 10, uniform(s.speedLow, s.speedHigh));
        m_throttleTarget = uniform(s.throttleLow, s.throttleHigh);
        m_openRate = s.openRate * uniform(0.7, 1.3);
        const bool toLimiter = chance(s.limiterChance);
        m_shiftShare = toLimiter ? 1.0 : uniform(s.shiftLow, s.shiftHigh);
        m_limiterHoldS = toLimiter ? uniform(0.4, 2.0) : 0;
        if (m_segment == RideProfile::Track && !toLimiter && m_shiftLightRpm > 0 &&
            m_shiftLightRpm < top)
            m_shiftShare = std::max(0.6, m_shiftLightRpm / top); // on the track: at the light
        // A hard pull from low revs starts with a shift down.
        if (m_throttleTarget > 60 && m_gear > 1 && m_speed * ratio < 0.4 * top) {
            m_shiftLeftS = s.shiftMs / 1000;
            m_shiftFromRpm = m_rpm;
            m_shiftToGear = m_gear - 1;
            m_shiftBlip = 25;
        }
        startPhase(Phase::Accelerate, 45);
        return;
    }
    case Phase::Accelerate:
        m_targetSpeed = m_speed;
        startPhase(Phase::Cruise, uniform(s.cruiseLowS, s.cruiseHighS));
        return;
    case Phase::DynoPull:
    case Phase::DynoCoast:
        break;
    }
    startPhase(Phase::Idle, 1);
}

void RideModel::stepDyno(double dt, double top) {
    // Rollers in one gear: the brake makes every pull sweep at a steady rate, whatever the
    // throttle; between pulls the engine coasts down with the throttle shut.
    const double idle = kIdleRpm;
    const double startRpm = idle + 300;
    if (m_phaseLeftS <= 0) {
        switch (m_phase) {
        case Phase::DynoPull:
            startPhase(Phase::DynoCoast, 60);
            m_sweepRate = uniform(700, 1400);
            break;
        case Phase::DynoCoast:
        case Phase::Idle:
        default: {
            if (m_pullIndex >= int(m_pullThrottles.size())) {
                // A new round: every load row of the map once, in a fresh order.
                static constexpr double steps[] = {2, 5, 10, 20, 30, 40, 60, 80, 100, 100};
                for (std::size_t i = 0; i < m_pullThrottles.size(); ++i)
                    m_pullThrottles[i] = steps[i];
                for (std::size_t i = m_pullThrottles.size() - 1; i > 0; --i)
                    std::swap(m_pullThrottles[i], m_pullThrottles[m_rng() % (i + 1)]);
                m_pullIndex = 0;
                if (m_phase != Phase::Idle) {
                    startPhase(Phase::Idle, uniform(10, 25)); // the operator checks the run
                    m_gear = 0;
                    return;
                }
            }
            m_gear = kDynoGear;
            m_throttleTarget = std::min(100.0, m_pullThrottles[m_pullIndex++] + uniform(-1, 1));
            m_sweepRate = uniform(450, 800);
            m_pullTopShare = m_throttleTarget >= 80 ? 1.0 : uniform(0.8, 1.0);
            m_limiterHoldS = m_pullTopShare >= 1 ? uniform(0.3, 1.5) : 0;
            startPhase(Phase::DynoPull, 120);
            break;
        }
        }
    }
    switch (m_phase) {
    case Phase::Idle:
        m_throttle = approach(m_throttle, 0, kCloseRate, dt);
        m_rpm = freeRev(m_rpm, m_throttle, dt, top);
        m_speed = 0;
        return;
    case Phase::DynoPull:
        m_throttle = approach(m_throttle, m_throttleTarget, 250, dt);
        if (m_rpm < startRpm)
            m_rpm += 800 * dt; // rolling the drum up to the start speed
        else if (m_cut)
            m_rpm -= 1200 * dt;
        else
            m_rpm += m_sweepRate * (0.4 + 0.6 * m_throttle / std::max(1.0, m_throttleTarget)) * dt;
        if (m_cut)
            m_limiterHoldS -= dt;
        if (m_rpm >= m_pullTopShare * top && (m_pullTopShare < 1 || m_limiterHoldS <= 0))
            m_phaseLeftS = 0;
        break;
    case Phase::DynoCoast:
        m_throttle = approach(m_throttle, 0, kCloseRate, dt);
        m_rpm -= m_sweepRate * dt;
        if (m_rpm <= startRpm + 200) {
            m_rpm = startRpm + 200;
            m_phaseLeftS = 0;
        }
        break;
    default:
        break;
    }
    m_speed = m_rpm / gearRatio(m_gear, top);
}

void RideModel::finishPoint(double top) {
    RidePoint &p = m_point;
    p.rpm = int(std::lround(m_rpm));
    p.throttle = std::clamp(int(std::lround(m_throttle)), 0, 100);
    p.gear = m_shiftLeftS > 0 ? 0 : m_gear;
    p.speedKmh = m_speed;
    p.clutchLever = m_shiftLeftS > 0 ||
                    (m_gear > 0 && m_speed > 0 && m_speed * gearRatio(m_gear, top) < kIdleRpm);
    p.limiterCut = m_cut;
    p.warm = m_warm;
    // The charging system: hardly covering the load at idle, regulated once it turns fast.
    double mv = kSupplyStandingMv;
    if (m_rpm > 500) {
        const double charge = std::clamp((m_rpm - 1000) / (kChargingFullRpm - 1000), 0.0, 1.0);
        mv = kSupplyIdleMv + (kSupplyRegulatedMv - kSupplyIdleMv) * charge;
        mv -= 300 * (1 - m_warm); // the battery still takes the starter's charge back
        const double t = m_timeMs / 1000.0;
        mv += 60 * std::sin(t * 2.9) + 30 * std::sin(t * 0.37 + 1);
    }
    p.supplyMv = int(std::lround(mv));
}
