// The page rules as data: which controls are enabled, visible, show their arrows or are
// highlighted, and the values reading a page implies.
#include "params/page_state.h"

#include "params/defaults.h"
#include "params/param_groups.h"

#include <gtest/gtest.h>

namespace {

// Common starting point with two channels, the startup bike and automatic dwell. The tests change
// only the fields they are about, so an expectation that mentions two channels or the startup bike
// relies on this function.
PageValues values() {
    PageValues v;
    v.channels = 2;
    v.bike = kBikeStartup;
    v.dwellMode = DwellAuto;
    return v;
}

// Checks that the page state knows the name before looking it up, so a misspelt or dropped control
// is reported by name. It uses EXPECT because the ASSERT macros of GoogleTest cannot be used in a
// function that returns a value.
ControlState of(const PageState &s, const char *name) {
    EXPECT_TRUE(s.names(QString::fromLatin1(name))) << name;
    return s.of(QString::fromLatin1(name));
}

} // namespace

TEST(PageState, BikePageFollowsMethodAndChannels) {
    struct Case {
        int bike, method, channels;
        bool palec2, pickup2Boxes, pickup2Polarity, lobeCheck, lobesEditable;
    };
    // Method 7 hides GroupBoxPalec2 even with four channels, and method 1 is tried with a single
    // channel. Method 6 hides the second pick-up boxes but keeps the polarity choice. The lobe
    // check appears only for the special bike with method 0, and lobe edits need the special bike
    // with a method other than 0.
    const Case cases[] = {
        // bike, method, channels: GroupBoxPalec2, 2nd pick-up boxes, polarity 2, lobe check,
        // lobe edits
        {kBikeSpecial, 0, 2, true, true, true, true, false},
        {kBikeSpecial, 1, 1, false, false, false, false, true},
        {kBikeSpecial, 7, 4, false, false, false, false, true},
        {kBikeSpecial, 6, 2, true, false, true, false, true},
        {kBikeSpecial, 9, 3, true, true, true, false, true},
        {kBikeStartup, 0, 2, true, true, true, false, false},
        {kBikeStartup, 4, 4, true, true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "bike " << c.bike << " method " << c.method);
        PageValues v = values();
        v.bike = c.bike;
        v.syncMethod = c.method;
        v.channels = c.channels;
        const PageState s = computePageState(PageBike, v, {});
        const bool special = c.bike == kBikeSpecial;
        // The flags can also be unset, and an unset flag equals neither true nor false. These
        // comparisons therefore also prove that the page decides the flag at all.
        EXPECT_EQ(of(s, "GroupBoxPalec2").visible, c.palec2);
        EXPECT_EQ(of(s, "CheckBoxPalec1ZacP2").visible, c.pickup2Boxes);
        EXPECT_EQ(of(s, "LabelSnimac2").visible, c.pickup2Boxes);
        EXPECT_EQ(of(s, "RadioGroupPickup2Polarita").visible, c.pickup2Polarity);
        EXPECT_EQ(of(s, "CheckBoxNehlidaPalec").visible, c.lobeCheck);
        EXPECT_EQ(of(s, "CheckBoxSpecStart").visible, special);
        EXPECT_EQ(of(s, "EditPocKanalu").enabled, special);
        EXPECT_EQ(of(s, "GroupBoxSpecial").enabled, special);
        EXPECT_EQ(of(s, "EditPalec1Zac").enabled, c.lobesEditable);
        EXPECT_EQ(of(s, "EditPalec1Zac").arrows, c.lobesEditable);
        // Method 7 leaves the lobe edits enabled but takes the arrows away from the lobe count.
        EXPECT_EQ(of(s, "EditPocPalcu").arrows, c.lobesEditable && c.method != 7);
        EXPECT_EQ(of(s, "CheckBoxPalec2EndH2").enabled, special && c.method != 8);
        // Two rows have four channels: method 7 hides this box and method 4 shows it.
        EXPECT_EQ(of(s, "GroupBoxPalec4").visible, c.channels >= 4 && c.method != 7);
    }
}

