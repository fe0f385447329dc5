/*
 * Moves map data between the parameter image and sheet 0 of each editor, and keeps the graphs'
 * reference markers. Filling a sheet ends with a recompute or a normalise, so the editor follows
 * the new contents; writing back changes only image bytes. An editor without an allocated sheet is
 * skipped, which leaves the sheet or its part of the image as it was. The marker functions work on
 * the document itself and need a sheet only to find limits.
 */
#include "session/sheet_transfer.h"

#include "mapmodel/tab_model.h"
#include "session/page_sheets.h"

#include <algorithm>

namespace {

constexpr int kServoRow = 9; // the servo curve lives in the last (fixed) row
constexpr int kTpsCol = 0;
constexpr int kTpsLowRow = 0;
constexpr int kTpsHighRow = 1;

// Keeps the two's complement byte, so negative advances survive: -5 is stored as 0xFB and read
// back through int8_t as -5.
std::uint8_t low8(qint32 v) {
    return static_cast<std::uint8_t>(v & 0xFF);
}

// The editor repaints and lays the sheet out again.
void markForRecompute(TabModel &editor) {
    editor.doc().ContentsChanged();
}

void normalize(TabModel &editor, CSheet &s) {
    editor.doc().Normalize(s, kNormFull);
}

// Columns beyond a shortened rpm axis repeat its last column.
int sourceColumn(const CSheet &s, int c) {
    // With 6 columns, column 8 reads column 5. The inner max keeps the index at 0 for an empty
    // axis.
    return std::min(c, std::max(s.axisX.count - 1, 0));
}

} // namespace

// The count is tested before sheet 0 is looked at. The pointer refers into the editor's document,
// so writes through it change the map directly.
CSheet *mapSheet(TabModel &editor) {
    return editor.doc().sheetCount > 0 && editor.doc().sheets[0].allocated()
               ? &editor.doc().sheets[0]
               : nullptr;
}

const CSheet *mapSheet(const TabModel &editor) {
    return editor.doc().sheetCount > 0 && editor.doc().sheets[0].allocated()
               ? &editor.doc().sheets[0]
               : nullptr;
}

// Only two cell values change, not the shape of the sheet, so a recompute is enough here.
void imageToTpsSheet(const ParamImage &image, TabModel &tps) {
    CSheet *s = mapSheet(tps);
    if (!s)
        return;
    s->cell(kTpsCol, kTpsLowRow) = getU16(image, AdrwTpsLow);
    s->cell(kTpsCol, kTpsHighRow) = getU16(image, AdrwTpsHigh);
    markForRecompute(tps);
}

void imageToAdvanceSheet(const ParamImage &image, TabModel &advance) {
    CSheet *s = mapSheet(advance);
    if (!s)
        return;
    // Undoes a shortened or collapsed axis first, so that every image column and row has its place
    // in the sheet.
    s->axisX.count = kAdvanceRpmCount;
    s->axisY.count = kAdvanceLoadCount;
    s->axisX.collapsed = 0;
    for (int c = 0; c < kAdvanceRpmCount; ++c)
        s->axisX.values[c] = image[AdrbRpmAdv + c];
    // The image holds the map row by row, one signed byte per cell: 0xEC becomes -20.
    for (int r = 0; r < kAdvanceLoadCount; ++r)
        for (int c = 0; c < kAdvanceRpmCount; ++c)
            s->cell(c, r) = static_cast<std::int8_t>(image[AdrbAdvance + kAdvanceRpmCount * r + c]);
    // Comes after the counts, which it may set itself, and before normalising, which has to see
    // the final collapsed state.
    configureLoadAxis(*s, image[AdrbSensor], image[AdrbAdvMapa]);
    normalize(advance, *s);
}

void imageToServoSheet(const ParamImage &image, TabModel &servo) {
    CSheet *s = mapSheet(servo);
    if (!s)
        return;
    // Any non-zero byte counts as enabled and is reduced to 1.
    s->enabled = image[AdrbServoEnable] ? 1 : 0;
    for (int c = 0; c < kServoPointCount; ++c) {
        s->axisX.values[c] = image[AdrbServoRpm + c];
        s->cell(c, kServoRow) = image[AdrbServoMv + c];
    }
    // The cells just copied are already in the unit the image names, so only the axis is switched;
    // converting here would scale them twice.
    setServoUnits(*s, image[AdrbServoPercent] != 0);
    normalize(servo, *s);
}

void tpsSheetToImage(const TabModel &tps, ParamImage &image) {
    if (const CSheet *s = mapSheet(tps)) {
        setU16(image, AdrwTpsLow,
               static_cast<std::uint16_t>(s->cell(kTpsCol, kTpsLowRow) & 0xFFFF));
        setU16(image, AdrwTpsHigh,
               static_cast<std::uint16_t>(s->cell(kTpsCol, kTpsHighRow) & 0xFFFF));
    }
}

