/*
 * Turns one reply frame into what goes on the line, rolling separately for each fault in the given
 * settings. A dropped reply ends the work at once, while corruption, noise and delay can all hit
 * the same reply.
 */
#include "fault_injector.h"

#include <algorithm>

bool FaultInjector::chance(int percent) {
    if (percent <= 0)
        return false;
    if (percent >= 100)
        return true;
    // The draw is 0 to 99, so 30 percent hits on 0 to 29.
    return static_cast<int>(m_random.bounded(100u)) < percent;
}

ShapedReply FaultInjector::shape(const Frame &reply, const FaultSettings &faults) {
    ShapedReply out;
    if (faults.silent || chance(faults.dropPercent)) {
        out.dropped = true;
        return out;
    }
    out.bytes =
        QByteArray(reinterpret_cast<const char *>(reply.data()), static_cast<int>(reply.size()));
    if (chance(faults.corruptPercent)) {
        const int pos = static_cast<int>(m_random.bounded(static_cast<quint32>(reply.size())));
        out.bytes[pos] = static_cast<char>(out.bytes[pos] ^ (1 << m_random.bounded(8u)));
    }
    if (chance(faults.noisePercent)) {
        QByteArray noise(1 + static_cast<int>(m_random.bounded(quint32(kMaxNoiseBytes))), 0);
        for (char &c : noise)
            c = static_cast<char>(m_random.bounded(256u));
        out.bytes = m_random.bounded(2u) ? noise + out.bytes : out.bytes + noise;
    }
    if (chance(faults.delayPercent))
        out.delayMs = std::max(faults.delayMs, 0);
    return out;
}
