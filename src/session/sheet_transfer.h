#pragma once
// Where the parameter image meets the map editors: the three sheets of the pages (TPS
// calibration, advance map with its load axis, servo curve) filled from the image and
// written back, and the reference markers of the graphs. Everything here goes through the
// editors' public TabModel interface; each editor holds its map as sheet 0.

#include "params/param_image.h"

class CSheet;
class TabModel;

// The map sheet of an editor, or nullptr while it has none.
CSheet *mapSheet(TabModel &editor);
const CSheet *mapSheet(const TabModel &editor);

// Image to sheet; the editor normalises the sheet and recomputes its layout. The advance
// sheet's load axis follows the image's sensor selection and ADV_MAPA; the servo sheet's
// unit mode and "enabled" follow SERVO_PERCENT and SERVO_ENABLE.
void imageToTpsSheet(const ParamImage &image, TabModel &tps);
void imageToAdvanceSheet(const ParamImage &image, TabModel &advance);
void imageToServoSheet(const ParamImage &image, TabModel &servo);

// Sheet to image: the TPS calibration words, the rpm axes and the cells. A sheet with fewer
// rpm columns repeats its last column. ADV_MAPA and the servo flags are page values.
void tpsSheetToImage(const TabModel &tps, ParamImage &image);
void advanceSheetToImage(const TabModel &advance, ParamImage &image);
void servoSheetToImage(const TabModel &servo, ParamImage &image);

// ADV_MAPA as the advance sheet now stands: 1 when its load axis is used (with a sensor).
int advMapaOf(const TabModel &advance, int sensor);
// The servo "Percent" switch: converts the whole curve to the other unit.
void switchServoUnits(TabModel &servo, bool toPercent);
// The servo curve's "enabled" flag (the sheet's Enable/Disable item).
bool servoSheetEnabled(const TabModel &servo);
void setServoSheetEnabled(TabModel &servo, bool enabled);

// The graphs' reference markers: the base advance (degrees) and the limiter (stored units
// of kRpmPerUnit).
void setReferenceMarkers(TabModel &editor, int baseAdvance, int limiter);
int markedBaseAdvance(const TabModel &editor);
int markedLimiter(const TabModel &editor);
// The markers as the editor keeps a given value: a sheet over rpm may hold them within its
// axes. A marker that differs from this was moved by the user.
int baseAdvanceAsKept(const TabModel &editor, int baseAdvance);
int limiterAsKept(const TabModel &editor, int limiter);

// The three editors of the pages, for moving every map at once.
struct PageEditors {
    TabModel *tps = nullptr;
    TabModel *advance = nullptr;
    TabModel *servo = nullptr;
};
void imageToSheets(const ParamImage &image, const PageEditors &editors);
void sheetsToImage(const PageEditors &editors, ParamImage &image);
