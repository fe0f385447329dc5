// Image backup reader: any bytes; a written backup always reads back whole.
#include "files/image_backup.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    ParamImage image{};
    const int count =
        parseImageBackup(QByteArray(reinterpret_cast<const char *>(data), int(size)), image);
    if (count < 0 || count > kImageSize)
        std::abort();
    ParamImage back;
    back.fill(0);
    if (parseImageBackup(formatImageBackup(image), back) != kImageSize || back != image)
        std::abort();
    return 0;
}
