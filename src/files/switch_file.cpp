#include "files/switch_file.h"

#include "files/number_scan.h"

#include <QFile>

namespace {

const char kServiceWord[] = "TEST_ENABLE";
// Words are read up to this length; a longer word is a different word.
constexpr int kMaxWordLength = 255;
constexpr qint64 kMaxSwitchFileSize = 64 * 1024;

} // namespace

bool textEnablesServiceMode(const QByteArray &text) {
    TokenScanner scan(text);
    while (!scan.atEnd()) {
        const QByteArray word = scan.next();
        if (word.size() <= kMaxWordLength && word == kServiceWord)
            return true;
    }
    return false;
}

bool readServiceModeSwitch(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return textEnablesServiceMode(file.read(kMaxSwitchFileSize));
}
