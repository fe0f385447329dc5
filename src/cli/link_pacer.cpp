#include "cli/link_pacer.h"

#include <QElapsedTimer>

#include <algorithm>

bool LinkPacer::run(const std::function<bool()> &done, const std::function<bool()> &stop) {
    QElapsedTimer sinceSent;
    std::uint64_t sent = m_timer.framesSent();
    auto send = [&] {
        // A device that went away (an adapter pulled, a terminal hung up) is opened again.
        if (!m_timer.port().isOpen())
            m_timer.openPort();
        m_timer.sendAgain();
        sent = m_timer.framesSent();
        sinceSent.start();
    };
    send();
    while (!done()) {
        if (stop())
            return false;
        // A reply that made the timer send the next frame restarts the interval.
        if (m_timer.framesSent() != sent) {
            sent = m_timer.framesSent();
            sinceSent.start();
        }
        const qint64 left = m_resendMs - sinceSent.elapsed();
        if (left <= 0) {
            send();
            continue;
        }
        m_timer.waitForData(static_cast<int>(std::min<qint64>(left, kPacedWaitSliceMs)));
        if (m_timer.receive())
            ++m_replies;
    }
    return true;
}
