/*
 * Turns a COM number into a device path, and a port name into the path of the device behind it.
 * pathFor() takes a path named in one of the two maps first, then the sorted device list, then a
 * /dev/ttyS name. The sort order therefore decides which number an unnamed device gets.
 */
#include "link/com_ports.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>

namespace {
bool isAdapterName(const QString &path) {
    return path.contains(QLatin1String("USB"), Qt::CaseInsensitive) ||
           path.contains(QLatin1String("ACM"), Qt::CaseInsensitive);
}
} // namespace

void ComPortMap::setSystemDevices(const QStringList &paths) {
    m_systemDevices = sortedDevices(paths);
    m_fixedSystemDevices = true;
}

QStringList ComPortMap::sortedDevices(QStringList paths) {
    // Within each group names compare as text, so /dev/ttyUSB10 sorts before /dev/ttyUSB2.
    std::stable_sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        const bool adapterA = isAdapterName(a);
        const bool adapterB = isAdapterName(b);
        if (adapterA != adapterB)
            return adapterA;
        return a < b;
    });
    return paths;
}

QStringList ComPortMap::systemDevices() {
    QStringList paths;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        paths << info.systemLocation();
    return sortedDevices(paths);
}

QStringList ComPortMap::devices() const {
    return m_fixedSystemDevices ? m_systemDevices : systemDevices();
}

QString ComPortMap::namedPath(int comNumber) const {
    // An empty entry counts as unset, so the search goes on to the configured map.
    if (auto it = m_overrides.find(comNumber); it != m_overrides.end() && !it->isEmpty())
        return *it;
    if (auto it = m_configured.find(comNumber); it != m_configured.end() && !it->isEmpty())
        return *it;
    return QString();
}

QString ComPortMap::pathFor(int comNumber) const {
    const QString named = namedPath(comNumber);
    // The system is asked only when no path was named.
    return named.isEmpty() ? pathFor(comNumber, devices()) : named;
}

QString ComPortMap::pathFor(int comNumber, const QStringList &devices) const {
    if (const QString named = namedPath(comNumber); !named.isEmpty())
        return named;
    // COM numbers start at 1, the list at 0. With two devices COM2 takes index 1, while COM5 falls
    // through to /dev/ttyS4.
    if (comNumber >= 1 && comNumber <= devices.size())
        return devices.at(comNumber - 1);
    return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1);
}

QString portDevice(const QString &portName) {
    if (portName.isEmpty())
        return {};
    QString path = portName;
    if (!QDir::isAbsolutePath(path) && !path.startsWith(QLatin1String("./")) &&
        !path.startsWith(QLatin1String("../")))
        path = QStringLiteral("/dev/") + path;
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // Qt gives an empty canonical path when the file does not exist; the cleaned absolute path
    // then takes its place.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}
