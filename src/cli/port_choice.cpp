#include "cli/port_choice.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A path as the user means it: a file named relative to the working folder, else a
// device under /dev/ ("ttyUSB0", "pts/3"); absolute, so that the serial port does not
// take a relative name for one under /dev/.
QString devicePathOf(const QString &argument) {
    if (QDir::isAbsolutePath(argument))
        return QDir::cleanPath(argument);
    const QFileInfo here(argument);
    const QFileInfo underDev(QStringLiteral("/dev/") + argument);
    if (!here.exists() && underDev.exists())
        return QDir::cleanPath(underDev.absoluteFilePath());
    return QDir::cleanPath(here.absoluteFilePath());
}

} // namespace

bool resolvePort(const QString &argument, const ComPortMap &map, PortChoice &port, QString *error) {
    port = PortChoice{};
    port.given = argument;
    static const QRegularExpression comPattern(QStringLiteral("^(?:[Cc][Oo][Mm])?([0-9]{1,2})$"));
    const QRegularExpressionMatch m = comPattern.match(argument);
    const bool pathLike =
        argument.contains(QLatin1Char('/')) ||
        (!m.hasMatch() &&
         (QFileInfo::exists(argument) || QFileInfo::exists(QStringLiteral("/dev/") + argument)));
    if (pathLike) {
        port.path = devicePathOf(argument);
        // Symbolic links (a pseudo-terminal's link, /dev/serial/by-id/...) name the same
        // device as what they point to.
        const QString device = portDevice(port.path);
        const QStringList devices = map.devices();
        for (int n = kComNumberMin; n <= kComNumberMax; ++n) {
            if (portDevice(map.pathFor(n, devices)) == device) {
                port.comNumber = n;
                break;
            }
        }
        return true;
    }
    const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (n < kComNumberMin || n > kComNumberMax) {
        if (error)
            *error = QStringLiteral("--port %1: expected a COM number from %2 to %3 or a device "
                                    "path")
                         .arg(argument)
                         .arg(kComNumberMin)
                         .arg(kComNumberMax);
        return false;
    }
    port.comNumber = n;
    port.path = map.pathFor(n);
    return true;
}

QString portTitle(const PortChoice &port) {
    if (port.comNumber == 0)
        return port.path;
    return QStringLiteral("COM%1 %2").arg(port.comNumber).arg(port.path);
}
