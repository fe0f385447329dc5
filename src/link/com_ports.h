#pragma once
// COM numbers (the names the user sees, 1..31) and the device paths they stand for.
//
// A COM number resolves, first match wins, through:
//   1. the run's overrides (command line `--com n=PATH`, parsed by the shell),
//   2. the configured map (the `[COM_PORTS]` section `COMn=PATH`, read by the settings code),
//   3. the n-th serial device the system reports, sorted by name with USB and ACM adapters
//      first, else /dev/ttyS(n-1).

#include <QMap>
#include <QString>
#include <QStringList>

constexpr int kComNumberMin = 1;
constexpr int kComNumberMax = 31;

// The device a port name opens, as the serial port reads it: absolute paths and names
// starting with "./" or "../" are files (made absolute against the working folder), a bare
// name or relative path is taken under /dev/. Symbolic links are followed, so every name
// of one device gives the same path.
QString portDevice(const QString &portName);

class ComPortMap {
public:
    void setOverrides(const QMap<int, QString> &comToPath) { m_overrides = comToPath; }
    void setConfigured(const QMap<int, QString> &comToPath) { m_configured = comToPath; }
    // Replaces the system's device list (tests); without it the list is asked for on
    // every resolution, so adapters plugged in later are found.
    void setSystemDevices(const QStringList &paths);

    QString pathFor(int comNumber) const;
    // The same against a device list asked for once (a menu resolves every number).
    QString pathFor(int comNumber, const QStringList &devices) const;
    // The device list step 3 uses: the replaced one, else the system's at this moment.
    QStringList devices() const;

    // The system's serial devices in the order above.
    static QStringList systemDevices();
    // Sorts device paths: names containing "USB" or "ACM" first, then by name.
    static QStringList sortedDevices(QStringList paths);

private:
    // Steps 1 and 2: the path named for the number, or "".
    QString namedPath(int comNumber) const;

    QMap<int, QString> m_overrides;
    QMap<int, QString> m_configured;
    QStringList m_systemDevices;
    bool m_fixedSystemDevices = false;
};
