#pragma once
// Strings of the main window that every language refresh refills in the current
// language; run-time messages and captions are built from them.

#include <QString>

struct TextSlots {
    QString productTitle;       // "  Korvalent"
    QString fileName;           // loaded or saved file name (not a translation)
    QString manual;             // "manual_Korvalent_en.pdf" ...
    QString lentPortCaption;    // "  (Disconnected by bootloader)"
    QString programError;       // "Program error!"
    QString verifyError;        // "Verify error!"
    QString readError;          // "Read error!"
    QString programming;        // "Program device:"
    QString verifying;          // "Verify:"
    QString reading;            // "Read:"
    QString saving;             // "Saving:"
    QString versionMismatch;    // "Unmatched version of PC and Ignition programs!"
    QString subversionMismatch; // "Unmatched subversion of PC and Ignition programs!"
    QString advance;            // "Advance"
    QString programmingCount;   // "Number of Programing= "
    QString engineOff;          // "Motor off"
    QString yes;                // "YES"
    QString no;                 // "NO"
    QString portError;          // "Com opening error!"
    QString fileError;          // "Open file error!"
    QString defaultsQuestion;   // "Do you want default setting?"
    QString olderFile;          // "Older version of *.qtr file!\n\nSome parameters ..."
    QString fileVersion;        // "Unmatched version of *.qtr file!"
    QString readingForbidden;   // "No reading!"
    QString printTime;          // "Date and time of printing:  "
    QString manualError;        // "Error by opening file " + manual + " !"
    QString pickupError;        // "Pick up system error" padded to 40 characters
    QString pickup;             // "Pick-up (CKPS)"
    QString running;            // "is running"
    QString noSignal;           // "no signal"
    QString servoMeasured;      // "Servo measured="
    QString servoDesired;       // "Servo desired="
    QString clutch;             // "Clutch master"
    QString input;              // "Input"
    QString killSwitch;         // "Kill switch"
    QString dwell;              // "Dwell"
    QString dwellOptimum;       // "Dwell opt."
    // The remaining slots of the 51: texts the window builds into messages and labels.
    QString grounded;        // "Grounded" (input monitor)
    QString open;            // "Open" (input monitor)
    QString calibratedValue; // "Stored Dwell Comparator Coeff. = " (value appended)
    QString fileFilter;      // "Ignition Parametrs(*.qtr)" (open and save dialogs)
    QString allFilesFilter;  // "All Files (*.*)" (open dialog)
    QString aboutCaption;    // "About KORVALENT"
    QString portPermission;  // second line of the port error when access is refused
    QString portMissing;     // second line of the port error when the device is missing
    QString portBusy;        // second line of the port error when another program has it
    QString logFindAndLoad;  // "Log find and load" (event log viewer)
    QString logOpen;         // "Log Open"
    QString logNotFound;     // "Not found..."
    QString logLoaded;       // "Loaded..."
    QString verifyOk;        // ": OK" (appended to the verifying slot)
    QString printerError;    // "The printer could not be opened."
    QString saveFolder;      // "Cannot save in the folder %1:" (a failed save; the reason follows)
    QString exeDirReadOnly;  // the program's folder is read-only: where to save instead
    QString lendUnavailable; // the firmware loader's socket could not be opened (%1: path)
    QString lockDone;        // the unit confirmed the lock
    QString unlockDone;      // the unit accepted the password and is unlocked
    QString manualNoViewer;  // the manual is there, nothing opens PDF files (%1: its path)
    // Open's one message about a file that is not whole: what is wrong and what was loaded.
    QString notParamFile;     // no signature at all
    QString nothingChanged;   // after a file that was not loaded
    QString damagedFile;      // heads the list of damaged fields
    QString fileTooLarge;     // %1: the size read, in MB
    QString damageValue;      // %1 key, %2 position of the value
    QString damageValues;     // %1 key, %2 first and %3 last position
    QString damageLine;       // %1 where, %2 line number
    QString damageMissing;    // %1 where, %2 value now
    QString damageNotNumber;  // %1 where, %2 word, %3 value now
    QString damageOutOfRange; // %1 where, %2 number, %3 lowest, %4 highest, %5 value now
    QString damageCutOff;     // %1 where, %2 number, %3 value now
    QString damageMore;       // %1 how many more
    // The datalog: a log that cannot be read, and a recording that had to stop.
    QString notDatalog;         // %1 the line that is no log header
    QString datalogLineTooLong; // %1 line, %2 the longest line read
    QString datalogTooLarge;    // %1 how many samples were read
    QString datalogReadError;   // %1 the system's reason
    QString datalogWriteError;  // %1 the system's reason
    QString recordNotStarted;   // %1 the file, %2 the system's reason

    // The number of slots, fileName included.
    static constexpr int kSlotCount = 76;

    // Refills every slot except fileName in `language`, in the fixed order
    // (lent-port caption first; the manual error after the manual).
    void refill(int language);
};
