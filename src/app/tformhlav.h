#pragma once
// The main window: owns the parameter document (the image with its undo history), the
// pages, the command timer with the serial port, the text slots, the lock state and the
// settings; builds the menus and tool buttons; runs start-up and shutdown in their fixed
// order.
//
// The handlers keep the names the technicians' documentation uses (MenuSaveClick,
// Timer1Timer, ...) and stay thin: the work is done by the core objects they call.

#include "app/log_recorder.h"
#include "compare/compare_window.h"
#include "compare/set_standing.h"
#include "datalog/live_feed.h"
#include "files/app_settings.h"
#include "files/atomic_file.h"
#include "files/config_paths.h"
#include "files/event_log.h"
#include "files/param_file.h"
#include "files/recent_files.h"
#include "i18n/text_slots.h"
#include "link/command_timer.h"
#include "pages/param_pages.h"
#include "params/param_document.h"
#include "params/param_image.h"

#include <QMainWindow>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <memory>

class EventLogViewer;
class PortLendingServer;
class QAction;
class QActionGroup;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QPrinter;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;
class QTranslator;
class QWidget;
class TFormAbout;
class ChartDock;
struct LendMessage;

// Everything the window asks the user through a modal dialog. The defaults show the real
// dialogs; tests replace single members to answer without a user.
struct WindowDialogs {
    // Yes/No/Cancel question; returns the button pressed.
    std::function<QMessageBox::StandardButton(QWidget *, const QString &)> confirm;
    // A plain message (errors, notices).
    std::function<void(QWidget *, const QString &)> inform;
    // Open and save dialogs: (parent, proposed file, filter) -> chosen file or "".
    std::function<QString(QWidget *, const QString &, const QString &)> openFile;
    std::function<QString(QWidget *, const QString &, const QString &)> saveFile;
    // The print dialog; false on Cancel.
    std::function<bool(QWidget *, QPrinter &)> print;
    // Runs a lock dialog (QDialog::exec by default).
    std::function<int(QDialog *)> exec;
    // Opens the manual; false when nothing could open it.
    std::function<bool(const QString &path)> openManual;
};

// The real dialogs of the platform, which a window starts with.
WindowDialogs systemDialogs();

// Options of one run that do not come from the settings file.
struct StartOptions {
    QStringList arguments;           // without the program name
    QMap<int, QString> comOverrides; // --com n=PATH
    SerialPortFactory portFactory;   // the real serial port unless a test gives a fake
    bool listenForLoader = true;     // start the local socket for the firmware loader
    bool record = false;             // start recording a datalog at the end of start-up
    // The executable's folder (with a trailing separator), for the "exe dir" commands.
    QString exeDir;
};

class CellTintSession;
class MapTrail;
class MapTrailViews;
class LogReplay;
class ReplayBar;
class ReplayChartCursor;
struct LogTable;

class TFormHlav : public QMainWindow, private CommandHost, private ParamPagesHost {
    Q_OBJECT
public:
    explicit TFormHlav(const StartOptions &options, QWidget *parent = nullptr);
    ~TFormHlav() override;

    // The window's controls are its own: whoever drives it (a test, the manual's picture
    // tool) finds them by their objectName and clicks and types as a person does. What
    // stays here is what cannot be reached that way.

    // Every modal question and message goes through these; tests answer them.
    WindowDialogs dialogs;

    // The start-up sequence; call once after construction (main() and tests).
    void FormCreate();

    // The 55 ms clock: Timer1 runs Timer1Timer. Tests stop it and tick by hand, so that
    // each tick's frame is answered before the next tick polls the port.
    QTimer *timer() const { return Timer1; }

