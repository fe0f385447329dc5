#pragma once
// The three map sheets of the pages (TPS sensor calibration, advance map, servo curve):
// how each is added to its editor's TabModel, the load axis of the advance map and the
// servo curve's unit mode.
//
// The pages create one editor per map with the control options below and call the add
// function once (it adds sheet 0, configures its axes, normalises it and selects it). The
// image transfers (sheet_transfer.h) then keep the sheets and the image in step.

class CSheet;
class TabModel;

// TTab control options of the three editors.
constexpr int kTpsEditorOptions = 0x130;
constexpr int kAdvanceEditorOptions = 0x071;
constexpr int kServoEditorOptions = 0x071;

// Sheet options of the three sheets.
constexpr int kTpsSheetOptions = 0x722;
constexpr int kAdvanceSheetOptions = 0x701;
constexpr int kServoSheetOptions = 0x609;

// Header colours (TColor) of the sheets' axes.
constexpr unsigned kTpsHeaderColour = 0xA0E0C0;
constexpr unsigned kMapHeaderColour = 0xFCE2F4;

// Each returns the added sheet, or nullptr when the editor is full.
CSheet *addTpsSensorSheet(TabModel &tab);
CSheet *addAdvanceSheet(TabModel &tab, int sensor, int advMapa);
CSheet *addServoSheet(TabModel &tab, bool percent);

// Load axis (Y) of the advance sheet from the sensor selection and ADV_MAPA: without a
// sensor Y is always collapsed on its last row; with the TPS sensor the user may choose,
// and Y is used when ADV_MAPA is set. The sheet's editor normalises it afterwards.
void configureLoadAxis(CSheet &advance, int sensor, int advMapa);
// ADV_MAPA as the advance sheet now stands: 1 when the load axis is used.
int advMapaOf(const CSheet &advance, int sensor);
// The load (TPS %) of a row of the advance map; 0 outside the map.
int advanceLoadPercent(int row);

// Switches the servo value axis between percent and voltage (range, scale, texts and
// grid table) without touching the cells.
void setServoUnits(CSheet &servo, bool percent);
// The "Percent" switch: converts all 1500 cells (to percent v := floor(v x 0.4 + 0.5),
// to voltage v := floor(v x 2.5 + 0.5)) and switches the value axis.
void convertServoUnits(CSheet &servo, bool toPercent);
