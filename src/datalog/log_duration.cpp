/*
 * Drops the part second: 59999 ms reads 00:59, 3600000 ms reads 1:00:00.
 */
#include "datalog/log_duration.h"

#include <algorithm>

QString logDurationText(qint64 ms) {
    const qint64 s = std::max<qint64>(0, ms) / 1000;
    if (s >= 3600)
        return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
    return QString::asprintf("%02lld:%02lld", s / 60, s % 60);
}
