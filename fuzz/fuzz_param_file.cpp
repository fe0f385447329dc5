// Parameter file reader: any bytes, any group selection. What is read, written back and
// read again must come out the same; the damage report names runs within their records,
// quotes words short, and formats without fault.
#include "files/param_file.h"
#include "i18n/language.h"
#include "i18n/text_slots.h"
#include "params/param_groups.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const int page = int(data[0] % 8) - 1; // -1 all, 0-5 one group, 6 none
    const QByteArray text(reinterpret_cast<const char *>(data + 1), int(size - 1));

    ParamImage image;
    image.fill(0x5A);
    ParamFileDamage damage;
    std::bitset<kImageSize> stored;
    if (readParameterFile(
            text, image, page, [](ParamFileNotice) {}, &damage, &stored) == 0) {
        // Nothing read, nothing to report.
        if (!damage.empty() || stored.any())
            std::abort();
        return 0;
    }

    static const TextSlots texts = [] {
        TextSlots t;
        t.refill(LangEnglish);
        return t;
    }();
    for (const FileDamage &d : damage) {
        if (d.first < 0 || d.first > d.last || d.last >= d.valueCount || d.word.size() > 32 ||
            recordValues(d.key, image).size() != std::size_t(d.valueCount))
            std::abort();
        if (damageText(d, image, texts).isEmpty())
            std::abort();
    }

    // Fields the writer normalises: the load sensor is 0/1, "No Reading" is written as 0/1.
    image[AdrbSensor] = image[AdrbSensor] > 1 ? 1 : image[AdrbSensor];
    image[kReadProhibitOffset] = image[kReadProhibitOffset] ? 1 : 0;
    ParamImage back = image;
    back.fill(0);
    if (readParameterFile(formatParameterFile(image, 7), back, kAllGroups, {}) != kParamFileVersion)
        std::abort();
    for (int i = 0; i < kImageSize; ++i) {
        const bool carried = !((i >= 4 && i <= 11) || i == 63 || i == 64 || (i >= 66 && i <= 69));
        if (carried && back[size_t(i)] != image[size_t(i)])
            std::abort();
    }
    return 0;
}
