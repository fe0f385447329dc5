/*
 * Turns control reports, map edits and whole-image operations into single commits on the document.
 * A report either waits for its tick deadline or yields a source, with which the caller then
 * commits. Each commit builds a copy of the current image, or one the document supplies, runs it
 * through the page values and the map editors, and hands over the result. The document's change
 * notice comes back through documentChanged, which reloads the sheets only if they show something
 * else and then emits changed().
 */
#include "session/edit_session.h"

#include "params/field_table.h"
#include "params/page_state.h"
#include "session/sheet_transfer.h"

const QString EditSession::kWindowSource = QStringLiteral("FormHlav");
const QString EditSession::kActionFinalise = QStringLiteral("FormFinalise");
const QString EditSession::kActionTabEvent = QStringLiteral("TabEvent");

EditSession::EditSession(ParamDocument &document, QObject *parent)
    : QObject(parent), m_doc(document) {
    // The callback captures this, so a change group closed in an editor commits directly from
    // inside the editor's call.
    m_maps.setEditorChanged([this](TabModel &editor) { commitMapEdit(editor); });
    connect(&m_doc, &ParamDocument::changed, this, &EditSession::documentChanged);
}

EditSession::~EditSession() {
    // m_maps is destroyed only after this body, so the editors are detached first and cannot call
    // into a session that is being torn down.
    m_maps.setEditorChanged({});
}

const PageValues &EditSession::values() const {
    // The cache is checked by comparing whole images, so no caller has to invalidate it. The
    // returned reference is overwritten by the first call after the image changed; copy it to keep
    // the values.
    if (!m_valuesImage || *m_valuesImage != m_doc.image()) {
        m_values = pageValuesFromImage(m_doc.image());
        m_valuesImage = m_doc.image();
    }
    return m_values;
}

// ---- Deferred commits ------------------------------------------------------------------

std::optional<ChangeSource> EditSession::report(const QString &field, int code, ChangeKind kind,
                                                std::optional<std::int32_t> value) {
    // A report from another control ends the run that waits.
    if (pending() && m_pendingField != field)
        kind = ChangeKind::Immediate;
    // Must be read before the field is stored below, because storing a name makes pending() true.
    const bool nothingPending = !pending();
    m_pendingField = field;
    m_pendingCode = code;
    m_pendingValue = value;
    // A repeated deferred report restarts the wait: reports at ticks 5 and 8 set the deadline to
    // 15, then 18. A kind that differs from the waiting one ends the run, so the source is
    // returned now, under the name and code of the latest report.
    if (kind == m_pendingKind || nothingPending) {
        m_deadline = m_tickTotal + kDeferredTicks;
        m_pendingKind = kind;
    } else {
        m_pendingKind = ChangeKind::None;
    }
    if (m_pendingKind == ChangeKind::Deferred)
        return std::nullopt;
    // clearPending() empties m_pendingField, which the caller's reference may point to through
    // pendingField(), so the name is copied first.
    const QString name = field;
    clearPending();
    if (name.isEmpty())
        return std::nullopt;
    return ChangeSource::control(code, name, kActionFinalise);
}

std::optional<ChangeSource> EditSession::takePending() {
    if (!pending())
        return std::nullopt;
    const QString field = m_pendingField; // report() clears the member
    // Immediate differs from the waiting Deferred kind, which makes report() clear the run and
    // return its source.
    return report(field, m_pendingCode, ChangeKind::Immediate);
}

std::optional<ChangeSource> EditSession::takeDue() {
    if (pending() && m_tickTotal >= m_deadline)
        return takePending();
    return std::nullopt;
}

std::optional<ChangeSource> EditSession::tick() {
    ++m_tickTotal;
    return takeDue();
}

void EditSession::clearPending() {
    m_pendingField.clear();
    m_pendingKind = ChangeKind::None;
    m_pendingValue.reset();
    m_deadline = 0;
}

// ---- Commits ---------------------------------------------------------------------------

void EditSession::writeValues(const PageValues &values, ParamImage &image) const {
    pageValuesToImage(readBack(m_activePage, values), image, m_serviceMode);
}

// Passes the maps through the editors and back, so the image ends up with what the sheets can
// hold. This overwrites the sheets at once, before the document has the image; m_sheetImage
// records that for documentChanged.
void EditSession::normalizeMaps(ParamImage &image) {
    imageToSheets(image, m_maps.editors());
    sheetsToImage(m_maps.editors(), image);
    m_sheetImage = image;
}

void EditSession::applyRules(ParamImage &image) {
    writeValues(pageValuesFromImage(image), image);
    normalizeMaps(image);
}

