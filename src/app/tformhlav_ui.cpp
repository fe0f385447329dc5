// Building the main window: menus, tool buttons, message area, pages, status bar.

#include "app/event_log_viewer.h"
#include "app/glyphs.h"
#include "app/tformhlav.h"
#include "i18n/caption_apply.h"
#include "i18n/language.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

namespace {

// The parent owns the label, and the caller still has to put it into a layout. The label starts
// without text, so a caption must be set later. The name is read as Latin-1, so keep it to plain
// ASCII.
QLabel *namedLabel(QWidget *parent, const char *name) {
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Like namedLabel(): owned by the parent, no caption and no click handler yet. buildToolBar() adds
// the icon, the width and the connection.
QPushButton *namedButton(QWidget *parent, const char *name) {
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

// The window owns the action and the menu only lists it. Until captions are applied, the entry
// shows its object name as its text. An empty shortcut leaves the entry without a key, and a null
// slot leaves it without a command, in which case triggering it calls nothing here.
QAction *TFormHlav::addMenuAction(QMenu *menu, const char *name, const QKeySequence &shortcut,
                                  void (TFormHlav::*slot)()) {
    auto *action = new QAction(QString::fromLatin1(name), this);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    menu->addAction(action);
    return action;
}

// Needs PanelTools and its layout to exist already. The button goes to the end of the row, so the
// order of calls is the order on screen. buildRecordControls() takes its button out again and
// inserts it in front of Read. The click is left for the caller to connect.
QToolButton *TFormHlav::addToolButton(const char *name, const QString &glyph) {
    auto *button = new QToolButton(PanelTools);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(toolGlyph(glyph));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    PanelTools->layout()->addWidget(button);
    return button;
}

// Runs first in buildUi(), because later steps use its results: buildRecordControls() adds its
// entry to MenuDevice, and historyKey() compares keys with the shortcuts of MenuZpet and
// MenuZnovu. The order of the calls is the order of the entries.
void TFormHlav::buildMenus() {
    QMenuBar *bar = menuBar();
    MenuFile = bar->addMenu(QStringLiteral("&File"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    MenuNew = addMenuAction(MenuFile, "MenuNew", QKeySequence(Qt::CTRL | Qt::Key_N),
                            &TFormHlav::MenuNewClick);
    MenuNewPage =
        addMenuAction(MenuFile, "MenuNewPage", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N),
                      &TFormHlav::MenuNewPageClick);
    MenuOpen =
        addMenuAction(MenuFile, "MenuOpen", QKeySequence(Qt::Key_F3), &TFormHlav::MenuOpenClick);
    MenuOpenExeDir = addMenuAction(MenuFile, "MenuOpenExeDir", QKeySequence(Qt::CTRL | Qt::Key_F3),
                                   &TFormHlav::MenuOpenExeDirClick);
    MenuOpenPage = addMenuAction(MenuFile, "MenuOpenPage", QKeySequence(Qt::SHIFT | Qt::Key_F3),
                                 &TFormHlav::MenuOpenPageClick);
    MenuSave =
        addMenuAction(MenuFile, "MenuSave", QKeySequence(Qt::Key_F2), &TFormHlav::MenuSaveClick);
    MenuSaveExeDir = addMenuAction(MenuFile, "MenuSaveExeDir", QKeySequence(Qt::CTRL | Qt::Key_F2),
                                   &TFormHlav::MenuSaveExeDirClick);
    MenuFile->addSeparator();
    // Both limits are included. The entries get no caption here; rebuildHistoryMenu() fills in the
    // text and hides the unused ones. Each handler keeps its own copy of the entry number, which
    // is the list index plus kFirstMenuEntry, so the list must stay in this order.
    for (int i = RecentFiles::kFirstMenuEntry; i <= RecentFiles::kLastMenuEntry; ++i) {
        auto *item = new QAction(this);
        item->setObjectName(QStringLiteral("MenuHistory%1").arg(i));
        connect(item, &QAction::triggered, this, [this, i] { MenuHistory(i); });
        MenuFile->addAction(item);
        MenuHistoryItems << item;
    }
    // Kept in a member because rebuildHistoryMenu() shows or hides it along with the recent files.
    MenuHistoryEnd = MenuFile->addSeparator();
    MenuHistoryEnd->setObjectName(QStringLiteral("MenuHistoryEnd"));
    MenuPrint = addMenuAction(MenuFile, "MenuPrint", QKeySequence(Qt::CTRL | Qt::Key_P),
                              &TFormHlav::SpeedButtonPrintClick);
    MenuPrintAll =
        addMenuAction(MenuFile, "MenuPrintAll", QKeySequence(), &TFormHlav::MenuPrintAllClick);
    MenuPrintAll->setVisible(false);
    MenuFile->addSeparator();
    MenuExit = addMenuAction(MenuFile, "MenuExit", QKeySequence(), &TFormHlav::MenuExitClick);

    MenuCom = bar->addMenu(QStringLiteral("&Com"));
    MenuCom->setObjectName(QStringLiteral("MenuCom"));
    buildComMenu();

    MenuDevice = bar->addMenu(QStringLiteral("&Ignition"));
    MenuDevice->setObjectName(QStringLiteral("MenuDevice"));
    MenuRead =
        addMenuAction(MenuDevice, "MenuRead", QKeySequence(Qt::Key_F7), &TFormHlav::MenuReadClick);
    MenuVerify = addMenuAction(MenuDevice, "MenuVerify", QKeySequence(Qt::Key_F8),
                               &TFormHlav::MenuVerifyClick);
    MenuProgram = addMenuAction(MenuDevice, "MenuProgram", QKeySequence(Qt::Key_F9),
                                &TFormHlav::MenuProgramClick);
    MenuCompare = addMenuAction(MenuDevice, "MenuCompare", QKeySequence(Qt::CTRL | Qt::Key_F8),
                                &TFormHlav::MenuCompareClick);
    MenuDevice->addSeparator();
    MenuLock = addMenuAction(MenuDevice, "MenuLock", QKeySequence(), &TFormHlav::OnLock);
    MenuUnlock = addMenuAction(MenuDevice, "MenuUnlock", QKeySequence(), &TFormHlav::OnUnlock);
    MenuDevice->addSeparator();
    MenuReset = addMenuAction(MenuDevice, "MenuReset", QKeySequence(), &TFormHlav::MenuResetClick);
    // addMenuAction() leaves the object name as the caption, so an entry outside the translation
    // has to get its text here.
    MenuReset->setText(QStringLiteral("&Reset")); // not translated
    buildChart();

    MenuTools = bar->addMenu(QStringLiteral("Tools"));
    MenuTools->setObjectName(QStringLiteral("MenuTools"));
    // These two carry captions, hints and shortcuts but no command.
    MenuAdvanceMinus =
        addMenuAction(MenuTools, "MenuAdvanceMinus", QKeySequence(Qt::Key_F4), nullptr);
    MenuAdvancePlus =
        addMenuAction(MenuTools, "MenuAdvancePlus", QKeySequence(Qt::Key_F5), nullptr);
    MenuTools->addSeparator();
    // Undo, with redo below it. historyKey() reads the keys from these two actions, so a shortcut
    // changed here is followed there without another edit.
    MenuZpet = addMenuAction(MenuTools, "MenuZpet", QKeySequence(Qt::CTRL | Qt::Key_Z),
                             &TFormHlav::SpeedButtonZpetClick);
    MenuZnovu = addMenuAction(MenuTools, "MenuZnovu", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z),
                              &TFormHlav::SpeedButtonZnovuClick);
    // Their keys must reach them from every field of the window (historyKey).
    qApp->installEventFilter(this);

    MenuLanguage = bar->addMenu(QStringLiteral("&Language"));
    MenuLanguage->setObjectName(QStringLiteral("MenuLanguage"));
    MenuEnglish =
        addMenuAction(MenuLanguage, "MenuEnglish", QKeySequence(), &TFormHlav::MenuEnglishClick);
    MenuGerman =
        addMenuAction(MenuLanguage, "MenuGerman", QKeySequence(), &TFormHlav::MenuGermanClick);
    MenuFrench =
        addMenuAction(MenuLanguage, "MenuFrench", QKeySequence(), &TFormHlav::MenuFrenchClick);
    MenuCzech =
        addMenuAction(MenuLanguage, "MenuCzech", QKeySequence(), &TFormHlav::MenuCzechClick);
    // Unlike the port entries, these four share no action group. A click toggles only the mark of
    // the clicked entry, so code has to set the marks of all four to match the language in use.
    for (QAction *a : {MenuEnglish, MenuGerman, MenuFrench, MenuCzech})
        a->setCheckable(true);

    MenuHelp = bar->addMenu(QStringLiteral("&Help"));
    MenuHelp->setObjectName(QStringLiteral("MenuHelp"));
    MenuContens = addMenuAction(MenuHelp, "MenuContens", QKeySequence(Qt::Key_F1),
                                &TFormHlav::MenuContensClick);
    MenuAbout = addMenuAction(MenuHelp, "MenuAbout", QKeySequence(), &TFormHlav::MenuAboutClick);
}

// Needs MenuCom. Builds a fixed set of kComMenuEntries entries once; afterwards only their texts
// and status tips change, in updateComDevices().
void TFormHlav::buildComMenu() {
    // One port at a time: the entries are one exclusive choice, and clicking the checked
    // entry keeps its check mark.
    auto *choice = new QActionGroup(this);
    choice->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    // The index counts from 0 and the ports from 1: index 0 becomes "MenuCom1" with the caption
    // "Com 1". The entry at kComAutoIndex stands for the automatic choice and has no port number.
    for (int i = 0; i < kComMenuEntries; ++i) {
        const bool autoEntry = i == kComAutoIndex;
        auto *item = new QAction(comEntryCaption(i), this);
        item->setObjectName(autoEntry ? QStringLiteral("MenuComAuto")
                                      : QStringLiteral("MenuCom%1").arg(i + 1));
        item->setCheckable(true);
        item->setActionGroup(choice);
        // The one handler serves every entry and receives the index, not the port number, so the
        // entry "Com 3" passes 2.
        connect(item, &QAction::triggered, this, [this, i] { MenuCom1Click(i); });
        MenuCom->addAction(item);
        // Position in this list equals the index, which updateComDevices() relies on when it works
        // out the port number.
        MenuComItems << item;
    }
    // The device paths behind the numbers can change while the program runs (adapters
    // plugged in), so they are looked up each time the menu opens.
    connect(MenuCom, &QMenu::aboutToShow, this, &TFormHlav::updateComDevices);
}

// Index 2 with the device "/dev/ttyUSB0" gives "Com 3", two spaces and the path; without a device
// it gives just "Com 3". The automatic entry ignores the device. The path is copied before "&" is
// doubled, because replace() changes the string it is called on.
QString TFormHlav::comEntryCaption(int index, const QString &device) {
    if (index == kComAutoIndex)
        return QStringLiteral("Com Auto");
    QString caption = QStringLiteral("Com %1").arg(index + 1);
    if (!device.isEmpty()) {
        // "&" in a path would turn the next character into a mnemonic.
        caption +=
            QStringLiteral("  ") + QString(device).replace(QLatin1Char('&'), QLatin1String("&&"));
    }
    return caption;
}

// Needs m_pages, whose progHned() widget ends the row. PanelTools and its layout come first
// because addToolButton() puts each button into them.
void TFormHlav::buildToolBar() {
    PanelTools = new QWidget(this);
    PanelTools->setObjectName(QStringLiteral("PanelTools"));
    auto *row = new QHBoxLayout(PanelTools);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    SpeedButtonNew = addToolButton("SpeedButtonNew", QStringLiteral("new"));
    SpeedButtonOpen = addToolButton("SpeedButtonOpen", QStringLiteral("open"));
    SpeedButtonSave = addToolButton("SpeedButtonSave", QStringLiteral("save"));
    SpeedButtonPrint = addToolButton("SpeedButtonPrint", QStringLiteral("print"));
    row->addSpacing(8);
    SpeedButtonZpet = addToolButton("SpeedButtonZpet", QStringLiteral("undo"));
    SpeedButtonZnovu = addToolButton("SpeedButtonZnovu", QStringLiteral("redo"));
    row->addSpacing(8);
    // Go by the glyph and the handler, not by the member name: SpeedButtonLockOpen shows "lock"
    // and runs OnLock, while SpeedButtonLockClose shows "unlock" and runs OnUnlock.
    SpeedButtonLockOpen = addToolButton("SpeedButtonLockOpen", QStringLiteral("lock"));
    SpeedButtonLockClose = addToolButton("SpeedButtonLockClose", QStringLiteral("unlock"));
    // This spacing must stay directly in front of ButtonRead. buildRecordControls() takes the item
    // before Read to be a spacing and places the record button between the two.
    row->addSpacing(12);
    ButtonRead = namedButton(PanelTools, "ButtonRead");
    BitBtnVerify = namedButton(PanelTools, "BitBtnVerify");
    BitBtnProgram = namedButton(PanelTools, "BitBtnProgram");
    BitBtnVerify->setIcon(toolGlyph(QStringLiteral("verify")));
    BitBtnProgram->setIcon(toolGlyph(QStringLiteral("program")));
    ButtonRead->setIcon(toolGlyph(QStringLiteral("read")));
    // The common minimum gives the three buttons equal widths while their captions are short; a
    // longer translation may still widen one of them.
    for (QPushButton *b : {ButtonRead, BitBtnVerify, BitBtnProgram}) {
        b->setMinimumWidth(96);
        row->addWidget(b);
    }
    row->addSpacing(12);
    // The widget comes from the pages, but adding it to this layout makes PanelTools its parent.
    row->addWidget(m_pages->progHned());

    connect(SpeedButtonNew, &QToolButton::clicked, this, &TFormHlav::MenuNewClick);
    // Ctrl+click proposes data.qtr in the program's folder.
    SpeedButtonOpen->installEventFilter(this);
    SpeedButtonSave->installEventFilter(this);
    connect(SpeedButtonOpen, &QToolButton::clicked, this, [this] {
        // The clicked signal carries no modifiers. Two sources are joined: those eventFilter()
        // noted at the last mouse press or release on the button, and those held now. Ctrl in
        // either one is enough, so letting go of the key just after the click still counts.
        openCommand((m_clickModifiers | QApplication::keyboardModifiers()) & Qt::ControlModifier,
                    kAllGroups);
        // Cleared once used. A later click made from the keyboard brings no mouse event and would
        // otherwise take over the Ctrl of this one.
        m_clickModifiers = {};
    });
    connect(SpeedButtonSave, &QToolButton::clicked, this, [this] {
        saveCommand((m_clickModifiers | QApplication::keyboardModifiers()) & Qt::ControlModifier);
        m_clickModifiers = {};
    });
    connect(SpeedButtonPrint, &QToolButton::clicked, this, &TFormHlav::SpeedButtonPrintClick);
    connect(SpeedButtonZpet, &QToolButton::clicked, this, &TFormHlav::SpeedButtonZpetClick);
    connect(SpeedButtonZnovu, &QToolButton::clicked, this, &TFormHlav::SpeedButtonZnovuClick);
    connect(SpeedButtonLockOpen, &QToolButton::clicked, this, &TFormHlav::OnLock);
    connect(SpeedButtonLockClose, &QToolButton::clicked, this, &TFormHlav::OnUnlock);
    connect(ButtonRead, &QPushButton::clicked, this, &TFormHlav::MenuReadClick);
    connect(BitBtnVerify, &QPushButton::clicked, this, &TFormHlav::MenuVerifyClick);
    connect(BitBtnProgram, &QPushButton::clicked, this, &TFormHlav::MenuProgramClick);
}

// The order matters. m_pages must exist beforehand. Menus and tool row come first because
// buildRecordControls() needs MenuDevice, PanelTools and ButtonRead. The status bar must exist
// before the record and replay parts add their fields to it, and the monitor panel must already
// sit in the column when buildReplay() places its banner above it.
void TFormHlav::buildUi() {
    setObjectName(QStringLiteral("FormHlav"));
    buildMenus();
    buildToolBar();

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("PanelMain"));
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(4, 0, 4, 2);
    column->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(PanelTools);
    column->addLayout(top);

    // Message area: progress and results, the connection warning and the version label.
    auto *messages = new QWidget(central);
    messages->setObjectName(QStringLiteral("PanelMessages"));
    auto *messageRow = new QHBoxLayout(messages);
    messageRow->setContentsMargins(0, 0, 0, 0);
    LabelHlaseni = namedLabel(messages, "LabelHlaseni");
    QFont bold = LabelHlaseni->font();
    bold.setBold(true);
    LabelHlaseni->setFont(bold);
    // A label normally paints no background of its own. With auto fill the Window colour of its
    // palette shows, and the red of the two labels below depends on the same setting.
    LabelHlaseni->setAutoFillBackground(true);
    LabelHlaseni->setMinimumWidth(220);
    LabelHlaseni->setContentsMargins(6, 2, 6, 2);
    CGaugeProgram = new QProgressBar(messages);
    CGaugeProgram->setObjectName(QStringLiteral("CGaugeProgram"));
    // Three positions, 0 to 2: a value of 1 fills half of the gauge.
    CGaugeProgram->setRange(0, 2);
    CGaugeProgram->setTextVisible(false);
    CGaugeProgram->setFixedWidth(160);
    LabelSpojeni = namedLabel(messages, "LabelSpojeni");
    QFont large = LabelSpojeni->font();
    large.setBold(true);
    // Half as large again, for example 9 points become 13.5. The height of the whole message row
    // is taken from this label further down, so the factor also sets how much room the row takes.
    large.setPointSizeF(large.pointSizeF() * 1.5);
    LabelSpojeni->setFont(large);
    LabelSpojeni->setAutoFillBackground(true);
    LabelSpojeni->setContentsMargins(8, 2, 8, 2);
    QPalette red = LabelSpojeni->palette();
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    LabelSpojeni->setPalette(red);
    LabelVersion = namedLabel(messages, "LabelVersion");
    // Shares the bold font of the message label and the red palette of the connection warning;
    // both are copies, so later changes to those labels do not reach this one.
    LabelVersion->setFont(bold);
    LabelVersion->setAutoFillBackground(true);
    LabelVersion->setPalette(red);
    messageRow->addWidget(LabelSpojeni);
    messageRow->addWidget(LabelHlaseni);
    messageRow->addWidget(CGaugeProgram);
    // Beside a Verify error: what differs, one click away.
    LabelShowDifferences = namedLabel(messages, "LabelShowDifferences");
    // retranslateCompare() fills this label with an HTML anchor. As rich text with both link flags
    // set, it can be followed by mouse or keyboard and then sends linkActivated.
    LabelShowDifferences->setTextFormat(Qt::RichText);
    LabelShowDifferences->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                                  Qt::LinksAccessibleByKeyboard);
    LabelShowDifferences->setContentsMargins(6, 2, 6, 2);
    // Hidden until updateShowDifferences() finds the Verify error showing in the message area.
    LabelShowDifferences->hide();
    // The label holds a single link, so its target is not looked at.
    connect(LabelShowDifferences, &QLabel::linkActivated, this, [this] { ShowDifferencesClick(); });
    messageRow->addWidget(LabelShowDifferences);
    messageRow->addWidget(LabelVersion);
    // A row of its own, as high as the connection warning whatever shows, so that
    // messages coming and going neither widen the window nor move the pages.
    messages->setFixedHeight(LabelSpojeni->sizeHint().height());
    messageRow->addStretch(1);
    column->addWidget(messages);
    // The free width goes between the tool buttons and the labels that follow, which keeps the
    // file name and port at the right edge.
    top->addStretch(1);
    // The file in use, also on paper where the window caption is not printed.
    LabelFile1 = namedLabel(central, "LabelFile1");
    LabelFileName = namedLabel(central, "LabelFileName");
    top->addWidget(LabelFile1);
    top->addWidget(LabelFileName);
    top->addSpacing(12);
    LabelCom = namedLabel(central, "LabelCom");
    LabelCom->setMinimumWidth(90);
    top->addWidget(LabelCom);

    // The live read-outs are a strip of four columns: under the pages they keep the
    // window narrow enough for a 1280-pixel screen.
    column->addWidget(m_pages->pageControl(), 1);
    // Must be a direct item of this column. buildReplay() looks up the panel's index here to
    // insert the banner above it; inside a nested layout the index would be -1 and the banner
    // would end up at the bottom.
    column->addWidget(m_pages->monitorPanel());

    logViewer = new EventLogViewer(central);
    column->addWidget(logViewer);
    setCentralWidget(central);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
    // The text comes from retranslateCompare(), and updateStanding() decides whether the label
    // shows.
    LabelNotProgrammed = namedLabel(StatusBar1, "LabelNotProgrammed");
    LabelNotProgrammed->setContentsMargins(6, 0, 6, 0);
    StatusBar1->addPermanentWidget(LabelNotProgrammed);
    // Permanent fields line up in the order they are added: not programmed, then recording, then
    // replay.
    buildRecordControls();
    buildReplay();
}

// Runs each time the Com menu is about to open. The device list is fetched once and used for every
// entry, so all captions of one opening describe the same moment.
void TFormHlav::updateComDevices() {
    const ComPortMap &map = m_link->comMap();
    const QStringList devices = map.devices();
    for (int i = 0; i < MenuComItems.size(); ++i) {
        const bool autoEntry = i == kComAutoIndex;
        // Index 2 asks for port 3. If the path comes back empty, the caption is the plain "Com 3"
        // and the status tip is empty.
        const QString path = autoEntry ? QString() : map.pathFor(i + 1, devices);
        MenuComItems[i]->setText(comEntryCaption(i, path));
        MenuComItems[i]->setStatusTip(autoEntry ? QStringLiteral("COM1 ... COM31") : path);
    }
}

// Creates and removes no actions; it only refreshes the text, status tip and visibility of those
// made in buildMenus(). Call it after the list of recent files has changed, or the menu keeps
// showing the old one.
void TFormHlav::rebuildHistoryMenu() {
    for (int i = 0; i < MenuHistoryItems.size(); ++i) {
        // Turns the list position back into the entry number that the click handler passes to
        // MenuHistory(), so caption and command mean the same file.
        const int entry = i + RecentFiles::kFirstMenuEntry;
        QAction *item = MenuHistoryItems[i];
        // "&" would turn the next character into a mnemonic.
        QString caption = m_recent.caption(entry);
        item->setText(caption.replace(QLatin1Char('&'), QLatin1String("&&")));
        // The entry goes in without doubling "&", since a status tip has no mnemonics.
        item->setStatusTip(m_recent.entry(entry));
        item->setVisible(m_recent.menuItemVisible(entry));
    }
    MenuHistoryEnd->setVisible(m_recent.separatorVisible());
}

// Applies the caption table to the window's own menus and controls; the pages apply it to
// theirs in refreshTexts().
void TFormHlav::applyTranslatedCaptions() {
    applyCaptions(this, currentLanguage(), m_pages ? m_pages->pageControl() : nullptr);
}

// Loads the translation of Qt's own texts, such as the buttons of its standard dialogs. It can be
// called again at each change of language, because the previous translator is taken out first.
void TFormHlav::installQtTranslations() {
    // Indexed by currentLanguage(): 0 English, 1 German, 2 French, 3 Czech. A language added here
    // also needs the upper limit below raised.
    static const char *const locales[] = {"en", "de", "fr", "cs"};
    // Done before the language is checked, so that going back to English also drops the old
    // translation. Clearing the pointer keeps the next call from deleting the same object twice.
    if (m_qtTranslator) {
        QApplication::removeTranslator(m_qtTranslator);
        delete m_qtTranslator;
        m_qtTranslator = nullptr;
    }
    const int language = currentLanguage();
    // Qt's texts are English in its source, so 0 needs no file. The limits also keep the index
    // inside the table: 2 loads "qtbase_fr", while 4 or a negative value returns here.
    if (language <= 0 || language >= 4)
        return;
    auto *translator = new QTranslator(this);
    if (translator->load(QStringLiteral("qtbase_%1").arg(QLatin1String(locales[language])),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
        // Remembered only after a successful load. If the file is not found, the new translator is
        // deleted, the pointer stays null and Qt's texts stay in English.
        m_qtTranslator = translator;
    } else {
        delete translator;
    }
}

// Handles one undo or redo key in two passes. Qt first asks with a ShortcutOverride, which is
// claimed here, and then delivers the same key as a KeyPress, which runs the command. True means
// the event is used up and the field never sees it.
bool TFormHlav::historyKey(QObject *watched, QKeyEvent *key) {
    // Only the field that has the focus, in this window (not a dialog or another window).
    auto *widget = qobject_cast<QWidget *>(watched);
    // The filter sits on the whole application, so it sees the events of every object, including
    // ones that are not widgets. isAncestorOf() counts only children within the same window, which
    // leaves out dialogs even when this window is their parent.
    if (widget == nullptr || widget != QApplication::focusWidget() ||
        (widget != this && !isAncestorOf(widget)))
        return false;
    // Key and modifiers are compared together, so Ctrl+Z and Ctrl+Alt+Z do not match each other.
    const QKeySequence pressed(key->keyCombination());
    QAction *action = nullptr;
    if (pressed == MenuZpet->shortcut())
        action = MenuZpet;
    else if (pressed == MenuZnovu->shortcut())
        action = MenuZnovu;
    if (action == nullptr)
        return false;
    if (key->type() == QEvent::ShortcutOverride) {
        // A number field's edit claims Ctrl+Z for undoing its own text. The key is held for
        // the field here and runs the set's command when it arrives; going through the menu
        // shortcut instead would hand it back to the field whenever the entry is disabled.
        key->accept();
        // Accepting alone keeps the menu shortcut from firing; returning true also keeps the field
        // from handling the question itself.
        return true;
    }
    // The entry is disabled when nothing is left to undo, but a value typed just now is
    // something to undo: it is taken first, then the entry decides.
    m_pages->takeUnfinishedChange();
    // trigger() does nothing on a disabled entry. The key is still reported as used, so with
    // nothing to undo the field does not fall back to undoing its own text.
    action->trigger();
    return true;
}

// Serves two purposes: undo and redo keys from anywhere in the application, and the modifiers of
// clicks on Open and Save. The event type is tested before each cast, because the cast is valid
// only for those types.
bool TFormHlav::eventFilter(QObject *watched, QEvent *event) {
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        historyKey(watched, static_cast<QKeyEvent *>(event)))
        return true;
    // Only notes the modifiers and lets the event go on, so the button still gets its click. The
    // note is made before the button handles the release, and therefore before its clicked handler
    // reads it.
    if ((watched == SpeedButtonOpen || watched == SpeedButtonSave) &&
        (event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonPress)) {
        m_clickModifiers = static_cast<QMouseEvent *>(event)->modifiers();
    }
    return QMainWindow::eventFilter(watched, event);
}
