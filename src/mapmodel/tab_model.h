#pragma once
// TabModel: one map editor's document and its view, as a host keeps them.
//
// The pages create one per map with the control options, add and configure sheets
// (doc(): the SheetDocument), set the view limits (view(): maxVisibleCols/Rows), feed the
// live values, call Tick() once per timer tick and hand the model to a TTab that shows it.
// The host's two notifications carry the model:
// - tabEvent: a change group closed with flags, or a sheet was selected; the host reads
//   sheet, changeFlags, baseValue, markerB and the sheets' enabled flags of doc();
// - referenceValues: called before tabEvent when a change group closes, so the host takes
//   baseValue and markerB (the base advance and the limiter dragged in the graph) back.

#include "mapmodel/sheet_document.h"
#include "mapmodel/tab_view.h"

#include <functional>

class TabModel {
public:
    explicit TabModel(int controlOptions = 0);
    TabModel(const TabModel &) = delete;
    TabModel &operator=(const TabModel &) = delete;

    SheetDocument &doc() { return m_doc; }
    const SheetDocument &doc() const { return m_doc; }
    TabView &view() { return m_view; }
    const TabView &view() const { return m_view; }

    std::function<void(TabModel &)> tabEvent;
    std::function<void(TabModel &)> referenceValues;

    // The document's and the view's tick.
    void Tick();
    // Selects a sheet through the view (which closes its editor first).
    void SelectSheet(int index) { m_view.SelectSheet(index); }

private:
    // The document tells its host through this one hook; the model turns it into the two
    // notifications above.
    class Document : public SheetDocument {
    public:
        explicit Document(TabModel &owner) : m_owner(owner) {}

    protected:
        void hostNotify(bool referenceValuesFirst) override;

    private:
        TabModel &m_owner;
    };

    Document m_doc;
    TabView m_view;
};