// Cells go through sourceColumn: on an axis shortened to 6 columns, the image columns from 6 on
// get the cells of column 5.
void advanceSheetToImage(const TabModel &advance, ParamImage &image) {
    const CSheet *s = mapSheet(advance);
    if (!s)
        return;
    for (int c = 0; c < kAdvanceRpmCount; ++c)
        image[AdrbRpmAdv + c] = low8(s->axisX.values[c]);
    for (int r = 0; r < kAdvanceLoadCount; ++r)
        for (int c = 0; c < kAdvanceRpmCount; ++c)
            image[AdrbAdvance + kAdvanceRpmCount * r + c] = low8(s->cell(sourceColumn(*s, c), r));
}

// The bytes are written in the sheet's current unit, but the percent flag is not. The caller must
// keep the image's flag in step with the sheet, or the curve is read back in the wrong unit.
void servoSheetToImage(const TabModel &servo, ParamImage &image) {
    const CSheet *s = mapSheet(servo);
    if (!s)
        return;
    for (int c = 0; c < kServoPointCount; ++c) {
        image[AdrbServoRpm + c] = low8(s->axisX.values[c]);
        image[AdrbServoMv + c] = low8(s->cell(sourceColumn(*s, c), kServoRow));
    }
}

int advMapaOf(const TabModel &advance, int sensor) {
    const CSheet *s = mapSheet(advance);
    return s ? advMapaOf(*s, sensor) : 0;
}

// Converts whatever the cells hold without checking the present mode, so call it only when the
// unit really changes.
void switchServoUnits(TabModel &servo, bool toPercent) {
    if (CSheet *s = mapSheet(servo)) {
        convertServoUnits(*s, toPercent);
        markForRecompute(servo);
    }
}

bool servoSheetEnabled(const TabModel &servo) {
    const CSheet *s = mapSheet(servo);
    return s && s->enabled != 0;
}

void setServoSheetEnabled(TabModel &servo, bool enabled) {
    if (CSheet *s = mapSheet(servo)) {
        s->enabled = enabled ? 1 : 0;
        markForRecompute(servo);
    }
}

// Stores both markers as given, without limiting them; compare a later reading with the kept
// values below, not with the raw ones.
void setReferenceMarkers(TabModel &editor, int baseAdvance, int limiter) {
    editor.doc().baseValue = baseAdvance;
    editor.doc().markerB = limiter;
    markForRecompute(editor);
}

int markedBaseAdvance(const TabModel &editor) {
    return editor.doc().baseValue;
}

int markedLimiter(const TabModel &editor) {
    return editor.doc().markerB;
}

namespace {
// The sheet whose axes limit the markers: a map over rpm with the option set.
const CSheet *limitingSheet(const TabModel &editor, int option) {
    const CSheet *s = mapSheet(editor);
    // The name must match the one given to the rpm axis in page_sheets. The TPS calibration has an
    // unnamed X axis and so never limits a marker.
    return s && s->axisX.name == QLatin1String("RPM") && (s->options & option) ? s : nullptr;
}
} // namespace

// The base advance is an ordinate, so its limits come from the value axis; the limiter below uses
// the rpm axis, in stored units.
int baseAdvanceAsKept(const TabModel &editor, int baseAdvance) {
    if (const CSheet *s = limitingSheet(editor, kSheetClampBase))
        return SheetDocument::keptWithin(baseAdvance, s->data.min, s->data.max,
                                         editor.doc().baseLimits);
    return baseAdvance;
}

int limiterAsKept(const TabModel &editor, int limiter) {
    if (const CSheet *s = limitingSheet(editor, kSheetClampMarkerB))
        return SheetDocument::keptWithin(limiter, s->axisX.min, s->axisX.max,
                                         editor.doc().markerBLimits);
    return limiter;
}

// A null editor is skipped, so a caller can move a subset of the maps.
void imageToSheets(const ParamImage &image, const PageEditors &editors) {
    if (editors.tps)
        imageToTpsSheet(image, *editors.tps);
    if (editors.advance)
        imageToAdvanceSheet(image, *editors.advance);
    if (editors.servo)
        imageToServoSheet(image, *editors.servo);
}

void sheetsToImage(const PageEditors &editors, ParamImage &image) {
    if (editors.tps)
        tpsSheetToImage(*editors.tps, image);
    if (editors.advance)
        advanceSheetToImage(*editors.advance, image);
    if (editors.servo)
        servoSheetToImage(*editors.servo, image);
}
