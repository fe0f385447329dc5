#pragma once
// The service-mode switch file (test_vendel.txt in the configuration folder): service
// mode is on when any blank-separated word of it is exactly "TEST_ENABLE".

#include <QByteArray>
#include <QString>

bool textEnablesServiceMode(const QByteArray &text);
// A missing or unreadable file leaves service mode off.
bool readServiceModeSwitch(const QString &path);