TEST(PageState, MiscPageFollowsInputsChannelsAndService) {
    PageValues v = values();
    // The clutch master on input 2 is what enables the clutch time and pause fields here; the
    // second half of the test switches it off again.
    v.input2 = InputClutchMaster;
    PageState s = computePageState(PageMisc, v, {});
    EXPECT_EQ(of(s, "EditClutchTime").enabled, true);
    EXPECT_EQ(of(s, "LabelClutchPause").enabled, true);
    EXPECT_EQ(of(s, "EditClutchPause").arrows, true);
    // Two channels are set, so the second correction field shows and the third does not.
    EXPECT_EQ(of(s, "EditKorAdv2").visible, true);
    EXPECT_EQ(of(s, "EditKorAdv3").visible, false);
    EXPECT_EQ(of(s, "EditKompenz1").visible, false) << "service mode only";
    EXPECT_EQ(of(s, "RadioGroupInput10").visible, true);
    EXPECT_EQ(of(s, "RadioGroupInput12").visible, true);
    EXPECT_EQ(of(s, "RadioGroupInput13").visible, false);
    EXPECT_EQ(of(s, "RadioGroupInput24").visible, true);
    EXPECT_EQ(of(s, "RadioGroupInput25").visible, false) << "Retard is never offered";
    EXPECT_EQ(of(s, "EditRetard").visible, false);
    EXPECT_EQ(of(s, "EditRetard").enabled, false);

    v.input2 = InputOff;
    // This flag is what disables the first input group below, independently of the input 2
    // setting.
    v.inNeutralSs = 1;
    PageStateInputs service;
    service.serviceMode = true;
    s = computePageState(PageMisc, v, service);
    EXPECT_EQ(of(s, "EditClutchTime").enabled, false);
    EXPECT_EQ(of(s, "EditClutchTime").arrows, false);
    EXPECT_EQ(of(s, "RadioGroupInput1").enabled, false);
    EXPECT_EQ(of(s, "LabelKompenz").visible, true);
    EXPECT_EQ(of(s, "EditKompenz2").visible, true);
    EXPECT_EQ(of(s, "EditKompenz3").visible, false) << "two channels";
    // Service mode makes the field visible but not editable; the special bike is needed as well,
    // as the next state shows.
    EXPECT_EQ(of(s, "EditKompenz2").enabled, false) << "factory value outside bike 22";
    v.bike = kBikeSpecial;
    // Enabled and visible are decided separately: choosing Retard enables its edit, which still
    // stays hidden.
    v.input1 = InputRetard;
    s = computePageState(PageMisc, v, service);
    EXPECT_EQ(of(s, "EditKompenz2").enabled, true);
    EXPECT_EQ(of(s, "EditRetard").enabled, true);
    EXPECT_EQ(of(s, "EditRetard").visible, false);
}

TEST(PageState, DwellModeAndSensorShowTheirFields) {
    struct Case {
        int mode;
        bool time, correction, rest;
    };
    // Short and Long imply a fixed time, so they show none of these fields. Manual shows the time,
    // Auto shows the correction instead, and the remaining fields appear for both.
    const Case cases[] = {{DwellShort, false, false, false},
                          {DwellLong, false, false, false},
                          {DwellManual, true, false, true},
                          {DwellAuto, false, true, true}};
    for (const Case &c : cases) {
        PageValues v = values();
        v.dwellMode = c.mode;
        const PageState s = computePageState(PageMisc, v, {});
        EXPECT_EQ(of(s, "EditDwellTime").visible, c.time) << c.mode;
        EXPECT_EQ(of(s, "LabelDwellTime").visible, c.time) << c.mode;
        EXPECT_EQ(of(s, "EditDwellCor").visible, c.correction) << c.mode;
        EXPECT_EQ(of(s, "EditDwellDyn").visible, c.rest) << c.mode;
        EXPECT_EQ(of(s, "LabelDwellMaxTime").visible, c.rest) << c.mode;
        // An unset flag means the rules leave the visibility of this control alone, which differs
        // from setting it to true.
        EXPECT_FALSE(of(s, "EditDwellMaxRPMLobe").visible.has_value()) << "always shown";
    }
    for (int sensor : {0, 1}) {
        PageValues v = values();
        v.sensor = sensor;
        const PageState s = computePageState(PageMisc, v, {});
        for (const char *n : {"TabTps", "BitBtnTps0", "BitBtnTps100"})
            EXPECT_EQ(of(s, n).visible, sensor != 0) << n;
    }
}

