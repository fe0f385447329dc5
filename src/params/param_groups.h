#pragma once
// Parameter groups, numbered like the tab pages. A group selection limits which fields the
// file reader and the defaults touch ("New for actual page", "Open for actual page").

#include <array>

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
// reserved bytes. (Four defaults use another group; see defaults.h.)
int readerGroup(int offset);
