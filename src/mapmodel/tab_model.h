#pragma once
// TabModel: one map editor's document and its view together, as a host keeps them.
//
// The pages create one per map with the control options, add and configure sheets
// (SheetDocument), set the view limits (maxVisibleCols/Rows), feed the live values,
// call Tick() once per timer tick and hand the model to a TTab that shows it. The host's
// two notifications carry the model:
// - tabEvent: a change group closed with flags, or a sheet was selected; the host reads
//   sheet, changeFlags, baseValue, markerB and the sheets' enabled flags;
// - referenceValues: called before tabEvent when a change group closes, so the host takes
//   baseValue and markerB (the base advance and the limiter dragged in the graph) back.

#include "mapmodel/sheet_document.h"
#include "mapmodel/tab_view.h"

#include <functional>

class TabModel : public SheetDocument, public TabView {
public:
    explicit TabModel(int controlOptions = 0);

    std::function<void(TabModel &)> tabEvent;
    std::function<void(TabModel &)> referenceValues;

    // The document's and the view's tick.
    void Tick();
    void SelectSheet(int index) { TabView::SelectSheet(index); }
    using TabView::CommitBand;
    using TabView::StartBand;
    using TabView::UpdateBand;

protected:
    void hostNotify(bool referenceValuesFirst) override;
};
