#pragma once
// EditSession: the one way from the controls to the parameter document.
//
// The pages read their widgets into PageValues and hand them down; the map editors' change
// groups close into the session; New, Open and the compare window's take come in through
// it as well. For each the session works out the next image once (page values to the image
// once, the page rules, the maps as the editors hold them) and hands it to the document in
// one change. It observes the document: on every change notice the map sheets are refreshed
// from the document (they are views of it, never written back from an older copy), the page
// values are converted once, and changed() tells the pages to show them.
//
// The session also keeps the deferred-commit timing of the page controls (a run of up-down
// clicks is committed once, kDeferredTicks after the last click), keyed by the control's
// field name; the pages ask it on every tick whether a change is due.
//
// Nothing here includes widgets; the pages (src/pages) are the gui on top.

#include "params/page_values.h"
#include "params/param_document.h"
#include "params/param_image.h"
#include "session/page_maps.h"

#include <QObject>
#include <QString>

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>

class TabModel;

class EditSession : public QObject {
    Q_OBJECT
public:
    enum class ChangeKind { None, Immediate, Deferred };
    static constexpr int kDeferredTicks = 10;
    // The source name of changes made by the window itself, and the log's actions.
    static const QString kWindowSource;
    static const QString kActionFinalise;
    static const QString kActionTabEvent;

    explicit EditSession(ParamDocument &document, QObject *parent = nullptr);
    ~EditSession() override;

    ParamDocument &document() { return m_doc; }
    const ParamImage &image() const { return m_doc.image(); }
    // The page values of the document's image (converted once per change of the image).
    const PageValues &values() const;

    PageMaps &maps() { return m_maps; }
    const PageMaps &maps() const { return m_maps; }

    // The page whose values a commit reads and whose rules every committed image holds.
    int activePage() const { return m_activePage; }
    void setActivePage(int page) { m_activePage = page; }
    // Service mode: the compensation is read from its page instead of forced to the factory
    // value.
    bool serviceMode() const { return m_serviceMode; }
    void setServiceMode(bool on) { m_serviceMode = on; }

    // ---- Deferred commits ----
    // A control reported a change (`field` is its name, `code` the event log's source code).
    // Returns the source to commit with now, or nothing while a deferred run goes on. A
    // report from another control than the one waiting is committed at once. `value` is the
    // control's value when the change waits (a map edit meanwhile takes it along).
    std::optional<ChangeSource> report(const QString &field, int code, ChangeKind kind,
                                       std::optional<std::int32_t> value = std::nullopt);
    // The waiting change, taken now (page switch, Undo); nothing when none waits.
    std::optional<ChangeSource> takePending();
    // The waiting change when its deadline came.
    std::optional<ChangeSource> takeDue();
    // One timer tick, then takeDue().
    std::optional<ChangeSource> tick();
    std::int32_t tickTotal() const { return m_tickTotal; }
    bool pending() const { return !m_pendingField.isEmpty(); }
    const QString &pendingField() const { return m_pendingField; }

    // ---- Commits ----
    // The active page as its controls read (`read`: values() with the page's controls read
    // into it), with what `extra` adds; the page's read rules and the map side of the page
    // (load axis, servo unit switch) are applied here. Returns whether the history recorded
    // an entry.
    bool commitPage(const PageValues &read, const ChangeSource &source,
                    const std::function<void(PageValues &)> &extra = {});
    // "Set TPS 0 %" (row 0) and "Set TPS 100 %" (row 1): a voltage into the calibration,
    // committed with the page as read.
    bool commitTpsCalibration(int row, int millivolts, const PageValues &read,
                              const ChangeSource &source);
    // A closed change group (or a sheet selected) of one of the three editors.
    bool commitMapEdit(TabModel &editor);
    // The page read before a command ("MenuSave", ...; empty: no log source): validated, no
    // history entry.
    void readForCommand(const QString &action, const PageValues &read);
    // An edit of the whole image (the motorcycle chosen on the Bike page), with the rules.
    bool commitEdit(EditOrigin origin, const ChangeSource &source, const ParamDocument::Edit &edit);
    // New: `first` (may be empty), then the defaults of the page's groups (kAllGroups: all).
    bool newSet(int page, const ChangeSource &source, const ParamDocument::Edit &first = {});
    // Open: a loaded image for all groups or one page.
    bool open(const ParamImage &loaded, int page, const ChangeSource &source,
              const std::bitset<kImageSize> &alsoRead = {});
    // Values taken over in the compare window.
    bool takeCompared(const ChangeSource &source, const ParamDocument::Edit &edit);

signals:
    // After the session has shown a change of the document in the map sheets.
    void changed(const DocumentChange &change);

private:
    void documentChanged(const DocumentChange &change);
    // The page values into `image` as the active page reads them back.
    void writeValues(const PageValues &values, ParamImage &image) const;
    // The rules every committed image holds: the values as the active page reads them back,
    // the maps as the editors hold them.
    void applyRules(ParamImage &image);
    // The maps of `image` as the editors hold them; the sheets now show `image`.
    void normalizeMaps(ParamImage &image);
    // The image a page commit makes of the page values read from the widgets: the page's
    // rules, the maps as the editors hold them (an open change group included), then
    // `extraValues` on the values and `extraImage` on the image before the maps' rules.
    ParamImage pageImage(const PageValues &read,
                         const std::function<void(PageValues &)> &extraValues = {},
                         const std::function<void(ParamImage &)> &extraImage = {});
    void clearPending();

    ParamDocument &m_doc;
    PageMaps m_maps;
    int m_activePage = 0;
    bool m_serviceMode = false;
    // The image the sheets show; a change notice of that image leaves them as they are.
    std::optional<ParamImage> m_sheetImage;
    mutable std::optional<ParamImage> m_valuesImage; // the image `m_values` was read from
    mutable PageValues m_values;

    QString m_pendingField;
    int m_pendingCode = 0;
    ChangeKind m_pendingKind = ChangeKind::None;
    std::optional<std::int32_t> m_pendingValue;
    std::int32_t m_deadline = 0;
    std::int32_t m_tickTotal = 0;
};
