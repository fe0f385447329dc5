// kv-manual-shots: takes the manual's pictures from the program itself, so they never go
// stale. The real main window runs on the offscreen platform against the simulated unit
// (in this process, on a pseudo-terminal), in a throw-away configuration folder, and is
// photographed page by page in every language, with its map editors, its lock dialogs,
// the "No Connection" state, a Verify error and the compare window.
//
//   kv-manual-shots --output DIR [--stamp FILE]
//
// writes DIR/<en|de|fr|cz>/<picture>.png, then touches the stamp file.

#include "app/glyphs.h"
#include "app/replay_bar.h"
#include "app/tformhlav.h"
#include "chart/chart_panel.h"
#include "compare/compare_window.h"
#include "datalog/log_map_axes.h"
#include "datalog/log_replay.h"
#include "datalog/log_writer.h"
#include "datalog/monitor_log.h"
#include "i18n/language.h"
#include "link/frame.h"
#include "link/lock_code.h"
#include "link/monitor.h"
#include "mapview/ttab.h"
#include "memory_file.h"
#include "pages/param_pages.h"
#include "params/param_image.h"
#include "sim_server.h"
#include "sim_unit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {

struct Language {
    const char *folder; // as in the manual's file names
    const char *action; // the Language menu item
};
constexpr Language kLanguages[] = {
    {"en", "MenuEnglish"}, {"de", "MenuGerman"}, {"fr", "MenuFrench"}, {"cz", "MenuCzech"}};

struct PageShot {
    int page;
    const char *name;
};
constexpr PageShot kPages[] = {{PageMisc, "window-misc"},
                               {PageBike, "window-bike"},
                               {PageAdvance, "window-advance"},
                               {PageServo, "window-servo"},
                               {PageTest, "window-test"}};

// A steady engine, so every run gives the same pictures.
constexpr int kShotRpm = 4500;
constexpr int kShotThrottle = 35;
constexpr int kShotSupplyMv = 13800;
// A lock made on 4 May 2024 at noon UTC; the unlock dialog shows its time.
constexpr std::uint32_t kShotLockTime = 1714824000;
const char *const kShotPassword = "garage7";
// What the unit holds differently for the pictures of a comparison: a lower limiter
// (in the unit's 100 rpm steps) and two advance map cells (by index: load row 2, rpm
// column 3 and load row 7, rpm column 7) with more and with less advance.
constexpr std::uint8_t kCompareLimiter = 95;
constexpr int kCompareCellMore = 23;
constexpr int kCompareCellLess = 77;
constexpr int kCompareMoreDegrees = 3;
constexpr int kCompareLessDegrees = 2;
// Ticks that let live values and messages settle before a picture.
constexpr int kSettleTicks = 8;
// The message label shows for 200 ticks; pictures of pages show none.
constexpr int kMessageTicks = 210;

void say(const QString &text) {
    std::fprintf(stderr, "kv-manual-shots: %s\n", qPrintable(text));
}

// The offscreen platform draws no window frames; a plain title bar with the window's own
// caption shows the reader which window a picture is.
QPixmap withTitleBar(QWidget *window) {
    const QPixmap content = window->grab();
    constexpr int kBar = 24;
    constexpr int kBorder = 1;
    QPixmap framed(content.width() + 2 * kBorder, content.height() + kBar + 2 * kBorder);
    framed.fill(QColor(120, 128, 140));
    QPainter p(&framed);
    const QRect bar(kBorder, kBorder, content.width(), kBar);
    QLinearGradient shade(bar.topLeft(), bar.bottomLeft());
    shade.setColorAt(0, QColor(236, 239, 244));
    shade.setColorAt(1, QColor(214, 219, 228));
    p.fillRect(bar, shade);
    appIcon().paint(&p, QRect(bar.left() + 5, bar.top() + 4, 16, 16));
    QFont font = window->font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(30, 30, 30));
    p.drawText(bar.adjusted(28, 0, -30, 0), Qt::AlignVCenter | Qt::AlignLeft,
               window->windowTitle().trimmed());
    // A close mark, as every frame has one.
    p.setPen(QPen(QColor(60, 60, 60), 1.6));
    const QPoint c(bar.right() - 13, bar.center().y() + 1);
    p.drawLine(c + QPoint(-4, -4), c + QPoint(4, 4));
    p.drawLine(c + QPoint(-4, 4), c + QPoint(4, -4));
    p.drawPixmap(kBorder, kBorder + kBar, content);
    return framed;
}

