// Outside input read by the shell: the firmware loader's socket lines, the window's answers
// that korvalent-cli reads, and command-line options. Any bytes must parse or be refused
// without a crash.
#include "app/command_line.h"
#include "app/lend_message.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    for (const QByteArray &line : bytes.split('\n')) {
        (void)parseLendMessage(line);
        bool known = false;
        (void)parseHeldPortAnswer(line, &known);
    }
    const QStringList arguments = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    (void)parseCommandLine(arguments);
    return 0;
}
