/*
 * Builds the three map sheets and switches the units and load axis they show. Each add function
 * creates a sheet in the editor's document, describes its three axes, applies the mode it was
 * asked for, and only then normalises and selects the sheet. The functions that take a CSheet
 * change just that sheet, so normalising or recomputing the layout afterwards is up to their
 * caller. Stored cells are integers, and the scale of an axis turns them into the shown unit.
 */
#include "session/page_sheets.h"

#include "mapmodel/tab_model.h"
#include "params/param_image.h"

#include <algorithm>
#include <cmath>

namespace {

// Grid-spacing tables: a range limit and four spacings per entry; a zero entry ends them.
const GridEntry kRpmGrid[] = {{4000, 2000, 1000, 200, 1000},
                              {10000, 2000, 1000, 500, 1000},
                              {25000, 2000, 1000, 1000, 2000},
                              {0, 0, 0, 0, 0}};
const GridEntry kTpsGrid[] = {{10, 2, 1, 1, 2},
                              {100, 20, 20, 20, 20},
                              {500, 100, 100, 100, 100},
                              {1000, 200, 200, 200, 200},
                              {0, 0, 0, 0, 0}};
const GridEntry kAdvanceGrid[] = {{10, 5, 1, 1, 2}, {30, 5, 5, 5, 5}, {0, 0, 0, 0, 0}};
const GridEntry kVoltageGrid[] = {{2, 1, 0.2, 0.2, 1}, {5, 1, 0.5, 0.5, 1}, {0, 0, 0, 0, 0}};
const GridEntry kPercentGrid[] = {{10, 5, 1, 1, 2},
                                  {30, 5, 5, 5, 5},
                                  {100, 20, 10, 5, 20},
                                  {500, 100, 50, 25, 100},
                                  {0, 0, 0, 0, 0}};

constexpr int kMapCapacity = 10;
constexpr int kTpsCount = 2;
// The calibration shows one column; room for three leaves two for its graph beside it.
constexpr int kTpsVisibleColumns = 3;
constexpr int kSmallFont = 9;
// The upper end fits one byte, which is how the image stores an rpm value.
constexpr qint32 kRpmMax = 200; // stored units of kRpmPerUnit
constexpr qint32 kTpsVoltageMax = 5000;
constexpr double kMilliVolt = 0.001;
constexpr qint32 kServoVoltageMax = 250;
constexpr double kServoVoltageScale = kServoMillivoltsPerUnit * kMilliVolt;
constexpr qint32 kServoPercentMax = 100;
constexpr qint32 kAdvanceMin = -20;
constexpr qint32 kAdvanceMax = 60;
// The two factors are reciprocal and map the full ranges onto each other: 250 x 0.4 = 100 and 100
// x 2.5 = 250.
constexpr double kToPercent = 0.4;
constexpr double kToVoltage = 2.5;

// Load axis values of the advance map with the TPS sensor, in %.
const qint32 kLoadAxisPercent[kMapCapacity] = {0, 2, 5, 10, 20, 30, 40, 60, 80, 100};

// Both rpm maps take their X axis from here. The name "RPM" matters beyond display: the marker
// limits in sheet_transfer apply only to a sheet whose X axis has this name.
void setRpmAxis(TabModel &tab, int index, int count) {
    tab.doc().SetAxis(index, kAxisX, QStringLiteral("RPM"), QStringLiteral(""), 0, kRpmMax,
                      double(kRpmPerUnit), 1, kRpmGrid, 1, kAxisProportional, 1, count, 0, 0, 1,
                      kFixedFirst, 0, kMapHeaderColour);
}

// The visible limits are set first and the sheet is normalised before it is selected, so the
// selected sheet already has its final shape.
void selectFirst(TabModel &tab, int index, int visibleCols, int visibleRows) {
    tab.view().maxVisibleCols = visibleCols;
    tab.view().maxVisibleRows = visibleRows;
    tab.doc().Normalize(index, kNormFull);
    tab.SelectSheet(index);
}

} // namespace

