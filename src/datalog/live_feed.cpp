/*
 * Turns monitor updates into log samples, emitting one per new reply.
 */
#include "datalog/live_feed.h"

#include "datalog/monitor_log.h"

#include <QDateTime>

LiveLogFeed::LiveLogFeed(const LogClock *clock, WallClock wall, QObject *parent)
    : QObject(parent), m_clock(clock != nullptr ? clock : &m_steady), m_wall(std::move(wall)) {
    if (!m_wall)
        m_wall = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

void LiveLogFeed::monitorUpdate(const MonitorUpdate &update, const CSheet *advance) {
    // A reply count equal to the last one emitted is dropped, so redelivery adds no duplicate;
    // m_lastReply starts at 0, so a first count of 0 is dropped too.
    if (!update.sample || update.replies == m_lastReply)
        return;
    m_lastReply = update.replies;
    emit sampled(logSampleFromMonitor(*update.sample,
                                      pickupSystemError(*update.sample, update.inputs),
                                      m_clock->nowMs(), m_wall(), advance));
}
