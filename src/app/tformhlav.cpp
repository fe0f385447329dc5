// The main window's life: construction, start-up, the timer tick, shutdown, and what the
// command timer and the pages ask of the window.

#include "app/tformhlav.h"

#include "app/cell_tint_session.h"
#include "app/map_trail_views.h"
#include "datalog/log_replay.h"
#include "datalog/map_trail.h"

#include "app/event_log_viewer.h"
#include "app/port_lending_server.h"
#include "dialogs/about_dialog.h"
#include "dialogs/lock_open_dialog.h"
#include "files/file_standing.h"
#include "files/image_backup.h"
#include "files/language_word.h"
#include "files/switch_file.h"
#include "files/window_fit.h"
#include "i18n/language.h"
#include "params/defaults.h"
#include "params/image_rules.h"
#include "session/sheet_transfer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QPrintDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

constexpr int kTimerIntervalMs = 55;
constexpr QSize kDesignSize(1120, 760);
constexpr int kCaptionGap = 7; // blanks between the product title and the file name

QColor buttonFace() {
    return QApplication::palette().color(QPalette::Button);
}

// Messages with at least this many line breaks are shown as written, unwrapped.
constexpr int kLinesAsWritten = 3;

} // namespace

WindowDialogs systemDialogs() {
    WindowDialogs d;
    d.confirm = [](QWidget *parent, const QString &text) {
        return QMessageBox::question(parent, QApplication::applicationName(), text,
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    };
    d.inform = [](QWidget *parent, const QString &text) {
        // Selectable, so a path or an error text can be copied from the box.
        QMessageBox box(QMessageBox::Information, QApplication::applicationName(), QString(),
                        QMessageBox::Ok, parent);
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // A text of several lines (a list of fields, a reason under a message) is laid out
        // line for line as written: the box's own wrapping would break every item in two.
        if (text.count(QLatin1Char('\n')) >= kLinesAsWritten) {
            box.setTextFormat(Qt::RichText);
            box.setText(QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() +
                        QStringLiteral("</p>"));
        } else {
            box.setTextFormat(Qt::PlainText);
            box.setText(text);
        }
        box.exec();
    };
    d.openFile = [](QWidget *parent, const QString &proposed, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, QString(), proposed, filter);
    };
    d.saveFile = [](QWidget *parent, const QString &proposed, const QString &filter) {
        QFileDialog dialog(parent, QString(), proposed, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("qtr"));
        if (!proposed.isEmpty())
            dialog.selectFile(proposed);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    d.print = [](QWidget *parent, QPrinter &printer) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    d.exec = [](QDialog *dialog) { return dialog->exec(); };
    d.openManual = [](const QString &path) {
        return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return d;
}

TFormHlav::TFormHlav(const StartOptions &options, QWidget *parent)
    : QMainWindow(parent), dialogs(systemDialogs()), m_options(options), m_paths(configPaths()) {
    m_log.setPath(m_paths.logFile);
    m_log.action = QStringLiteral("cleared");
    // Every change of the image is logged with what caused it (service mode only).
    connect(&m_doc, &ParamDocument::stepTaken, this,
            [this](const ParamImage &image, const ChangeSource &source) {
                if (source.action)
                    m_log.action = *source.action;
                if (source.name)
                    m_log.source = *source.name;
                if (source.code)
                    m_log.sourceInt = *source.code;
                m_log.logStep(image);
            });
    connect(&m_doc, &ParamDocument::validating, this, [this] { clampSettings(); });
    SerialPortFactory factory = m_options.portFactory ? m_options.portFactory : createSerialPort;
    m_link = std::make_unique<CommandTimer>(
        static_cast<CommandHost *>(this), &m_doc, &m_slots,
        [](const char *english) { return lookupText(kTableDialogs, QString::fromLatin1(english)); },
        std::move(factory));

    // The pages observe the document first: what the window does after a change (Program
    // after it) sees the pages showing it.
    m_pages = new ParamPages(m_doc, static_cast<ParamPagesHost &>(*this), &m_slots, this);
    connect(&m_doc, &ParamDocument::changed, this, &TFormHlav::documentChanged);
    m_cellTint = new CellTintSession(m_liveFeed, m_pages->advanceEditor(), this);
    m_servoTint = new CellTintSession(m_liveFeed, m_pages->servoEditor(), this);
    m_servoTint->copyShownRows();
    m_trail = new MapTrail(this);
    connect(&m_liveFeed, &LiveLogFeed::sampled, m_trail, [this](const LogSample &sample) {
        // While a replay runs the trail is the replay's path; a live point would cut across it.
        if (m_replay == nullptr || !m_replay->active())
            m_trail->addSample(sample);
    });
    m_trailViews = new MapTrailViews(*m_trail,
                                     {{QStringLiteral("TabAdvance"), &m_pages->advanceEditor()},
                                      {QStringLiteral("TabServo"), &m_pages->servoEditor()}},
                                     this);

    buildUi();
    resize(kDesignSize);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimerIntervalMs);
    // A coarse timer may fire up to 5 % early or late; the unit's pace and the replies'
    // timeouts are counted in ticks of 55 ms.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TFormHlav::Timer1Timer);

    m_about = new TFormAbout(this);
    logViewer->loadImage = [this](const QByteArray &bytes) { loadImageFromLog(bytes); };
}

TFormHlav::~TFormHlav() {
    // The window's own controls die below; what the document announces meanwhile is no
    // longer shown by the window.
    disconnect(&m_doc, nullptr, this, nullptr);
    Timer1->stop();
    m_recorder.onFailed = {};
    m_recorder.stop();
    if (!m_closed)
        m_link->closePort();
    // The controls go first: losing the focus while they die reports a change, which
    // must still find the pages and the window whole.
    delete m_compare;
    delete takeCentralWidget();
    delete m_trailViews;
    m_trailViews = nullptr;
    delete m_servoTint;
    m_servoTint = nullptr;
    delete m_cellTint;
    m_cellTint = nullptr;
    delete m_pages;
    m_pages = nullptr;
}

void TFormHlav::showLogCellStats(const LogTable &log) {
    m_cellTint->showLog(log);
    m_servoTint->showLog(log);
}

// ---- start-up ------------------------------------------------------------------------------

void TFormHlav::FormCreate() {
    // The COM menu, the pages and the hint handler (status tips) are built already.
    // Port index 1, and the start-up bike with the defaults of every page, so a first
    // start without a backup file shows a consistent trigger geometry.
    m_portIndexSetting = 1;
    ParamImage image{};
    image[AdrbBike] = kBikeStartup;
    GroupSelection groups;
    resetToDefaults(image, groups, kAllGroups);
    // Centred on the screen, at least as large as the pages need.
    centralWidget()->layout()->activate();
    resize(size().expandedTo(minimumSizeHint()));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    // data.qtr beside the executable.
    QString exeDir = m_options.exeDir;
    if (exeDir.isEmpty())
        exeDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    m_dataFileDefault = exeDir + QStringLiteral("data.qtr");
    // Settings, window rectangle, image backup, history menu.
    readSettings(image);
    rebuildHistoryMenu();
    updateComDevices();
    // The command-line language word overrides the setting.
    const int commandLanguage =
        languageFromArguments(QStringList() << QString() << m_options.arguments);
    if (commandLanguage >= 0)
        setCurrentLanguage(commandLanguage);
    // The silence counter starts full in the command timer ("No Connection" shows).
    // The validated image fills the pages and starts the undo history; every language text.
    m_slots.refill(currentLanguage());
    m_pages->refreshTexts();
    m_doc.start(image, activePage());
    restoreFileStanding();
    refreshAllTexts();
    // The port.
    m_link->port().restore(m_portIndexSetting, m_scanIndexSetting);
    m_link->openPort();
    // The message area stays hidden until something is posted.
    LabelHlaseni->setVisible(false);
    CGaugeProgram->setVisible(false);
    CGaugeProgram->setMaximum(2);
    LabelVersion->setVisible(false);
    LabelSpojeni->setVisible(true);
    // Service mode from the switch file.
    m_serviceMode = readServiceModeSwitch(m_paths.switchFile);
    m_log.setServiceMode(m_serviceMode);
    m_pages->setServiceMode(m_serviceMode);
    // Lock controls for an unknown lock state, the Power Out tab hidden.
    updateLockControls();
    updateUndoButtons();
    QTabWidget *tabs = m_pages->pageControl();
    tabs->setTabVisible(PagePwrOut, false);

    if (m_options.listenForLoader)
        startLendingServer();
    // A table that outgrew its room would shift every field behind it: say so at once.
    checkAddressTables([this](const QString &message) { dialogs.inform(this, message); });
    // The log's head names the unit: the recording starts with its first reply.
    m_recordOnFirstSample = m_options.record;
    Timer1->start();
}

void TFormHlav::readSettings(ParamImage &image) {
    SettingsDefaults defaults;
    defaults.Left = x();
    defaults.Top = y();
    defaults.Width = width();
    defaults.Height = height();
    defaults.ActivePageIndex = m_pages->activePage();
    const AppSettings s = loadAppSettings(m_paths.settingsFile, defaults);

    QVector<QRect> monitors;
    for (const QScreen *screen : QGuiApplication::screens())
        monitors << screen->geometry();
    const WindowRect rect = fitWindowRect(WindowRect{s.Left, s.Top, s.Width, s.Height}, monitors);
    move(rect.Left, rect.Top);
    resize(rect.Width, rect.Height);

    m_portIndexSetting = s.portIndex;
    m_scanIndexSetting = s.scanIndex;
    setCurrentLanguage(s.language);
    m_slots.fileName = s.File;
    m_dialogDir = s.IniDir;
    m_openDialogFile = s.IniDir;
    m_saveDialogFile = s.IniDir;
    m_pages->setActivePage(s.ActivePageIndex);
    m_lastPage = s.ActivePageIndex;
    m_link->lockState().hidden = s.LockHiddenPswd != 0;
    m_recent = s.history;
    m_closedModified = s.FileModified;
    m_closedFileHash = s.FileHash;
    m_closedImageHash = s.ImageHash;
    m_pages->setMapCurvesOverlaid(s.mapCurvesOverlaid);
    m_trailViews->setShown(s.mapTrail);
    m_logFolder = s.LogFolder;
    QMap<int, QString> comPaths = s.comPortPaths;
    m_link->comMap().setConfigured(comPaths);
    m_link->comMap().setOverrides(m_options.comOverrides);

    readImageBackupFile(m_paths.backupFile, image);
}

void TFormHlav::restoreFileStanding() {
    const ParamImage &image = m_doc.image();
    // The record describes this set only when the backup still holds the image it was
    // made for (an older version may have run since and left the keys alone).
    const bool recorded = m_closedModified >= 0 && m_closedImageHash == imageHash(image);
    const bool modified = m_closedModified == 1;
    const QString &fileName = m_slots.fileName;
    if (fileName.isEmpty()) {
        // A set from New or Read: only the record can tell whether it was changed since.
        if (recorded && modified)
            m_standing.restoreFile(std::nullopt);
        return;
    }
    const QString nowHash = fileContentHash(fileName);
    if (recorded && !modified && !nowHash.isEmpty() && nowHash == m_closedFileHash) {
        // Unchanged on both sides: the set is the file (the start-up baseline).
        m_fileHash = nowHash;
        return;
    }
    // Changed since it was opened, unrecorded, or the file changed on disk or is gone:
    // the set stands against what the file holds now, read as Open reads it.
    ParamFileNotices notices;
    ParamImage loaded;
    const ParamFileLoad result = readFileOverSet(fileName, kAllGroups, loaded, notices);
    if (!result.opened || !result.accepted) {
        m_standing.restoreFile(std::nullopt);
        return;
    }
    validateImage(loaded);
    m_fileHash = nowHash;
    // A set recorded as changed against an unchanged file stays changed, even where the
    // file reads back as the set (values the page rules adjust on Open).
    if (recorded && modified && nowHash == m_closedFileHash && loaded == image)
        m_standing.restoreFile(std::nullopt);
    else
        m_standing.restoreFile(loaded);
}

void TFormHlav::clampSettings() {
    if (currentLanguage() > LangCzech)
        setCurrentLanguage(LangEnglish);
    if (m_portIndexSetting > kComAutoIndex)
        m_portIndexSetting = 0;
    if (m_scanIndexSetting >= kScanIndexMax)
        m_scanIndexSetting = 0;
}

QString TFormHlav::normalCaption() const {
    return m_slots.productTitle + QString(kCaptionGap, QLatin1Char(' ')) + m_slots.fileName;
}

QString TFormHlav::markedCaption() const {
    return normalCaption() + (m_standing.modified(m_doc.image()) ? QStringLiteral("*") : QString());
}

void TFormHlav::applyTitle() {
    setWindowTitle(replayTitleMark() +
                   (m_lentCaptionShown
                        ? markedCaption() + QStringLiteral("   ") + m_slots.lentPortCaption
                        : markedCaption()));
}

void TFormHlav::setCaption() {
    m_lentCaptionShown = false;
    applyTitle();
    const QString name = QFileInfo(m_slots.fileName).fileName();
    LabelFileName->setText(name);
    LabelFileName->setToolTip(m_slots.fileName);
    LabelFile1->setVisible(!name.isEmpty());
    LabelFileName->setVisible(!name.isEmpty());
}

// ---- shutdown ------------------------------------------------------------------------------

void TFormHlav::closeEvent(QCloseEvent *event) {
    FormClose();
    QMainWindow::closeEvent(event);
}

void TFormHlav::FormClose() {
    if (m_closed)
        return;
    m_closed = true;
    Timer1->stop();
    stopRecording();
    m_link->closePort();
    // The active page, a value typed into it included, goes into the backup.
    m_pages->readActivePage(QString());
    writeSettings();
    QString error;
    if (ensureConfigFolder(m_paths))
        writeImageBackupFile(m_paths.backupFile, m_doc.image(), &error);
}

void TFormHlav::writeSettings() {
    AppSettings s;
    s.Left = x();
    s.Top = y();
    s.Height = height();
    s.Width = width();
    s.portIndex = quint8(m_link->port().portIndex());
    s.scanIndex = quint8(m_link->port().scanIndex());
    s.language = quint8(currentLanguage());
    s.File = m_slots.fileName;
    s.IniDir = m_dialogDir;
    s.ActivePageIndex = activePage();
    s.LockHiddenPswd = m_link->lockState().hidden ? 1 : 0;
    s.history = m_recent;
    s.FileModified = m_standing.modified(m_doc.image()) ? 1 : 0;
    s.FileHash = m_slots.fileName.isEmpty() ? QString() : m_fileHash;
    s.ImageHash = imageHash(m_doc.image());
    s.mapCurvesOverlaid = m_pages->mapCurvesOverlaid();
    s.mapTrail = m_trailViews->shown();
    s.LogFolder = m_logFolder;
    if (!ensureConfigFolder(m_paths))
        return;
    QString error;
    if (!saveAppSettings(m_paths.settingsFile, s, &error))
        qWarning("Settings not saved: %s", qPrintable(error));
}

// ---- the tick ------------------------------------------------------------------------------

void TFormHlav::Timer1Timer() {
    m_link->tick();
    if (m_recorder.recording()) {
        m_recorder.poll();
        updateRecordControls();
    }
}

void TFormHlav::tickStarted(std::uint32_t) {
    m_pages->tick();
}

void TFormHlav::tickFinished() {
    m_pages->UpdatePageState();
    updateLockControls();
    if (activePage() == PageAdvance)
        m_pages->updateBaseAdvLabel();
}

void TFormHlav::displayChanged(const LinkDisplay &display) {
    m_display = display;
    LabelHlaseni->setText(display.messageText);
    QPalette pal = LabelHlaseni->palette();
    pal.setColor(QPalette::Window, display.messageError ? QColor(255, 0, 0) : buttonFace());
    if (m_printing)
        pal.setColor(QPalette::Window, Qt::white);
    LabelHlaseni->setPalette(pal);
    if (!m_printing) {
        LabelHlaseni->setVisible(display.messageVisible);
        LabelSpojeni->setVisible(display.noConnectionVisible);
    }
    CGaugeProgram->setMaximum(std::max(1, display.gaugeMaximum));
    CGaugeProgram->setValue(std::clamp(display.gaugeValue, 0, CGaugeProgram->maximum()));
    CGaugeProgram->setVisible(display.gaugeVisible && !m_printing);
    LabelVersion->setText(display.versionText);
    LabelVersion->setVisible(display.versionVisible && !display.noConnectionVisible);
    m_pages->setConnected(!display.noConnectionVisible);
    m_trailViews->setConnected(!display.noConnectionVisible);
    updateShowDifferences();
    // Another unit may be plugged in while none answers.
    if (display.noConnectionVisible &&
        (m_standing.unitKnown() ||
         (m_compare && m_compare->source() == TFormCompare::Source::Unit)))
        unitMayHaveChanged();
}

void TFormHlav::monitorChanged(const MonitorUpdate &update) {
    if (update.sample)
        m_unitVersion =
            QString::asprintf("%d.%02d", update.sample->versionMajor, update.sample->versionMinor);
    m_liveFeed.monitorUpdate(update, mapSheet(m_pages->session().maps().advance()));
    const MonitorView view = formatMonitorView(update, MonitorTexts{&m_slots});
    if (m_monitorShown && view == m_shownMonitor)
        return;
    m_shownMonitor = view;
    m_monitorShown = true;
    m_pages->showMonitor(view, update.live);
}

void TFormHlav::identificationChanged(const IdentificationTexts &texts) {
    m_pages->setIdentification(texts.name, texts.date, texts.time);
    m_unitId = QStringList{texts.name.trimmed(), texts.date.trimmed(), texts.time.trimmed()}
                   .join(QLatin1Char(' '))
                   .trimmed();
}

void TFormHlav::messageBox(const QString &text) {
    dialogs.inform(this, text);
}

void TFormHlav::openUnlockDialog() {
    LockState &lock = m_link->lockState();
    TFormLockOpen dialog(this);
    dialog.prepare(lock.unitLockId, lock.password, lock.hidden);
    const int result = dialogs.exec(&dialog);
    if (result == QDialog::Accepted) {
        lock.acceptUnlockPassword(dialog.password());
        m_link->startUnlock();
    } else {
        m_link->cancelCommand();
    }
    lock.hidden = dialog.hidden();
}

void TFormHlav::lockStateChanged(int) {
    updateLockControls();
}

void TFormHlav::portLent() {
    m_portLent = true;
    // The loader may write the unit: what it holds is no longer known.
    m_lentCaptionShown = true;
    unitMayHaveChanged();
}

void TFormHlav::portTakenBack() {
    m_portLent = false;
    refreshAllTexts();
}

void TFormHlav::portLabelChanged(const QString &caption) {
    LabelCom->setText(caption);
}

void TFormHlav::portMenuChecked(int portIndex) {
    for (int i = 0; i < MenuComItems.size(); ++i)
        MenuComItems[i]->setChecked(i == portIndex);
}

void TFormHlav::portOpenFailed(const QString &reason) {
    QString text = m_slots.portError;
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    dialogs.inform(this, text);
}

void TFormHlav::startLendingServer() {
    m_lending = new PortLendingServer(this);
    m_lending->onMessage = [this](const LendMessage &m) { return loaderMessage(m); };
    // Which device the window holds, so that a borrower who names it by another name (a
    // path, a link) still finds it here.
    m_lending->onQuery = [this]() -> std::optional<HeldPort> {
        PortControl &port = m_link->port();
        if (!port.enabled() || !port.isOpen())
            return std::nullopt;
        return HeldPort{port.comNumber() - 1, portDevice(port.devicePath())};
    };
    const LendSocketPath socket = lendSocketPath();
    if (m_lending->listen(socket.path))
        return;
    // Said once, where the technician looks and in the service log; the program works on
    // without the loader's port lending.
    const QString where = socket.path.isEmpty() ? socket.error : m_lending->errorString();
    const QString text = m_slots.lendUnavailable.arg(where);
    qWarning("%s", qPrintable(text));
    m_link->postMessage(text, true, false);
    m_log.logNotice(m_doc.image(), QStringLiteral("PortLendingUnavailable"), where);
}

bool TFormHlav::loaderMessage(const LendMessage &message) {
    return m_link->loaderMessage(int(std::clamp<std::int64_t>(message.portParam, -1, 255)),
                                 message.action);
}

// ---- the document and the pages -----------------------------------------------------------

void TFormHlav::documentChanged(const DocumentChange &change) {
    updateUndoButtons();
    m_standing.documentChanged(change.origin, m_doc.image());
    updateStanding();
    recordSetChanged();
    // "Programming after change": every change that made a history entry, every step back
    // and forward.
    const bool stepped = change.origin == EditOrigin::Undo || change.origin == EditOrigin::Redo;
    if ((change.recorded || stepped) && m_pages && m_pages->programAfterChange())
        m_link->startProgram();
}

ParamPagesHost::NewAnswer TFormHlav::runNewCommand(const ParamDocument::Edit &chosen) {
    switch (newCommand(kAllGroups, chosen)) {
    case QMessageBox::Yes:
        return NewAnswer::Accepted;
    case QMessageBox::No:
        return NewAnswer::Declined;
    default:
        // Cancel, or the box closed without an answer.
        return NewAnswer::Cancelled;
    }
}

void TFormHlav::pressTestButton(int byteIndex, int bit) {
    m_link->pressTestButton(byteIndex, bit);
}

int TFormHlav::activePage() const {
    return m_pages->activePage();
}