// The parameters the pictures show: a load-dependent advance map and a servo curve, so
// every part of the map editors has something to show.
UnitMemory shotUnitMemory() {
    UnitMemory memory = factoryUnitMemory();
    ParamImage &image = memory.image;
    image[AdrbSensor] = 1;
    image[AdrbAdvMapa] = 1;
    image[AdrbServoEnable] = 1;
    const int lastRow = kAdvanceLoadCount - 1;
    for (int row = 0; row < lastRow; ++row) {
        for (int col = 0; col < kAdvanceRpmCount; ++col) {
            const int full = static_cast<std::int8_t>(image[AdrbAdvance + 10 * lastRow + col]);
            // Part load burns slower: more advance the less the throttle is open.
            const int advance = std::min(60, full + (lastRow - row) * (col >= 2 ? 1 : 0));
            image[AdrbAdvance + 10 * row + col] = static_cast<std::uint8_t>(advance);
        }
    }
    for (int i = 0; i < kServoPointCount; ++i) // 1.0 V rising to 4.6 V
        image[AdrbServoMv + i] = static_cast<std::uint8_t>(50 + i * 20);
    return memory;
}

class Photographer {
public:
    // `config` is the throw-away configuration folder the environment already points at.
    Photographer(const QString &output, const QString &config)
        : m_output(output), m_config(config) {}

    bool run() {
        if (!startUnit())
            return false;
        createWindow();
        if (!stepUntil([this] { return connected(); }, 60)) {
            say(QStringLiteral("the simulated unit does not answer"));
            return false;
        }
        control<QAction>("MenuRead")->trigger();
        if (!stepUntil(
                [this] {
                    return control<QLabel>("LabelHlaseni")->text().endsWith(QLatin1String("OK"));
                },
                200)) {
            say(QStringLiteral("reading the simulated unit failed: %1")
                    .arg(control<QLabel>("LabelHlaseni")->text()));
            return false;
        }
        steps(kMessageTicks);
        bool ok = true;
        for (const Language &language : kLanguages)
            ok = shootLanguage(language) && ok;
        m_window->close();
        return ok;
    }

private:
    // Every picture shows the program talking to a unit: without a pseudo-terminal for the
    // simulated unit there is no manual to build.
    bool startUnit() {
        UnitSettings settings;
        settings.saveMs = 0;
        settings.engine.fixedRpm = kShotRpm;
        settings.engine.fixedThrottle = kShotThrottle;
        settings.engine.supplyMv = kShotSupplyMv;
        m_sim = std::make_unique<SimServer>(settings);
        m_sim->unit().setMemory(shotUnitMemory());
        m_link = QDir(m_config).filePath(QStringLiteral("ttyZTQ71"));
        QString error;
        m_unitRunning = m_sim->start(m_link, &error);
        if (!m_unitRunning)
            say(QStringLiteral("cannot start the simulated unit (%1); configure with "
                               "-DKV_MANUAL=OFF to build without the manuals")
                    .arg(error));
        return m_unitRunning;
    }

    void createWindow() {
        StartOptions options;
        options.comOverrides = {{1, m_link}};
        options.listenForLoader = false;
        options.exeDir = m_config + QLatin1Char('/');
        m_window = std::make_unique<TFormHlav>(options);
        // No dialog may wait for a user; the lock dialogs are photographed instead.
        m_window->dialogs.inform = [](QWidget *, const QString &text) { say(text); };
        m_window->dialogs.confirm = [](QWidget *, const QString &) { return QMessageBox::No; };
        m_window->dialogs.openFile = [](QWidget *, const QString &, const QString &) {
            return QString();
        };
        m_window->dialogs.saveFile = m_window->dialogs.openFile;
        m_window->dialogs.print = [](QWidget *, QPrinter &) { return false; };
        m_window->dialogs.openManual = [](const QString &) { return true; };
        m_window->dialogs.exec = [this](QDialog *dialog) {
            dialog->show();
            QApplication::processEvents();
            if (!m_dialogShot.isEmpty())
                save(withTitleBar(dialog), m_dialogShot);
            m_dialogShot.clear();
            dialog->hide();
            return int(QDialog::Rejected);
        };
        m_window->FormCreate();
        m_window->timer()->stop();
        m_window->show();
        QApplication::processEvents();
    }

