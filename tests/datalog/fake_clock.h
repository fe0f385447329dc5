#pragma once
// A clock the test moves by hand.
#include "datalog/log_clock.h"

class FakeClock final : public LogClock {
public:
    qint64 nowMs() const override { return now; }
    void advance(qint64 ms) { now += ms; }
    qint64 now = 1000;
};
