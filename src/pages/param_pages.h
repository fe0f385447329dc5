#pragma once
// The six parameter pages of the main window: their controls <-> PageValues, and the live
// read-outs. What the controls hold goes down to the edit session (src/session), which
// commits it to the parameter document; the session's change notices come back up and are
// shown on every page.
//
// How the main window uses it:
//   1. Construct ParamPages with the ParamDocument, a ParamPagesHost (the window) and the
//      window's TextSlots (they must outlive the pages). ParamPages builds `PageControl1`
//      (a QTabWidget with `TabSheetRuzne`, `TabSheetBike`, `TabSheetAdvance`,
//      `TabSheetPwrOut` (tab hidden), `TabSheetServo`, `TabSheet_Ladeni`), every page
//      control named by the field table (`EditOmez2`, `RadioGroupDwell`, `ComboBoxBike`,
//      ...; an edit with its up-down is one QSpinBox named after the edit), the live
//      read-out panel `PanelMonitor` and the check box `CheckBoxProgHned`. The window puts
//      pageControl(), monitorPanel() and progHned() into its layout (they are created
//      without a parent).
//   2. The pages observe the session: every change of the document is shown on every page
//      (the session shows it in the map editors); undo and redo bring the page of the
//      change to the front. Edits on the pages go to the session (session()), as do New,
//      Open and the compare window's take; the map editors' change groups close into it.
//   3. Every Timer1 tick, in the order of the tick:
//        tick()                  - counts the tick total, commits a due deferred change,
//                                  feeds the map editors and runs each editor's Tick()
//                                  (the editors' widgets must not run it themselves);
//        showMonitor(view, live) - for every change of the read-outs (formatMonitorView);
//        setConnected(bool)      - connection state (the live labels show their
//                                  placeholders from the loss until the unit answers);
//        UpdatePageState()       - enabled/visible/colour rules of the active page;
//        updateBaseAdvLabel()    - when the Advance Map page is active.
//   4. Commands: Save, Verify, Program and closing call readActivePage(action) first; it
//      takes what was typed into the page's edits and not yet confirmed. Before a language
//      change or printing the window calls takeTypedValues(); after a language change
//      refreshTexts() and showValues(). setServiceMode() after the switch file was read.

#include "link/monitor.h"
#include "pages/monitor_view.h"
#include "params/param_document.h"
#include "params/param_groups.h"
#include "params/param_image.h"
#include "session/edit_session.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QSpinBox;
class QTabWidget;
class QWidget;
struct PageValues;
struct PageWidgets;
class TabModel;
struct TextSlots;

// What the pages need from the main window.
class ParamPagesHost {
public:
    virtual ~ParamPagesHost() = default;
    // How the user answered the New command's question.
    enum class NewAnswer { Accepted, Declined, Cancelled };
    // Runs the New command for all pages as if chosen from the menu (confirmation, defaults
    // of all groups), with `chosen` applied to the image before the defaults: the
    // motorcycle just chosen. Only an accepted New changes the image.
    virtual NewAnswer runNewCommand(const ParamDocument::Edit &chosen) = 0;
    // Sets bit `bit` of one-shot test command byte `byteIndex` (0..2) of the next
    // monitor request (CommandTimer::pressTestButton).
    virtual void pressTestButton(int byteIndex, int bit) = 0;
};

class ParamPages : public QObject {
    Q_OBJECT
public:
    using ChangeKind = EditSession::ChangeKind;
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
    static constexpr int kDeferredTicks = EditSession::kDeferredTicks;

    ParamPages(ParamDocument &document, ParamPagesHost &host, const TextSlots *textSlots,
               QObject *parent = nullptr);
    ~ParamPages() override;

    // The edit session the pages hand their values to.
    EditSession &session() { return *m_session; }

    QTabWidget *pageControl() const;
    QWidget *monitorPanel() const;
    QCheckBox *progHned() const;
    int activePage() const;
    void setActivePage(int page);
    // "Programming after change" is ticked.
    bool programAfterChange() const;
    // Service mode shows the compensation, the dwell calibration and the test values.
    void setServiceMode(bool on);

