#pragma once
// Fingerprints that tell at the next start whether the set still stands against its file
// as it did at close: one of the parameter file's bytes (taken when it was opened or
// saved) and one of the image the backup holds. Both are hexadecimal SHA-256 texts.

#include "params/param_image.h"

#include <QByteArray>
#include <QString>

// "" when the file cannot be read.
QString fileContentHash(const QString &path);
QString bytesHash(const QByteArray &bytes);
QString imageHash(const ParamImage &image);
