#pragma once
// Which serial device a --port argument names, with the window's own COM mapping.

#include "link/com_ports.h"

#include <QString>

struct PortChoice {
    QString given;     // as on the command line ("3", "COM3", "/dev/ttyUSB0")
    int comNumber = 0; // 1..31 when the port is (or maps to) a COM number, else 0
    QString path;      // the device
};

// `argument` is a COM number ("3", "COM3", "com3") or a device path: anything with a "/",
// or a name that exists in the working folder or under /dev/ ("ttyUSB0"). A relative path
// is made absolute (a file in the working folder first, else under /dev/). A path gets the
// first COM number that resolves to the same device, for its title. Returns false with
// `error` for anything else.
bool resolvePort(const QString &argument, const ComPortMap &map, PortChoice &port, QString *error);

// "COM3 /dev/ttyUSB0", or the path alone when no COM number leads to it.
QString portTitle(const PortChoice &port);