    // What the window holds, for checking what a person's actions left behind.
    const ParamImage &image() const { return m_doc.image(); }
    ParamDocument &document() { return m_doc; }
    CommandTimer &link() { return *m_link; }
    ParamPages &pages() { return *m_pages; }
    // The samples of the live session, one per monitor reply.
    LiveLogFeed &liveFeed() { return m_liveFeed; }
    // Time and hits per cell on the advance map: a recorded log's in place of the live
    // session's (its "Clear" entry returns to the live session).
    void showLogCellStats(const LogTable &log);
    CellTintSession &cellTint() { return *m_cellTint; }
    // The same on the servo curve (its axis follows the engine speed).
    CellTintSession &servoCellTint() { return *m_servoTint; }
    // The engine's last seconds on the advance map's and the servo curve's graphs: fed by
    // the live session (and by whatever else replays samples into it), forgotten when the
    // connection is lost.
    MapTrail &mapTrail() { return *m_trail; }
    // The replay of the log the chart shows (Ignition > Open log...): its samples stand in
    // for the unit's in the read-outs and the map editors while it runs; nothing of it goes
    // to the unit. Its signals announce every sample it shows.
    LogReplay &replay() { return *m_replay; }
    const History &history() const { return m_doc.history(); }
    const RecentFiles &recentFiles() const { return m_recent; }
    const TextSlots &textSlots() const { return m_slots; }
    QString currentFileName() const { return m_slots.fileName; }
    QString normalCaption() const;
    // The compare window, nullptr until it is first opened.
    TFormCompare *compareWindow() const { return m_compare; }
    // The firmware loader's socket; nullptr when the run does not listen.
    const PortLendingServer *lendingServer() const { return m_lending; }
    // Prints into this PDF file without the print dialog (tests, batch use).
    void setPrintToPdf(const QString &path) { m_printToPdf = path; }

public slots:
    // Timer.
    void Timer1Timer();
    // A firmware loader's request; the local socket delivers it here. True when it was acted
    // on (the socket answers the loader so).
    bool loaderMessage(const LendMessage &message);

private slots:
    // File.
    void MenuNewClick();
    void MenuNewPageClick();
    void MenuOpenClick();
    void MenuOpenExeDirClick();
    void MenuOpenPageClick();
    void MenuSaveClick();
    void MenuSaveExeDirClick();
    void MenuHistory(int entry);
    void SpeedButtonPrintClick();
    void MenuPrintAllClick();
    void MenuExitClick();
    // Com.
    void MenuCom1Click(int index);
    // Ignition.
    void MenuReadClick();
    void MenuVerifyClick();
    void MenuProgramClick();
    void MenuCompareClick();
    // The link beside a Verify error: the compare window with the unit.
    void ShowDifferencesClick();
    void OnLock();
    void OnUnlock();
    void MenuResetClick();
    // The chart panel: live data, or a recorded log.
    void MenuChartClick();
    void MenuOpenLogClick();
    // Tools.
    void SpeedButtonZpetClick();
    void SpeedButtonZnovuClick();
    // Language.
    void MenuEnglishClick();
    void MenuGermanClick();
    void MenuFrenchClick();
    void MenuCzechClick();
    // Starts or stops recording the live values (toolbar button, menu entry, Ctrl+R).
    void MenuRecordClick();
    // Help.
    void MenuContensClick();
    void MenuAboutClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Loads a parameter file for all pages (-1) or one page; the history entries use it.
    bool loadFile(const QString &path, int page);
    // Reads a parameter file over a copy of the set, as Open reads it: fields the file
    // lacks keep the set's values; the notices are collected for one message per load.
    ParamFileLoad readFileOverSet(const QString &path, int page, ParamImage &loaded,
                                  ParamFileNotices &notices) const;
    // Writes the parameter file; the path comes from the save dialog.
    bool saveFile(const QString &path);
    void rememberFile(const QString &path);
    // Language refresh of every caption, item list, hint and text slot.
    void refreshAllTexts();
    void setLanguage(int language);
    // The caption as it shows: the normal caption, "*" while the set differs from its file.
    QString markedCaption() const;

    // Building (tformhlav_ui.cpp).
    void buildUi();
    void buildMenus();
    void buildToolBar();
    void buildComMenu();
    // Undo and Redo keys pressed in any field of the window (eventFilter).
    bool historyKey(QObject *watched, QKeyEvent *key);
    QAction *addMenuAction(QMenu *menu, const char *name, const QKeySequence &shortcut,
                           void (TFormHlav::*slot)());
    QToolButton *addToolButton(const char *name, const QString &glyph);
    void rebuildHistoryMenu();
    void applyTranslatedCaptions();
    void installQtTranslations();

    // Start-up and shutdown (tformhlav.cpp).
    void FormClose();
    void readSettings(ParamImage &image);
    // The caption's "*" as it was at close, checked against the file as it is now.
    void restoreFileStanding();
    void writeSettings();
    void fitWindowToMonitor();
    void startLendingServer();
    // The settings every validation of the image clamps as well.
    void clampSettings();
    void setCaption();
    // The caption with its "*" and, while it shows, the lent-port text.
    void applyTitle();
    void documentChanged(const DocumentChange &change);

