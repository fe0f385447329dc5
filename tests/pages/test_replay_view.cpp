// The read-outs of a replayed sample: formatted as a reply is, and a value the log lacks
// shows as not known ("---", no warning colour), never as 0.
#include "datalog/monitor_log.h"
#include "i18n/language.h"
#include "pages/monitor_view.h"

#include <gtest/gtest.h>

namespace {

LogTable tableOf(const std::vector<LogSample> &samples) {
    LogTable t;
    for (const LogSample &s : samples) {
        t.tMs.push_back(s.tMs);
        for (int ch = 0; ch < kLogChannelCount; ++ch) {
            t.present[ch] = true;
            t.raw[ch].push_back(s.raw[ch]);
        }
    }
    return t;
}

} // namespace

TEST(MonitorFromLog, WhatTheLogLacksShowsAsNotKnown) {
    setCurrentLanguage(LangEnglish);
    // A log of another program: rpm and dwell only.
    LogSample s;
    s.set(LogChannel::Rpm, 4500);
    s.set(LogChannel::DwellMs, 3.1);
    const MonitorSample m = monitorSampleFromLog(s, MonitorSensorNone);
    MonitorInputs in;
    in.servoEnabled = true;
    LiveValues live;
    live.take(m);
    EXPECT_FALSE(live.calibrationError); // an unknown coefficient is no error
    const MonitorView v = formatMonitorView(m, in, live, MonitorTexts{});
    EXPECT_EQ(v.LabelRpm.text, QStringLiteral("RPM = 4,500 "));
    EXPECT_EQ(v.LabelDwell.text, QStringLiteral("Dwell = 3.1 [ms]"));
    const std::pair<const LiveLabel *, const char *> unknown[] = {
        {&v.LabelNapeti, "U = --- [V]"},
        {&v.LabelDwellOpt, "Dwell opt. = --- [ms]"},
        {&v.LabelAdvance[0], "Advance 1 = ---"},
        {&v.LabelMonSnimac1, "Pick-up (CKPS) 1 - ---"},
        {&v.LabelMonInput2In, "Input 2: ---"},
        {&v.LabelKillSwitch, "Kill switch - ---"},
        {&v.LabelPriveraPoz, "Servo desired= --- [mV]"},
        {&v.LabelPocetProgramovani, "Number of Programing= ---"},
        {&v.LabelTest[3], "Test4 = --- "},
        {&v.LabelCalibratedValue, "Stored Dwell Comparator Coeff. = ---"},
    };
    for (const auto &[label, text] : unknown) {
        EXPECT_EQ(label->text, QString::fromUtf8(text)) << label->objectName;
        // No warning colour for a value nobody knows.
        EXPECT_EQ(label->colour, LabelColour::ButtonFace) << label->objectName;
    }
    EXPECT_EQ(v.CGaugeRpm.value, 45); // no limiter: rpm / 100
}

TEST(MonitorFromLog, ASensorVoltageWithoutItsReadingIsTheSensorsError) {
    setCurrentLanguage(LangEnglish);
    LogSample s;
    s.set(LogChannel::Rpm, 3000);
    s.set(LogChannel::SensorV, 4.9);
    const struct {
        int sensor;
        const char *text;
    } cases[] = {{MonitorSensorTps, "TP=error = 4,900 [mV]"},
                 {MonitorSensorIap, "IAP=error = 4,900 [mV]"},
                 {MonitorSensorNone, "TP= --- [%]= 4,900 [mV]"}};
    for (const auto &c : cases) {
        const MonitorSample m = monitorSampleFromLog(s, c.sensor);
        LiveValues live;
        live.take(m);
        const MonitorView v = formatMonitorView(m, MonitorInputs{}, live, MonitorTexts{});
        EXPECT_EQ(v.LabelTpsMon.text, QString::fromLatin1(c.text));
        EXPECT_TRUE(v.LabelTpsMon.visible);
        // Logged again, the reading stays out of the log as it was.
        EXPECT_FALSE(logSampleFromMonitor(m, false, 0, 0, nullptr).valid(LogChannel::ThrottlePct));
    }
    LogTable iap = tableOf({s});
    EXPECT_EQ(logLoadSensor(iap), MonitorSensorNone);
    s.set(LogChannel::IntakeKpa, 95);
    iap = tableOf({s});
    EXPECT_EQ(logLoadSensor(iap), MonitorSensorIap);
}
