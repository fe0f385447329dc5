#include "session/page_maps.h"

#include "link/monitor.h"
#include "mapmodel/tab_model.h"
#include "params/field_table.h"
#include "params/param_groups.h"
#include "session/page_sheets.h"

#include <cmath>

namespace {
constexpr int kNoThrottle = 100; // % fed when the unit reports no throttle sensor
constexpr int kThrottleTenths = 10;
// The 3D views start with the colour gradient one step below the finest.
constexpr int kEditorGraphQuality = 4;

// The stored values a number field can show: its range in display units, divided by its
// scale and rounded inwards, so that what a graph hands back is a value the page shows
// unchanged.
SheetDocument::ReferenceLimits storedRangeOf(int offset) {
    SheetDocument::ReferenceLimits limits;
    const FieldDef *f = fieldAt(offset);
    if (f == nullptr || f->control != ControlKind::Number || f->scale <= 0)
        return limits;
    limits.low = static_cast<qint32>(std::ceil(double(f->min) / f->scale)) + f->bias;
    limits.high = static_cast<qint32>(std::floor(double(f->max) / f->scale)) + f->bias;
    return limits;
}
} // namespace

void EditorChanges::applyTo(PageValues &v) const {
    if (baseAdvance)
        v.baseAdvance = *baseAdvance;
    if (limiter)
        v.limiter = *limiter;
    if (advMapa)
        v.advMapa = *advMapa;
    if (servoEnable)
        v.servoEnable = *servoEnable;
}

PageMaps::PageMaps()
    : m_tps(std::make_unique<TabModel>(kTpsEditorOptions)),
      m_advance(std::make_unique<TabModel>(kAdvanceEditorOptions)),
      m_servo(std::make_unique<TabModel>(kServoEditorOptions)) {
    addTpsSensorSheet(*m_tps);
    addAdvanceSheet(*m_advance, 0, 0);
    addServoSheet(*m_servo, false);
    for (TabModel *editor : {m_tps.get(), m_advance.get(), m_servo.get()}) {
        editor->view().autoscroll = &m_autoscroll;
        editor->view().g3.quality = kEditorGraphQuality;
        editor->doc().baseLimits = storedRangeOf(AdrbBaseAdv);
        editor->doc().markerBLimits = storedRangeOf(AdrbLimiter);
    }
}

PageMaps::~PageMaps() = default;

PageEditors PageMaps::editors() const {
    return PageEditors{m_tps.get(), m_advance.get(), m_servo.get()};
}

void PageMaps::setEditorChanged(std::function<void(TabModel &)> handler) {
    for (TabModel *editor : {m_tps.get(), m_advance.get(), m_servo.get()})
        editor->tabEvent = handler;
}

void PageMaps::showSheets(const ParamImage &image) {
    imageToSheets(image, editors());
}

void PageMaps::showMarkers(const ParamImage &image) {
    m_givenBaseAdvance = image[AdrbBaseAdv];
    m_givenLimiter = image[AdrbLimiter];
    for (TabModel *editor : {m_tps.get(), m_advance.get(), m_servo.get()})
        setReferenceMarkers(*editor, m_givenBaseAdvance, m_givenLimiter);
}

bool PageMaps::readPage(int page, PageValues &v, const ParamImage &image) {
    bool converted = false;
    if (page == PageAdvance) {
        v.advMapa = advMapaOf(*m_advance, v.sensor);
        setReferenceMarkers(*m_advance, v.baseAdvance, markedLimiter(*m_advance));
    } else if (page == PageServo) {
        // Switching "Percent" converts the whole curve to the other unit.
        if ((v.servoPercent != 0) != (image[AdrbServoPercent] != 0)) {
            switchServoUnits(*m_servo, v.servoPercent != 0);
            converted = true;
        }
        setServoSheetEnabled(*m_servo, v.servoEnable != 0);
    }
    return converted;
}

void PageMaps::writeHeldEdits(ParamImage &image, bool servoConverted) const {
    // A change group that has not closed yet (a run of steps) is the user's as well.
    if (m_tps->doc().changeFlags != 0)
        tpsSheetToImage(*m_tps, image);
    if (m_advance->doc().changeFlags != 0)
        advanceSheetToImage(*m_advance, image);
    if (servoConverted || m_servo->doc().changeFlags != 0)
        servoSheetToImage(*m_servo, image);
}

EditorChanges PageMaps::editorChanges(const TabModel &editor, const ParamImage &image) const {
    EditorChanges changes;
    changes.code = editor.doc().changeFlags;
    changes.sheet = editor.doc().sheet ? editor.doc().sheet->title : QString();
    // A marker the user moved in a graph; the editor's own limits on a marker change nothing.
    const int base = markedBaseAdvance(editor);
    if (base != baseAdvanceAsKept(editor, m_givenBaseAdvance))
        changes.baseAdvance = base;
    const int limiter = markedLimiter(editor);
    if (limiter != limiterAsKept(editor, m_givenLimiter))
        changes.limiter = limiter * kRpmPerUnit;
    if (&editor == m_advance.get())
        changes.advMapa = advMapaOf(editor, image[AdrbSensor]);
    else if (&editor == m_servo.get())
        changes.servoEnable = servoSheetEnabled(editor) ? 1 : 0;
    return changes;
}

void PageMaps::takeUnfinishedEdits() {
    for (TabModel *editor : {m_tps.get(), m_advance.get(), m_servo.get()}) {
        editor->view().editing().CommitEditor();
        // A compound edit (a drag, a paste) is left to close itself.
        if (editor->doc().sheet != nullptr && editor->doc().changeFlags != 0 &&
            editor->doc().changeOpen && editor->doc().changeKey != SheetDocument::groupOpen)
            editor->doc().Change(editor->doc().changeFlags, 0);
    }
}

void PageMaps::tick(const LiveValues &live, bool connected) {
    showLive(live, connected);
    // The editor's own timing (spin repeat, closing a run of steps) hangs on our tick.
    for (TabModel *editor : {m_tps.get(), m_advance.get(), m_servo.get()})
        editor->Tick();
}

void PageMaps::showLive(const LiveValues &live, bool connected) {
    for (TabModel *editor : {m_tps.get(), m_advance.get(), m_servo.get()}) {
        editor->doc().liveInvalid = connected ? 0 : 1;
        editor->doc().liveRpm = live.rpm;
        editor->doc().liveTps = live.throttle < 0 ? kNoThrottle : live.throttle / kThrottleTenths;
        editor->doc().liveIap = live.intakePressure;
        editor->doc().UpdateLivePoint();
    }
}
