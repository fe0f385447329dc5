/*
 * Brings a parameter image into a consistent state in place and measures the address tables
 * against their room. validateImage corrects values instead of rejecting them: the axes and the
 * throttle voltages first, then the caller's settings, then the lobe descriptors and the channel
 * number. The table check changes nothing and only passes messages to the callback it is given.
 */
#include "params/image_rules.h"

// An rpm axis point c (stored as rpm / 100) lies between c + kAxisLowBias and
// c + kAxisHighBias before the rising pass.
constexpr int kAxisLowBias = 3;
constexpr int kAxisHighBias = 191;
constexpr int kAxisPoints = 10;

// The 100 % throttle voltage stays at least this far above the 0 % voltage (mV).
constexpr int kTpsMinSpan = 10;

// Synchronization methods that use a second pick-up.
constexpr int kSyncOneLobe = 0;
constexpr int kSyncTwoPickupsMissingLobe = 4;
constexpr int kSyncMorePickups = 9;

constexpr int kBitsPerByte = 8;

static_assert(kAdvanceRpmCount == kAxisPoints && kServoPointCount == kAxisPoints,
              "the rpm axis rule covers ten points");

// Two passes: the clamp leaves each point room for its neighbours, then the rising pass lifts any
// point not above its predecessor. Stored 50, 40, 45 at the start becomes 50, 51, 52; ten zeros
// become 3 to 12 in the clamp alone.
static void normalizeRpmAxis(ParamImage &image, int first) {
    for (int c = 0; c < kAxisPoints; ++c) {
        std::uint8_t &p = image[first + c];
        if (p < c + kAxisLowBias)
            p = static_cast<std::uint8_t>(c + kAxisLowBias);
        if (p > c + kAxisHighBias)
            p = static_cast<std::uint8_t>(c + kAxisHighBias);
    }
    // After the clamp every point is at most c + 191 <= 200, so predecessor + 1 fits a byte.
    for (int c = 1; c < kAxisPoints; ++c) {
        if (image[first + c] <= image[first + c - 1])
            image[first + c] = static_cast<std::uint8_t>(image[first + c - 1] + 1);
    }
}

// The 0 % voltage wins: 500 and 505 mV become 500 and 510. Only near the top does it give way, so
// 65530 and 100 become 65525 and 65535.
static void normalizeTps(ParamImage &image) {
    constexpr int kMaxMillivolts = 0xFFFF;
    int low = getU16(image, AdrwTpsLow);
    const int high = getU16(image, AdrwTpsHigh);
    if (high >= low + kTpsMinSpan)
        return;
    // low + span must still fit the 16-bit field, or the 100 % voltage would wrap below 0 %.
    if (low > kMaxMillivolts - kTpsMinSpan) {
        low = kMaxMillivolts - kTpsMinSpan;
        setU16(image, AdrwTpsLow, static_cast<std::uint16_t>(low));
    }
    setU16(image, AdrwTpsHigh, static_cast<std::uint16_t>(low + kTpsMinSpan));
}

static void normalizeLobes(ParamImage &image) {
    // Method 0 has to write its single lobe before the count is read below, since the descriptors
    // are limited by that count.
    const int method = image[AdrbSynchro];
    if (method == kSyncOneLobe)
        image[AdrbLobes] = 1;

    const int lobes = image[AdrbLobes] & kLobeNumberMask;
    const bool keepSecondPickup = method == kSyncOneLobe || method == kSyncTwoPickupsMissingLobe ||
                                  method == kSyncMorePickups;
    for (int i = 0; i < kChannelCount; ++i) {
        for (int offset : {AdrbLobeMaxAdv + i, AdrbLobeStartAdv + i}) {
            std::uint8_t &d = image[offset];
            int lobe = d & kLobeNumberMask;
            // The upper limit comes before the lower one, so that a lobe count of 0 still yields
            // lobe 1. In the other order the descriptor would end at 0.
            if (lobe > lobes)
                lobe = lobes;
            if (lobe == 0)
                lobe = 1;
            d = static_cast<std::uint8_t>((d & ~kLobeNumberMask) | lobe);
            if (!keepSecondPickup)
                d = static_cast<std::uint8_t>(d & ~kLobeSecondPickup);
        }
    }
}

void validateImage(ParamImage &image, const std::function<void()> &clampSettings) {
    normalizeRpmAxis(image, AdrbRpmAdv);
    normalizeTps(image);
    normalizeRpmAxis(image, AdrbServoRpm);
    // The default argument is an empty function, and calling that would throw.
    if (clampSettings)
        clampSettings();
    normalizeLobes(image);
    if (image[AdrbChannels] >= kChannelCount)
        image[AdrbChannels] = kChannelCount;
}

AddressTableLayout addressTableLayout() {
    AddressTableLayout l;
    l.adrwEnd = AdrwEnd;
    // The word table may reach only as far as the offset AdrbBike, while the byte table may run to
    // the end of the image.
    l.adrwRoom = AdrbBike;
    l.adrbEnd = AdrbEnd;
    l.adrbRoom = kImageSize;
    l.monwEnd = MonwEnd;
    l.monwRoom = kMonitorWordRoom;
    l.monbEnd = MonbEnd;
    l.monbRoom = kMonitorByteRoom;
    l.bitFieldWidths = {kLobeDescriptorBits, MonSignalBitCount, MonStateBitCount};
    return l;
}

void checkAddressTables(const ReportFn &report) {
    checkAddressTables(addressTableLayout(), report);
}

void checkAddressTables(const AddressTableLayout &layout, const ReportFn &report) {
    if (!report)
        return;
    struct Check {
        const char *message;
        int excess;
    };
    const Check checks[] = {
        {"Software error: Enum Adrw to long - ", layout.adrwEnd - layout.adrwRoom},
        {"Software error: Enum Adrb to long - ", layout.adrbEnd - layout.adrbRoom},
        {"Software error: Enum Monw to long - ", layout.monwEnd - layout.monwRoom},
        {"Software error: Enum Monb to long - ", layout.monbEnd - layout.monbRoom},
    };
    // An end equal to its room is an exact fit and stays silent; an end of 130 with room for 128
    // reports 2.
    for (const Check &c : checks) {
        if (c.excess > 0)
            report(QString::fromLatin1(c.message) + QString::number(c.excess));
    }
    for (int width : layout.bitFieldWidths) {
        if (width > kBitsPerByte)
            report(QStringLiteral("Software error: More then 8 bits in bitfield - ") +
                   QString::number(width));
    }
}
