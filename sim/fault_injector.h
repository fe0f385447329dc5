#pragma once
// Faults the simulated unit can put on its replies, to rehearse a bad cable or a sick unit.

#include "link/frame.h"

#include <QByteArray>
#include <QRandomGenerator>

struct FaultSettings {
    int dropPercent = 0;    // replies not sent at all
    int delayPercent = 0;   // replies sent late, after delayMs
    int delayMs = 300;      // longer than the PC's resend period (220 ms)
    int corruptPercent = 0; // replies with one flipped bit
    int noisePercent = 0;   // replies with a burst of stray bytes before or after them
    bool silent = false;    // the unit never answers

    bool any() const {
        return silent || dropPercent > 0 || delayPercent > 0 || corruptPercent > 0 ||
               noisePercent > 0;
    }
};

// What happens to one reply.
struct ShapedReply {
    bool dropped = false;
    int delayMs = 0;
    QByteArray bytes; // what goes on the line: the reply, possibly damaged, possibly with noise
};

class FaultInjector {
public:
    explicit FaultInjector(quint32 seed) : m_random(seed) {}

    ShapedReply shape(const Frame &reply, const FaultSettings &faults);

    static constexpr int kMaxNoiseBytes = 40;

private:
    bool chance(int percent);

    QRandomGenerator m_random;
};
