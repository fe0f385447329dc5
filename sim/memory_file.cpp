/*
 * Builds the factory memory of a unit and converts unit memory to and from lines of key=value
 * text. Loading fills a local copy and hands it over only after the whole file has passed, so a
 * refused file leaves the caller's memory as it was. Saving writes the same keys that loading
 * accepts, so a key added to one side must be added to the other.
 */
#include "memory_file.h"

#include "params/defaults.h"
#include "params/image_rules.h"

#include <QFile>
#include <QSaveFile>

namespace {

constexpr int kFormat = 1;
constexpr qint64 kMaxFileBytes = 16 * 1024;
constexpr int kMaxProgrammings = 0xFFFF;

// Accepts exactly 2 * N hex digits and writes `out` only on success. fromHex() skips characters
// that are not hex digits, so the size alone proves little: 16 characters with one "g" leave 15
// digits, which still give 8 bytes. Encoding the bytes again and comparing catches that.
template <std::size_t N> bool parseHex(const QByteArray &text, std::array<std::uint8_t, N> &out) {
    if (text.size() != static_cast<int>(2 * N))
        return false;
    const QByteArray bytes = QByteArray::fromHex(text);
    if (bytes.size() != static_cast<int>(N) || bytes.toHex().toLower() != text.toLower())
        return false;
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return true;
}

template <std::size_t N> QByteArray toHex(const std::array<std::uint8_t, N> &in) {
    return QByteArray(reinterpret_cast<const char *>(in.data()), static_cast<int>(N)).toHex();
}

} // namespace

UnitMemory factoryUnitMemory() {
    UnitMemory m;
    m.image[AdrbBike] = kBikeStartup;
    GroupSelection groups;
    resetToDefaults(m.image, groups, kAllGroups);
    // The program validates every image it reads; a unit fresh from the factory must hold
    // one that passes unchanged, or a Read of it would end in a failed Verify.
    validateImage(m.image);
    return m;
}

bool loadUnitMemory(const QString &path, UnitMemory &memory, bool *exists, QString *error) {
    QFile file(path);
    if (exists)
        *exists = file.exists();
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // Checked before readAll(), so a wrong path to a huge file is not pulled into memory.
    if (file.size() > kMaxFileBytes) {
        *error = QStringLiteral("%1: too large for a unit memory file").arg(path);
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    UnitMemory m;
    bool haveFormat = false, haveImage = false;
    int lineNo = 0;
    for (QByteArray line : lines) {
        // Blank and comment lines count too, so the number in the error matches what an editor
        // shows.
        ++lineNo;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const int eq = line.indexOf('=');
        const QByteArray key = eq < 0 ? line : line.left(eq).trimmed();
        const QByteArray value = eq < 0 ? QByteArray() : line.mid(eq + 1).trimmed();
        // Refuses a line without "=" (-1) and one with nothing before it (0); both end in the last
        // branch below, as does an unknown key.
        bool ok = eq > 0;
        if (ok && key == "format") {
            haveFormat = value.toInt(&ok) == kFormat && ok;
            ok = haveFormat;
        } else if (ok && key == "locked") {
            ok = value == "0" || value == "1";
            m.locked = value == "1";
        } else if (ok && key == "password_code") {
            ok = parseHex(value, m.passwordCode);
        } else if (ok && key == "lock_id") {
            ok = parseHex(value, m.lockId);
        } else if (ok && key == "programmings") {
            m.programmings = value.toInt(&ok);
            ok = ok && m.programmings >= 0 && m.programmings <= kMaxProgrammings;
        } else if (ok && key == "image") {
            // A repeated key is accepted and the later line wins.
            ok = haveImage = parseHex(value, m.image);
        } else {
            ok = false;
        }
        if (!ok) {
            *error = QStringLiteral("%1:%2: not a unit memory line").arg(path).arg(lineNo);
            return false;
        }
    }
    // Only the format and the image are required. A file without the lock or programming lines
    // loads with the defaults of a new UnitMemory.
    if (!haveFormat || !haveImage) {
        *error = QStringLiteral("%1: not a ztq71-sim memory file (format %2 with an image)")
                     .arg(path)
                     .arg(kFormat);
        return false;
    }
    memory = m;
    return true;
}

bool saveUnitMemory(const QString &path, const UnitMemory &memory, QString *error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QByteArray text = "# ztq71-sim unit memory\n";
    text += "format=" + QByteArray::number(kFormat) + '\n';
    text += "locked=" + QByteArray(memory.locked ? "1" : "0") + '\n';
    text += "password_code=" + toHex(memory.passwordCode) + '\n';
    text += "lock_id=" + toHex(memory.lockId) + '\n';
    text += "programmings=" + QByteArray::number(memory.programmings) + '\n';
    text += "image=" + toHex(memory.image) + '\n';
    // The data goes to a temporary file that replaces the old one in commit(). After a short write
    // commit() is not reached, so the previous file survives.
    if (file.write(text) != text.size() || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}
