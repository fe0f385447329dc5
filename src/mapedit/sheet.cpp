/*
 * Picks axis grids and fixed positions, formats values for display and maps element coordinates to
 * storage. Row -1 addresses the X values, column -1 the Y values and anything else a cell. Callers
 * check the indices first, since no access here tests them.
 */
#include "mapedit/sheet.h"

#include "i18n/language.h"
#include "maprender/value_format.h"

#include <algorithm>
#include <cmath>

void CAxe::loadGrid(const GridEntry *table) {
    gridCount = 0;
    if (table == nullptr) {
        return;
    }
    for (const GridEntry *e = table; (*e)[2] != 0.0; ++e) {
        // When the table is longer than the array, later entries overwrite the last slot, so the
        // final entry is kept and the middle ones are lost.
        if (gridCount < kGridEntries) {
            grid[gridCount++] = *e;
        } else {
            grid[kGridEntries - 1] = *e;
        }
    }
}

void CAxe::chooseGrid(double range) {
    if (!proportional || gridCount == 0) {
        gridCurrent = GridEntry{0.0, 1.0, 1.0, 1.0, 1.0};
        return;
    }
    for (int i = 0; i < gridCount; ++i) {
        // Takes the first entry whose limit is at least `range`, which relies on limits in rising
        // order. A larger range gets the last entry.
        if (!(grid[i][0] < range)) {
            gridCurrent = grid[i];
            return;
        }
    }
    gridCurrent = grid[gridCount - 1];
}

int CAxe::fixedIndexFor() const {
    const int n = std::max(count, 1);
    switch (fixedPos) {
    case kFixedFirst:
        return 0;
    case kFixedLast:
        return n - 1;
    case kFixedMiddle:
        // 5 values give index 2, and so do 4.
        return n / 2;
    default:
        return std::clamp(fixedPos, 0, n - 1);
    }
}

QString CAxe::displayText(qint32 stored) const {
    return valueText(stored, scale, screenMarks(currentLanguage()), unit, showUnit != 0);
}

QString CAxe::cellText(qint32 stored, bool withUnit) const {
    const double q = quantum > 0.0 ? quantum : 1.0;
    // Truncates to whole quanta: with a quantum of 10, stored 57 becomes 5 steps and is shown as
    // 50 times the scale.
    const double steps = std::trunc(stored / q);
    const qint32 shown = static_cast<qint32>(std::clamp(steps, -2147483648.0, 2147483647.0));
    return valueText(shown, q * scale, screenMarks(currentLanguage()), unit,
                     withUnit && showUnit != 0);
}

CAxe &CSheet::axisOf(int col, int row) {
    if (row == -1) {
        return axisX;
    }
    if (col == -1) {
        return axisY;
    }
    return data;
}

const CAxe &CSheet::axisOf(int col, int row) const {
    return const_cast<CSheet *>(this)->axisOf(col, row);
}

qint32 CSheet::valueAt(int col, int row) const {
    if (row == -1) {
        return axisX.values[col];
    }
    if (col == -1) {
        return axisY.values[row];
    }
    return cell(col, row);
}

void CSheet::setValueAt(int col, int row, qint32 value) {
    if (row == -1) {
        axisX.values[col] = value;
    } else if (col == -1) {
        axisY.values[row] = value;
    } else {
        cell(col, row) = value;
    }
}

void CSheet::updateFixedIndices(int visibleCols, int visibleRows) {
    axisX.fixedIndex = axisX.fixedIndexFor();
    axisY.fixedIndex = axisY.fixedIndexFor();
    // With 16 columns and 10 visible, the first visible one stays within 0..6.
    axisX.firstVisible =
        std::clamp(axisX.firstVisible, 0, std::max(0, axisX.count - std::max(visibleCols, 1)));
    axisY.firstVisible =
        std::clamp(axisY.firstVisible, 0, std::max(0, axisY.count - std::max(visibleRows, 1)));
}
