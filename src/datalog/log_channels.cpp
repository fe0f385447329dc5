/*
 * Holds the channel table, the conversions between channel units and stored integers, and the
 * checksum used for parameter images. LogSample::value and set both take their scale from
 * logChannelFactor, which reads the decimals in kChannels, so changing a channel's decimals
 * changes what already stored integers mean.
 */
#include "datalog/log_channels.h"

#include <cmath>
#include <cstring>

const char *const kLogTimeColumn = "t_s";
const char *const kLogWallColumn = "time_utc";

namespace {

// Indexed by the LogChannel enum, so the order here must match it.
constexpr std::array<LogChannelDef, kLogChannelCount> kChannels = {{
    {"rpm", 0},           {"throttle_pct", 0},     {"intake_kpa", 0},
    {"sensor_v", 3},      {"supply_v", 3},         {"adv1_deg", 0},
    {"adv2_deg", 0},      {"adv3_deg", 0},         {"adv4_deg", 0},
    {"maxadv1_deg", 0},   {"maxadv2_deg", 0},      {"maxadv3_deg", 0},
    {"maxadv4_deg", 0},   {"dwell_ms", 1},         {"dwell_opt_ms", 1},
    {"servo_set_pct", 2}, {"servo_meas_pct", 2},   {"pickup1", 0},
    {"pickup2", 0},       {"input1_grounded", 0},  {"input2_grounded", 0},
    {"kill_switch", 0},   {"blocking", 0},         {"clutch_master", 0},
    {"faults", 0},        {"saving_countdown", 0}, {"cell_rpm_idx", 0},
    {"cell_load_idx", 0},
}};

// Indexed by a channel's decimals, which must stay between 0 and 4.
constexpr qint32 kFactors[] = {1, 10, 100, 1000, 10000};

} // namespace

const std::array<LogChannelDef, kLogChannelCount> &logChannels() {
    return kChannels;
}

int logChannelIndex(const char *name, std::size_t length) {
    for (int i = 0; i < kLogChannelCount; ++i) {
        const char *n = kChannels[i].name;
        // Comparing by length lets name point into a longer text without a terminating zero.
        if (std::strlen(n) == length && std::memcmp(n, name, length) == 0)
            return i;
    }
    return -1;
}

qint32 logChannelFactor(int channel) {
    return kFactors[kChannels[channel].decimals];
}

double LogSample::value(int channel) const {
    if (raw[channel] == kNoValue)
        return std::nan("");
    return double(raw[channel]) / logChannelFactor(channel);
}

void LogSample::set(int channel, double value) {
    // 14.2 with three decimals becomes 14200. The range test below is negated so that NaN, which
    // fails every ordered comparison, also ends up as kNoValue.
    const double scaled = std::round(value * logChannelFactor(channel));
    // kNoValue itself stays reserved for "no value".
    if (!(scaled > double(kNoValue) && scaled <= double(std::numeric_limits<qint32>::max()))) {
        raw[channel] = kNoValue;
        return;
    }
    raw[channel] = static_cast<qint32>(scaled);
}

quint32 logCrc32(const void *data, std::size_t size) {
    // Built once on first use; each entry is one byte's remainder after eight shifts with the
    // reflected polynomial.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    const auto *p = static_cast<const unsigned char *>(data);
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}