    // Commands (tformhlav_commands.cpp).
    // The answer to the question; the defaults are loaded only on Yes.
    QMessageBox::StandardButton newCommand(int page, const ParamDocument::Edit &first = {});
    void openCommand(bool proposeDefault, int page);
    void saveCommand(bool proposeDefault);
    QString saveErrorText(const QString &path, const FileWriteError &error) const;
    void readPageForCommand(const char *action);
    void hideMessage();
    void printPages(const QList<int> &pages);
    void setLanguageItemsChecked();
    void updateUndoButtons();
    void updateLockControls();
    // The COM entries' captions ("Com 3  /dev/ttyUSB0") and status tips.
    void updateComDevices();
    static QString comEntryCaption(int index, const QString &device = QString());
    void applyWindowPrintingState(bool printing);
    void loadImageFromLog(const QByteArray &bytes);
    // Compare window (tformhlav_compare.cpp).
    TFormCompare *ensureCompareWindow();
    void compareWithUnit();
    void compareWithFile();
    void takeCompared(const ParamImage &other, const std::vector<ParamDifference> &taken);
    void updateStanding();
    // The unit may hold other values than we knew: its standing and a comparison with it
    // no longer hold.
    void unitMayHaveChanged();
    void retranslateCompare();
    void buildChart();
    void retranslateChart();
    // Recording (tformhlav_record.cpp).
    void buildRecordControls();
    void startRecording();
    void stopRecording();
    void recordFailed(const QString &path, const QString &reason);
    void recordSetChanged();
    void updateRecordControls();
    void retranslateRecord();
    // Replay (tformhlav_replay.cpp).
    void buildReplay();
    void loadReplay(const LogTable &table, const QString &name);
    void showReplaySample(const LogSample &sample);
    void replayStopped();
    // The trail of the seconds before a jump in the replay.
    void refillReplayTrail(qint64 tMs);
    void updateReplayMarks();
    void retranslateReplay();
    // Before the title while a replay runs, else empty.
    QString replayTitleMark() const;
    QString logFolder() const;
    void updateShowDifferences();
    int activePage() const;

    // CommandHost.
    void tickStarted(std::uint32_t tickTotal) override;
    void tickFinished() override;
    void displayChanged(const LinkDisplay &display) override;
    void monitorChanged(const MonitorUpdate &update) override;
    void identificationChanged(const IdentificationTexts &texts) override;
    void messageBox(const QString &text) override;
    void openUnlockDialog() override;
    void lockStateChanged(int state) override;
    void portLent() override;
    void portTakenBack() override;
    void portLabelChanged(const QString &caption) override;
    void portMenuChecked(int portIndex) override;
    void portOpenFailed(const QString &reason) override;
    void commandStarted(RunningCommand command) override;
    void commandFinished(RunningCommand started, CommandOutcome outcome) override;
    void compareReadFinished(CommandOutcome outcome, const ParamImage &unit) override;

    // ParamPagesHost.
    NewAnswer runNewCommand(const ParamDocument::Edit &chosen) override;
    void pressTestButton(int byteIndex, int bit) override;

    // Core state owned by the window.
    StartOptions m_options;
    ConfigPaths m_paths;
    ParamDocument m_doc;
    TextSlots m_slots;
    EventLog m_log;
    RecentFiles m_recent;
    bool m_serviceMode = false;
    int m_portIndexSetting = 0;
    int m_scanIndexSetting = 0;
    int m_lastPage = 0;
    QString m_dataFileDefault;
    QString m_openDialogFile; // file name shown by OpenDialog1
    QString m_saveDialogFile; // file name shown by SaveDialog1
    QString m_dialogDir;      // IniDir
    // Fingerprint of the current file's bytes when it was opened or saved ("" for none).
    QString m_fileHash;
    // The standing the settings recorded at the last close.
    int m_closedModified = -1;
    QString m_closedFileHash;
    QString m_closedImageHash;
    bool m_portLent = false;
    bool m_lentCaptionShown = false;
    bool m_printing = false;
    bool m_closed = false;
    // Modifiers held when SpeedButtonOpen or SpeedButtonSave was last released.
    Qt::KeyboardModifiers m_clickModifiers;
    QString m_printToPdf;
    LinkDisplay m_display;
    // The read-outs last handed to the pages.
    MonitorView m_shownMonitor;
    bool m_monitorShown = false;
    // Each new monitor reply as a log sample, for the recorder and the live chart.
    LiveLogFeed m_liveFeed;
    // The recording of the live feed into a datalog, and the settings' folder for it
    // (empty: the default in the user's documents).
    LogRecorder m_recorder;
    QString m_logFolder;
    // The unit's program version and identification as last received, for the log's head.
    QString m_unitVersion;
    QString m_unitId;
    // The set's checksum the recording last noted.
    quint32 m_recordedCrc = 0;
    qint64 m_recordShownSecond = -1; // the second the status field shows
    // --record: start with the first monitor reply.
    bool m_recordOnFirstSample = false;
    std::unique_ptr<CommandTimer> m_link;
    ParamPages *m_pages = nullptr;
    CellTintSession *m_cellTint = nullptr;
    CellTintSession *m_servoTint = nullptr;
    MapTrail *m_trail = nullptr;
    MapTrailViews *m_trailViews = nullptr;
    LogReplay *m_replay = nullptr;
    ReplayChartCursor *m_replayCursor = nullptr;
    PortLendingServer *m_lending = nullptr;
    TFormAbout *m_about = nullptr;
    SetStanding m_standing;
    QPointer<TFormCompare> m_compare;
    QTranslator *m_qtTranslator = nullptr;

