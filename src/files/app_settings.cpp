#include "files/app_settings.h"

#include "files/ini_file.h"
#include "i18n/language.h"

const char kSettingsSection[] = "FORM_HLAV";
const char kComPortsSection[] = "COM_PORTS";
const char kMapViewsSection[] = "MAP_VIEWS";

namespace {

const char kKeyCurvesOverlaid[] = ".CurvesOverlaid";
const char kKeyTrail[] = ".Trail";
const char kKeyLeft[] = "Left";
const char kKeyTop[] = "Top";
const char kKeyHeight[] = "Height";
const char kKeyWidth[] = "Width";
const char kKeyComPort[] = "ComPort";
const char kKeyComPortAuto[] = "ComPortAuto";
const char kKeyLanguage[] = "Language";
const char kKeyFile[] = "File";
const char kKeyIniDir[] = "IniDir";
const char kKeyLogFolder[] = "LogFolder";
const char kKeyActivePage[] = "PageControl1->ActivePageIndex";
const char kKeyLockHidden[] = "LockHiddenPswd";
const char kKeyFileModified[] = "FileModified";
const char kKeyFileHash[] = "FileHash";
const char kKeyImageHash[] = "ImageHash";

constexpr int kDefaultComPort = 1;
constexpr int kDefaultComPortAuto = 0;
constexpr int kDefaultLanguage = 0;
constexpr int kDefaultLockHidden = 1;
// A history entry holds a full file name; longer texts are not file names we wrote.
constexpr int kMaxHistoryLength = 4096;

} // namespace

QString historyKey(int i) {
    // Pads to two decimal digits, so entry 3 becomes MenuHistory03.
    return QStringLiteral("MenuHistory%1").arg(i, 2, 10, QLatin1Char('0'));
}

// The fields are unsigned, so only upper bounds need checking. Port index 30 is kept because it
// selects "Com Auto", but scan index 30 is reset because a scan needs a real port, 0 to 29.
void clampAppSettings(AppSettings &s) {
    if (s.language >= kLanguageCount)
        s.language = 0;
    if (s.portIndex > kComPortAutoIndex)
        s.portIndex = 0;
    if (s.scanIndex >= kComPortAutoIndex)
        s.scanIndex = 0;
}

AppSettings loadAppSettings(const QString &path, const SettingsDefaults &d) {
    IniFile ini;
    ini.load(path);
    const QString sec = QLatin1String(kSettingsSection);
    auto integer = [&](const char *key, int def) {
        return ini.readInteger(sec, QLatin1String(key), def);
    };

    AppSettings s;
    s.Left = integer(kKeyLeft, d.Left);
    s.Top = integer(kKeyTop, d.Top);
    s.Height = integer(kKeyHeight, d.Height);
    s.Width = integer(kKeyWidth, d.Width);
    // The indices are 8-bit: ComPort 0 gives 255, which the clamp turns into COM1.
    s.portIndex = quint8(integer(kKeyComPort, kDefaultComPort) - 1);
    s.scanIndex = quint8(integer(kKeyComPortAuto, kDefaultComPortAuto) - 1);
    s.language = quint8(integer(kKeyLanguage, kDefaultLanguage));
    s.File = ini.readString(sec, QLatin1String(kKeyFile));
    s.IniDir = ini.readString(sec, QLatin1String(kKeyIniDir));
    s.LogFolder = ini.readString(sec, QLatin1String(kKeyLogFolder));
    s.ActivePageIndex = integer(kKeyActivePage, d.ActivePageIndex);
    s.LockHiddenPswd = integer(kKeyLockHidden, kDefaultLockHidden);
    s.FileModified = integer(kKeyFileModified, -1);
    if (s.FileModified < -1 || s.FileModified > 1)
        s.FileModified = -1;
    s.FileHash = ini.readString(sec, QLatin1String(kKeyFileHash));
    s.ImageHash = ini.readString(sec, QLatin1String(kKeyImageHash));

    QStringList history;
    for (int i = 0; i < RecentFiles::kMaxEntries; ++i)
        history << ini.readString(sec, historyKey(i)).left(kMaxHistoryLength);
    s.history.setEntries(history);

    const QString comSec = QLatin1String(kComPortsSection);
    for (int n = 1; n <= kMaxComNumber; ++n) {
        const QString device = ini.readString(comSec, QStringLiteral("COM%1").arg(n));
        if (!device.isEmpty())
            s.comPortPaths.insert(n, device);
    }
    const QString mapSec = QLatin1String(kMapViewsSection);
    const QString overlaidSuffix = QLatin1String(kKeyCurvesOverlaid);
    for (const QString &key : ini.keys(mapSec)) {
        if (key.endsWith(overlaidSuffix) && key.size() > overlaidSuffix.size())
            s.mapCurvesOverlaid.insert(key.left(key.size() - overlaidSuffix.size()),
                                       ini.readInteger(mapSec, key, 0) != 0 ? 1 : 0);
        const QString trailSuffix = QLatin1String(kKeyTrail);
        if (key.endsWith(trailSuffix) && key.size() > trailSuffix.size())
            s.mapTrail.insert(key.left(key.size() - trailSuffix.size()),
                              ini.readInteger(mapSec, key, 0) != 0 ? 1 : 0);
    }
    clampAppSettings(s);
    return s;
}

bool saveAppSettings(const QString &path, const AppSettings &s, QString *error) {
    IniFile ini;
    ini.load(path);
    const QString sec = QLatin1String(kSettingsSection);
    ini.writeInteger(sec, QLatin1String(kKeyLeft), s.Left);
    ini.writeInteger(sec, QLatin1String(kKeyTop), s.Top);
    ini.writeInteger(sec, QLatin1String(kKeyHeight), s.Height);
    ini.writeInteger(sec, QLatin1String(kKeyWidth), s.Width);
    ini.writeInteger(sec, QLatin1String(kKeyComPort), s.portIndex + 1);
    ini.writeInteger(sec, QLatin1String(kKeyComPortAuto), s.scanIndex + 1);
    ini.writeInteger(sec, QLatin1String(kKeyLanguage), s.language);
    ini.writeString(sec, QLatin1String(kKeyFile), s.File);
    ini.writeString(sec, QLatin1String(kKeyIniDir), s.IniDir);
    if (!s.LogFolder.isEmpty())
        ini.writeString(sec, QLatin1String(kKeyLogFolder), s.LogFolder);
    ini.writeInteger(sec, QLatin1String(kKeyActivePage), s.ActivePageIndex);
    ini.writeInteger(sec, QLatin1String(kKeyLockHidden), s.LockHiddenPswd);
    for (int i = 0; i < s.history.count(); ++i)
        ini.writeString(sec, historyKey(i), s.history.entry(i));
    if (s.FileModified >= 0) {
        ini.writeInteger(sec, QLatin1String(kKeyFileModified), s.FileModified);
        ini.writeString(sec, QLatin1String(kKeyFileHash), s.FileHash);
        ini.writeString(sec, QLatin1String(kKeyImageHash), s.ImageHash);
    }
    for (auto it = s.mapCurvesOverlaid.cbegin(); it != s.mapCurvesOverlaid.cend(); ++it)
        ini.writeInteger(QLatin1String(kMapViewsSection),
                         it.key() + QLatin1String(kKeyCurvesOverlaid), it.value() != 0 ? 1 : 0);
    for (auto it = s.mapTrail.cbegin(); it != s.mapTrail.cend(); ++it)
        ini.writeInteger(QLatin1String(kMapViewsSection), it.key() + QLatin1String(kKeyTrail),
                         it.value() != 0 ? 1 : 0);
    return ini.save(path, error);
}
