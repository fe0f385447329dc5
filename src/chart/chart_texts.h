#pragma once
// The chart's texts in the four languages.

#include "i18n/language.h"

#include <QStringList>

struct ChartTexts {
    TextSet menuChart;   // the menu entry that shows the panel
    TextSet menuOpenLog; // "Open log..."
    TextSet dockTitle;   // the panel's title while live
    TextSet recordingOf; // %1: the file's name
    TextSet live;        // the button back to live data
    TextSet channels;    // the channel menu's button
    TextSet logFilter;   // the open dialog's filter
    TextSet hint;        // how to zoom and pan
};
const ChartTexts &chartTexts();

// The channels' names and units in a language, in channel order.
QStringList chartChannelNames(int language);
QStringList chartChannelUnits();
