/*
 * Digests a file, a byte array or a parameter image with one shared algorithm and gives lower-case
 * hexadecimal text, so results from the three functions can be compared.
 */
#include "files/file_standing.h"

#include <QCryptographicHash>
#include <QFile>

namespace {
constexpr QCryptographicHash::Algorithm kAlgorithm = QCryptographicHash::Sha256;
} // namespace

QString fileContentHash(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(kAlgorithm);
    // A read that breaks off midway gives the empty result too.
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

QString bytesHash(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, kAlgorithm).toHex());
}

QString imageHash(const ParamImage &image) {
    const QByteArray bytes(reinterpret_cast<const char *>(image.data()),
                           static_cast<int>(image.size()));
    return bytesHash(bytes);
}
