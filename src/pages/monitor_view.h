#pragma once
// The live read-outs of the main window built from a monitor sample: a plain view-model of
// every live label and gauge with its text, background colour and visible/enabled state.
//
// The pages only copy a MonitorView into their widgets by objectName.

#include "link/monitor.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

struct TextSlots;

// Background colours of the live labels; ButtonFace is the platform's normal one.
enum class LabelColour : std::uint8_t { ButtonFace, Red, Yellow, Green, Magenta, Aqua };

struct LiveLabel {
    LiveLabel() = default;
    explicit LiveLabel(const char *name) : objectName(name) {}
    const char *objectName = "";
    QString text; // empty: keep the widget's own caption

    LabelColour colour = LabelColour::ButtonFace;
    bool visible = true;
    bool enabled = true;
    bool operator==(const LiveLabel &o) const {
        return text == o.text && colour == o.colour && visible == o.visible && enabled == o.enabled;
    }
    bool operator!=(const LiveLabel &o) const { return !(*this == o); }
};

struct LiveGauge {
    LiveGauge() = default;
    explicit LiveGauge(const char *name) : objectName(name) {}
    const char *objectName = "";
    int value = 0;
    int maximum = 100;
    bool visible = true;
    bool operator==(const LiveGauge &o) const {
        return value == o.value && maximum == o.maximum && visible == o.visible;
    }
    bool operator!=(const LiveGauge &o) const { return !(*this == o); }
};

struct MonitorView {
    LiveLabel LabelRpm{"LabelRpm"};
    LiveGauge CGaugeRpm{"CGaugeRpm"};
    LiveLabel LabelNapeti{"LabelNapeti"};
    LiveLabel LabelBlocking1{"LabelBlocking1"};
    std::array<LiveLabel, 4> LabelAdvance{LiveLabel{"LabelAdvance1"}, LiveLabel{"LabelAdvance2"},
                                          LiveLabel{"LabelAdvance3"}, LiveLabel{"LabelAdvance4"}};
    LiveLabel LabelMonSnimac1{"LabelMonSnimac1"};
    LiveLabel LabelMonSnimac2{"LabelMonSnimac2"};
    LiveLabel LabelTpsMon{"LabelTpsMon"};
    LiveGauge CGaugeTps{"CGaugeTps"};
    LiveLabel LabelDwell{"LabelDwell"};
    LiveLabel LabelDwellOpt{"LabelDwellOpt"};
    LiveLabel LabelPriveraPoz{"LabelPriveraPoz"};
    LiveLabel LabelPriveraMer{"LabelPriveraMer"};
    LiveLabel LabelEeDataErr{"LabelEeDataErr"};
    LiveLabel LabelPocetProgramovani{"LabelPocetProgramovani"};
    std::array<LiveLabel, 8> LabelTest{LiveLabel{"LabelTest1"}, LiveLabel{"LabelTest2"},
                                       LiveLabel{"LabelTest3"}, LiveLabel{"LabelTest4"},
                                       LiveLabel{"LabelTest5"}, LiveLabel{"LabelTest6"},
                                       LiveLabel{"LabelTest7"}, LiveLabel{"LabelTest8"}};
    LiveLabel LabelCalibratedValue{"LabelCalibratedValue"};
    LiveLabel LabelDwellCalibError{"LabelDwellCalibError"};
    LiveLabel LabelMonInput1In{"LabelMonInput1In"};
    LiveLabel LabelMonInput2In{"LabelMonInput2In"};
    LiveLabel LabelClutchMon{"LabelClutchMon"};
    LiveLabel LabelKillSwitch{"LabelKillSwitch"};

    // Every label and gauge, for copying into widgets by objectName.
    std::vector<const LiveLabel *> labels() const;
    std::vector<const LiveGauge *> gauges() const;
    bool operator==(const MonitorView &o) const;
    bool operator!=(const MonitorView &o) const { return !(*this == o); }
};

// Texts of the read-outs: the window's text slots (English where a slot is empty or none
// is given).
struct MonitorTexts {
    const TextSlots *textSlots = nullptr;
};

// Texts and colours of the read-outs for a sample, then their state (formatMonitorState).
MonitorView formatMonitorView(const MonitorSample &sample, const MonitorInputs &inputs,
                              const LiveValues &live, const MonitorTexts &texts);
// The read-outs of an update: those of its sample, or only their state before the first.
MonitorView formatMonitorView(const MonitorUpdate &update, const MonitorTexts &texts);

// Visibility and enabled state of the labels (with every page state update). The test
// value labels stay visible here: they show only in service mode, which the window knows.
void applyMonitorLabelState(const MonitorInputs &inputs, const LiveValues &live, MonitorView &view);