TEST(PageState, PrintingServiceAndHighlights) {
    PageValues v = values();
    // The two red highlights have different sources: this one comes from a value of the image, the
    // other from the program setting passed in the inputs.
    v.noReading = 1;
    PageStateInputs in;
    in.programAfterChange = true;
    PageState s = computePageState(PageMisc, v, in);
    EXPECT_EQ(of(s, "CheckBoxZakazCteni").highlight, Highlight::Red);
    EXPECT_EQ(of(s, "CheckBoxProgHned").highlight, Highlight::Red);
    EXPECT_EQ(of(s, "CheckBoxProgHned").visible, true);
    EXPECT_EQ(of(s, "EditOmez2").arrows, true);
    EXPECT_EQ(of(s, "TabSheetRuzne").highlight, Highlight::None);

    // Printing is switched on with the red conditions still set, so the loop also shows that the
    // immediate programming box is hidden on paper even when its setting is on.
    in.printing = true;
    // The names are looked up for each page number, so controls outside the page itself, such as
    // the monitor panel and the tabs, have to be part of each state.
    for (int page : {PageMisc, PageBike, PageAdvance, PageServo, PageTest}) {
        s = computePageState(page, v, in);
        EXPECT_EQ(of(s, "CheckBoxProgHned").visible, false) << page;
        EXPECT_EQ(of(s, "CGaugeRpm").visible, false) << page;
        EXPECT_EQ(of(s, "PanelMonitor").highlight, Highlight::White) << page;
        EXPECT_EQ(of(s, "TabSheetServo").highlight, Highlight::White) << page;
        EXPECT_FALSE(of(s, "TabSheetServo").visible.has_value()) << "the tabs show the pages";
        // Goes through the controls the state holds, so a new one with arrows is covered without
        // being named here. Both false and unset pass.
        for (const auto &[name, control] : s.controls())
            EXPECT_NE(control.arrows, true) << name.toStdString() << " on paper";
    }
    EXPECT_EQ(of(computePageState(PageBike, v, in), "GroupBoxSpecial").highlight, Highlight::White);
    // Stricter than the loop above: for this edit the arrows must be set to false and not merely
    // left unset.
    EXPECT_EQ(of(computePageState(PageAdvance, v, in), "EditBaseAdv").arrows, false);

    for (bool service : {false, true}) {
        PageStateInputs inputs;
        inputs.serviceMode = service;
        EXPECT_EQ(of(computePageState(PageTest, v, inputs), "GroupCalibDwell").visible, service);
    }
}

