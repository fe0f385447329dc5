#pragma once
// The persisted settings of the main window: section FORM_HLAV of the settings file
// (Korvalent_v80ini in the configuration folder), plus the user's COM port paths in
// section COM_PORTS. Read once at start, written once at close.

#include "files/recent_files.h"

#include <QMap>
#include <QString>

// Values the settings fall back to that only the window knows.
struct SettingsDefaults {
    int Left = 0;            // the centred Left
    int Top = 0;             // the centred Top
    int Height = 0;          // the design height
    int Width = 0;           // the design width
    int ActivePageIndex = 0; // the design-time active page
};

struct AppSettings {
    // Window rectangle (keys Left, Top, Height, Width).
    int Left = 0;
    int Top = 0;
    int Height = 0;
    int Width = 0;
    // COM menu entry 0..30; 0..29 are COM1..COM30, 30 is "Com Auto" (key ComPort = index + 1).
    quint8 portIndex = 0;
    // COM number minus one tried by "Com Auto" (key ComPortAuto = index + 1).
    quint8 scanIndex = 0;
    // 0 English, 1 German, 2 French, 3 Czech (key Language).
    quint8 language = 0;
    QString File;            // current file name shown in the caption
    QString IniDir;          // initial directory of the open and save dialogs
    int ActivePageIndex = 0; // key PageControl1->ActivePageIndex
    int LockHiddenPswd = 1;  // initial "Hidden" state of the lock dialogs
    RecentFiles history;     // keys MenuHistory00..MenuHistory09
    // Where the set stood against its file at close, for the next start (keys older
    // versions do not know and leave alone): FileModified 0/1 (-1: not recorded), FileHash
    // of the file's bytes when it was opened or saved, ImageHash of the image in the backup.
    int FileModified = -1;
    QString FileHash;
    QString ImageHash;
    // COM number -> device path, from section COM_PORTS (keys COM1..COM31), written by
    // nobody but the user.
    QMap<int, QString> comPortPaths;
    // Map editor name -> its 2D graph overlays its curves (1) or stacks them (0), from
    // section MAP_VIEWS (keys "<name>.CurvesOverlaid").
    QMap<QString, int> mapCurvesOverlaid;
    // Map editor name -> its graphs draw the engine's trail (1) or not (0) (keys
    // "<name>.Trail" of MAP_VIEWS).
    QMap<QString, int> mapTrail;
    // Folder of the recorded datalogs (key LogFolder); empty: the default folder in the
    // user's documents. Written only when set, so that the default follows the user.
    QString LogFolder;
};

// Section and key names as the file holds them.
extern const char kSettingsSection[]; // "FORM_HLAV"
extern const char kComPortsSection[]; // "COM_PORTS"
extern const char kMapViewsSection[]; // "MAP_VIEWS"
constexpr int kComPortAutoIndex = 30; // the "Com Auto" entry of the COM menu
constexpr int kMaxComNumber = 31;     // highest COMn key read from COM_PORTS

// Reads the settings from `path`; a missing file or key gives the default of that key.
// The result is already clamped (clampAppSettings).
AppSettings loadAppSettings(const QString &path, const SettingsDefaults &defaults);

// Writes every key of FORM_HLAV in the fixed order, then the first `history.count()`
// history keys (later history keys and every other line of an existing file stay).
// The file is replaced atomically; false and a reason when that fails.
bool saveAppSettings(const QString &path, const AppSettings &settings, QString *error = nullptr);

// The clamps the image validation applies to the settings: a language above 3 becomes
// 0, a port index above 30 becomes 0, a scan index of 30 or more becomes 0.
void clampAppSettings(AppSettings &settings);

// The settings key of history entry i: "MenuHistory%02i".
QString historyKey(int i);
