// TabModel: one document and one view of it, and the host's two notifications.

#include "model_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TabModelTest, TheViewShowsTheModelsOwnDocument) {
    TabModel model(0x071);
    EXPECT_EQ(&model.view().doc(), &model.doc());
    addGrid(model, 3, 2, {10, 20, 30}, {0, 100});
    // What the document changes, the view lays out: no second copy of the sheets.
    model.view().Layout(400, 300);
    EXPECT_FALSE(model.view().hits().elementRect(2, 1).isEmpty());
}

TEST(TabModelTest, TheHostHearsEveryClosedGroupThroughTheModel) {
    TabModel model(0x071);
    std::vector<std::string> calls;
    model.referenceValues = [&](TabModel &t) {
        calls.push_back("R");
        EXPECT_EQ(&t, &model);
    };
    model.tabEvent = [&](TabModel &t) {
        calls.push_back("E" + std::to_string(t.doc().changeFlags));
        EXPECT_EQ(&t, &model);
    };
    addGrid(model, 3, 2, {10, 20, 30}, {0, 100});

    // A typed value closes its group at once: the reference values first, then the event.
    calls.clear();
    model.doc().SetElement(1, 1, 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"R", "E" + std::to_string(kChangeCells)}));

    // Repeated spin steps on one element close one group when the model's ticks have run
    // the document's delay out.
    calls.clear();
    model.doc().StepElement(1, 1, 1);
    model.doc().StepElement(1, 1, 1);
    for (int i = 0; i < SheetDocument::kChangeDelay - 1; ++i) {
        model.Tick();
    }
    EXPECT_TRUE(calls.empty());
    model.Tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"R", "E" + std::to_string(kChangeCells)}));
    EXPECT_EQ(model.doc().sheet->cell(1, 1), 9);
}
