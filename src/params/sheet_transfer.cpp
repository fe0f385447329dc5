/*
 * Moves the three editable maps between the flat parameter image and their sheets. imageToSheets
 * fills a sheet through its own helper and then sets the load axis or the servo units from the
 * mode bytes. sheetsToImage goes the other way but leaves the servo enable and percent bytes
 * untouched. A sheet that is null or not allocated is skipped, so its image bytes keep their
 * values. Both directions use values.sensor for the load axis mode, so it has to be current before
 * either call.
 */
#include "params/sheet_transfer.h"

#include "mapedit/tab_model.h"
#include "params/page_sheets.h"

#include <algorithm>

namespace {

constexpr int kServoRow = 9; // the servo curve lives in the last (fixed) row
constexpr int kTpsCol = 0;

// Keeps the two's complement byte of a negative advance: -5 is stored as 251, and the int8_t cast
// in imageToAdvance turns 251 back into -5.
std::uint8_t low8(qint32 v) {
    return static_cast<std::uint8_t>(v & 0xFF);
}

void imageToTps(const ParamImage &image, CSheet &s) {
    s.cell(kTpsCol, 0) = getU16(image, AdrwTpsLow);
    s.cell(kTpsCol, 1) = getU16(image, AdrwTpsHigh);
}

void imageToAdvance(const ParamImage &image, int sensor, CSheet &s) {
    // The image holds a full grid, so the counts go back to full size first; a sheet whose rpm
    // axis was shortened would otherwise keep its old width.
    s.axisX.count = kAdvanceRpmCount;
    s.axisY.count = kAdvanceLoadCount;
    s.axisX.collapsed = 0;
    for (int c = 0; c < kAdvanceRpmCount; ++c) {
        s.axisX.values[c] = image[AdrbRpmAdv + c];
    }
    for (int r = 0; r < kAdvanceLoadCount; ++r) {
        for (int c = 0; c < kAdvanceRpmCount; ++c) {
            s.cell(c, r) = static_cast<std::int8_t>(image[AdrbAdvance + kAdvanceRpmCount * r + c]);
        }
    }
    configureLoadAxis(s, sensor, image[AdrbAdvMapa]);
}

void imageToServo(const ParamImage &image, CSheet &s) {
    s.enabled = image[AdrbServoEnable] ? 1 : 0;
    for (int c = 0; c < kServoPointCount; ++c) {
        s.axisX.values[c] = image[AdrbServoRpm + c];
        s.cell(c, kServoRow) = image[AdrbServoMv + c];
    }
    setServoUnits(s, image[AdrbServoPercent] != 0);
    s.normalize(kNormFull);
}

// Columns beyond a shortened rpm axis repeat its last column.
int sourceColumn(const CSheet &s, int c) {
    // With a count of 10, column 12 reads column 9. A count of 0 gives column 0 instead of index
    // -1.
    return std::min(c, std::max(s.axisX.count - 1, 0));
}

} // namespace

void imageToSheets(const ParamImage &image, PageValues &values) {
    if (values.tpsSheet != nullptr && values.tpsSheet->allocated()) {
        imageToTps(image, *values.tpsSheet);
    }
    if (values.advanceSheet != nullptr && values.advanceSheet->allocated()) {
        imageToAdvance(image, values.sensor, *values.advanceSheet);
    }
    if (values.servoSheet != nullptr && values.servoSheet->allocated()) {
        imageToServo(image, *values.servoSheet);
    }
}

void sheetsToImage(const PageValues &values, ParamImage &image) {
    if (const CSheet *s = values.tpsSheet; s != nullptr && s->allocated()) {
        setU16(image, AdrwTpsLow, static_cast<std::uint16_t>(s->cell(kTpsCol, 0) & 0xFFFF));
        setU16(image, AdrwTpsHigh, static_cast<std::uint16_t>(s->cell(kTpsCol, 1) & 0xFFFF));
    }
    if (const CSheet *s = values.advanceSheet; s != nullptr && s->allocated()) {
        for (int c = 0; c < kAdvanceRpmCount; ++c) {
            image[AdrbRpmAdv + c] = low8(s->axisX.values[c]);
        }
        for (int r = 0; r < kAdvanceLoadCount; ++r) {
            for (int c = 0; c < kAdvanceRpmCount; ++c) {
                image[AdrbAdvance + kAdvanceRpmCount * r + c] =
                    low8(s->cell(sourceColumn(*s, c), r));
            }
        }
        // The mode byte is derived from the sheet's axis together with the sensor, not copied from
        // a stored field.
        image[AdrbAdvMapa] = static_cast<std::uint8_t>(advMapaOf(*s, values.sensor));
    }
    if (const CSheet *s = values.servoSheet; s != nullptr && s->allocated()) {
        for (int c = 0; c < kServoPointCount; ++c) {
            image[AdrbServoRpm + c] = low8(s->axisX.values[c]);
            image[AdrbServoMv + c] = low8(s->cell(sourceColumn(*s, c), kServoRow));
        }
    }
}
