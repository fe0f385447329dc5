#pragma once
// The parameters of an image as named values in display units, and where two images
// differ, for the command line's export, import and diff and the compare window.
//
// Names and order come from the field table. A name that several fields share (TPS, CLUTCH,
// CORR_ADVANCE, a lobe's number and flags) holds their values in table order; a map holds
// its bytes, the advance map row by row. Values are in display units: rpm, µs, ms,
// degrees, %, mV; the servo curve in mV or % as SERVO_PERCENT says.

#include "params/field_table.h"
#include "params/param_image.h"

#include <QString>

#include <utility>
#include <vector>

struct NamedValues {
    QString name;
    std::vector<std::int32_t> values;
    int columns = 1; // values per row (the advance map: 10)
    bool map = false;
};

// Every named parameter of `image`, in table order.
std::vector<NamedValues> namedValues(const ParamImage &image);

// The table's names in first-seen order, each with its fields.
using NamedFields = std::vector<std::pair<QString, std::vector<const FieldDef *>>>;
const NamedFields &fieldsByName();

// How the bytes of a map show: rpm axes in rpm, the advance map in signed degrees, the
// servo curve in mV or % (as `image` says).
struct MapUnits {
    int perUnit = 1;
    bool signedByte = false;
    int columns = 1;
};
MapUnits mapUnits(const FieldDef &map, const ParamImage &image);
std::int32_t mapValue(const MapUnits &units, std::uint8_t stored);

// One value that differs between two images.
struct ParamDifference {
    QString name;
    int index = 0;   // within the name's values
    int count = 1;   // values under the name
    int row = -1;    // a map with rows: its row and column
    int column = -1; // a map: the column (the point of a curve)
    bool map = false;
    std::int32_t a = 0;
    std::int32_t b = 0;
};

// Every value that differs, in table order. The read-prohibit flag counts like any value.
std::vector<ParamDifference> parameterDifferences(const ParamImage &a, const ParamImage &b);
