// The commands of the menus and tool buttons: files, device, languages, help, printing,
// undo and redo, the lock controls.

#include "app/event_log_viewer.h"
#include "app/manual_lookup.h"
#include "app/tformhlav.h"
#include "dialogs/about_dialog.h"
#include "dialogs/lock_close_dialog.h"
#include "files/atomic_file.h"
#include "files/file_standing.h"
#include "files/form_printer.h"
#include "files/param_file.h"
#include "files/print_file_name.h"
#include "i18n/language.h"
#include "params/defaults.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The pages Print all puts on paper, in order.
const QList<int> kPrintAllPages = {PageMisc, PageBike, PageAdvance, PageServo};

// The event log's source integers of New and Open.
constexpr int kNewSource = -1;
constexpr int kOpenSource = -2;

} // namespace

// ---- files ---------------------------------------------------------------------------------

void TFormHlav::MenuNewClick() {
    newCommand(kAllGroups);
}

void TFormHlav::MenuNewPageClick() {
    newCommand(activePage());
}

QMessageBox::StandardButton TFormHlav::newCommand(int page, const ParamDocument::Edit &first) {
    m_lastPage = activePage();
    const QMessageBox::StandardButton answer = dialogs.confirm(this, m_slots.defaultsQuestion);
    if (answer != QMessageBox::Yes)
        return answer;
    m_pages->session().newSet(page, ChangeSource::codeOnly(kNewSource), first);
    hideMessage();
    m_slots.fileName.clear();
    m_fileHash.clear();
    setCaption();
    return answer;
}

void TFormHlav::MenuOpenClick() {
    openCommand(false, kAllGroups);
}

void TFormHlav::MenuOpenExeDirClick() {
    openCommand(true, kAllGroups);
}

void TFormHlav::MenuOpenPageClick() {
    openCommand(false, activePage());
}

void TFormHlav::openCommand(bool proposeDefault, int page) {
    m_lastPage = activePage();
    if (proposeDefault) {
        m_openDialogFile = m_dataFileDefault;
        m_saveDialogFile = m_dataFileDefault;
    }
    // The filters follow the language, like every other text of the dialogs.
    const QString filter = m_slots.fileFilter + QStringLiteral(";;") + m_slots.allFilesFilter;
    const QString name = dialogs.openFile(this, m_openDialogFile, filter);
    if (name.isEmpty())
        return;
    loadFile(name, page);
}

void TFormHlav::MenuHistory(int entry) {
    const QString name = m_recent.entry(entry);
    if (!name.isEmpty())
        loadFile(name, kAllGroups);
}

ParamFileLoad TFormHlav::readFileOverSet(const QString &path, int page, ParamImage &loaded,
                                         ParamFileNotices &notices) const {
    loaded = m_doc.image();
    return loadParameterFile(path, loaded, page,
                             [&notices](ParamFileNotice notice) { notices.add(notice); });
}

bool TFormHlav::loadFile(const QString &path, int page) {
    // A damaged file may hold many signatures of unknown versions: one message per load.
    ParamFileNotices notices;
    ParamImage loaded;
    const ParamFileLoad result = readFileOverSet(path, page, loaded, notices);
    if (!result.opened) {
        dialogs.inform(this, m_slots.fileError);
        hideMessage();
        return false;
    }
    if (result.accepted) {
        m_pages->session().open(loaded, page, ChangeSource::codeOnly(kOpenSource), result.stored);
        m_fileHash = fileContentHash(path);
        rememberFile(path);
    }
    hideMessage();
    // The message comes once the file is in place: while it is open the timer runs on,
    // and what changes meanwhile is made on the loaded parameters and stays. It tells the
    // values as the window now holds them, after the rules of the commit.
    const QString message = loadMessage(path, result, notices, m_doc.image(), m_slots);
    if (!message.isEmpty())
        dialogs.inform(this, message);
    return result.accepted;
}

void TFormHlav::MenuSaveClick() {
    saveCommand(false);
}

void TFormHlav::MenuSaveExeDirClick() {
    saveCommand(true);
}

