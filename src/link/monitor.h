#pragma once
// Decoding of the unit's monitor reply into live values and a plain view-model of every
// live label, and the identification texts of the status block.
//
// The main window only copies a MonitorView into its widgets: every LiveLabel carries the
// objectName of its QLabel, its text, background colour and visible/enabled state.

#include "link/frame.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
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

// The load sensor the unit reports in its monitor reply (above 2 counts as 2).
enum MonitorSensor : int { MonitorSensorNone = 0, MonitorSensorTps = 1, MonitorSensorIap = 2 };

// Values the rest of the program uses (maps, calibration, the saving progress).
struct LiveValues {
    int rpm = 0;
    int throttle = -1;       // 0.1 % with a TPS sensor, else -1
    int intakePressure = -1; // kPa with an IAP sensor, else -1
    int sensorType = MonitorSensorNone;
    int tpsVoltage = 0; // mV, for "Set TPS 0 %" / "Set TPS 100 %"
    int savingCountdown = 0;
    int calibrationCoefficient = 0;
    bool calibrationError = false;
    int lockStateValue = -1; // byte 98 of the last reply
    bool versionMatches = true;
    int versionMajor = -1; // the unit's program version, -1 before the first reply
    int versionMinor = -1;
    int programmings = -1; // how often the unit was programmed, -1 before the first reply
    bool programmedDataError = false;
};

// Image and page inputs of the label rules; fill with monitorInputsFromImage().
struct MonitorInputs {
    int limiter = 0; // image limiter byte, rpm / 100
    int lobes = 0;   // number of lobes
    int revsWithoutIgnition = 0;
    int channels = 1; // 1..4
    int syncMethod = 0;
    bool servoEnabled = false;
    int input1 = 0;
    int input2 = 0;
    bool neutralInputs = false;
    bool printing = false;
    bool connected = false;
};
MonitorInputs monitorInputsFromImage(const std::uint8_t *image);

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

// Texts the decoder needs; the window passes its text slots and table lookup.
struct MonitorTexts {
    const TextSlots *textSlots = nullptr;
    // English text -> current language (the dialog table lookup).
    std::function<QString(const char *english)> lookup;
};

// Version text "  PC-80.02, QTR-%d.%02d".
QString versionText(int unitMajor, int unitMinor);

// Applies an intact monitor reply: returns false (and changes nothing) when byte 0 is not
// 0xB0 or the check byte fails. The version label text is returned through `version`
// (empty when the unit's version matches).
bool decodeMonitorReply(const Frame &frame, const MonitorInputs &inputs, const MonitorTexts &texts,
                        LiveValues &live, MonitorView &view, QString *versionLabel);

// Visibility and enabled state of the labels (with every page state update). The test
// value labels stay visible here: they show only in service mode, which the window knows.
void applyMonitorLabelState(const MonitorInputs &inputs, const LiveValues &live, MonitorView &view);

// The three identification texts of the Bike page from the unit's status block.
struct IdentificationTexts {
    QString name; // "SIL13", or the text from status byte 16 on
    QString date; // " 4. 5.2010"
    QString time; // "09:07"
    bool operator==(const IdentificationTexts &o) const {
        return name == o.name && date == o.date && time == o.time;
    }
};
IdentificationTexts identificationFromStatus(const std::uint8_t *status);
// Month byte (low 8 bits of the sum of the English month name's characters) to " 1".."12";
// "00" for an unknown value.
QString monthText(std::uint8_t monthByte);
