// Event log finder: the chunked search finds what a search over the whole file finds.
#include "files/event_log.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    const int needleLength = data[0] % 16 + 1;
    // Chunks of 1 to 40 bytes against needles of up to 16 make matches straddle chunk borders.
    const int chunkSize = data[1] % 40 + 1;
    const QByteArray rest(reinterpret_cast<const char *>(data + 2), int(size - 2));
    const QByteArray needle = rest.left(needleLength);
    QByteArray log = rest.mid(needleLength);

    QBuffer buffer(&log);
    buffer.open(QIODevice::ReadOnly);
    const LogFindResult result = findLogRecord(buffer, needle, chunkSize);

    LogFindResult expected;
    const qsizetype at = log.indexOf(needle);
    // indexOf finds an empty needle at 0, so that case is ruled out here and must count as not
    // found.
    if (!needle.isEmpty() && at >= 0) {
        // The search starts on the needle's last byte, so a needle that ends in a line feed ends
        // its own line.
        const qsizetype lf = log.indexOf('\n', at + needle.size() - 1);
        if (lf >= 0) {
            expected.found = true;
            expected.image = log.mid(lf + 1, kImageSize);
        }
    }
    if (result.found != expected.found || result.image != expected.image)
        std::abort();
    return 0;
}