void TFormHlav::saveCommand(bool proposeDefault) {
    if (proposeDefault) {
        m_openDialogFile = m_dataFileDefault;
        m_saveDialogFile = m_dataFileDefault;
    }
    const QString name = dialogs.saveFile(this, m_saveDialogFile, m_slots.fileFilter);
    if (name.isEmpty())
        return;
    saveFile(name);
}

QString TFormHlav::saveErrorText(const QString &path, const FileWriteError &error) const {
    QString text = m_slots.fileError + QLatin1Char('\n') + m_slots.saveFolder.arg(error.folder) +
                   QLatin1Char('\n') + error.reason;
    // The program's folder is often a system folder: say where to save instead.
    const QString exeDir = QFileInfo(m_dataFileDefault).absolutePath();
    if (error.folderReadOnly && QFileInfo(path).absolutePath() == exeDir)
        text += QStringLiteral("\n\n") + m_slots.exeDirReadOnly;
    return text;
}

bool TFormHlav::saveFile(const QString &path) {
    // The file first: when it cannot be made, nothing else happens.
    AtomicFile file;
    FileWriteError error;
    if (!file.open(path, &error)) {
        dialogs.inform(this, saveErrorText(path, error));
        return false;
    }
    readPageForCommand("MenuSave");
    std::optional<int> calib;
    if (m_link->connected())
        calib = m_link->liveValues().calibrationCoefficient;
    const QByteArray bytes = formatParameterFile(m_doc.image(), calib);
    if (!file.commit(bytes, &error)) {
        // The previous file is still intact; say why this one could not be written.
        dialogs.inform(this, saveErrorText(path, error));
        return false;
    }
    m_standing.saved(m_doc.image());
    m_fileHash = bytesHash(bytes);
    rememberFile(path);
    updateStanding();
    return true;
}

// The file just loaded or saved becomes the current one: caption, dialog defaults, history.
void TFormHlav::rememberFile(const QString &path) {
    m_slots.fileName = path;
    setCaption();
    m_dialogDir = path;
    m_openDialogFile = path;
    m_saveDialogFile = path;
    m_recent.insert(path);
    rebuildHistoryMenu();
}

void TFormHlav::MenuExitClick() {
    close();
}

// ---- device --------------------------------------------------------------------------------

void TFormHlav::MenuCom1Click(int index) {
    // Another port may lead to another unit.
    if (index != m_link->port().portIndex())
        unitMayHaveChanged();
    m_link->selectPort(index);
    // While a loader has the port nothing is opened and the port reports no check mark:
    // the menu still shows the one choice made.
    portMenuChecked(m_link->port().portIndex());
}

void TFormHlav::readPageForCommand(const char *action) {
    m_pages->readActivePage(QString::fromLatin1(action));
}

void TFormHlav::MenuReadClick() {
    m_link->startRead();
    // The parameters no longer come from a file.
    m_slots.fileName.clear();
    m_fileHash.clear();
    setCaption();
}

void TFormHlav::MenuVerifyClick() {
    readPageForCommand("MenuVerify");
    m_link->startVerify();
}

void TFormHlav::MenuProgramClick() {
    readPageForCommand("MenuProgram");
    m_link->startProgram();
}

void TFormHlav::OnLock() {
    LockState &lock = m_link->lockState();
    TFormLockClose dialog(this);
    dialog.prepare(lock.password, lock.hidden);
    if (dialogs.exec(&dialog) == QDialog::Accepted) {
        lock.acceptLockPassword(dialog.password());
        m_link->startLock();
    }
    lock.hidden = dialog.hidden();
}

void TFormHlav::OnUnlock() {
    m_link->startUnlockQuery();
}

void TFormHlav::MenuResetClick() {
    m_link->startReset();
}

void TFormHlav::hideMessage() {
    // Ended, not only hidden: the next tick would show a message with time left again.
    m_link->clearMessage();
}

// ---- undo and redo -------------------------------------------------------------------------

void TFormHlav::SpeedButtonZpetClick() {
    // What was begun and not committed yet is the newest change: it is taken first, so
    // this step undoes it, and Redo brings it back.
    m_pages->takeUnfinishedChange();
    m_doc.undo();
}

