#pragma once
// The six parameter pages of the main window and the binding of their controls to the
// parameter image.
//
// How the main window uses it:
//   1. Construct ParamPages with a ParamPagesContext (pointers to the core objects the
//      window owns; they must outlive the pages) and a ParamPagesHost (the window).
//      ParamPages builds `PageControl1` (a QTabWidget with `TabSheetRuzne`,
//      `TabSheetBike`, `TabSheetAdvance`, `TabSheetPwrOut` (tab hidden),
//      `TabSheetServo`, `TabSheet_Ladeni`), every page control named by its spec name
//      (`EditOmez2`, `RadioGroupDwell`, `ComboBoxBike`, ...; an edit with its up-down is
//      one QSpinBox named after the edit), the live read-out panel `PanelMonitor` and the
//      check box `CheckBoxProgHned`. The window puts pageControl(), monitorPanel() and
//      progHned() into its layout (they are created without a parent).
//   2. Start-up: after the image is loaded and validated, call Refresh(); after the
//      history is reset, nothing else is needed. Call refreshTexts() from the language
//      refresh (it applies the caption table to every page control, shows the numbers of
//      the edits in the language's digit groups and, while "No Connection" shows, puts
//      the live-label placeholders in). While connected, the window
//      first has the last monitor reply rebuilt in the new language
//      (CommandTimer::retranslateMonitor), so the live labels follow at once.
//   3. Every Timer1 tick, in the order of the tick:
//        tick()                 - counts the tick total, commits a due deferred change,
//                                 feeds the map editors and runs each editor's Tick()
//                                 (the editors' widgets must not run it themselves);
//        showMonitor(view, live) - for every new monitor view-model (from the link);
//        setConnected(bool)     - connection state ("No Connection" shows when false; the
//                                 live labels show their placeholders from the loss until
//                                 the unit answers again);
//        UpdatePageState()      - enabled/visible/colour rules of the active page;
//        updateBaseAdvLabel()   - when the Advance Map page is active.
//   4. Commands: New/Open set the log change source (-1/-2) on their side, reset the image
//      and call Refresh() then Commit(). Save/Verify/Program/close call
//      readActivePageIntoImage() (read page, convert, event log step), validate, Refresh();
//      reading a page takes what was typed into its edits and not yet confirmed. Before a
//      language change or printing the window calls takeTypedValues().
//      Read/Program/Verify replies that changed the image call Refresh();
//      setIdentification() shows the unit's identification texts on the Bike page.
//   5. Undo/Redo: the window's handlers call undo()/redo(); they restore the image, bring
//      the right page to the front and ask for Program when "Programming after change" is
//      checked. historyChanged() tells the window to update its Undo/Redo buttons.
//   6. Printing: setPrinting(true/false) around the print; it runs the state rules.

#include <QObject>
#include <QString>
// monitor.h names a member `slots`, which Qt's keyword macro would swallow.
#pragma push_macro("slots")
#undef slots
#include "link/monitor.h"
#pragma pop_macro("slots")
#include "params/param_image.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class QRadioButton;
struct PageWidgets;
struct PageValues;
struct GroupSelection;
class History;
class TabModel;
struct TextSlots;

// What the pages need from the main window.
class ParamPagesHost {
public:
    virtual ~ParamPagesHost() = default;
    // The change source of the next event log record (code, control or sheet name,
    // action "FormFinalise" / "TabEvent").
    virtual void setChangeSource(int code, const QString &source, const QString &action) = 0;
    // The event log step after the page values were converted into the image.
    virtual void eventLogStep() = 0;
    // Runs the New command as if chosen from the menu (confirmation, defaults of all
    // groups, Refresh, Commit). Returns false when the user declined.
    virtual bool runNewCommand() = 0;
    // Starts the Program command ("Programming after change").
    virtual void startProgram() = 0;
    // Sets bit `bit` of one-shot test command byte `byteIndex` (0..2) of the next
    // monitor request (CommandTimer::pressTestButton).
    virtual void pressTestButton(int byteIndex, int bit) = 0;
};

// The core objects the window owns. All pointers must be set and outlive the pages.
struct ParamPagesContext {
    ParamImage *image = nullptr;
    PageValues *pageValues = nullptr;
    History *history = nullptr;
    GroupSelection *groups = nullptr;
    const bool *serviceMode = nullptr;
    const TextSlots *textSlots = nullptr;
};

class ParamPages : public QObject {
    Q_OBJECT
public:
    enum Page {
        PageMisc = 0,
        PageBike = 1,
        PageAdvance = 2,
        PagePwrOut = 3,
        PageServo = 4,
        PageTest = 5,
        PageCount = 6
    };
    enum class ChangeKind { None, Immediate, Deferred };
    // Change source codes of the event log.
    enum SourceCode {
        SourceEnter = 1,
        SourceEdit = 2,
        SourceUpDown = 3,
        SourceCheckBox = 4,
        SourceRadio = 5,
        SourceTps0 = 101,
        SourceTps100 = 102,
        SourceBike = 201
    };
    static constexpr int kDeferredTicks = 10;

