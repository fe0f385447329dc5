/*
 * Keeps a time window of engine operating points taken from log samples and hands it out with ages
 * for drawing. addSample() turns a sample into a stamped point, trim() drops what has left the
 * window, and points() works out ages against the newest sample's time. All times are the samples'
 * own; no clock is read.
 */
#include "datalog/map_trail.h"

#include <algorithm>
#include <cmath>

namespace {

// As the map editors are fed: without a throttle sensor the unit runs on the 100 % row.
constexpr int kNoThrottlePct = 100;
constexpr int kNoPressure = -1;

int rounded(double v) {
    return int(std::lround(v));
}

} // namespace

MapTrail::MapTrail(QObject *parent) : QObject(parent) {}

void MapTrail::addSample(const LogSample &sample) {
    // Without m_any the initial 0 in m_newestMs would count as the time of a sample.
    if (m_any && sample.tMs < m_newestMs)
        m_points.clear();
    m_any = true;
    m_newestMs = sample.tMs;
    const bool hadPoints = !m_points.empty();
    // A stopped engine or a sample without speed draws nothing, but its time ages the rest.
    if (sample.valid(LogChannel::Rpm) && sample.raw[LogChannel::Rpm] > 0) {
        LiveInputs in;
        in.rpm = rounded(sample.value(LogChannel::Rpm));
        in.tps = sample.valid(LogChannel::ThrottlePct)
                     ? rounded(sample.value(LogChannel::ThrottlePct))
                     : kNoThrottlePct;
        in.iap = sample.valid(LogChannel::IntakeKpa) ? rounded(sample.value(LogChannel::IntakeKpa))
                                                     : kNoPressure;
        m_points.push_back(Stamped{sample.tMs, in});
    }
    trim();
    if (hadPoints || !m_points.empty())
        emit changed();
}

void MapTrail::reset() {
    const bool had = !m_points.empty();
    m_points.clear();
    m_any = false;
    m_newestMs = 0;
    if (had)
        emit changed();
}

void MapTrail::setLengthMs(qint64 ms) {
    // At least 1 ms, because points() divides by the length.
    m_lengthMs = std::max<qint64>(1, ms);
    trim();
    emit changed();
}

void MapTrail::trim() {
    // With the newest sample at 25000 and a length of 10000, a point at 15000 stays with age 1.0
    // and one at 14999 goes.
    while (!m_points.empty() && m_points.front().tMs < m_newestMs - m_lengthMs)
        m_points.pop_front();
}

std::vector<TrailPoint> MapTrail::points() const {
    std::vector<TrailPoint> out;
    out.reserve(m_points.size());
    for (const Stamped &p : m_points) {
        TrailPoint t;
        t.in = p.in;
        t.age = std::clamp(double(m_newestMs - p.tMs) / double(m_lengthMs), 0.0, 1.0);
        out.push_back(t);
    }
    return out;
}
