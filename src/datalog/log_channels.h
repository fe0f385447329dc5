#pragma once
// The datalog's channels and one recorded sample.
//
// Every channel is a fixed-point number: a value is kept as a 32-bit integer in units of
// 10^-decimals of the channel (supply_v 14.2 V is 14200 with three decimals), so a value
// written to the file and read back is the same integer. A channel without a value in a
// sample (the unit reported none, or the file's field is empty) holds kNoValue.

#include "params/param_image.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <limits>

namespace LogChannel {
enum : int {
    Rpm,
    ThrottlePct,
    IntakeKpa,
    SensorV,
    SupplyV,
    Adv1Deg,
    Adv2Deg,
    Adv3Deg,
    Adv4Deg,
    MaxAdv1Deg,
    MaxAdv2Deg,
    MaxAdv3Deg,
    MaxAdv4Deg,
    DwellMs,
    DwellOptMs,
    ServoSetPct,
    ServoMeasPct,
    Pickup1,
    Pickup2,
    Input1Grounded,
    Input2Grounded,
    KillSwitch,
    Blocking,
    ClutchMaster,
    Faults,
    SavingCountdown,
    CellRpmIdx,
    CellLoadIdx,
    Count
};
} // namespace LogChannel

constexpr int kLogChannelCount = LogChannel::Count;
constexpr qint32 kNoValue = std::numeric_limits<qint32>::min();
constexpr qint64 kNoWallTime = std::numeric_limits<qint64>::min();

// Bits of the faults channel.
constexpr qint32 kFaultDataError = 0x01;  // the unit's programmed data are damaged
constexpr qint32 kFaultDwell = 0x02;      // dwell fault
constexpr qint32 kFaultPickup = 0x04;     // pick-up system error
constexpr qint32 kFaultRpmWarning = 0x08; // rpm warning state
constexpr qint32 kFaultRpmAlarm = 0x10;   // rpm alarm state

struct LogChannelDef {
    const char *name; // header name, unit included ("supply_v")
    int decimals;     // digits after the point in the file
};

// The channels in file order, after the two time columns.
const std::array<LogChannelDef, kLogChannelCount> &logChannels();
// The header names of the two time columns that stand before the channels.
extern const char *const kLogTimeColumn; // "t_s": seconds from the start, 3 decimals
extern const char *const kLogWallColumn; // "time_utc": "YYYY-MM-DD hh:mm:ss.zzz", UTC
// The channel of a header name, or -1.
int logChannelIndex(const char *name, std::size_t length);
// 10^decimals of a channel.
qint32 logChannelFactor(int channel);

struct LogSample {
    qint64 tMs = 0;                           // milliseconds from the start of the log
    qint64 wallMs = kNoWallTime;              // milliseconds since 1970-01-01 UTC
    std::array<qint32, kLogChannelCount> raw; // fixed point, kNoValue when invalid

    LogSample() { raw.fill(kNoValue); }
    bool valid(int channel) const { return raw[channel] != kNoValue; }
    // The value in the channel's unit (NaN when invalid).
    double value(int channel) const;
    // Stores a value in the channel's unit, rounded to its decimals; NaN or a value
    // outside the fixed-point range leaves the channel invalid.
    void set(int channel, double value);
    void clear(int channel) { raw[channel] = kNoValue; }
    bool operator==(const LogSample &o) const {
        return tMs == o.tMs && wallMs == o.wallMs && raw == o.raw;
    }
};

// CRC-32 (IEEE 802.3, as zlib and PNG compute it) of the parameter image: the set's
// checksum in the log's comment lines.
quint32 logCrc32(const void *data, std::size_t size);
inline quint32 imageCrc32(const ParamImage &image) {
    return logCrc32(image.data(), image.size());
}