void TFormHlav::SpeedButtonZnovuClick() {
    // Taking an unfinished change makes it the newest entry: nothing is left to redo then.
    m_pages->takeUnfinishedChange();
    m_doc.redo();
}

void TFormHlav::updateUndoButtons() {
    const bool canUndo = m_doc.history().canUndo();
    const bool canRedo = m_doc.history().canRedo();
    SpeedButtonZpet->setEnabled(canUndo);
    MenuZpet->setEnabled(canUndo);
    SpeedButtonZnovu->setEnabled(canRedo);
    MenuZnovu->setEnabled(canRedo);
}

// ---- lock controls -------------------------------------------------------------------------

void TFormHlav::updateLockControls() {
    const LockControls c = lockControls(m_link->lockState().state, !LabelVersion->isHidden());
    QTabWidget *tabs = m_pages->pageControl();
    for (int page : {PageMisc, PageBike, PageAdvance, PageServo}) {
        if (tabs->isTabVisible(page) != c.pagesAvailable)
            tabs->setTabVisible(page, c.pagesAvailable);
    }
    for (QWidget *w : {static_cast<QWidget *>(ButtonRead), static_cast<QWidget *>(BitBtnVerify),
                       static_cast<QWidget *>(BitBtnProgram)})
        w->setEnabled(c.pagesAvailable);
    for (QAction *a : {MenuRead, MenuVerify, MenuProgram, MenuCompare})
        a->setEnabled(c.pagesAvailable);
    if (!c.changed)
        return;
    SpeedButtonLockOpen->setVisible(c.lockButtonVisible && !m_printing);
    SpeedButtonLockOpen->setEnabled(c.lockButtonEnabled);
    SpeedButtonLockClose->setVisible(c.unlockButtonVisible && !m_printing);
    SpeedButtonLockClose->setEnabled(c.unlockButtonEnabled);
    MenuLock->setEnabled(c.menuLockEnabled);
    MenuUnlock->setEnabled(c.menuUnlockEnabled);
}

// ---- languages -----------------------------------------------------------------------------

void TFormHlav::setLanguage(int language) {
    // A value typed in the old language's number marks is taken before they change.
    m_pages->takeTypedValues();
    setCurrentLanguage(language);
    refreshAllTexts();
    m_pages->showValues();
}

void TFormHlav::MenuEnglishClick() {
    setLanguage(LangEnglish);
}
void TFormHlav::MenuGermanClick() {
    setLanguage(LangGerman);
}
void TFormHlav::MenuFrenchClick() {
    setLanguage(LangFrench);
}
void TFormHlav::MenuCzechClick() {
    setLanguage(LangCzech);
}

void TFormHlav::refreshAllTexts() {
    m_slots.refill(currentLanguage());
    setCaption();
    applyTranslatedCaptions();
    retranslateCompare();
    retranslateChart();
    retranslateRecord();
    setLanguageItemsChecked();
    // The live labels of the last monitor reply follow at once; the placeholders then
    // replace them while "No Connection" shows.
    if (m_link)
        m_link->retranslateMonitor();
    m_pages->refreshTexts();
    retranslateReplay();
    logViewer->setTexts(m_slots.logOpen, m_slots.logFindAndLoad, m_slots.logNotFound,
                        m_slots.logLoaded);
    installQtTranslations();
}

void TFormHlav::setLanguageItemsChecked() {
    const int language = currentLanguage();
    MenuEnglish->setChecked(language == LangEnglish);
    MenuGerman->setChecked(language == LangGerman);
    MenuFrench->setChecked(language == LangFrench);
    MenuCzech->setChecked(language == LangCzech);
}

// ---- help ----------------------------------------------------------------------------------

void TFormHlav::MenuContensClick() {
    const QString name = m_slots.manual;
    const QString exeDir = QFileInfo(m_dataFileDefault).absolutePath();
    QString found;
    for (const QString &folder : manualFolders(QDir::currentPath(), exeDir)) {
        const QString path = QDir(folder).absoluteFilePath(name);
        if (dialogs.openManual(path))
            return;
        if (found.isEmpty() && QFileInfo(path).isFile())
            found = path;
    }
    // A manual that is there but did not open wants a PDF program, not another search: say
    // so and where the file is, so it can be opened some other way.
    dialogs.inform(this, found.isEmpty()
                             ? m_slots.manualError
                             : m_slots.manualNoViewer.arg(QDir::toNativeSeparators(found)));
}

