#pragma once
// General defaults, the default advance map and the motorcycle presets, plus the motorcycle
// list of the Bike page (list index <-> bike id).

#include "params/param_groups.h"
#include "params/param_image.h"

#include <QString>
#include <QStringList>

constexpr int kBikeCount = 38;
constexpr int kBikeSpecial = 22; // "Special setting": geometry edited by hand, no preset
constexpr int kBikeStartup = 20; // "Yamaha R6", set before the start-up defaults

// General defaults for the selected groups: the plain defaults of the field table by each
// field's defaults group (four fields are defaulted by another group than the file reader
// uses: base advance by group 1, GEBER_MODE and revolutions without ignition by group 0,
// gear shift light by group 3), then the rules: tachometer pulses, inputs and the servo
// curve depend on the bike id in the image, the lobe descriptors are kept for bike 22, and
// the advance map gets its default axis and map.
void loadDefaults(ParamImage &image, const GroupSelection &groups);

// The preset of the bike id in the image. The trigger geometry and bike values are written
// when the Bike group is selected; ids 36 and 37 are written whatever the selection; bike 19
// turns the servo on when the Servo group is selected; ids 14, 18 and 20 apply the general
// defaults again first. Ids 22 and above 37 change nothing.
void applyBikePreset(ParamImage &image, const GroupSelection &groups);

// Selects the groups of `page` (kAllGroups or 0-5), then loads the general defaults and
// the preset of the current bike.
void resetToDefaults(ParamImage &image, GroupSelection &groups, int page);

// Default advance map in degrees, [load row][rpm column].
extern const std::int8_t kDefaultAdvanceMap[kAdvanceLoadCount][kAdvanceRpmCount];

// Motorcycle list: -1 when the id (or index) has no entry.
int bikeIdToListIndex(int bikeId);
int listIndexToBikeId(int listIndex);

// English text of a list entry (index 0-37), exactly as the list shows it; "" outside.
// Entries 0, 15-18, 36 and 37 are translated by the language tables.
QString bikeListText(int listIndex);
// All entries in list order (English), for filling the combo box.
QStringList bikeListTexts();

// The synchronization methods as the list first holds them (English); the language refresh
// replaces all but "Harley", which is a name. "" outside 0..kSyncMethodCount - 1.
constexpr int kSyncMethodCount = 13;
QString syncMethodText(int index);
