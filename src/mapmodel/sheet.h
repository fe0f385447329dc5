#pragma once
// CAxe and CSheet: the records of one map table.
//
// A sheet is a table of 32-bit cells over a column axis X and a row axis Y; each axis and
// the cells themselves (the value axis `data`) are described by a CAxe. Values are stored
// in the unit's own units; the user sees stored x `scale`. The arrays are allocated
// (zero-filled) by SheetDocument::AddSheet; a sheet never added holds no arrays.
//
// Hosts configure sheets through SheetDocument::AddSheet / SetAxis, may then write values,
// cells, fixedPos and fonts directly, and call SheetDocument::Normalize(index, 0x107) (or,
// for a sheet they only refill, SheetDocument::ContentsChanged) so that the views follow.

#include "mapmodel/selection.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

class QImage;

constexpr int kAxisNameLength = 31;
constexpr int kAxisLabelLength = 7;
constexpr int kSheetTitleLength = 47;
constexpr int kGridEntries = 5;

// One grid-spacing choice: a range limit followed by four spacings (graph painters).
using GridEntry = std::array<double, 5>;

// fixedPos values of a collapsed axis.
constexpr int kFixedFirst = -1;
constexpr int kFixedLast = -2;
constexpr int kFixedMiddle = -3;

// lastEdited value that forces a full normalisation pass.
constexpr int kNoneEdited = -3;

class CAxe {
public:
    quint32 colour = 0xFFFFFF;       // header band colour, TColor 0x00BBGGRR
    const QImage *pattern = nullptr; // pattern under the header band; not owned
    QString name;                    // title, a text key translated at display time
    QString label;                   // short label: clipboard and live value lookup
    QString unit;
    int showUnit = 0;
    int capacity = 0;
    int minCount = 1;
    int count = 0;
    int collapsed = 0;
    int fixedIndex = 0;
    int fixedPos = kFixedFirst;
    int editable = 1;
    int resizable = 1;
    int collapsePolicy = 1; // 0 always used, 1 user may collapse, 2 always collapsed
    int firstVisible = 0;
    std::vector<qint32> values;   // X: 50, Y: 30, value axis: 1500 cells
    std::vector<qint32> previous; // X, Y: values after the last normalisation
    std::vector<qint32> saved;    // X, Y: values of neighbours pushed aside by an edit
    std::vector<quint8> pushed;   // X, Y: 1 where saved holds such a value
    double scale = 1.0;
    double quantum = 1.0;
    qint32 min = 0;
    qint32 max = 100;
    qint32 step = 1;
    int lastEdited = kNoneEdited;
    int proportional = 1;
    int group = 0;
    int gridCount = 0;
    std::array<GridEntry, kGridEntries> grid{};
    GridEntry gridCurrent{};
    double displayMin = 0.0; // display range kept by the graph painters
    double displayMax = 0.0;
    int colourByLimits = 0;

    // Loads grid entries from a host table ending at an entry whose third float is 0.0;
    // the first five are kept, any further entry replaces the fifth. nullptr loads none.
    void loadGrid(const GridEntry *table);
    // Picks gridCurrent for a displayed range (display units): the first entry whose limit
    // is not below it, else the last; four spacings of 1.0 without entries or when the
    // axis is not proportional.
    void chooseGrid(double range);
    // The index used on a collapsed axis, from fixedPos and count.
    int fixedIndexFor() const;
    // Stored value to its text on screen (value x scale, with the number marks of the
    // current language), with the unit when showUnit is set.
    QString displayText(qint32 stored) const;
    // A cell's text on screen: trunc(stored / quantum) x quantum x scale, with the unit
    // when showUnit is set.
    QString cellText(qint32 stored, bool withUnit) const;
};

// Sheet option bits.
constexpr int kSheetLiveTracking = 0x001;
constexpr int kSheetGraphOverY = 0x002;
constexpr int kSheetSwitchable = 0x008;
constexpr int kSheetCurveNoEnds = 0x020;
constexpr int kSheetClampBase = 0x100;
constexpr int kSheetClampMarkerB = 0x200;
constexpr int kSheetClampMarkerC = 0x400;

// Live index values.
constexpr int kLiveNone = -2;
constexpr int kLiveBelow = -1;

class CSheet {
public:
    int options = 0;
    int enabled = 1;
    int hidden = 0;
    QString title; // a text key translated at display time
    int tabWidth = 0;
    int titleFont = 13;
    int nameFont = 12;
    CAxe axisX;
    CAxe axisY;
    CAxe data;
    int liveCol = kLiveNone;
    int liveRow = kLiveNone;
    int liveState = 0;
    TSel sel;

    bool allocated() const { return !data.values.empty(); }
    qint32 cell(int col, int row) const { return data.values[cellIndex(col, row)]; }
    qint32 &cell(int col, int row) { return data.values[cellIndex(col, row)]; }
    // The axis of a selection kind / element: X for (c, -1), Y for (-1, r), else data.
    CAxe &axisOf(int col, int row);
    const CAxe &axisOf(int col, int row) const;
    // Stored value of an element, (c, -1) X value, (-1, r) Y value, else a cell.
    qint32 valueAt(int col, int row) const;
    void setValueAt(int col, int row, qint32 value);
    // Whether the element may be edited (its axis is editable).
    bool elementEditable(int col, int row) const { return axisOf(col, row).editable != 0; }
    // Recomputes the fixed indices of both axes and keeps firstVisible inside
    // 0..count - visible.
    void updateFixedIndices(int visibleCols, int visibleRows);
    // Keeps the invariants: counts inside minCount..capacity; with `what` bit 1 (2) the
    // first count X (Y) values strictly rising by step inside min..max, an edited value
    // pushing its neighbours aside; with bit 4 the cells inside the value range; 0x100
    // forgets the edit in progress (a full ordering pass).
    void normalize(int what);
};

// Normalize bits.
constexpr int kNormX = 1;
constexpr int kNormY = 2;
constexpr int kNormCells = 4;
constexpr int kNormForget = 0x100;
constexpr int kNormFull = 0x107;
