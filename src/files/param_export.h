#pragma once
// The parameters as named values, for scripts and spreadsheets: JSON and CSV out, JSON in.
//
// Names and order come from the field table. A name that several fields share (TPS, CLUTCH,
// CORR_ADVANCE, a lobe's number and flags) holds an array of their values in table order;
// a map holds an array, the advance map an array of rows. Values are in display units:
// rpm, µs, ms, degrees, %, mV; the servo curve in mV or % as SERVO_PERCENT says.
//
//   { "format": "korvalent-parameters", "version": 80,
//     "parameters": { "BIKE": 20, "LIMITER": 11000, "TPS": [500, 4500], ...,
//                     "ADVANCE": [[10, 12, ...], ...] },
//     "calibration": 7 }                      (only when the file carries one)
//
// Reading checks everything before it changes anything: an unknown or missing name, a
// value out of range or off its step, a wrong shape, or a set the unit's rules would
// change is refused with one message naming the parameter.

#include "params/named_values.h"
#include "params/param_image.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

QByteArray exportJson(const ParamImage &image, std::optional<int> calibration);
// One line per name: NAME,value,value,...; a map row per line as NAME[row].
QByteArray exportCsv(const ParamImage &image);

struct ImportedParameters {
    ParamImage image{};
    std::optional<int> calibration;
};
// Reads JSON of the form above. On a mistake returns nothing and sets `error`.
std::optional<ImportedParameters> importJson(const QByteArray &json, QString *error);

// Bound on an imported file (an export is about 4 KB).
constexpr qint64 kMaxImportSize = 1024 * 1024;
