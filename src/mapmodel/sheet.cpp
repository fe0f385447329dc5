/*
 * Keeps the axis values and cells of one sheet within their limits and turns stored integers into
 * screen text. CSheet::normalize repairs the counts first, because the ordering pass and the fixed
 * indices depend on them, then orders the axes and clamps the cells. The ordering pass compares
 * the values with the copy taken at its last run, so it can tell a single edited value from a
 * larger change and treat the two differently.
 */
#include "mapmodel/sheet.h"

#include "i18n/language.h"
#include "mapmodel/value_format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

qint32 clamp32(qint64 v) {
    return static_cast<qint32>(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()));
}

// Keeps the first `count` axis values strictly rising by at least `step` inside min..max.
// An edit of one value pushes its neighbours aside and lets them return (relax) while the
// same value keeps being edited; anything else gets a full ordering pass.
void normalizeAxis(CAxe &a) {
    const int n = a.count;
    if (n <= 0 || a.values.size() < static_cast<size_t>(n)) {
        return;
    }
    const qint64 s = a.step;
    std::vector<qint32> &v = a.values;
    int changedCount = 0;
    int changedIndex = -1;
    // A full pass counts as a change of all n values. It leaves lastEdited at 0, so the next call
    // compares against previous again.
    if (a.lastEdited == kNoneEdited) {
        changedCount = n;
        changedIndex = 0;
        std::fill(a.saved.begin(), a.saved.end(), 0);
        std::fill(a.pushed.begin(), a.pushed.end(), 0);
    } else {
        for (int i = 0; i < n; ++i) {
            if (v[i] != a.previous[i]) {
                if (changedIndex < 0) {
                    changedIndex = i;
                }
                ++changedCount;
            }
        }
        // Another value is being edited now: neighbours pushed aside earlier stay where they are
        // and lose their way back.
        if (changedIndex != -1 && changedIndex != a.lastEdited) {
            std::fill(a.saved.begin(), a.saved.end(), 0);
            std::fill(a.pushed.begin(), a.pushed.end(), 0);
        }
    }
    // These bounds leave room for the other values. With min 0, max 100, step 10 and five values,
    // index 2 may lie in 20..80.
    auto lowest = [&](int j) { return clamp32(qint64(a.min) + j * s); };
    auto highest = [&](int j) { return clamp32(qint64(a.max) - (n - 1 - j) * s); };
    auto pushTo = [&](int j, qint64 value) {
        // The saved value is written on the first push, so repeated pushes keep the value from
        // before the edit.
        if (!a.pushed[j]) {
            a.saved[j] = v[j];
            a.pushed[j] = 1;
        }
        v[j] = clamp32(value);
    };

    // Example with step 5 and values 10, 20, 30, 40 in 0..100: changing 20 to 32 pushes the next
    // two to 37 and 42. Changing the same value again, to 22, lets them return to 30 and 40.
    if (changedCount == 1) {
        const int k = changedIndex;
        v[k] = std::max(v[k], lowest(k));
        for (int j = k - 1; j >= 0 && qint64(v[j]) > qint64(v[j + 1]) - s; --j) {
            pushTo(j, qint64(v[j + 1]) - s);
        }
        v[k] = std::min(v[k], highest(k));
        for (int j = k + 1; j < n && qint64(v[j]) < qint64(v[j - 1]) + s; ++j) {
            pushTo(j, qint64(v[j - 1]) + s);
        }
        // A value returns as far as its neighbour on that side allows, and by moving may free the
        // next one. Values being raised need their right neighbour to move first, against the scan
        // direction, hence up to n passes.
        for (int pass = 0; pass < n; ++pass) {
            for (int j = 0; j < n; ++j) {
                if (!a.pushed[j]) {
                    continue;
                }
                const qint32 want = a.saved[j];
                if (v[j] < want) {
                    qint64 t = want;
                    if (j < n - 1) {
                        t = std::min(t, qint64(v[j + 1]) - s);
                    }
                    if (t > v[j]) {
                        v[j] = clamp32(t);
                    }
                } else if (v[j] > want) {
                    qint64 t = want;
                    if (j > 0) {
                        t = std::max(t, qint64(v[j - 1]) + s);
                    }
                    if (t < v[j]) {
                        v[j] = clamp32(t);
                    }
                }
                if (v[j] == want) {
                    a.pushed[j] = 0;
                }
            }
        }
    } else {
        for (int j = 0; j < n; ++j) {
            v[j] = std::max(v[j], lowest(j));
            v[j] = std::min(v[j], highest(j));
        }
        // Lower neighbours make room for the first changed value; the rising pass after this one
        // then settles the rest.
        for (int j = std::max(changedIndex, 0); j >= 1; --j) {
            if (qint64(v[j - 1]) > qint64(v[j]) - s) {
                v[j - 1] = clamp32(qint64(v[j]) - s);
            }
        }
        for (int j = 1; j < n; ++j) {
            if (qint64(v[j]) < qint64(v[j - 1]) + s) {
                v[j] = clamp32(qint64(v[j - 1]) + s);
            }
        }
    }
    std::copy(v.begin(), v.end(), a.previous.begin());
    if (changedIndex != -1) {
        a.lastEdited = changedIndex;
    }
}

} // namespace

