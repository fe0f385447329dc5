#include "mapmodel/tab_model.h"

TabModel::TabModel(int controlOptions)
    : SheetDocument(), TabView(static_cast<SheetDocument &>(*this), controlOptions) {}

void TabModel::Tick() {
    SheetDocument::Tick();
    TabView::Tick();
}

void TabModel::hostNotify(bool referenceValuesFirst) {
    if (referenceValuesFirst && referenceValues) {
        referenceValues(*this);
    }
    if (tabEvent) {
        tabEvent(*this);
    }
}
