/*
 * Turns a --port argument into a PortChoice by one of two routes: a slash makes it a path, which
 * is looked up backwards for a COM number, and anything else must be a number, which the map turns
 * into a path.
 */
#include "cli/port_choice.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Symbolic links (a pseudo-terminal's link, /dev/serial/by-id/...) name the same device.
QString sameDevice(const QString &path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

bool resolvePort(const QString &argument, const ComPortMap &map, PortChoice &port, QString *error) {
    port = PortChoice{};
    port.given = argument;
    if (argument.contains(QLatin1Char('/'))) {
        port.path = argument;
        const QString device = sameDevice(argument);
        const QStringList devices = map.devices();
        // The lowest matching number wins. Without a match comNumber stays 0 and the call still
        // succeeds, since the path alone is enough to open the device.
        for (int n = kComNumberMin; n <= kComNumberMax; ++n) {
            if (sameDevice(map.pathFor(n, devices)) == device) {
                port.comNumber = n;
                break;
            }
        }
        return true;
    }
    static const QRegularExpression comPattern(QStringLiteral("^(?:[Cc][Oo][Mm])?([0-9]{1,2})$"));
    const QRegularExpressionMatch m = comPattern.match(argument);
    // Text that does not match becomes 0, so the range check below rejects it together with
    // numbers such as COM45.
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
