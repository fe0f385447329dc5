#pragma once
// Small sheets for the map editor model tests.

#include "mapmodel/tab_model.h"

#include <initializer_list>
#include <vector>

// A TabModel that records its host notifications.
struct RecordingTab : TabModel {
    explicit RecordingTab(int options = 0x071) : TabModel(options) {
        tabEvent = [this](TabModel &t) { events.push_back(t.doc().changeFlags); };
        referenceValues = [this](TabModel &) { order.push_back('R'); };
        doc().errorMessage = [this](const QString &text, const QString &caption) {
            messages.push_back(caption + QLatin1Char('|') + text);
        };
    }
    std::vector<int> events; // changeFlags at each tabEvent
    std::vector<char> order; // 'R' hand-backs
    std::vector<QString> messages;
};

// Adds and selects a sheet of nx x ny with X values, Y values and cells given; value axis
// -1000..1000, X and Y 0..200 step 1, everything editable and resizable.
inline int addGrid(TabModel &tab, int nx, int ny, std::initializer_list<qint32> xs = {},
                   std::initializer_list<qint32> ys = {}, int sheetOptions = 0) {
    const int i = tab.doc().AddSheet("T", "RPM", "TPS", "ADV", nx, ny, sheetOptions);
    tab.doc().SetAxis(i, kAxisX, "RPM", "", 0, 200, 1.0, 1, nullptr, 1, kAxisProportional, 1, nx, 0,
                      0, 1, kFixedFirst, 0);
    tab.doc().SetAxis(i, kAxisY, "TPS", "%", 0, 200, 1.0, 1, nullptr, 1, kAxisProportional, 1, ny,
                      1, 0, 1, kFixedLast, 0);
    tab.doc().SetAxis(i, kAxisData, "ADV", "", -1000, 1000, 1.0, 1, nullptr, 1, 0, 1, 1, 0, 0, 0,
                      kFixedFirst, 0);
    CSheet &s = tab.doc().sheets[i];
    int k = 0;
    for (qint32 v : xs) {
        s.axisX.values[k++] = v;
    }
    k = 0;
    for (qint32 v : ys) {
        s.axisY.values[k++] = v;
    }
    tab.doc().Normalize(i, kNormFull);
    tab.SelectSheet(i);
    return i;
}

inline void setRow(CSheet &s, int row, std::initializer_list<qint32> cells) {
    int c = 0;
    for (qint32 v : cells) {
        s.cell(c++, row) = v;
    }
}
