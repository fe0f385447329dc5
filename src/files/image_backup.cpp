#include "files/image_backup.h"

#include "files/atomic_file.h"
#include "files/number_scan.h"

#include <QFile>

namespace {

constexpr int kValuesPerLine = 10;
constexpr int kValuesPerBlock = 100;
// 200 numbers of at most ten digits and their blanks fit well within this.
constexpr qint64 kMaxBackupSize = 64 * 1024;

} // namespace

QByteArray formatImageBackup(const ParamImage &image) {
    QByteArray out;
    // Six characters a value, plus 20 line ends and 2 empty lines for 200 values: the 22 extra
    // characters fit in the 24 added here.
    out.reserve(kImageSize * 6 + 24);
    char field[16];
    for (int i = 0; i < kImageSize; ++i) {
        std::snprintf(field, sizeof field, "%5u ", unsigned(image[size_t(i)]));
        out += field;
        if ((i + 1) % kValuesPerLine == 0)
            out += '\n';
        if ((i + 1) % kValuesPerBlock == 0)
            out += '\n';
    }
    return out;
}

int parseImageBackup(const QByteArray &text, ParamImage &image) {
    TokenScanner scan(text);
    int count = 0;
    while (count < kImageSize) {
        // A number too long for any value the file holds is damage, not a byte: reading
        // stops there as at a word that is no number.
        const std::optional<ScannedNumber> value = scan.nextScanned();
        if (!value || !value->fits())
            break;
        image[size_t(count++)] = quint8(value->value);
    }
    return count;
}

int readImageBackupFile(const QString &path, ParamImage &image) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return parseImageBackup(file.read(kMaxBackupSize), image);
}

bool writeImageBackupFile(const QString &path, const ParamImage &image, QString *error) {
    return writeFileAtomically(path, formatImageBackup(image), error);
}