    ParamPages(const ParamPagesContext &context, ParamPagesHost &host, QObject *parent = nullptr);
    ~ParamPages() override;

    QTabWidget *pageControl() const;
    QWidget *monitorPanel() const;
    QCheckBox *progHned() const;
    int activePage() const;
    void setActivePage(int page);

    // Binding (names as the handlers and operations of the control binding).
    void ReportChange(QObject *source, ChangeKind kind);
    void CheckPendingChange();
    void Commit();
    void Refresh();
    void ReadPage(int page);
    void WritePage(int page);
    void WriteAllPages();
    void UpdatePageState(int page);
    void UpdatePageState() { UpdatePageState(activePage()); }
    void UpdateAllPageStates();
    // Read the active page into the page values, convert them into the image and run
    // the event log step (the first step of Commit).
    void readActivePageIntoImage();
    // Confirms a value typed into an edit of the active page and not yet confirmed (Enter
    // or leaving the edit), with one commit; nothing happens when nothing was typed. The
    // window calls it before work that rewrites or shows the pages (language, printing).
    void takeTypedValues();

    // Timer work: tick total, due deferred change, live values and reference markers
    // into the map editors.
    void tick();
    std::int32_t tickTotal() const { return m_tickTotal; }

    // Live display.
    // A new monitor view-model (CommandHost::monitorChanged): copied into the live
    // labels and gauges; the live values feed the map editors and "Set TPS".
    void showMonitor(const MonitorView &view, const LiveValues &live);
    void setConnected(bool connected);
    void updateBaseAdvLabel();
    void setIdentification(const QString &name, const QString &date, const QString &time);

    // Undo / Redo on the history ring; return false when nothing happened.
    bool undo();
    bool redo();

    // The models of the three map editors (TPS sensor on the Miscellaneous page, advance
    // map, servo curve). Their sheets are the ones PageValues points at; their change
    // reports (tabEvent, referenceValues) commit like a page control.
    TabModel &tpsEditor() { return *m_tpsModel; }
    TabModel &advanceEditor() { return *m_advanceModel; }
    TabModel &servoEditor() { return *m_servoModel; }

    void setPrinting(bool printing);
    bool printing() const { return m_printing; }

    // Captions, item lists and hints of the page controls in the current language, the
    // edits' numbers in its digit groups, and the live-label placeholders while not
    // connected.
    void refreshTexts();

    // Handlers.
    void ComboBoxBikeChange();
    void BitBtnTps0Click();
    void BitBtnTps100Click();
    void ButtonTestClick(QObject *sender);

signals:
    void historyChanged();
    void committed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSpinTable();
    void connectBinding();
    void reportFrom(QObject *source, int code, ChangeKind kind);
    void refreshActive();
    void writeSpin(QSpinBox *spin, int value);
    void writeRadio(QGroupBox *group, int index);
    int radioIndex(QGroupBox *group) const;
    void setUpDownVisible(const char *editName, bool visible);
    void historyStep();
    void setTpsCalibration(int row, int code, const char *source);
    void TabEvent(TabModel &editor);
    void referenceValues(TabModel &editor);
    void restore(const ParamImage &image, int page);
    void updateCommonState();
    void copyMonitorView();
    void applyPlaceholders();
    bool serviceMode() const { return m_ctx.serviceMode && *m_ctx.serviceMode; }

    ParamPagesContext m_ctx;
    ParamPagesHost &m_host;
    std::unique_ptr<PageWidgets> m_w;
    QPointer<QObject> m_pendingSource;
    ChangeKind m_pendingKind = ChangeKind::None;
    int m_sourceCode = 0;
    int m_currentPage = 0; // the page whose controls the binding reads
    std::int32_t m_deadline = 0;
    std::int32_t m_tickTotal = 0;
    bool m_refreshing = false;
    bool m_busy = false;
    bool m_printing = false;
    bool m_connected = false;
    // The models of the three map editors (TPS sensor, advance map, servo curve); their
    // sheets are the ones PageValues points at.
    std::unique_ptr<TabModel> m_tpsModel;
    std::unique_ptr<TabModel> m_advanceModel;
    std::unique_ptr<TabModel> m_servoModel;
    bool m_markersChanged = true;
    int m_autoscroll = 0; // one autoscroll choice shared by the three editors
    MonitorView m_view;
    bool m_viewTexts = false; // the view's texts are newer than the placeholders
    LiveValues m_live;
};
