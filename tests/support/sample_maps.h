#pragma once
// Two advance maps the painters' tests and benchmarks draw: the pages' 10 x 10 map with a
// lively set of values and a live point, and the largest sheet the model allows.
#include "mapmodel/tab_model.h"
#include "session/page_sheets.h"

#include <cmath>
#include <memory>

namespace sample_maps {

// The advance map of the pages, 10 x 10, with a lively set of values and a live point.
inline std::unique_ptr<TabModel> advanceMap() {
    auto model = std::make_unique<TabModel>(kAdvanceEditorOptions);
    CSheet *s = addAdvanceSheet(*model, 1, 1);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            s->cell(c, r) = 8 + 3 * c + r - (c * r) / 4;
    for (int c = 0; c < 10; ++c)
        s->axisX.values[size_t(c)] = 10 + 12 * c;
    model->doc().baseValue = 10;
    model->doc().markerB = 110;
    model->doc().Normalize(0, kNormFull);
    model->doc().liveRpm = 4300;
    model->doc().liveTps = 35;
    model->doc().UpdateLivePoint();
    model->view().g3.quality = 4;
    return model;
}

// The largest sheet the model allows (50 x 30) as a rolling surface.
inline std::unique_ptr<TabModel> largestMap() {
    auto model = std::make_unique<TabModel>(kAdvanceEditorOptions);
    const int i = model->doc().AddSheet("Advance", "RPM", "TPS", "Advance", kMaxColumns, kMaxRows,
                                        kAdvanceSheetOptions);
    const GridEntry grid[] = {
        {10, 5, 1, 1, 2}, {30, 5, 5, 5, 5}, {100, 20, 10, 10, 20}, {0, 0, 0, 0, 0}};
    model->doc().SetAxis(i, kAxisX, "RPM", "", 0, 1000, 1.0, 1, nullptr, 1, kAxisProportional, 1,
                         kMaxColumns, 0, 0, 1, kFixedFirst, 0);
    model->doc().SetAxis(i, kAxisY, "TPS", "%", 0, 1000, 1.0, 1, nullptr, 1, kAxisProportional, 1,
                         kMaxRows, 1, 0, 1, kFixedLast, 0);
    model->doc().SetAxis(i, kAxisData, "ADV", "", -20, 60, 1.0, 1, grid, 1, 0, 1, 1, 0, 0, 0,
                         kFixedFirst, 0);
    CSheet &s = model->doc().sheets[size_t(i)];
    for (int c = 0; c < kMaxColumns; ++c)
        s.axisX.values[size_t(c)] = 10 * c;
    for (int r = 0; r < kMaxRows; ++r)
        s.axisY.values[size_t(r)] = 10 * r;
    for (int r = 0; r < kMaxRows; ++r)
        for (int c = 0; c < kMaxColumns; ++c)
            s.cell(c, r) = int(20 + 25 * std::sin(c / 7.0) * std::cos(r / 5.0) + c / 3);
    model->doc().Normalize(i, kNormFull);
    model->SelectSheet(i);
    model->view().g3.quality = 5;
    return model;
}

} // namespace sample_maps
