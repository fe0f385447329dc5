#pragma once
// The image behind tests/data/files/sample_v80.qtr: every byte different, negative
// advance cells (246 is -10), the read-prohibit byte set.

#include "params/param_image.h"

#include <QByteArray>
#include <QFile>
#include <QString>

inline ParamImage sampleImage() {
    ParamImage image{};
    for (int i = 0; i < kImageSize; ++i)
        image[size_t(i)] = std::uint8_t((i * 37 + 11) % 256);
    image[13] = 1;    // read prohibit
    image[22] = 1;    // load sensor TPS
    image[105] = 246; // -10 degrees
    return image;
}

inline QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

inline QString testData(const char *name) {
    return QStringLiteral(KV_TEST_DATA_DIR "/files/") + QLatin1String(name);
}
