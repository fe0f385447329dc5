#include "cli/link_pacer.h"

#include <algorithm>

void PacedLine::send() {
    if (!m_timer.port().isOpen())
        m_timer.openPort();
    m_timer.sendAgain();
    m_sent = m_timer.framesSent();
    m_sinceSent.start();
}

bool PacedLine::receive() {
    if (!m_timer.receive())
        return false;
    ++m_replies;
    return true;
}

qint64 PacedLine::msUntilResend() {
    if (m_timer.framesSent() != m_sent) {
        m_sent = m_timer.framesSent();
        m_sinceSent.start();
    }
    return m_resendMs - m_sinceSent.elapsed();
}

bool LinkPacer::run(const std::function<bool()> &done, const std::function<bool()> &stop) {
    m_line.send();
    while (!done()) {
        if (stop())
            return false;
        const qint64 left = m_line.msUntilResend();
        if (left <= 0) {
            m_line.send();
            continue;
        }
        m_timer.waitForData(static_cast<int>(std::min<qint64>(left, kPacedWaitSliceMs)));
        m_line.receive();
    }
    return true;
}