void CAxe::loadGrid(const GridEntry *table) {
    gridCount = 0;
    if (table == nullptr) {
        return;
    }
    for (const GridEntry *e = table; (*e)[2] != 0.0; ++e) {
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
        return n / 2;
    default:
        return std::clamp(fixedPos, 0, n - 1);
    }
}

QString CAxe::displayText(qint32 stored) const {
    return valueText(stored, scale, screenMarks(currentLanguage()), unit, showUnit != 0);
}

QString CAxe::cellText(qint32 stored, bool withUnit) const {
    // Stored 47 with quantum 5 and scale 0.1 gives 9 steps, shown as 9 x 0.5 = 4.5. The clamp
    // comes before the cast because a quantum below 1 can take the step count past 32 bits.
    const double q = quantum > 0.0 ? quantum : 1.0;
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
    // With 20 values and 8 visible, firstVisible may be 0..12; when the whole axis fits it is 0.
    axisX.firstVisible =
        std::clamp(axisX.firstVisible, 0, std::max(0, axisX.count - std::max(visibleCols, 1)));
    axisY.firstVisible =
        std::clamp(axisY.firstVisible, 0, std::max(0, axisY.count - std::max(visibleRows, 1)));
}

void CSheet::normalize(int what) {
    if (!allocated()) {
        return;
    }
    for (CAxe *a : {&axisX, &axisY}) {
        const int limit = a == &axisX ? kMaxColumns : kMaxRows;
        // The order matters: minCount is bounded by the repaired capacity, and count by both, so
        // no clamp gets a lower bound above its upper one.
        a->capacity = std::clamp(a->capacity, 1, limit);
        a->minCount = std::clamp(a->minCount, 1, a->capacity);
        a->count = std::clamp(a->count, a->minCount, a->capacity);
        if (what & kNormForget) {
            a->lastEdited = kNoneEdited;
        }
    }
    if (what & kNormX) {
        normalizeAxis(axisX);
    }
    if (what & kNormY) {
        normalizeAxis(axisY);
    }
    axisX.fixedIndex = axisX.fixedIndexFor();
    axisY.fixedIndex = axisY.fixedIndexFor();
    if (what & kNormCells) {
        const qint32 lo = data.min;
        // std::clamp needs lo <= hi, so a max below min collapses the range to min. Cells beyond
        // the counts keep their values.
        const qint32 hi = std::max(data.min, data.max);
        for (int r = 0; r < axisY.count; ++r) {
            for (int c = 0; c < axisX.count; ++c) {
                qint32 &v = cell(c, r);
                v = std::clamp(v, lo, hi);
            }
        }
    }
}
