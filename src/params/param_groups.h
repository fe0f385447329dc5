#pragma once
// Parameter groups and the pages, numbered alike. A group selection limits which fields the
// file reader and the defaults touch ("New for actual page", "Open for actual page").

#include "params/param_image.h"

#include <array>
#include <bitset>

enum ParamGroup : int {
    GroupMisc = 0,       // Miscellaneous page
    GroupBike = 1,       // Bike page
    GroupAdvanceMap = 2, // Advance Map page
    GroupPowerOut = 3,   // Power Out page
    GroupServo = 4,      // Servo page
    GroupTest = 5        // Test page
};
constexpr int kGroupCount = 6;
constexpr int kAllGroups = -1;

// The tab pages, in tab order.
enum Page : int {
    PageMisc = 0,
    PageBike = 1,
    PageAdvance = 2,
    PagePwrOut = 3, // never shown
    PageServo = 4,
    PageTest = 5
};
constexpr int kPageCount = 6;

// Starts with every group selected.
struct GroupSelection {
    std::array<bool, kGroupCount> selected{{true, true, true, true, true, true}};

    // kAllGroups (-1) selects all six groups; 0-5 selects that group only; any other
    // number selects none.
    void select(int page) {
        for (int g = 0; g < kGroupCount; ++g)
            selected[g] = page == kAllGroups || page == g;
    }
    bool has(int group) const { return group >= 0 && group < kGroupCount && selected[group]; }

    static GroupSelection all() { return GroupSelection{}; }
    static GroupSelection only(int page) {
        GroupSelection s;
        s.select(page);
        return s;
    }
};

// The group by which the file reader selects the field at an image offset, or -1 for
// reserved bytes (from the field table; four fields are defaulted by another group).
int readerGroup(int offset);

// Takes from `loaded` the bytes the file reader stores for `page`: every byte for
// kAllGroups, else only those of fields the page's group reads, and those marked in
// `alsoRead` (a key of the page's group that stores a field of another group too); the
// rest of `image` keeps its values.
void takeReaderGroup(int page, const ParamImage &loaded, ParamImage &image,
                     const std::bitset<kImageSize> &alsoRead = {});
