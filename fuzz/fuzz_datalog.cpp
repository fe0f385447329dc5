// Datalog reader: any bytes; what it reads, written again as a log, reads back the same.
#include "datalog/log_reader.h"
#include "datalog/log_writer.h"

#include <QBuffer>

#include <cstdlib>

namespace {
LogReadResult readBytes(const QByteArray &bytes, LogTable &table) {
    QBuffer buffer;
    // QBuffer accepts new data only while it is closed, so this comes before open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return LogReader::read(buffer, table);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    LogTable table;
    const LogReadResult r =
        readBytes(QByteArray(reinterpret_cast<const char *>(data), int(size)), table);
    // Refused input ends here; only a log the reader accepted has to survive the round trip.
    if (!r.ok())
        return 0;
    QByteArray again = LogWriter::headerText(table.info);
    for (int i = 0; i < table.size(); ++i) {
        // The row is appended without its line end, which is added here.
        LogWriter::formatRow(again, table.sample(i));
        again += '\n';
    }
    LogTable back;
    // Comparing the sizes first keeps back.sample(i) in range in the loop below.
    if (!readBytes(again, back).ok() || back.size() != table.size())
        std::abort();
    for (int i = 0; i < table.size(); ++i) {
        if (!(back.sample(i) == table.sample(i)))
            std::abort();
    }
    return 0;
}
