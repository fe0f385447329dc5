/*
 * Carries an advance map's axes between a sheet and the plain number lists of a log header. One
 * way, the parameter image is loaded into a temporary tab model and its sheet's axes are read out,
 * multiplied by their scale. The other way, a new sheet gets the lists, divided by the scale
 * again.
 */
#include "datalog/log_map_axes.h"

#include "mapmodel/tab_model.h"
#include "session/page_sheets.h"
#include "session/sheet_transfer.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<int> displayValues(const CAxe &axis) {
    std::vector<int> out;
    const int n = std::min<int>(axis.count, int(axis.values.size()));
    for (int i = 0; i < n; ++i)
        out.push_back(int(std::lround(axis.values[std::size_t(i)] * axis.scale)));
    return out;
}

void setDisplayValues(CAxe &axis, const std::vector<int> &values) {
    // A list longer than the sheet's axis is cut to fit, since a log may bring up to 64 values.
    const int n = std::min<int>(int(values.size()), int(axis.values.size()));
    for (int i = 0; i < n; ++i)
        axis.values[std::size_t(i)] =
            decltype(axis.values)::value_type(std::lround(values[std::size_t(i)] / axis.scale));
    axis.count = n;
}

} // namespace

LogMapAxes logMapAxesFromImage(const ParamImage &image) {
    TabModel tab(kAdvanceEditorOptions);
    const int sensor = image[AdrbSensor] == 1 ? 1 : 0;
    LogMapAxes axes;
    axes.sensor = sensor;
    if (!addAdvanceSheet(tab, sensor, image[AdrbAdvMapa]))
        return axes;
    imageToAdvanceSheet(image, tab);
    const CSheet *s = mapSheet(tab);
    axes.rpm = displayValues(s->axisX);
    // An empty load list makes addLogAxesSheet() build a single curve.
    if (!s->axisY.collapsed)
        axes.load = displayValues(s->axisY);
    return axes;
}

CSheet *addLogAxesSheet(TabModel &tab, const LogMapAxes &axes) {
    CSheet *s = addAdvanceSheet(tab, axes.sensor, axes.load.empty() ? 0 : 1);
    if (!s)
        return nullptr;
    setDisplayValues(s->axisX, axes.rpm);
    if (!axes.load.empty())
        setDisplayValues(s->axisY, axes.load);
    return s;
}
