#pragma once
// The advance map's axes as a log's header records them: taken from a parameter image
// while recording, and turned back into an advance sheet to count time per cell on.

#include "datalog/log_format.h"
#include "params/param_image.h"

class CSheet;
class TabModel;

// The axes of the advance map the unit runs with this image: its rpm columns and, when
// the map follows the throttle, its load rows, in display units.
LogMapAxes logMapAxesFromImage(const ParamImage &image);

// Adds to `tab` (an advance editor's model, kAdvanceEditorOptions) an advance sheet on
// `axes`, the cells found by the same rule as on the unit's own map; nullptr when the
// editor is full.
CSheet *addLogAxesSheet(TabModel &tab, const LogMapAxes &axes);