TEST(PageState, ReadingAPageTakesItsImpliedValues) {
    // The lambdas capture nothing, which is what lets them convert to plain function pointers. A
    // row can therefore work only on the values passed to it.
    struct Case {
        const char *what;
        int page;
        void (*set)(PageValues &);
        void (*check)(const PageValues &);
    };
    const Case cases[] = {
        {"dwell Short implies 1000 us", PageMisc,
         [](PageValues &v) {
             v.dwellMode = DwellShort;
             // 5000 differs from both implied times, 1000 and 3000, so a rule that did not run or
             // took the wrong mode would show.
             v.dwellTime = 5000;
         },
         [](const PageValues &v) { EXPECT_EQ(v.dwellTime, 1000); }},
        {"dwell Long implies 3000 us", PageMisc,
         [](PageValues &v) {
             v.dwellMode = DwellLong;
             v.dwellTime = 5000;
         },
         [](const PageValues &v) { EXPECT_EQ(v.dwellTime, 3000); }},
        {"manual dwell keeps its time", PageMisc,
         [](PageValues &v) {
             v.dwellMode = DwellManual;
             v.dwellTime = 5000;
         },
         [](const PageValues &v) { EXPECT_EQ(v.dwellTime, 5000); }},
        {"any sensor but none is the TPS", PageMisc, [](PageValues &v) { v.sensor = 2; },
         [](const PageValues &v) { EXPECT_EQ(v.sensor, 1); }},
        {"method 8 uses every 2nd edge", PageBike,
         [](PageValues &v) {
             v.bike = kBikeSpecial;
             v.syncMethod = 8;
         },
         [](const PageValues &v) {
             // Both descriptor rows are checked for all channels, since the method applies to the
             // whole set and not just to the channels in use.
             for (int c = 0; c < kChannelCount; ++c) {
                 EXPECT_EQ(v.maxAdvSecondEdge[c], kLobeSecondEdge) << c;
                 EXPECT_EQ(v.startAdvSecondEdge[c], kLobeSecondEdge) << c;
             }
         }},
        {"bike 22 with method 0 keeps the lobe checks", PageBike,
         [](PageValues &v) {
             v.bike = kBikeSpecial;
             v.syncMethod = 0;
             v.noLobeCheck = v.sparkBeforeLobe = 1;
         },
         [](const PageValues &v) {
             EXPECT_EQ(v.noLobeCheck, 1);
             EXPECT_EQ(v.sparkBeforeLobe, 1);
         }},
        {"another method clears them", PageBike,
         [](PageValues &v) {
             // Only the method differs from the row before, so a cleared flag can be put down to
             // it.
             v.bike = kBikeSpecial;
             v.syncMethod = 1;
             v.noLobeCheck = v.sparkBeforeLobe = 1;
         },
         [](const PageValues &v) { EXPECT_EQ(v.noLobeCheck + v.sparkBeforeLobe, 0); }},
        {"another bike clears them", PageBike,
         [](PageValues &v) {
             // The bike stays the startup one from values(), and method 0 alone would have kept
             // the flags, so here it is the bike that clears them.
             v.syncMethod = 0;
             v.noLobeCheck = v.sparkBeforeLobe = 1;
         },
         [](const PageValues &v) { EXPECT_EQ(v.noLobeCheck + v.sparkBeforeLobe, 0); }},
        {"the Misc rules do not touch the Bike page", PageBike,
         [](PageValues &v) {
             // The dwell mode would imply 1000 us on the Misc page; the page argument has to keep
             // that rule away.
             v.bike = kBikeSpecial;
             v.dwellMode = DwellShort;
             v.dwellTime = 5000;
         },
         [](const PageValues &v) { EXPECT_EQ(v.dwellTime, 5000); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from fresh values, then sets its fields, applies the rules for its page
        // and checks the result.
        PageValues v = values();
        c.set(v);
        applyReadRules(c.page, v);
        c.check(v);
    }

    // The controls show method 8 with every "2nd Edge" ticked whatever the image holds.
    PageValues v = values();
    v.syncMethod = 8;
    // Works on a copy: the second edge flag is set in the returned values while the source still
    // holds 0. The bike is the startup one here, so this does not depend on the special bike.
    const PageValues shown = valuesAsShown(v);
    EXPECT_EQ(shown.startAdvSecondEdge[3], kLobeSecondEdge);
    EXPECT_EQ(v.startAdvSecondEdge[3], 0);
}

// What the controls of a page give back when they show values they cannot hold: a New or
// an Open leaves on the active page only what reading it takes.
TEST(PageState, ThePageReadsBackWhatItsControlsCanHold) {
    PageValues v = values();
    v.limiter = 500; // below the edit's range
    v.noReading = 5; // a check box
    v.dwellMode = DwellLong;
    v.dwellTime = 12000;
    v.geberMode = 6; // the list has four entries
    v.maxAdvSecondEdge[1] = 3;
    v.sensor = 0;
    v.advMapa = 1;
    // Limits and implied values act together: 500 rises to the minimum 999, a check box turns 5
    // into 1, and Long dwell replaces 12000 with 3000. Fields of other pages pass through
    // unchanged, even with values their own controls could not hold.
    const PageValues misc = readBack(PageMisc, v);
    EXPECT_EQ(misc.limiter, 999);
    EXPECT_EQ(misc.noReading, 1);
    EXPECT_EQ(misc.dwellTime, 3000);
    EXPECT_EQ(misc.geberMode, 6) << "not on this page";
    // Starts again from the raw values, which readBack has left alone, so the limiter is still
    // 500.
    const PageValues bike = readBack(PageBike, v);
    // A value outside the list comes back as 2, which is neither the first entry nor the nearest
    // one.
    EXPECT_EQ(bike.geberMode, 2);
    EXPECT_EQ(bike.maxAdvSecondEdge[1], kLobeSecondEdge);
    EXPECT_EQ(bike.limiter, 500) << "not on this page";
    EXPECT_EQ(readBack(PageAdvance, v).advMapa, 0) << "without a sensor one curve";
    // The same stored 1 is kept once a sensor is present, so the 0 above came from the missing
    // sensor alone.
    v.sensor = 1;
    EXPECT_EQ(readBack(PageAdvance, v).advMapa, 1);
}
