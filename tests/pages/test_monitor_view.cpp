#include "fake_unit.h"
#include "i18n/language.h"
#include "i18n/text_slots.h"
#include "link/command_timer.h"
#include "link/link_texts.h"
#include "link/monitor.h"
#include "pages/monitor_view.h"
#include "params/param_document.h"

#include <gtest/gtest.h>

namespace {

class MonitorTest : public ::testing::Test {
protected:
    MonitorTest() {
        reply[0] = kMonitorReplyHeader;
        reply[100] = kProgramVersionMajor;
        reply[99] = kProgramVersionMinor;
        inputs.channels = 4;
        inputs.limiter = 120;
    }
    void setWord(int offset, int value) {
        reply[offset] = static_cast<std::uint8_t>(value);
        reply[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    bool decode() {
        Frame f = reply;
        sealFrame(f);
        return decodeFrame(f);
    }
    // The sample of the frame into the live values and the read-outs, as the window does.
    bool decodeFrame(const Frame &f) {
        const std::optional<MonitorSample> sample = decodeMonitorReply(f);
        if (!sample)
            return false;
        live.take(*sample);
        view = formatMonitorView(*sample, inputs, live, MonitorTexts{});
        if (!sample->versionMatches())
            version = LinkTexts(nullptr, nullptr)
                          .versionMismatch(sample->versionMajor, sample->versionMinor);
        return true;
    }

    Frame reply{};
    MonitorInputs inputs;
    LiveValues live;
    MonitorView view;
    QString version;
};

TEST_F(MonitorTest, DamagedOrForeignFrameChangesNothing) {
    setWord(2, 5000);
    Frame damaged = reply;
    sealFrame(damaged);
    damaged[10] ^= 0x20;
    EXPECT_FALSE(decodeFrame(damaged));
    Frame foreign = reply;
    foreign[0] = 0xB1;
    sealFrame(foreign);
    EXPECT_FALSE(decodeFrame(foreign));
    EXPECT_EQ(live.rpm, 0);
    EXPECT_EQ(view, MonitorView{});
}

TEST_F(MonitorTest, SupplyVoltageColours) {
    const std::pair<int, LabelColour> cases[] = {
        {14200, LabelColour::ButtonFace}, {11000, LabelColour::Yellow},
        {11001, LabelColour::ButtonFace}, {14999, LabelColour::Yellow},
        {7000, LabelColour::Red},         {7001, LabelColour::Yellow},
        {17999, LabelColour::Red},
    };
    for (const auto &[mv, colour] : cases) {
        setWord(6, mv);
        ASSERT_TRUE(decode());
        EXPECT_EQ(view.LabelNapeti.colour, colour) << mv;
    }
    setWord(6, 14200);
    decode();
    EXPECT_EQ(view.LabelNapeti.text, "U = 14.2 [V]");
}

TEST_F(MonitorTest, AdvanceLabels) {
    reply[57] = 0;   // channel 1: no value
    reply[58] = 130; // channel 2: 30 degrees, maximum 25
    setWord(16, 25);
    reply[59] = 120; // channel 3: 20 degrees, no maximum
    reply[60] = 120; // channel 4: below its maximum of 25
    setWord(20, 25);
    ASSERT_TRUE(decode());
    EXPECT_EQ(view.LabelAdvance[0].text, "Advance 1 = ---");
    EXPECT_EQ(view.LabelAdvance[1].text, QString::fromUtf8("Advance 2 = 30 [°] /max 25 [°]"));
    EXPECT_EQ(view.LabelAdvance[1].colour, LabelColour::Yellow);
    EXPECT_EQ(view.LabelAdvance[2].text, QString::fromUtf8("Advance 3 = 20 [°]"));
    EXPECT_EQ(view.LabelAdvance[3].colour, LabelColour::ButtonFace);
}

TEST_F(MonitorTest, PickupErrorReplacesAllAdvanceLabels) {
    inputs.revsWithoutIgnition = 3;
    inputs.lobes = 2; // N x P = 6
    reply[53] = 2;    // fewer revolutions than N...
    reply[55] = 7;    // ...and more pulses than N x P
    ASSERT_TRUE(decode());
    for (const LiveLabel &l : view.LabelAdvance) {
        EXPECT_EQ(l.text, "Pick up system error");
        EXPECT_EQ(l.colour, LabelColour::Red);
    }
    reply[55] = 6;
    ASSERT_TRUE(decode());
    EXPECT_EQ(view.LabelAdvance[0].colour, LabelColour::ButtonFace);
}

TEST_F(MonitorTest, SensorTypesAndGauges) {
    setWord(4, 812);
    setWord(22, 40);
    reply[51] = 1;
    ASSERT_TRUE(decode());
    EXPECT_EQ(live.throttle, 400);
    EXPECT_EQ(live.intakePressure, -1);
    EXPECT_EQ(view.LabelTpsMon.text, "TP= 40 [%]= 812 [mV]");
    EXPECT_EQ(view.CGaugeTps.value, 40);
    EXPECT_TRUE(view.LabelTpsMon.visible);

    setWord(22, 101);
    ASSERT_TRUE(decode());
    EXPECT_EQ(view.LabelTpsMon.text, "TP=error = 812 [mV]");
    EXPECT_EQ(view.CGaugeTps.value, 0);

    reply[51] = 5; // anything above 2 is an intake pressure sensor
    setWord(22, 250);
    ASSERT_TRUE(decode());
    EXPECT_EQ(live.sensorType, 2);
    EXPECT_EQ(live.throttle, -1);
    EXPECT_EQ(live.intakePressure, 250);
    EXPECT_EQ(view.LabelTpsMon.text, "IAP= 250 [kPa]= 812 [mV]");
    EXPECT_EQ(view.CGaugeTps.maximum, 300);

    reply[51] = 0;
    ASSERT_TRUE(decode());
    EXPECT_FALSE(view.LabelTpsMon.visible);
    EXPECT_FALSE(view.CGaugeTps.visible);
}

TEST_F(MonitorTest, RpmLabelAndGauge) {
    setWord(2, 6000);
    reply[52] = 1;
    ASSERT_TRUE(decode());
    EXPECT_EQ(view.LabelRpm.text, "RPM = 6,000 "); // English digit groups
    EXPECT_EQ(view.LabelRpm.colour, LabelColour::Yellow);
    EXPECT_EQ(view.CGaugeRpm.value, 50); // 6000 of a 12000 limiter
    reply[61] = 1;
    inputs.limiter = 0; // no limiter: rpm / 100
    ASSERT_TRUE(decode());
    EXPECT_EQ(view.LabelRpm.colour, LabelColour::Red);
    EXPECT_EQ(view.CGaugeRpm.value, 60);
}

TEST_F(MonitorTest, StatesInputsVersionAndCalibration) {
    reply[90] = 0x05; // pick-up 1, input 1 grounded
    reply[91] = 0x1B; // kill switch, blocking, dwell fault, servo regulating
    reply[50] = 1;
    reply[62] = 79;
    reply[100] = 81;
    reply[99] = 2;
    inputs.connected = true;
    inputs.input1 = 1;
    ASSERT_TRUE(decode());
    EXPECT_EQ(view.LabelMonSnimac1.text, "Pick-up (CKPS) 1 - is running");
    EXPECT_EQ(view.LabelMonSnimac1.colour, LabelColour::Green);
    EXPECT_EQ(view.LabelMonSnimac2.text, "Pick-up (CKPS) 2 - no signal");
    EXPECT_EQ(view.LabelMonInput1In.text, "Input 1: Grounded");
    EXPECT_EQ(view.LabelMonInput1In.colour, LabelColour::Magenta);
    EXPECT_EQ(view.LabelMonInput2In.text, "Input 2: Open");
    EXPECT_EQ(view.LabelKillSwitch.text, "Kill switch - YES");
    EXPECT_EQ(view.LabelKillSwitch.colour, LabelColour::Red);
    EXPECT_TRUE(view.LabelKillSwitch.enabled);
    EXPECT_FALSE(view.LabelClutchMon.enabled);
    EXPECT_EQ(view.LabelClutchMon.colour, LabelColour::Green);
    EXPECT_EQ(view.LabelBlocking1.colour, LabelColour::Red);
    EXPECT_EQ(view.LabelDwell.colour, LabelColour::Red);
    EXPECT_EQ(view.LabelPriveraPoz.colour, LabelColour::ButtonFace);
    EXPECT_TRUE(live.calibrationError);
    EXPECT_TRUE(view.LabelDwellCalibError.visible);
    EXPECT_EQ(view.LabelCalibratedValue.text, "Stored Dwell Comparator Coeff. = 79");
    EXPECT_FALSE(live.versionMatches);
    EXPECT_EQ(version, "Unmatched version of PC and Ignition programs!  PC-80.02, QTR-81.02");
}

TEST_F(MonitorTest, LabelStateFollowsThePage) {
    inputs.channels = 2;
    inputs.syncMethod = 1;
    inputs.servoEnabled = false;
    ASSERT_TRUE(decode());
    EXPECT_TRUE(view.LabelAdvance[1].visible);
    EXPECT_FALSE(view.LabelAdvance[2].visible);
    EXPECT_FALSE(view.LabelMonSnimac2.visible);
    EXPECT_FALSE(view.LabelPriveraMer.visible);
    inputs.syncMethod = 12;
    applyMonitorLabelState(inputs, live, view);
    EXPECT_TRUE(view.LabelMonSnimac2.visible);
}

// A window's side of the timer: formats every monitor update with its text slots.
struct FormattingHost : CommandHost {
    explicit FormattingHost(const TextSlots *texts) : texts(texts) {}
    void displayChanged(const LinkDisplay &d) override { display = d; }
    void monitorChanged(const MonitorUpdate &update) override {
        monitor = formatMonitorView(update, MonitorTexts{texts});
    }
    const TextSlots *texts;
    LinkDisplay display;
    MonitorView monitor;
};

TEST(CommandTimerLanguage, LanguageSwitchRebuildsTheLastLiveLabelsAtOnce) {
    TextSlots texts;
    texts.refill(LangEnglish);
    auto unit = std::make_shared<FakeUnit>();
    unit->monitorReply[26] = 32; // dwell 3.2 ms
    unit->monitorReply[99] = 1;  // a subversion the program does not match
    FormattingHost host(&texts);
    ParamDocument doc;
    CommandTimer timer(&host, &doc, &texts, nullptr, [unit]() -> std::unique_ptr<SerialPort> {
        return std::make_unique<FakePort>(unit);
    });
    timer.comMap().setSystemDevices({});
    timer.openPort();
    timer.retranslateMonitor(); // nothing received yet: nothing to rebuild
    EXPECT_TRUE(host.monitor.LabelDwell.text.isEmpty());
    for (int i = 0; i < 7; ++i)
        timer.tick();
    ASSERT_EQ(host.monitor.LabelDwell.text, "Dwell = 3.2 [ms]");
    const LiveValues live = timer.liveValues();

    unit->silent = true; // the switch must not wait for the next reply
    texts.refill(LangCzech);
    timer.retranslateMonitor();
    EXPECT_EQ(host.monitor.LabelDwell.text, texts.dwell + " = 3.2 [ms]");
    EXPECT_NE(texts.dwell, "Dwell");
    EXPECT_TRUE(host.display.versionText.startsWith(texts.subversionMismatch));
    EXPECT_EQ(timer.liveValues().rpm, live.rpm);
    // "No Connection" comes as many ticks after the last reply as ever.
    int ticksToLoss = 0;
    while (!host.display.noConnectionVisible && ticksToLoss < 100) {
        timer.tick();
        ++ticksToLoss;
    }
    EXPECT_EQ(ticksToLoss, kSilenceTicks) << "a rebuild is no reply";
}

TEST(Identification, TextsFromTheStatusBlock) {
    std::uint8_t status[100] = {'S', 'I', 'L', 13, 4, 39, 10, 9, 7};
    IdentificationTexts id = identificationFromStatus(status);
    EXPECT_EQ(id.name, "SIL13");
    EXPECT_EQ(id.date, " 4. 5.2010");
    EXPECT_EQ(id.time, "09:07");

    std::uint8_t blank[100] = {'A', 0, 'B', 13};
    EXPECT_EQ(identificationFromStatus(blank).name, "A"); // a zero byte ends the name

    status[4] = 24;
    status[5] = 99;                                               // not a month
    const char longName[] = "ZTQ71 Race Team Special Edition #1"; // longer than 30
    std::copy(longName, longName + sizeof longName - 1, status + 16);
    id = identificationFromStatus(status);
    EXPECT_EQ(id.name, "ZTQ71 Race Team Special Editio");
    EXPECT_EQ(id.date, "24.00.2010");
}

TEST(Identification, MonthBytes) {
    const std::pair<int, const char *> months[] = {
        {25, " 1"}, {13, " 2"}, {32, " 3"}, {35, " 4"}, {39, " 5"}, {45, " 6"}, {43, " 7"},
        {29, " 8"}, {40, " 9"}, {38, "10"}, {51, "11"}, {12, "12"}, {0, "00"}};
    for (const auto &[byte, text] : months)
        EXPECT_EQ(monthText(static_cast<std::uint8_t>(byte)), text) << byte;
}

} // namespace