ParamImage EditSession::pageImage(const PageValues &read,
                                  const std::function<void(PageValues &)> &extraValues,
                                  const std::function<void(ParamImage &)> &extraImage) {
    const ParamImage &current = m_doc.image();
    PageValues v = read;
    applyReadRules(m_activePage, v);
    const bool servoConverted = m_maps.readPage(m_activePage, v, current);
    if (extraValues)
        extraValues(v);
    // Starting from the current image keeps the bytes that neither the page values nor the maps
    // write.
    ParamImage next = current;
    writeValues(v, next);
    // Open edits must reach the image before normalizeMaps, which reloads the sheets from it and
    // would otherwise discard them. A converted servo curve is written even without an open edit.
    m_maps.writeHeldEdits(next, servoConverted);
    if (extraImage)
        extraImage(next);
    normalizeMaps(next);
    return next;
}

bool EditSession::commitPage(const PageValues &read, const ChangeSource &source,
                             const std::function<void(PageValues &)> &extra) {
    return m_doc.commitImage(EditOrigin::Page, source, pageImage(read, extra), m_activePage);
}

bool EditSession::commitTpsCalibration(int row, int millivolts, const PageValues &read,
                                       const ChangeSource &source) {
    // Runs after the held edits, so this voltage wins over an open edit of the same cell, and
    // before normalizeMaps, which brings it into the sheet. Any row other than 0 sets the high
    // end.
    const ParamImage next = pageImage(read, {}, [row, millivolts](ParamImage &image) {
        setU16(image, row == 0 ? AdrwTpsLow : AdrwTpsHigh, static_cast<std::uint16_t>(millivolts));
    });
    return m_doc.commitImage(EditOrigin::Page, source, next, m_activePage);
}

bool EditSession::commitMapEdit(TabModel &editor) {
    const ParamImage &current = m_doc.image();
    // Taken before readPage, which on the advance page sets that editor's markers from the page
    // values and would hide a marker the user has just moved.
    const EditorChanges changes = m_maps.editorChanges(editor, current);
    PageValues v = values();
    // A run of up-down clicks still waiting is part of what the page shows.
    if (m_pendingValue && m_pendingKind == ChangeKind::Deferred)
        if (const FieldDef *f = fieldByControl(m_pendingField.toLatin1().constData());
            f && f->page == m_activePage && f->value.valid())
            f->value.of(v) = *m_pendingValue;
    applyReadRules(m_activePage, v);
    m_maps.readPage(m_activePage, v, current);
    // Applied last so that the editor's own changes win over the values the page holds.
    changes.applyTo(v);
    ParamImage next = current;
    writeValues(v, next);
    // Here the sheets hold the newest data, so they are written out first; normalizeMaps starts by
    // loading them from the image.
    sheetsToImage(m_maps.editors(), next);
    normalizeMaps(next);
    return m_doc.commitImage(EditOrigin::MapEditor,
                             ChangeSource::control(changes.code, changes.sheet, kActionTabEvent),
                             next, m_activePage);
}

void EditSession::readForCommand(const QString &action, const PageValues &read) {
    m_doc.prepareImage(action.isEmpty() ? ChangeSource{} : ChangeSource::command(action),
                       pageImage(read));
}

bool EditSession::commitEdit(EditOrigin origin, const ChangeSource &source,
                             const ParamDocument::Edit &edit) {
    ParamImage next = m_doc.image();
    if (edit)
        edit(next);
    // The rules follow the edit, so whatever it wrote is also brought to the form the active page
    // and the editors hold.
    applyRules(next);
    return m_doc.commitImage(origin, source, next, m_activePage);
}

bool EditSession::newSet(int page, const ChangeSource &source, const ParamDocument::Edit &first) {
    ParamImage next = m_doc.defaultsImage(page, first);
    applyRules(next);
    return m_doc.commitImage(EditOrigin::New, source, next, m_activePage);
}

bool EditSession::open(const ParamImage &loaded, int page, const ChangeSource &source,
                       const std::bitset<kImageSize> &alsoRead) {
    ParamImage next = m_doc.fileImage(loaded, page, alsoRead);
    // Covers the whole image even if only one page was loaded, and applies the rules of the active
    // page, which need not be the loaded one.
    applyRules(next);
    return m_doc.commitImage(EditOrigin::File, source, next, m_activePage);
}

bool EditSession::takeCompared(const ChangeSource &source, const ParamDocument::Edit &edit) {
    return commitEdit(EditOrigin::Compare, source, edit);
}

// ---- Notices ---------------------------------------------------------------------------

void EditSession::documentChanged(const DocumentChange &change) {
    // A change made elsewhere replaces what the controls held: a click still waiting for
    // its commit has nothing left to commit. A page's own commit and the page read before a
    // command leave it waiting.
    if (change.origin != EditOrigin::Page && change.origin != EditOrigin::MapEditor &&
        change.origin != EditOrigin::Command)
        clearPending();
    const ParamImage &image = m_doc.image();
    // The sheets already show an image the session committed unless the validation changed
    // it; every other change is shown from the document.
    if (!m_sheetImage || *m_sheetImage != image) {
        m_maps.showSheets(image);
        m_sheetImage = image;
    }
    // Done even when the sheets were left alone: the markers come from separate bytes, and
    // editorChanges compares against the values recorded here to detect a moved marker.
    m_maps.showMarkers(image);
    // Emitted last, so receivers find sheets and markers already matching the document.
    emit changed(change);
}
