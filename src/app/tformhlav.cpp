// The main window's life: construction, start-up, the timer tick, shutdown, and what the
// command timer and the pages ask of the window.

#include "app/tformhlav.h"

#include "app/event_log_viewer.h"
#include "app/port_lending_server.h"
#include "dialogs/about_dialog.h"
#include "dialogs/lock_open_dialog.h"
#include "files/image_backup.h"
#include "files/language_word.h"
#include "files/switch_file.h"
#include "files/window_fit.h"
#include "i18n/language.h"
#include "params/defaults.h"
#include "params/image_rules.h"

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

WindowDialogs realDialogs() {
    WindowDialogs d;
    d.confirm = [](QWidget *parent, const QString &text) {
        return QMessageBox::question(parent, QApplication::applicationName(), text,
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    };
    d.inform = [](QWidget *parent, const QString &text) {
        QMessageBox::information(parent, QApplication::applicationName(), text);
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

} // namespace

TFormHlav::TFormHlav(const StartOptions &options, QWidget *parent)
    : QMainWindow(parent), dialogs(realDialogs()), m_options(options), m_paths(configPaths()) {
    m_log.setPath(m_paths.logFile);
    m_log.action = QStringLiteral("cleared");
    SerialPortFactory factory = m_options.portFactory ? m_options.portFactory : createSerialPort;
    m_link = std::make_unique<CommandTimer>(
        static_cast<CommandHost *>(this), &m_image, &m_slots,
        [](const char *english) { return lookupText(kTableDialogs, QString::fromLatin1(english)); },
        std::move(factory));

    ParamPagesContext context;
    context.image = &m_image;
    context.pageValues = &m_pageValues;
    context.history = &m_history;
    context.groups = &m_groups;
    context.serviceMode = &m_serviceMode;
    context.textSlots = &m_slots;
    m_pages = new ParamPages(context, static_cast<ParamPagesHost &>(*this), this);
    connect(m_pages, &ParamPages::historyChanged, this, &TFormHlav::updateUndoButtons);

    buildUi();
    resize(kDesignSize);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimerIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &TFormHlav::Timer1Timer);

    m_about = new TFormAbout(this);
    logViewer->loadImage = [this](const QByteArray &bytes) { loadImageFromLog(bytes); };
}

TFormHlav::~TFormHlav() {
    Timer1->stop();
    if (!m_closed)
        m_link->closePort();
    // The controls go first: losing the focus while they die reports a change, which
    // must still find the pages and the window whole.
    delete takeCentralWidget();
    delete m_pages;
    m_pages = nullptr;
}

// ---- start-up ------------------------------------------------------------------------------

void TFormHlav::FormCreate() {
    // 1-2: the COM menu, the pages and the hint handler (status tips) are built already.
    // 3: port index 1, the start-up bike, defaults of every page.
    m_portIndexSetting = 1;
    m_image[AdrbBike] = kBikeStartup;
    // General defaults and the start-up bike's preset, so a first start without a backup
    // file shows a consistent trigger geometry.
    resetToDefaults(m_image, m_groups, kAllGroups);
    // 4: centred on the screen, at least as large as the pages need.
    centralWidget()->layout()->activate();
    resize(size().expandedTo(minimumSizeHint()));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    // 5: data.qtr beside the executable.
    QString exeDir = m_options.exeDir;
    if (exeDir.isEmpty())
        exeDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    m_dataFileDefault = exeDir + QStringLiteral("data.qtr");
    // 6-7: settings, window rectangle, image backup, history menu.
    readSettings();
    rebuildHistoryMenu();
    updateComDevices();
    // 8: the command-line language word overrides the setting.
    const int commandLanguage =
        languageFromArguments(QStringList() << QString() << m_options.arguments);
    if (commandLanguage >= 0)
        setCurrentLanguage(commandLanguage);
    // 9: the silence counter starts full in the command timer ("No Connection" shows).
    // 10-11: validate, fill the pages, reset the undo history, every language text.
    validate();
    m_slots.refill(currentLanguage());
    m_pages->refreshTexts();
    m_pages->Refresh();
    m_history.start(m_image, activePage());
    refreshAllTexts();
    // 12: the port.
    m_link->port().restore(m_portIndexSetting, m_scanIndexSetting);
    m_link->openPort();
    m_pages->Refresh();
    // 13: message area hidden until something is posted.
    LabelHlaseni->setVisible(false);
    CGaugeProgram->setVisible(false);
    CGaugeProgram->setMaximum(2);
    if (auto *eeErr = findChild<QLabel *>(QStringLiteral("LabelEeDataErr")))
        eeErr->setVisible(false);
    LabelVersion->setVisible(false);
    LabelSpojeni->setVisible(true);
    // 14: service mode from the switch file.
    m_serviceMode = readServiceModeSwitch(m_paths.switchFile);
    m_log.setServiceMode(m_serviceMode);
    for (int i = 1; i <= 8; ++i)
        if (auto *label = findChild<QLabel *>(QStringLiteral("LabelTest%1").arg(i)))
            label->setVisible(m_serviceMode);
    if (auto *calib = findChild<QWidget *>(QStringLiteral("GroupCalibDwell")))
        calib->setVisible(m_serviceMode);
    // 15-17: page state, lock controls for an unknown lock state, Power Out tab hidden.
    m_pages->UpdatePageState();
    updateLockControls();
    updateUndoButtons();
    QTabWidget *tabs = m_pages->pageControl();
    tabs->setTabVisible(ParamPages::PagePwrOut, false);

    if (m_options.listenForLoader)
        startLendingServer();
    // A table that outgrew its room would shift every field behind it: say so at once.
    checkAddressTables([this](const QString &message) { dialogs.inform(this, message); });
    Timer1->start();
}

void TFormHlav::readSettings() {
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
    QMap<int, QString> comPaths = s.comPortPaths;
    m_link->comMap().setConfigured(comPaths);
    m_link->comMap().setOverrides(m_options.comOverrides);

    readImageBackupFile(m_paths.backupFile, m_image);
}

void TFormHlav::validate() {
    validateImage(m_image, [this] {
        if (currentLanguage() > LangCzech)
            setCurrentLanguage(LangEnglish);
        if (m_portIndexSetting > kComAutoIndex)
            m_portIndexSetting = 0;
        if (m_scanIndexSetting >= kScanIndexMax)
            m_scanIndexSetting = 0;
    });
}

QString TFormHlav::normalCaption() const {
    return m_slots.productTitle + QString(kCaptionGap, QLatin1Char(' ')) + m_slots.fileName;
}

void TFormHlav::setCaption() {
    setWindowTitle(normalCaption());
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
    m_link->closePort();
    m_pages->readActivePageIntoImage();
    validate();
    writeSettings();
    QString error;
    if (ensureConfigFolder(m_paths))
        writeImageBackupFile(m_paths.backupFile, m_image, &error);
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
    if (!ensureConfigFolder(m_paths))
        return;
    QString error;
    if (!saveAppSettings(m_paths.settingsFile, s, &error))
        qWarning("Settings not saved: %s", qPrintable(error));
}

// ---- the tick ------------------------------------------------------------------------------

void TFormHlav::Timer1Timer() {
    m_link->tick();
}

void TFormHlav::tickStarted(std::uint32_t) {
    m_pages->tick();
}

void TFormHlav::tickFinished() {
    m_pages->UpdatePageState();
    updateLockControls();
    if (activePage() == ParamPages::PageAdvance)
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
}

void TFormHlav::monitorChanged(const MonitorView &view, const LiveValues &live) {
    m_pages->showMonitor(view, live);
}

void TFormHlav::identificationChanged(const IdentificationTexts &texts) {
    m_pages->setIdentification(texts.name, texts.date, texts.time);
}

void TFormHlav::validateAndRefresh(bool) {
    validate();
    m_pages->Refresh();
}

void TFormHlav::logReadBlock(int block) {
    setChangeSource(block, QString(), QStringLiteral("Read_from_unit"));
    eventLogStep();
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
    setWindowTitle(normalCaption() + QStringLiteral("   ") + m_slots.lentPortCaption);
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
    m_lending->onMessage = [this](const LendMessage &m) { loaderMessage(m); };
    const LendSocketPath socket = lendSocketPath();
    if (m_lending->listen(socket.path))
        return;
    // Said once, where the technician looks and in the service log; the program works on
    // without the loader's port lending.
    const QString where = socket.path.isEmpty() ? socket.error : m_lending->errorString();
    const QString text = m_slots.lendUnavailable.arg(where);
    qWarning("%s", qPrintable(text));
    m_link->postMessage(text, true, false);
    m_log.logNotice(m_image, QStringLiteral("PortLendingUnavailable"), where);
}

void TFormHlav::loaderMessage(const LendMessage &message) {
    m_link->loaderMessage(int(std::clamp<std::int64_t>(message.portParam, -1, 255)),
                          message.action);
}

// ---- what the pages ask --------------------------------------------------------------------

void TFormHlav::setChangeSource(int code, const QString &source, const QString &action) {
    m_log.sourceInt = code;
    m_log.source = source;
    m_log.action = action;
}

void TFormHlav::eventLogStep() {
    m_log.logStep(m_image);
}

bool TFormHlav::runNewCommand() {
    return newCommand(kAllGroups);
}

void TFormHlav::startProgram() {
    m_link->startProgram();
}

void TFormHlav::pressTestButton(int byteIndex, int bit) {
    m_link->pressTestButton(byteIndex, bit);
}

int TFormHlav::activePage() const {
    return m_pages->activePage();
}