// The cells are millivolts shown as volts: a stored 5000 reads as 5 V. The X axis has no name, as
// only the two rows carry meaning.
CSheet *addTpsSensorSheet(TabModel &tab) {
    const int index =
        tab.doc().AddSheet(QStringLiteral("TPS sensor"), QString(""), QStringLiteral("TPS"),
                           QStringLiteral("Voltage"), kTpsCount, kTpsCount, kTpsSheetOptions);
    // A negative index means nothing was added, so leave before it is used to index the sheets.
    if (index < 0) {
        return nullptr;
    }
    CSheet &s = tab.doc().sheets[index];
    tab.doc().SetAxis(index, kAxisX, QStringLiteral(""), QStringLiteral(""), 0, 20000, 1.0, 1,
                      nullptr, 0, kAxisProportional, 1, kTpsCount, 2, 1, 0, kFixedFirst, 0,
                      kTpsHeaderColour);
    tab.doc().SetAxis(index, kAxisY, QStringLiteral("TPS"), QStringLiteral("%"), 0, 100, 1.0, 1,
                      kTpsGrid, 0, kAxisProportional, 1, kTpsCount, 0, 0, 0, kFixedFirst, 0,
                      kTpsHeaderColour);
    tab.doc().SetAxis(index, kAxisData, QStringLiteral("U"), QStringLiteral("V"), 0, kTpsVoltageMax,
                      kMilliVolt, 1, kVoltageGrid, 1, 0, 1, 1, 0, 0, 0, kFixedFirst, 0,
                      kTpsHeaderColour);
    s.data.showUnit = 1;
    s.titleFont = kSmallFont;
    s.nameFont = kSmallFont;
    // Row 0 stands for 0 % and row 1 for 100 %; the low and high calibration words are transferred
    // to these rows in this order.
    s.axisY.values[0] = 0;
    s.axisY.values[1] = 100;
    selectFirst(tab, index, kTpsVisibleColumns, kTpsCount);
    return &s;
}

CSheet *addAdvanceSheet(TabModel &tab, int sensor, int advMapa) {
    const int index = tab.doc().AddSheet(QStringLiteral("Advance"), QStringLiteral("RPM"),
                                         QStringLiteral("TPS"), QStringLiteral("Advance"),
                                         kMapCapacity, kMapCapacity, kAdvanceSheetOptions);
    if (index < 0) {
        return nullptr;
    }
    CSheet &s = tab.doc().sheets[index];
    setRpmAxis(tab, index, kMapCapacity);
    tab.doc().SetAxis(index, kAxisY, QStringLiteral("TPS"), QStringLiteral("%"), 0, 100, 1.0, 1,
                      kTpsGrid, 0, kAxisProportional, 1, kMapCapacity, 1, 0, 0, kFixedLast, 0,
                      kMapHeaderColour);
    tab.doc().SetAxis(index, kAxisData, QStringLiteral("ADV"), QStringLiteral("\u00B0"),
                      kAdvanceMin, kAdvanceMax, 1.0, 1, kAdvanceGrid, 1, 0, 1, 1, 0, 0, 0,
                      kFixedFirst, 0, kMapHeaderColour);
    // Filled for every sensor choice, because configureLoadAxis writes these values only for
    // sensor 1.
    std::copy(std::begin(kLoadAxisPercent), std::end(kLoadAxisPercent), s.axisY.values.begin());
    // Has to come after SetAxis, whose settings it adjusts, and before the sheet is normalised in
    // selectFirst.
    configureLoadAxis(s, sensor, advMapa);
    selectFirst(tab, index, kMapCapacity, kMapCapacity);
    return &s;
}

CSheet *addServoSheet(TabModel &tab, bool percent) {
    const int index = tab.doc().AddSheet(QStringLiteral("Servo"), QStringLiteral("RPM"),
                                         QStringLiteral("TPS"), QStringLiteral("Voltage"),
                                         kMapCapacity, kMapCapacity, kServoSheetOptions);
    if (index < 0) {
        return nullptr;
    }
    CSheet &s = tab.doc().sheets[index];
    setRpmAxis(tab, index, 15);
    tab.doc().SetAxis(index, kAxisY, QStringLiteral("TPS"), QStringLiteral("%"), 0, 100, 1.0, 1,
                      nullptr, 0, 0, 1, kMapCapacity, 2, 1, 0, kFixedLast, 0, kMapHeaderColour);
    tab.doc().SetAxis(index, kAxisData, QStringLiteral("U"), QStringLiteral("V"), 0,
                      kServoVoltageMax, kServoVoltageScale, 1, kVoltageGrid, 1, 0, 1, 1, 0, 0, 0,
                      kFixedFirst, 0, kMapHeaderColour);
    // The value axis above is described in volts; this replaces its range, scale, texts and grid
    // when the curve is in percent.
    setServoUnits(s, percent);
    selectFirst(tab, index, kMapCapacity, kMapCapacity);
    return &s;
}

