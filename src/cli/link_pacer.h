#pragma once
// Drives a command timer at the pace of the line rather than of the window's 55 ms tick:
// the first frame leaves at once, every reply is read as soon as it has arrived (the next
// frame then leaves at once, from the timer's reply handling), and a frame that stays
// unanswered is sent again once the resend interval has passed since the last frame left.

#include "link/command_timer.h"

#include <functional>

// The window's resend interval: four ticks of 55 ms.
constexpr int kPacedResendMs = kResendTicks * 55;
// Longest single wait, so that the caller's stop condition is looked at often enough.
constexpr int kPacedWaitSliceMs = 50;

class LinkPacer {
public:
    explicit LinkPacer(CommandTimer &timer, int resendMs = kPacedResendMs)
        : m_timer(timer), m_resendMs(resendMs) {}

    // Sends the current frame (the running command's, else a monitor request) and keeps
    // the line going until `done()` holds or `stop()` does. Both are asked after every
    // step; returns whether `done()` held.
    bool run(const std::function<bool()> &done, const std::function<bool()> &stop);

    // Replies the timer accepted since this pacer was made.
    int replies() const { return m_replies; }

private:
    CommandTimer &m_timer;
    int m_resendMs;
    int m_replies = 0;
};
