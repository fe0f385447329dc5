#pragma once
// Where the parameters in the window differ from another set (the unit's memory or a
// parameter file), as a person reads them: each differing field by the caption its page
// shows, each differing map cell by its rpm and load, both values in display units with
// the language's digit groups. Taking a row copies the other set's value into the image.

#include "params/named_values.h"
#include "params/param_image.h"

#include <QString>

#include <vector>

struct CompareRow {
    ParamDifference difference; // a: the image's value, b: the other set's
    int group = 0;              // the page that shows the field (ParamGroup numbering)
    QString name;               // what the page calls it, in the language
    QString imageText;          // the image's value as the page shows it
    QString otherText;          // the other set's value as the page shows it
    // A map cell or a point of a curve: where it lies in its map grid.
    int gridRow = -1;
    int gridColumn = -1;
};

// Every difference between `image` and `other`, in the field table's order, with its texts
// in `language`.
std::vector<CompareRow> compareRows(const ParamImage &image, const ParamImage &other, int language);

// The caption of a group's page in `language` ("Miscellaneous", "Bike", ...).
QString groupCaption(int group, int language);

// Which map a row belongs to: its table name ("ADVANCE", "SERVO_MV", ...), empty for a plain
// field. The grid of a map has this many rows and columns.
struct MapShape {
    int rows = 1;
    int columns = 1;
};
MapShape mapShape(const QString &mapName);

// Copies the other set's value of every difference in `taken` into `image`: a field's value
// (only its own bits of a shared byte), a map's byte as the other set stores it.
void takeDifferences(ParamImage &image, const ParamImage &other,
                     const std::vector<ParamDifference> &taken);