    // Controls, by their objectNames.
    QTimer *Timer1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QWidget *PanelTools = nullptr;
    QToolButton *SpeedButtonNew = nullptr;
    QToolButton *SpeedButtonOpen = nullptr;
    QToolButton *SpeedButtonSave = nullptr;
    QToolButton *SpeedButtonPrint = nullptr;
    QToolButton *SpeedButtonLockOpen = nullptr;
    QToolButton *SpeedButtonLockClose = nullptr;
    QToolButton *SpeedButtonZpet = nullptr;
    QToolButton *SpeedButtonZnovu = nullptr;
    QToolButton *SpeedButtonRecord = nullptr;
    QPushButton *ButtonRead = nullptr;
    QPushButton *BitBtnVerify = nullptr;
    QPushButton *BitBtnProgram = nullptr;
    QLabel *LabelCom = nullptr;
    QLabel *LabelFile1 = nullptr;
    QLabel *LabelFileName = nullptr;
    QLabel *LabelHlaseni = nullptr;
    QProgressBar *CGaugeProgram = nullptr;
    QLabel *LabelSpojeni = nullptr;
    QLabel *LabelVersion = nullptr;
    QLabel *LabelShowDifferences = nullptr; // beside "Verify error!"
    QLabel *LabelNotProgrammed = nullptr;   // status bar: the unit does not hold the set
    QLabel *LabelRecord = nullptr;          // status bar: recording, its duration and samples
    QLabel *LabelReplay = nullptr;          // status bar: a replay runs, its position and pace
    QLabel *LabelReplayBanner = nullptr;    // above the read-outs while a replay runs
    ReplayBar *ToolBarReplay = nullptr;
    EventLogViewer *logViewer = nullptr;
    ChartDock *DockChart = nullptr;
    QAction *MenuChart = nullptr;
    QAction *MenuOpenLog = nullptr;

    QMenu *MenuFile = nullptr;
    QMenu *MenuCom = nullptr;
    QMenu *MenuDevice = nullptr;
    QMenu *MenuTools = nullptr;
    QMenu *MenuLanguage = nullptr;
    QMenu *MenuHelp = nullptr;
    QAction *MenuNew = nullptr;
    QAction *MenuNewPage = nullptr;
    QAction *MenuOpen = nullptr;
    QAction *MenuOpenExeDir = nullptr;
    QAction *MenuOpenPage = nullptr;
    QAction *MenuSave = nullptr;
    QAction *MenuSaveExeDir = nullptr;
    QList<QAction *> MenuHistoryItems; // MenuHistory1 .. MenuHistory9
    QAction *MenuHistoryEnd = nullptr;
    QAction *MenuPrint = nullptr;
    QAction *MenuPrintAll = nullptr;
    QAction *MenuExit = nullptr;
    QList<QAction *> MenuComItems; // 31 entries, the last "Com Auto"
    QAction *MenuRead = nullptr;
    QAction *MenuVerify = nullptr;
    QAction *MenuProgram = nullptr;
    QAction *MenuCompare = nullptr;
    QAction *MenuLock = nullptr;
    QAction *MenuUnlock = nullptr;
    QAction *MenuReset = nullptr;
    QAction *MenuRecord = nullptr;
    QAction *MenuAdvanceMinus = nullptr;
    QAction *MenuAdvancePlus = nullptr;
    QAction *MenuZpet = nullptr;
    QAction *MenuZnovu = nullptr;
    QAction *MenuEnglish = nullptr;
    QAction *MenuGerman = nullptr;
    QAction *MenuFrench = nullptr;
    QAction *MenuCzech = nullptr;
    QAction *MenuContens = nullptr;
    QAction *MenuAbout = nullptr;
};