// Only sensor 0 and 1 change how the axis is set up. With another value the policy, texts and
// values stay as they are, and just the collapsed flag is decided, at the end.
void configureLoadAxis(CSheet &advance, int sensor, int advMapa) {
    CAxe &Y = advance.axisY;
    if (sensor == 0) {
        Y.collapsePolicy = 2;
        Y.fixedPos = kFixedLast;
    } else if (sensor == 1) {
        // Restores all ten rows with their loads, so earlier changes to the count or the values do
        // not survive. The fixed position is left as it was.
        Y.collapsePolicy = 1;
        Y.count = kMapCapacity;
        std::copy(std::begin(kLoadAxisPercent), std::end(kLoadAxisPercent), Y.values.begin());
        Y.name = QStringLiteral("TPS");
        Y.label = QStringLiteral("TPS");
        Y.unit = QStringLiteral("%");
        Y.showUnit = 1;
        Y.displayMin = 0.0;
        Y.displayMax = 100.0;
        Y.editable = 0;
    }
    // Collapsed unless there is both a sensor and ADV_MAPA: sensor 1 with ADV_MAPA 1 gives 0,
    // while sensor 0 with ADV_MAPA 1 gives 1.
    Y.collapsed = (sensor != 0 && advMapa != 0) ? 0 : 1;
}

// Row 3 gives 10. A result of 0 is ambiguous, since row 0 has that load too.
int advanceLoadPercent(int row) {
    return row >= 0 && row < kMapCapacity ? kLoadAxisPercent[row] : 0;
}

// Inverse of the collapsed flag. Sensor 0 gives 0 whatever state the axis is in.
int advMapaOf(const CSheet &advance, int sensor) {
    return (sensor != 0 && !advance.axisY.collapsed) ? 1 : 0;
}

// The same cell reads differently afterwards: 100 is 100 % in one mode and 100 voltage steps in
// the other. Use it alone only when the cells are already in the new unit.
void setServoUnits(CSheet &servo, bool percent) {
    CAxe &d = servo.data;
    d.min = 0;
    if (percent) {
        d.max = kServoPercentMax;
        d.scale = 1.0;
        d.name = QStringLiteral("Percentage");
        d.label = QStringLiteral("[%]");
        d.unit = QStringLiteral("%");
        d.loadGrid(kPercentGrid);
    } else {
        d.max = kServoVoltageMax;
        d.scale = kServoVoltageScale;
        d.name = QStringLiteral("Voltage");
        d.label = QStringLiteral("U");
        d.unit = QStringLiteral("V");
        d.loadGrid(kVoltageGrid);
    }
}

// Not repeatable: a second call in the same direction scales again, 250 to 100 to 40. Percent
// survives a trip to voltage and back (1 to 3 to 1), but voltage may not (1 to 0 to 0).
void convertServoUnits(CSheet &servo, bool toPercent) {
    const double factor = toPercent ? kToPercent : kToVoltage;
    for (qint32 &v : servo.data.values) {
        // Rounds to the nearest integer, halves upwards: 3 x 0.4 + 0.5 = 1.7 gives 1, and 1 x 2.5
        // + 0.5 gives 3.
        const double converted = std::floor(v * factor + 0.5);
        // Multiplying by 2.5 can leave the 32-bit range, and casting such a double to an integer
        // is undefined, so it is limited before the cast.
        v = static_cast<qint32>(std::clamp(converted, -2147483648.0, 2147483647.0));
    }
    setServoUnits(servo, toPercent);
}
