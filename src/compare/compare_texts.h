#pragma once
// The texts of the compare window and of the set's standing, in the four languages. They
// follow the language like every caption: read them again after a language switch.

#include "i18n/language.h"

struct CompareTexts {
    TextSet menuCompare;     // the Ignition menu entry
    TextSet menuCompareHint; // its tool tip and status tip
    TextSet showDifferences; // the link beside a Verify error
    TextSet windowTitle;     // the compare window's caption
    TextSet withUnit;        // compare with the unit
    TextSet withFile;        // compare with a parameter file
    TextSet reading;         // while the unit is being read
    TextSet sourceUnit;      // list header of the unit's values
    TextSet sourceFile;      // list header of a file's values ("%1": its name)
    TextSet columnParameter; // list header
    TextSet columnImage;     // list header: the values in the window
    TextSet groups;          // the group filter's caption
    TextSet takeSelected;    // applies the ticked rows
    TextSet selectAll;       // ticks every shown row
    TextSet selectNone;      // clears every tick
    TextSet close;           // closes the window
    TextSet noDifferences;   // nothing differs
    TextSet differenceCount; // "%1 differences"
    TextSet nothingCompared; // before the first comparison
    TextSet unitChanged;     // the unit may hold other values than when it was compared
    TextSet fileChanged;     // the file changed on disk since it was compared ("%1": its name)
    TextSet notProgrammed;   // status bar: the unit does not hold the image
    TextSet ignitionsPerRev; // the caption of the "ignitions per revolution" list
    TextSet tpsLow;          // the TPS calibration's two points
    TextSet tpsHigh;         //
    TextSet loadAxis;        // the advance map uses its load axis
    TextSet rpmPoint;        // "rpm point %1" of a map's rpm axis
    TextSet rpmAxisGrid;     // "%1: rpm axis", the grid of a map's rpm points
};

const CompareTexts &compareTexts();
