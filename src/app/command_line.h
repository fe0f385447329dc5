#pragma once
// The program's options besides the language word (files/language_word.h): `--com n=PATH`
// (repeatable) maps a COM number to a device path for this run; `--com all=PATH` maps
// every COM number to one path; `--record` starts recording a datalog at start-up.

#include <QMap>
#include <QString>
#include <QStringList>

struct CommandLine {
    QMap<int, QString> comOverrides;
    // `--record`: start recording a datalog as soon as the window is up.
    bool record = false;
    // Options that were not understood, for a warning on the terminal (the language word
    // and other plain words are not options).
    QStringList ignored;
};

// `arguments` without the program name.
CommandLine parseCommandLine(const QStringList &arguments);
