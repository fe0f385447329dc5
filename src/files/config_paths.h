#pragma once
// Where the program keeps its own files: the user's configuration folder
// $XDG_CONFIG_HOME/Korvalent/ (default ~/.config/Korvalent/).

#include <QString>

struct ConfigPaths {
    QString folder;       // with no trailing separator
    QString settingsFile; // "Korvalent_v80ini"
    QString backupFile;   // "_Korvalent_v80ini", the image backup
    QString switchFile;   // "test_vendel.txt", the service-mode switch
    QString logFile;      // "QTR_ZTQ71_v80.log", the event log
};

// The program version that names the settings, backup and log files.
constexpr int kFileVersion = 80;

// The folder and the four file paths, from the environment at the time of the call.
ConfigPaths configPaths();

// Creates the folder (and its parents) when it does not exist; true when it exists after.
bool ensureConfigFolder(const ConfigPaths &paths);