    // One tick of the window, then time for the unit to answer and the port to take it.
    void step() {
        m_window->Timer1Timer();
        QDeadlineTimer deadline(500);
        int settled = 0;
        while (!deadline.hasExpired() && settled < 4) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            QThread::usleep(500);
            settled = m_sim->repliesSent() >= m_sim->totalRequests() ? settled + 1 : 0;
        }
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i)
            step();
    }

    bool stepUntil(const std::function<bool()> &done, int maxTicks) {
        for (int i = 0; i < maxTicks && !done(); ++i)
            step();
        return done();
    }

    // A control of the window, found by its objectName as a person finds it by sight.
    template <typename T> T *control(const char *name) const {
        return m_window->findChild<T *>(QLatin1String(name));
    }

    bool connected() const {
        auto *label = m_window->findChild<QLabel *>(QStringLiteral("LabelSpojeni"));
        return label != nullptr && label->isHidden();
    }

    bool save(const QPixmap &pixmap, const QString &name) {
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (pixmap.isNull() || !pixmap.save(path)) {
            say(QStringLiteral("cannot write %1").arg(path));
            m_failed = true;
            return false;
        }
        return true;
    }

    // The main window at rest: no hint left in the status bar by an earlier picture's
    // click on a map editor button, perhaps in another language.
    bool saveWindow(const QString &name) {
        m_window->statusBar()->clearMessage();
        QApplication::processEvents();
        return save(withTitleBar(m_window.get()), name);
    }

    bool shootLanguage(const Language &language) {
        m_folder = m_output + QLatin1Char('/') + QLatin1String(language.folder);
        if (!QDir().mkpath(m_folder)) {
            say(QStringLiteral("cannot create %1").arg(m_folder));
            return false;
        }
        m_failed = false;
        m_window->findChild<QAction *>(QLatin1String(language.action))->trigger();
        auto *tabs = m_window->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        for (const PageShot &shot : kPages) {
            tabs->setCurrentIndex(shot.page);
            steps(kSettleTicks);
            saveWindow(QLatin1String(shot.name));
        }
        shootMapEditor(tabs, PageAdvance, "TabAdvance", "map-advance");
        shootMapEditor(tabs, PageServo, "TabServo", "map-servo");
        shootMapEditor(tabs, PageMisc, "TabTps", "map-tps");
        tabs->setCurrentIndex(PageBike);
        shootLockDialogs();
        tabs->setCurrentIndex(PageBike);
        shootNoConnection();
        tabs->setCurrentIndex(PageAdvance);
        shootComparison();
        shootRecording(tabs);
        shootReplay(tabs);
        return !m_failed;
    }

    // The control as it looks with a block of cells selected, then in each graph view
    // that it offers.
    void shootMapEditor(QTabWidget *tabs, int page, const char *name, const char *picture) {
        tabs->setCurrentIndex(page);
        steps(kSettleTicks);
        auto *tab = m_window->findChild<TTab *>(QLatin1String(name));
        if (tab == nullptr) {
            say(QStringLiteral("no map editor %1").arg(QLatin1String(name)));
            m_failed = true;
            return;
        }
        const QRect from = tab->elementRect(1, 1);
        const QRect to = tab->elementRect(3, 2);
        if (!from.isEmpty() && !to.isEmpty()) {
            QTest::mousePress(tab, Qt::LeftButton, Qt::NoModifier, from.center());
            QTest::mouseMove(tab, to.center());
            QTest::mouseRelease(tab, Qt::LeftButton, Qt::NoModifier, to.center());
        }
        steps(2);
        save(tab->grab(), QLatin1String(picture));
        const struct {
            TabCommand code;
            const char *suffix;
        } views[] = {{TabCommand::View2D, "-2d"}, {TabCommand::View3D, "-3d"}};
        bool switched = false;
        for (const auto &view : views) {
            for (const TabButton &button : tab->buttons()) {
                if (button.code != view.code || !button.enabled)
                    continue;
                QTest::mouseClick(tab, Qt::LeftButton, Qt::NoModifier, button.rect.center());
                steps(2);
                save(tab->grab(), QLatin1String(picture) + QLatin1String(view.suffix));
                switched = true;
                break;
            }
        }
        if (switched) {
            for (const TabButton &button : tab->buttons())
                if (button.code == TabCommand::ViewTable && button.enabled)
                    QTest::mouseClick(tab, Qt::LeftButton, Qt::NoModifier, button.rect.center());
        }
        // Leave no selection behind for the next picture of the page.
        QTest::keyClick(tab, Qt::Key_Escape);
        steps(2);
    }

    void shootLockDialogs() {
        if (!stepUntil([this] { return control<QAction>("MenuLock")->isEnabled(); }, 40)) {
            say(QStringLiteral("Lock is not offered for the simulated unit"));
            m_failed = true;
            return;
        }
        m_dialogShot = QStringLiteral("lock");
        control<QAction>("MenuLock")->trigger();
        // The unit locked by someone else: Unlock asks for the password.
        UnitMemory memory = m_sim->unit().memory();
        const UnitMemory open = memory;
        memory.locked = true;
        memory.passwordCode = passwordCode(QLatin1String(kShotPassword));
        memory.lockId = makeLockId(kShotLockTime);
        // The random half of the ID too is fixed, so the picture is the same every time.
        for (size_t i = 4; i < memory.lockId.size(); ++i)
            memory.lockId[i] = static_cast<std::uint8_t>(0x11 * i);
        m_sim->unit().setMemory(memory);
        stepUntil([this] { return control<QAction>("MenuUnlock")->isEnabled(); }, 40);
        steps(kSettleTicks);
        saveWindow(QStringLiteral("window-locked"));
        m_dialogShot = QStringLiteral("unlock");
        control<QAction>("MenuUnlock")->trigger();
        if (!stepUntil([this] { return m_dialogShot.isEmpty(); }, 40)) {
            say(QStringLiteral("the unlock dialog did not open"));
            m_failed = true;
            m_dialogShot.clear();
        }
        m_sim->unit().setMemory(open);
        stepUntil([this] { return control<QAction>("MenuLock")->isEnabled(); }, 60);
        steps(kMessageTicks);
    }

    // The unit unplugged: "No Connection" shows; then the unit comes back.
    void shootNoConnection() {
        m_sim->stop();
        stepUntil([this] { return !connected(); }, 60);
        steps(kSettleTicks);
        saveWindow(QStringLiteral("window-no-connection"));
        QString error;
        m_unitRunning = m_sim->start(m_link, &error);
        if (!m_unitRunning || !stepUntil([this] { return connected(); }, 120)) {
            say(QStringLiteral("the simulated unit did not come back: %1").arg(error));
            m_failed = true;
        }
        steps(kMessageTicks);
    }

    // Ticks until the running command has ended.
    bool waitIdle() {
        return stepUntil(
            [this] { return m_window->link().runningCommand() == RunningCommand::Idle; }, 300);
    }

    void click(QWidget *target, QPoint at) {
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }

    // The unit changed behind the window's back: Verify fails and offers to show the
    // differences; the compare window lists them, one row ticked, a map cell chosen.
    void shootComparison() {
        const UnitMemory same = m_sim->unit().memory();
        UnitMemory changed = same;
        changed.image[AdrbLimiter] = kCompareLimiter;
        changed.image[AdrbAdvance + kCompareCellMore] = static_cast<std::uint8_t>(
            changed.image[AdrbAdvance + kCompareCellMore] + kCompareMoreDegrees);
        changed.image[AdrbAdvance + kCompareCellLess] = static_cast<std::uint8_t>(
            changed.image[AdrbAdvance + kCompareCellLess] - kCompareLessDegrees);
        m_sim->unit().setMemory(changed);

        control<QAction>("MenuVerify")->trigger();
        waitIdle();
        steps(2);
        if (control<QLabel>("LabelShowDifferences")->isHidden()) {
            say(QStringLiteral("Verify of a changed unit shows no link to the differences"));
            m_failed = true;
        } else {
            saveWindow(QStringLiteral("window-verify-error"));
        }

        control<QAction>("MenuCompare")->trigger();
        TFormCompare *form = m_window->compareWindow();
        if (form == nullptr) {
            say(QStringLiteral("the compare window did not open"));
            m_failed = true;
        } else {
            auto *withUnit = form->findChild<QPushButton *>(QStringLiteral("ButtonCompareUnit"));
            click(withUnit, withUnit->rect().center());
            stepUntil([form] { return !form->reading(); }, 300);
            // As small as it goes: three rows leave most of a larger list empty, and the
            // page shrinks a wide picture's text.
            form->resize(form->minimumSizeHint());
            pickRows(form);
            steps(2);
            save(withTitleBar(form), QStringLiteral("compare"));
            form->close();
        }

        // The unit as before; a good Verify leaves no "not programmed" in later pictures.
        m_sim->unit().setMemory(same);
        control<QAction>("MenuVerify")->trigger();
        waitIdle();
        steps(kMessageTicks);
    }

    // The limiter's row ticked and the first changed map cell chosen, so its cell is framed
    // on the grid.
    void pickRows(TFormCompare *form) {
        QCheckBox *limiter = form->rowCheck(QStringLiteral("LIMITER"), 0);
        QCheckBox *cell = form->rowCheck(QStringLiteral("ADVANCE"), kCompareCellMore);
        if (limiter == nullptr || cell == nullptr || form->rows().size() != 3) {
            say(QStringLiteral("the comparison does not list the limiter and two map cells"));
            m_failed = true;
            return;
        }
        if (!limiter->isChecked())
            click(limiter, QPoint(8, limiter->height() / 2));
        QTreeWidget *list = form->list();
        for (int g = 0; g < list->topLevelItemCount(); ++g) {
            QTreeWidgetItem *group = list->topLevelItem(g);
            for (int i = 0; i < group->childCount(); ++i) {
                QTreeWidgetItem *item = group->child(i);
                if (list->itemWidget(item, 0) != cell)
                    continue;
                // On the values, beside the tick box, so the tick stays as it is.
                const QRect values = list->visualItemRect(item);
                const int x = list->header()->sectionPosition(1) + 4;
                click(list->viewport(), QPoint(x, values.center().y()));
            }
        }
    }

    // ---- Recording a run, the chart and the time per cell -------------------------------

    // A simulated ride, recorded offline by the same code the window records with: the
    // unit as the pictures have it, ridden by the simulator's mixed profile with a fixed
    // seed, so every build shows the same run. Written once, opened in every language.
    bool writeRideLog() {
        if (!m_rideLog.isEmpty())
            return true;
        const QString path = QDir(m_config).filePath(QStringLiteral("ride-mixed.csv"));
        if (!writeRide(path, kRideSeed, kRideMs))
            return false;
        m_rideLog = path;
        return true;
    }

    // The ride `seed` of the mixed profile for `lengthMs`, one reply per monitor period.
    bool writeRide(const QString &path, std::uint32_t seed, qint64 lengthMs) {
        auto *tab = m_window->findChild<TTab *>(QStringLiteral("TabAdvance"));
        const CSheet *sheet = tab != nullptr ? tab->model().doc().sheet : nullptr;
        UnitSettings settings;
        settings.saveMs = 0;
        settings.engine.ride = RideProfile::Mixed;
        settings.engine.rideSeed = seed;
        SimUnit unit(settings);
        unit.setMemory(m_sim->unit().memory());
        unit.powerUp(0);
        const MonitorInputs inputs = monitorInputsFromImage(unit.memory().image.data());
        SteadyLogClock clock;
        LogWriter writer(clock);
        LogInfo info;
        info.program = QStringLiteral("Korvalent");
        info.unitVersion = QStringLiteral("80.02");
        info.unitId = QStringLiteral("ZTQ71");
        info.setFile = QStringLiteral("road.qtr");
        info.setCrc = imageCrc32(unit.memory().image);
        info.mapAxes = logMapAxesFromImage(unit.memory().image);
        info.startWallMs = kRideStartUtcMs;
        if (!writer.open(path, info)) {
            say(QStringLiteral("cannot write the ride's log: %1").arg(writer.errorString()));
            return false;
        }
        const Frame request = buildMonitorRequest(0, 0, 0);
        for (qint64 t = 0; t <= lengthMs; t += kRidePeriodMs) {
            const std::optional<Frame> reply = unit.answer(request, t);
            const std::optional<MonitorSample> sample =
                reply ? decodeMonitorReply(*reply) : std::nullopt;
            if (sample)
                writer.append(logSampleFromMonitor(*sample, pickupSystemError(*sample, inputs), t,
                                                   kRideStartUtcMs + t, sheet));
        }
        if (!writer.close()) {
            say(QStringLiteral("cannot write the ride's log: %1").arg(writer.errorString()));
            return false;
        }
        return true;
    }

    // Ignition > Open log..., the file dialog answered with `path`.
    void openLog(const QString &path) {
        const auto openFile = m_window->dialogs.openFile;
        m_window->dialogs.openFile = [path](QWidget *, const QString &, const QString &) {
            return path;
        };
        control<QAction>("MenuOpenLog")->trigger();
        m_window->dialogs.openFile = openFile;
    }

    // Opens a popup entry of a map editor by its English text, as the right button does.
    bool choosePopupEntry(TTab *tab, QPoint at, const char *english) {
        // Through the window, as the window system delivers it: the popup opens on that.
        QWindow *window = tab->window()->windowHandle();
        QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier,
                          window->mapFromGlobal(tab->mapToGlobal(at)));
        QApplication::processEvents();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return false;
        const QString text = lookupText(kTableMapEditor, QString::fromUtf8(english));
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                  menu->actionGeometry(action).center());
                QApplication::processEvents();
                return true;
            }
        }
        menu->close();
        return false;
    }

    // The ride opened as a log: the chart with the cursor read-out, the advance map's
    // table and 3D surface with the time per cell; then the status bar while recording.
    void shootRecording(QTabWidget *tabs) {
        tabs->setCurrentIndex(PageAdvance);
        steps(kSettleTicks);
        if (!writeRideLog()) {
            m_failed = true;
            return;
        }
        openLog(m_rideLog);
        auto *dock = m_window->findChild<ChartDock *>(QStringLiteral("DockChart"));
        if (dock == nullptr || !dock->showsRecording()) {
            say(QStringLiteral("the chart does not show the ride's log"));
            m_failed = true;
            return;
        }
        shootChart(dock);
        // The map at its full size: the chart takes the window's lower part.
        dock->showLive();
        dock->hide();
        steps(2);
        shootTint();
        shootRecordingStatus();
    }

    void shootChart(ChartDock *dock) {
        // The supply beside the default channels; two minutes from the start of the ride.
        if (auto *supply = dock->findChild<QAction *>(QStringLiteral("ChartChannel_supply_v")))
            supply->setChecked(true);
        auto *span = dock->findChild<QToolButton *>(QStringLiteral("ButtonChart2min"));
        if (span != nullptr)
            click(span, span->rect().center());
        // Undocked at a page's width, so the lanes and the read-out stay legible.
        dock->setFloating(true);
        dock->resize(kChartShotWidth, kChartShotHeight);
        QApplication::processEvents();
        ChartPlot *plot = dock->plot();
        const QPoint at(plot->width() * 57 / 100, plot->height() / 3);
        QWindow *window = dock->windowHandle();
        QTest::mouseMove(window, window->mapFromGlobal(plot->mapToGlobal(at)));
        QApplication::processEvents();
        if (plot->cursorReadings().empty()) {
            say(QStringLiteral("the chart's cursor reads nothing"));
            m_failed = true;
        }
        save(withTitleBar(dock), QStringLiteral("chart-ride"));
        QTest::mouseMove(window, QPoint(1, 1));
        dock->setFloating(false);
        QApplication::processEvents();
    }

    void shootTint() {
        auto *tab = m_window->findChild<TTab *>(QStringLiteral("TabAdvance"));
        if (tab == nullptr)
            return;
        const QPoint cell = tab->elementRect(0, 0).center();
        if (!choosePopupEntry(tab, cell, "Show time per cell")) {
            say(QStringLiteral("the map's popup offers no time per cell"));
            m_failed = true;
            return;
        }
        // The right button chose the cell under it; the picture shows none chosen.
        QTest::keyClick(tab, Qt::Key_Escape);
        steps(2);
        save(tab->grab(), QStringLiteral("map-advance-tint"));
        for (const TabButton &button : tab->buttons()) {
            if (button.code == TabCommand::View3D && button.enabled) {
                QTest::mouseClick(tab, Qt::LeftButton, Qt::NoModifier, button.rect.center());
                steps(2);
                save(tab->grab(), QStringLiteral("map-advance-tint-3d"));
                break;
            }
        }
        for (const TabButton &button : tab->buttons())
            if (button.code == TabCommand::ViewTable && button.enabled)
                QTest::mouseClick(tab, Qt::LeftButton, Qt::NoModifier, button.rect.center());
        steps(2);
        // The tint off and the log's figures cleared: later pictures show the plain map.
        choosePopupEntry(tab, tab->elementRect(0, 0).center(), "Show time per cell");
        choosePopupEntry(tab, tab->elementRect(0, 0).center(), "Clear");
        steps(2);
    }

    // Recording for a few seconds of the window's own tick: the button pressed, the red
    // read-out in the status bar. The file lands in the throw-away documents folder.
    void shootRecordingStatus() {
        auto *button = control<QToolButton>("SpeedButtonRecord");
        click(button, button->rect().center());
        QDeadlineTimer recording(kRecordShotMs);
        while (!recording.hasExpired()) {
            step();
            QThread::msleep(55);
        }
        if (!control<QLabel>("LabelRecord")->isVisible()) {
            say(QStringLiteral("recording shows nothing in the status bar"));
            m_failed = true;
        }
        m_window->statusBar()->clearMessage();
        QApplication::processEvents();
        save(recordingStrips(), QStringLiteral("window-recording"));
        click(button, button->rect().center());
        steps(2);
    }

    // The window's top (caption, menus, tool bar with the record button) over its bottom
    // (live read-outs and status bar): the two places that show a recording, without the
    // page between them that would fill a printed page.
    QPixmap recordingStrips() {
        const QPixmap whole = withTitleBar(m_window.get());
        auto *tools = m_window->findChild<QWidget *>(QStringLiteral("PanelTools"));
        QStatusBar *status = m_window->statusBar();
        if (tools == nullptr || status == nullptr)
            return whole;
        // withTitleBar adds the caption above and a border of one pixel around.
        const int offset = whole.height() - m_window->height() - 1;
        const int topEnd =
            offset + tools->mapTo(m_window.get(), QPoint(0, tools->height())).y() + 4;
        const int bottomStart = offset + status->mapTo(m_window.get(), QPoint(0, 0)).y() - 4;
        if (topEnd <= 0 || bottomStart <= topEnd || bottomStart >= whole.height())
            return whole;
        constexpr int kGap = 10;
        const int bottomHeight = whole.height() - bottomStart;
        QPixmap strips(whole.width(), topEnd + kGap + bottomHeight);
        strips.fill(Qt::white);
        QPainter p(&strips);
        p.drawPixmap(0, 0, whole, 0, 0, whole.width(), topEnd);
        p.drawPixmap(0, topEnd + kGap, whole, 0, bottomStart, whole.width(), bottomHeight);
        // A torn edge on either side of the gap: the page in between is left out.
        p.setPen(QPen(QColor(120, 128, 140), 1, Qt::DashLine));
        p.drawLine(0, topEnd, whole.width(), topEnd);
        p.drawLine(0, topEnd + kGap - 1, whole.width(), topEnd + kGap - 1);
        return strips;
    }

    // The log opened through Ignition > Open log..., the replay paused at a moment of the
    // ride at 4x; the window on the Advance Map page, and the chart with the replay bar.
    void shootReplay(QTabWidget *tabs) {
        tabs->setCurrentIndex(PageAdvance);
        auto *advance = m_window->findChild<TTab *>(QStringLiteral("TabAdvance"));
        const QString log = QDir(m_config).filePath(QStringLiteral("ride-replay.csv"));
        if (advance == nullptr ||
            (!QFile::exists(log) && !writeRide(log, kReplaySeed, kReplayMs))) {
            say(QStringLiteral("cannot write the ride's log %1").arg(log));
            m_failed = true;
            return;
        }
        openLog(log);
        auto *dock = control<ChartDock>("DockChart");
        auto *bar = control<ReplayBar>("ToolBarReplay");
        if (dock == nullptr || bar == nullptr || !m_window->replay().loaded()) {
            say(QStringLiteral("the ride's log did not open for a replay"));
            m_failed = true;
            return;
        }
        auto *speed = control<QToolButton>("ButtonReplaySpeed4");
        click(speed, speed->rect().center());
        m_window->replay().start();
        m_window->replay().seek(kReplayShownMs);
        steps(kSettleTicks);
        saveWindow(QStringLiteral("window-replay"));
        // The chart with the bar under it, as they stand in the window.
        const QPixmap chart = dock->grab();
        const QPixmap controls = bar->grab();
        QPixmap both(std::max(chart.width(), controls.width()), chart.height() + controls.height());
        both.fill(m_window->palette().color(QPalette::Window));
        QPainter p(&both);
        p.drawPixmap(0, 0, chart);
        p.drawPixmap(0, chart.height(), controls);
        p.end();
        save(both, QStringLiteral("replay-chart"));

        // Back to live, the chart closed: the next pictures show the window as before.
        auto *stop = control<QToolButton>("ButtonReplayStop");
        click(stop, stop->rect().center());
        auto *live = control<QToolButton>("ButtonChartLive");
        click(live, live->rect().center());
        dock->close();
        steps(kSettleTicks);
    }

    // The replay's ride: four minutes, shown paused at 01:37.
    static constexpr std::uint32_t kReplaySeed = 3;
    static constexpr qint64 kReplayMs = 240'000;
    static constexpr qint64 kReplayShownMs = 97'000;

    static constexpr std::uint32_t kRideSeed = 11;
    static constexpr qint64 kRideMs = 8 * 60 * 1000;
    static constexpr qint64 kRidePeriodMs = 330;                 // the window's monitor period
    static constexpr qint64 kRideStartUtcMs = 1'804'413'600'000; // 2027-03-07, a Sunday ride
    static constexpr int kChartShotWidth = 900;
    static constexpr int kChartShotHeight = 420;
    static constexpr int kRecordShotMs = 3200;
    QString m_rideLog;

    QString m_output;
    QString m_folder;
    QString m_config;
    QString m_link;
    std::unique_ptr<SimServer> m_sim;
    bool m_unitRunning = false;
    std::unique_ptr<TFormHlav> m_window;
    QString m_dialogShot;
    bool m_failed = false;
};

} // namespace

