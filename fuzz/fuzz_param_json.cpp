// JSON import: any bytes. What is accepted exports and imports again to the same file; what
// is refused says why in one short line that repeats nothing of the file unescaped.
#include "files/param_export.h"
#include "files/param_file.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A message names a parameter cut to a few dozen characters and a position or two.
constexpr qsizetype kMaxMessage = 300;

// How many inputs reached the round trip, told at exit: a run whose inputs are all refused
// proves nothing about export and import.
struct RoundTripCount {
    unsigned long inputs = 0;
    unsigned long roundTrips = 0;
    ~RoundTripCount() {
        std::fprintf(stderr, "fuzz_param_json: %lu of %lu inputs went through the round trip\n",
                     roundTrips, inputs);
    }
};
RoundTripCount counts;

bool saneMessage(const QString &error) {
    if (error.isEmpty() || error.size() > kMaxMessage)
        return false;
    for (const QChar c : error) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray json(reinterpret_cast<const char *>(data), int(size));
    QString error;
    ++counts.inputs;
    const std::optional<ImportedParameters> imported = importJson(json, &error);
    if (!imported) {
        if (!saneMessage(error))
            std::abort();
        return 0;
    }
    const std::optional<ImportedParameters> again =
        importJson(exportJson(imported->image, imported->calibration), &error);
    if (!again || formatParameterFile(again->image, again->calibration) !=
                      formatParameterFile(imported->image, imported->calibration))
        std::abort();
    ++counts.roundTrips;
    return 0;
}