    // Binding (names as the handlers and operations of the control binding).
    void ReportChange(QObject *source, ChangeKind kind);
    void CheckPendingChange();
    // Reads the active page into the document before a command ("MenuSave", ...): a value
    // typed and not yet confirmed is taken, the image is validated; no history entry.
    void readActivePage(const QString &action);
    // Confirms a value typed into an edit of the active page and not yet confirmed (Enter
    // or leaving the edit), with one commit; nothing happens when nothing was typed.
    void takeTypedValues();
    // Before Undo or Redo: everything the user began and the pages have not committed yet
    // is committed first, so one step back undoes exactly that: a run of up-down clicks
    // still waiting for its deadline, a value typed and not yet confirmed, a map editor's
    // open in-place editor and its run of repeated steps.
    void takeUnfinishedChange();
    // Writes the document's values into every page again (after a language change).
    void showValues();
    void UpdatePageState(int page);
    void UpdatePageState() { UpdatePageState(activePage()); }
    void UpdateAllPageStates();

    // Timer work: tick total, due deferred change, live values into the map editors.
    void tick();
    std::int32_t tickTotal() const { return m_session->tickTotal(); }

    // Live display.
    // New read-outs (formatMonitorView of the link's monitor update): copied into the live
    // labels and gauges; the live values feed the map editors and "Set TPS".
    void showMonitor(const MonitorView &view, const LiveValues &live);
    void setConnected(bool connected);
    // A replayed log's read-outs in place of the live ones until endReplay(): shown in the
    // same labels and gauges, and its values are the map editors' live point. The unit's
    // own values keep arriving underneath (showMonitor) and are what "Set TPS" takes; at
    // endReplay() they show again at once.
    // `livePoint`: the sample knows the engine speed (else the editors show no point).
    void showReplay(const MonitorView &view, const LiveValues &live, bool livePoint);
    void endReplay();
    bool showsReplay() const { return m_replay; }
    void updateBaseAdvLabel();
    void setIdentification(const QString &name, const QString &date, const QString &time);

    // The models of the three map editors (TPS sensor on the Miscellaneous page, advance
    // map, servo curve).
    TabModel &tpsEditor();
    TabModel &advanceEditor();
    TabModel &servoEditor();
    // The map editors' remembered view choices, by the editor's name ("TabAdvance"): whether
    // the 2D graph overlays its curves.
    QMap<QString, int> mapCurvesOverlaid() const;
    void setMapCurvesOverlaid(const QMap<QString, int> &choices);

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectBinding();
    void reportFrom(QObject *source, int code, ChangeKind kind);
    // Commits the active page as its controls read (and what `extra` adds) with `source`.
    void commit(const ChangeSource &source, const std::function<void(PageValues &)> &extra = {});
    void commitIf(const std::optional<ChangeSource> &source);
    // The document's page values with the controls of `page` read into them.
    PageValues readPage(int page);
    void writePage(int page, const PageValues &values);
    void documentChanged(const DocumentChange &change);
    void writeSpin(QSpinBox *spin, int value);
    void writeRadio(QGroupBox *group, int index);
    int radioIndex(QGroupBox *group) const;
    void setTpsCalibration(int row, int code, const char *source);
    void updateCommonState();
    void copyMonitorView();
    void applyPlaceholders();

    ParamDocument &m_doc;
    ParamPagesHost &m_host;
    const TextSlots *m_slots;
    std::unique_ptr<PageWidgets> m_w;
    std::unique_ptr<EditSession> m_session;
    int m_sourceCode = 0;
    bool m_refreshing = false; // the program writes the controls: their signals are no edits
    bool m_printing = false;
    bool m_connected = false;
    MonitorView m_view;
    bool m_viewTexts = false; // the view's texts are newer than the placeholders
    LiveValues m_live;
    // While a replay shows: its read-outs and values.
    bool m_replay = false;
    MonitorView m_replayView;
    LiveValues m_replayLive;
    bool m_replayPoint = false;
    MonitorView &shownView() { return m_replay ? m_replayView : m_view; }
    const LiveValues &shownLive() const { return m_replay ? m_replayLive : m_live; }
};