void TFormHlav::MenuAboutClick() {
    m_about->layOut();
    dialogs.exec(m_about);
}

// ---- printing ------------------------------------------------------------------------------

void TFormHlav::SpeedButtonPrintClick() {
    printPages({activePage()});
}

void TFormHlav::MenuPrintAllClick() {
    printPages(kPrintAllPages);
}

void TFormHlav::applyWindowPrintingState(bool printing) {
    m_printing = printing;
    StatusBar1->setVisible(!printing);
    PanelTools->setVisible(!printing);
    logViewer->setVisible(!printing);
    if (printing) {
        LabelSpojeni->setVisible(false);
        CGaugeProgram->setVisible(false);
        LabelShowDifferences->setVisible(false);
    }
    QWidget *form = centralWidget();
    form->setAutoFillBackground(printing);
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window,
                 printing ? QColor(Qt::white) : QApplication::palette().color(QPalette::Window));
    form->setPalette(pal);
}

void TFormHlav::printPages(const QList<int> &pages) {
    // The paper shows the values the parameters hold, a typed one included.
    m_pages->takeTypedValues();
    QPrinter printer(QPrinter::HighResolution);
    // The print dialog builds the file it proposes for printing to a file from the
    // document name, so the name is a plain file name; with no printer to choose, the
    // whole proposal is given.
    const PrintFileProposal proposal = printFileProposal(m_slots.fileName);
    printer.setDocName(proposal.docName);
    // The window is wider than high: it fills a landscape page best.
    printer.setPageOrientation(width() > height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!m_printToPdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_printToPdf);
    } else {
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            printer.setOutputFileName(proposal.pdfPath);
        if (!dialogs.print(this, printer))
            return;
    }

    // The date and time of printing go on paper where the connection label stands.
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    m_link->postMessage(m_slots.printTime + locale.toString(now.date(), QLocale::ShortFormat) +
                            QStringLiteral("    ") +
                            locale.toString(now.time(), QLocale::ShortFormat),
                        false, false);
    LabelHlaseni->setVisible(true);
    m_link->setPrinting(true);
    m_pages->setPrinting(true);
    BitBtnVerify->setFocus();
    applyWindowPrintingState(true);
    QPalette white = LabelHlaseni->palette();
    white.setColor(QPalette::Window, Qt::white);
    LabelHlaseni->setPalette(white);

    QTabWidget *tabs = m_pages->pageControl();
    const int remembered = tabs->currentIndex();
    QList<bool> tabShown;
    for (int i = 0; i < tabs->count(); ++i)
        tabShown << tabs->isTabVisible(i);
    const bool several = pages.size() > 1;

    FormPrinter output(&printer);
    for (int page : pages) {
        // Only the parameter tab being printed shows among the four; the others keep theirs.
        if (several) {
            for (int i : kPrintAllPages)
                tabs->setTabVisible(i, i == page);
        }
        tabs->setCurrentIndex(page);
        m_pages->UpdatePageState(page);
        centralWidget()->layout()->activate();
        if (!output.printForm(centralWidget())) {
            dialogs.inform(this, m_slots.printerError);
            break;
        }
    }
    output.finish();

    if (several) {
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabVisible(i, tabShown.value(i, true));
        tabs->setCurrentIndex(remembered);
    }
    m_link->setPrinting(false);
    m_pages->setPrinting(false);
    applyWindowPrintingState(false);
    m_pages->UpdateAllPageStates();
    displayChanged(m_link->display());
    updateLockControls();
}

void TFormHlav::loadImageFromLog(const QByteArray &bytes) {
    // A truncated record loads the bytes it has; the rest keeps its values.
    ParamImage image = m_doc.image();
    const int n = std::min<int>(bytes.size(), kImageSize);
    for (int i = 0; i < n; ++i)
        image[i] = std::uint8_t(bytes[i]);
    m_doc.replace(EditOrigin::Log, image);
}