// The documents folder (where the window records its logs) inside `config`, through the
// user-dirs file that the system's folder lookup reads from the configuration folder.
static bool pointDocumentsAt(const QString &config) {
    QFile dirs(QDir(config).filePath(QStringLiteral("user-dirs.dirs")));
    if (!dirs.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray docs = QDir(config).filePath(QStringLiteral("Documents")).toUtf8();
    return QDir().mkpath(QString::fromUtf8(docs)) &&
           dirs.write("XDG_DOCUMENTS_DIR=\"" + docs + "\"\n") > 0;
}

// The offscreen platform's notes about what it cannot do are of no use in a build log.
void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (message.contains(QLatin1String("propagateSizeHints")) ||
        message.contains(QLatin1String("does not support raise()")) ||
        message.contains(QLatin1String("does not support grabbing")))
        return;
    if (type != QtDebugMsg)
        say(message);
}

int main(int argc, char *argv[]) {
    // A build step: no display needed, and the pictures must not depend on one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    // Nothing of the user's own configuration is read or written.
    QTemporaryDir config;
    if (!config.isValid()) {
        say(QStringLiteral("no temporary folder"));
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", config.path().toUtf8());
    // Recorded logs go to the documents folder: that too is the throw-away one.
    if (!pointDocumentsAt(config.path())) {
        say(QStringLiteral("cannot write the folder settings"));
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvalent"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Takes the pictures of the manual."));
    parser.addHelpOption();
    const QCommandLineOption output(
        QStringLiteral("output"), QStringLiteral("Folder of the pictures."), QStringLiteral("dir"));
    const QCommandLineOption stamp(QStringLiteral("stamp"),
                                   QStringLiteral("File touched when every picture is taken."),
                                   QStringLiteral("file"));
    parser.addOptions({output, stamp});
    parser.process(app);
    if (!parser.isSet(output)) {
        say(QStringLiteral("--output is required"));
        return 2;
    }
    Photographer photographer(parser.value(output), config.path());
    if (!photographer.run())
        return 1;
    if (parser.isSet(stamp)) {
        QFile file(parser.value(stamp));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            say(QStringLiteral("cannot write %1").arg(parser.value(stamp)));
            return 1;
        }
        file.write("pictures taken\n");
    }
    return 0;
}
