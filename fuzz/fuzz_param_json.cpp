// JSON import: any bytes. What is accepted exports and imports again to the same file.
#include "files/param_export.h"
#include "files/param_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray json(reinterpret_cast<const char *>(data), int(size));
    QString error;
    const std::optional<ImportedParameters> imported = importJson(json, &error);
    if (!imported) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const std::optional<ImportedParameters> again =
        importJson(exportJson(imported->image, imported->calibration), &error);
    if (!again || formatParameterFile(again->image, again->calibration) !=
                      formatParameterFile(imported->image, imported->calibration))
        std::abort();
    return 0;
}
