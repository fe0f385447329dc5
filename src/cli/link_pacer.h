#pragma once
// Drives a command timer at the pace of the line rather than of the window's 55 ms tick:
// the first frame leaves at once, every reply is read as soon as it has arrived (the next
// frame then leaves at once, from the timer's reply handling), and a frame that stays
// unanswered is sent again once the resend interval has passed since the last frame left.

#include "link/command_timer.h"

#include <QElapsedTimer>

#include <functional>

// The window's resend interval: four ticks of 55 ms.
constexpr int kPacedResendMs = kResendTicks * 55;
// Longest single wait, so that the caller's stop condition is looked at often enough.
constexpr int kPacedWaitSliceMs = 50;

// The pace of one line, step by step, for a caller that waits on many lines at once and
// so cannot block on any one of them.
class PacedLine {
public:
    explicit PacedLine(CommandTimer &timer, int resendMs = kPacedResendMs)
        : m_timer(timer), m_resendMs(resendMs) {}

    // Sends the current frame (the running command's, else a monitor request), opening a
    // device that went away (an adapter pulled, a terminal hung up) first.
    void send();
    // Routes a reply that may have arrived; true when the timer accepted one.
    bool receive();
    // Milliseconds until the frame is due again (0 or less: now). A reply that made the timer
    // send the next frame restarts the interval.
    qint64 msUntilResend();

    // Replies the timer accepted since this line was made.
    int replies() const { return m_replies; }

private:
    CommandTimer &m_timer;
    int m_resendMs;
    int m_replies = 0;
    std::uint64_t m_sent = 0;
    QElapsedTimer m_sinceSent;
};

class LinkPacer {
public:
    explicit LinkPacer(CommandTimer &timer, int resendMs = kPacedResendMs)
        : m_timer(timer), m_line(timer, resendMs) {}

    // Sends the current frame and keeps the line going until `done()` holds or `stop()`
    // does. Both are asked after every step; returns whether `done()` held.
    bool run(const std::function<bool()> &done, const std::function<bool()> &stop);

    // Replies the timer accepted since this pacer was made.
    int replies() const { return m_line.replies(); }

private:
    CommandTimer &m_timer;
    PacedLine m_line;
};
