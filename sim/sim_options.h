#pragma once
// Command line of ztq71-sim.

#include "fault_injector.h"
#include "sim_unit.h"

#include <QString>
#include <QStringList>

struct SimOptions {
    QString linkPath;   // --link: symbolic link to the terminal
    QString memoryPath; // --memory: keep the unit's memory in this file
    UnitSettings unit;
    FaultSettings faults;
    quint32 seed = 1;
    bool verbose = false;
    // Start locked: with this code (from --locked or --locked-code).
    bool startLocked = false;
    LockBytes lockedCode{};
    bool showHelp = false;
};

// Parses `arguments` (program name first). On a bad option returns false with `error`.
// `helpText` receives the full option description in any case.
bool parseSimOptions(const QStringList &arguments, SimOptions &options, QString *error,
                     QString *helpText);
