/*
 * Checks the path from the raw bytes of a monitor reply to the labels, gauges and live values
 * shown to the user. A frame is filled byte by byte, sealed, decoded into a sample, taken into the
 * live values and then formatted together with the page inputs and a set of texts. The order
 * matters: a write after sealing makes the frame invalid, and the formatter is handed live values
 * that have already taken the sample. Further tests drive a timer tick by tick against a fake unit
 * to switch the language, compare one reply's read-outs in each language, and read name, date and
 * time from a status block.
 */
#include "fake_unit.h"
#include "i18n/language.h"
#include "i18n/text_slots.h"
#include "link/command_timer.h"
#include "link/link_texts.h"
#include "link/monitor.h"
#include "pages/monitor_view.h"
#include "params/param_document.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Holds one unsealed reply and the results of its last decoding. GoogleTest builds a new fixture
// for each test, so bytes and inputs set in one test do not reach the next, but they do persist
// between decodes within a test.
class MonitorTest : public ::testing::Test {
protected:
    // Starts with a matching program version, so a mismatch text appears only when a test changes
    // bytes 99 or 100. Four channels keep the four advance labels in use, and the limiter counts
    // hundreds of rpm, so 120 stands for 12000.
    MonitorTest() {
        reply[0] = kMonitorReplyHeader;
        reply[100] = kProgramVersionMajor;
        reply[99] = kProgramVersionMinor;
        inputs.channels = 4;
        inputs.limiter = 120;
    }
    // Words lie low byte first. 5000 is 0x1388, so setWord(2, 5000) stores 0x88 at offset 2 and
    // 0x13 at offset 3; the casts drop the higher bits.
    void setWord(int offset, int value) {
        reply[offset] = static_cast<std::uint8_t>(value);
        reply[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    // Seals a copy, so the reply stays open for editing and a test can change a few bytes and
    // decode again.
    bool decode() {
        Frame f = reply;
        sealFrame(f);
        return decodeFrame(f);
    }
    // The sample of the frame into the live values and the read-outs, as the window does.
    bool decodeFrame(const Frame &f) {
        // A rejected frame yields no sample, and the early return leaves the live values, view and
        // version as they were. The damaged-frame test relies on this.
        const std::optional<MonitorSample> sample = decodeMonitorReply(f);
        if (!sample)
            return false;
        // Must come before the formatting, which reads the live values as well as the sample.
        live.take(*sample);
        view = formatMonitorView(*sample, inputs, live, MonitorTexts{});
        // Written on a mismatch and not cleared by a later matching frame, so within one test the
        // text of an earlier decode remains.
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
    // Flipping one bit after sealing leaves content that no longer agrees with its seal.
    damaged[10] ^= 0x20;
    EXPECT_FALSE(decodeFrame(damaged));
    Frame foreign = reply;
    foreign[0] = 0xB1;
    // Sealed after the header was changed, so the seal is right and the header alone is the ground
    // for refusal.
    sealFrame(foreign);
    EXPECT_FALSE(decodeFrame(foreign));
    // The frame carries 5000 rpm at offset 2, so a zero here shows that the sample was not taken.
    EXPECT_EQ(live.rpm, 0);
    EXPECT_EQ(view, MonitorView{});
}

TEST_F(MonitorTest, SupplyVoltageColours) {
    // Millivolt values around the colour limits. The lower limits belong to the worse colour: 7000
    // is still red and 7001 yellow, 11000 is still yellow and 11001 normal. Above the normal
    // range, 14999 is already yellow and 17999 red.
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

// An advance byte is the angle plus 100, so 130 means 30 degrees, while zero is reserved for "no
// value". The maximum is a plain word per channel, starting at offset 14 and two bytes apart,
// which puts channel 2 at 16 and channel 4 at 20; a zero word means no maximum.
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
    // 30 degrees exceeds the maximum of 25, which turns the label yellow; channel 4 with 20
    // degrees stays normal.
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
    // Six pulses equal N x P and no longer exceed it, so the error clears although byte 53 still
    // reports too few revolutions.
    reply[55] = 6;
    ASSERT_TRUE(decode());
    EXPECT_EQ(view.LabelAdvance[0].colour, LabelColour::ButtonFace);
}

// Byte 51 selects how word 22 is read: as throttle percent for type 1, as pressure in kPa for type
// 2. Word 4 is the sensor voltage in millivolts and is shown in both cases.
TEST_F(MonitorTest, SensorTypesAndGauges) {
    setWord(4, 812);
    setWord(22, 40);
    reply[51] = 1;
    ASSERT_TRUE(decode());
    // Live throttle is kept in tenths of a percent, so 40 becomes 400. Pressure is kept unscaled,
    // as the 250 further down shows.
    EXPECT_EQ(live.throttle, 400);
    // -1 marks the quantity that the fitted sensor does not measure, which keeps it apart from a
    // real reading of zero.
    EXPECT_EQ(live.intakePressure, -1);
    EXPECT_EQ(view.LabelTpsMon.text, "TP= 40 [%]= 812 [mV]");
    EXPECT_EQ(view.CGaugeTps.value, 40);
    EXPECT_TRUE(view.LabelTpsMon.visible);

    // More than 100 percent is no valid throttle position: the text reports an error and the gauge
    // drops to zero, but the voltage stays readable for diagnosis.
    setWord(22, 101);
    ASSERT_TRUE(decode());
    EXPECT_EQ(view.LabelTpsMon.text, "TP=error = 812 [mV]");
    EXPECT_EQ(view.CGaugeTps.value, 0);

    reply[51] = 5; // anything above 2 is an intake pressure sensor
    setWord(22, 250);
    ASSERT_TRUE(decode());
    // Larger type bytes are folded to 2, so code that reads the live values has one pressure type
    // to compare with, not the raw 5.
    EXPECT_EQ(live.sensorType, 2);
    EXPECT_EQ(live.throttle, -1);
    EXPECT_EQ(live.intakePressure, 250);
    EXPECT_EQ(view.LabelTpsMon.text, "IAP= 250 [kPa]= 812 [mV]");
    EXPECT_EQ(view.CGaugeTps.maximum, 300);

    // Word 22 still holds 250, so the label and gauge vanish because of the sensor type and not
    // for lack of a reading.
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
    // Byte 52 is still set from the first half, so this also checks that red takes precedence over
    // yellow.
    reply[61] = 1;
    // A limiter of zero cannot serve as the divisor, so the gauge falls back to a fixed scale:
    // 6000 / 100 gives 60.
    inputs.limiter = 0; // no limiter: rpm / 100
    ASSERT_TRUE(decode());
    EXPECT_EQ(view.LabelRpm.colour, LabelColour::Red);
    EXPECT_EQ(view.CGaugeRpm.value, 60);
}

TEST_F(MonitorTest, StatesInputsVersionAndCalibration) {
    // Bits 0 and 2 are set; the clear bits make pick-up 2 read "no signal" and input 2 "Open".
    reply[90] = 0x05; // pick-up 1, input 1 grounded
    // 0x1B sets bits 0, 1, 3 and 4.
    reply[91] = 0x1B; // kill switch, blocking, dwell fault, servo regulating
    reply[50] = 1;
    reply[62] = 79;
    // Only the major number differs from the program's 80.02. The minor number is padded to two
    // digits, so 2 reads as "02" in the message.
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
    // Enabled state and colour are independent: the clutch label is disabled here and still gets
    // its green.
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

// Visibility comes from the page's settings: two channels hide the advance labels from the third
// on, sync method 1 hides pick-up 2, and a disabled servo hides its measured value.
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
    // Updates the existing view in place without another decode, so a changed setting takes effect
    // before the next reply arrives.
    applyMonitorLabelState(inputs, live, view);
    EXPECT_TRUE(view.LabelMonSnimac2.visible);
}

// A window's side of the timer: formats every monitor update with its text slots.
struct FormattingHost : CommandHost {
    // Keeps a pointer it does not own, so the text slots must outlive the host; the test below
    // declares them first.
    explicit FormattingHost(const TextSlots *texts) : texts(texts) {}
    void displayChanged(const LinkDisplay &d) override { display = d; }
    void monitorChanged(const MonitorUpdate &update) override {
        monitor = formatMonitorView(update, MonitorTexts{texts});
    }
    // A pointer and not a copy: after a refill, the next formatting picks up the new words without
    // the host being told.
    const TextSlots *texts;
    LinkDisplay display;
    MonitorView monitor;
};

TEST(CommandTimerLanguage, LanguageSwitchRebuildsTheLastLiveLabelsAtOnce) {
    TextSlots texts;
    texts.refill(LangEnglish);
    // Shared between the test and the port handed to the timer, so the test can still change the
    // unit's behaviour once the port is open.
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
    // The test calls tick() itself, so no real time passes; after seven ticks the first reply has
    // been received and formatted.
    for (int i = 0; i < 7; ++i)
        timer.tick();
    ASSERT_EQ(host.monitor.LabelDwell.text, "Dwell = 3.2 [ms]");
    // A copy taken before the switch, for comparison with the timer's values after the rebuild.
    const LiveValues live = timer.liveValues();

    unit->silent = true; // the switch must not wait for the next reply
    texts.refill(LangCzech);
    timer.retranslateMonitor();
    // Refilling the slots changes the words but not the number format, hence the decimal point
    // after a Czech word.
    EXPECT_EQ(host.monitor.LabelDwell.text, texts.dwell + " = 3.2 [ms]");
    // Guards the line above: were the two words equal, an unchanged label would pass as
    // translated.
    EXPECT_NE(texts.dwell, "Dwell");
    // The version numbers follow the translated phrase, so just the beginning is compared.
    EXPECT_TRUE(host.display.versionText.startsWith(texts.subversionMismatch));
    EXPECT_EQ(timer.liveValues().rpm, live.rpm);
    // "No Connection" comes as many ticks after the last reply as ever.
    int ticksToLoss = 0;
    // The cap of 100 ends the loop if the connection is never reported lost, so the test fails
    // instead of hanging.
    while (!host.display.noConnectionVisible && ticksToLoss < 100) {
        timer.tick();
        ++ticksToLoss;
    }
    EXPECT_EQ(ticksToLoss, kSilenceTicks) << "a rebuild is no reply";
}

// The read-outs of one reply in every language, as the window has always shown them.
TEST(MonitorViewLanguages, ReadoutsOfOneReplyInEveryLanguage) {
    using Texts = std::vector<std::pair<const char *, const char *>>;
    // The outer index is the language number and the inner order is that of view.labels(), so a
    // new language or label needs its entry at the matching position. The comparison is exact,
    // including the trailing blank after values such as the rpm.
    const std::vector<Texts> shown = {
        {
            {"LabelRpm", "RPM = 10,500 "},
            {"LabelNapeti", "U = 12.3 [V]"},
            {"LabelBlocking1", "Motor off - YES"},
            {"LabelMonSnimac1", "Pick-up (CKPS) 1 - is running"},
            {"LabelMonSnimac2", "Pick-up (CKPS) 2 - no signal"},
            {"LabelTpsMon", "TP= 87 [%]= 4,321 [mV]"},
            {"LabelDwell", "Dwell = 3.2 [ms]"},
            {"LabelDwellOpt", "Dwell opt. = 4.5 [ms]"},
            {"LabelPriveraPoz", "Servo desired= 2,100 [mV]"},
            {"LabelPriveraMer", "Servo measured= 1,800 [mV]"},
            {"LabelEeDataErr", ""},
            {"LabelPocetProgramovani", "Number of Programing= 1,234"},
            {"LabelCalibratedValue", "Stored Dwell Comparator Coeff. = 79"},
            {"LabelDwellCalibError", ""},
            {"LabelMonInput1In", "Input 1: Open"},
            {"LabelMonInput2In", "Input 2: Grounded"},
            {"LabelClutchMon", "Clutch master - YES"},
            {"LabelKillSwitch", "Kill switch - NO"},
            {"LabelAdvance1", "Advance 1 = 30 [°] /max 25 [°]"},
            {"LabelAdvance2", "Advance 2 = ---"},
            {"LabelAdvance3", "Advance 3 = -5 [°]"},
            {"LabelAdvance4", "Advance 4 = 0 [°]"},
            {"LabelTest1", "Test1 = 12,345 "},
            {"LabelTest2", "Test2 = 24,690 "},
            {"LabelTest3", "Test3 = 37,035 "},
            {"LabelTest4", "Test4 = 49,380 "},
            {"LabelTest5", "Test5 = 1,725 "},
            {"LabelTest6", "Test6 = 14,070 "},
            {"LabelTest7", "Test7 = 26,415 "},
            {"LabelTest8", "Test8 = 38,760 "},
        },
        {
            {"LabelRpm", "RPM = 10.500 "},
            {"LabelNapeti", "U = 12,3 [V]"},
            {"LabelBlocking1", "Motor aus - JA"},
            {"LabelMonSnimac1", "Geber (CKPS) 1 - läuft"},
            {"LabelMonSnimac2", "Geber (CKPS) 2 - kein Signal"},
            {"LabelTpsMon", "TP= 87 [%]= 4.321 [mV]"},
            {"LabelDwell", "Schließzeit = 3,2 [ms]"},
            {"LabelDwellOpt", "Schließzeit opt. = 4,5 [ms]"},
            {"LabelPriveraPoz", "Servo Sollwert= 2.100 [mV]"},
            {"LabelPriveraMer", "Servo gemessen= 1.800 [mV]"},
            {"LabelEeDataErr", ""},
            {"LabelPocetProgramovani", "Anzahl der Programmierungen= 1.234"},
            {"LabelCalibratedValue", "Gespeicherter Schließzeit-Komparatorkoeff. = 79"},
            {"LabelDwellCalibError", ""},
            {"LabelMonInput1In", "Eingang 1: Offen"},
            {"LabelMonInput2In", "Eingang 2: Auf Masse"},
            {"LabelClutchMon", "Schaltautomat - JA"},
            {"LabelKillSwitch", "Notaus - NEIN"},
            {"LabelAdvance1", "Vorzündung 1 = 30 [°] /max 25 [°]"},
            {"LabelAdvance2", "Vorzündung 2 = ---"},
            {"LabelAdvance3", "Vorzündung 3 = -5 [°]"},
            {"LabelAdvance4", "Vorzündung 4 = 0 [°]"},
            {"LabelTest1", "Test1 = 12.345 "},
            {"LabelTest2", "Test2 = 24.690 "},
            {"LabelTest3", "Test3 = 37.035 "},
            {"LabelTest4", "Test4 = 49.380 "},
            {"LabelTest5", "Test5 = 1.725 "},
            {"LabelTest6", "Test6 = 14.070 "},
            {"LabelTest7", "Test7 = 26.415 "},
            {"LabelTest8", "Test8 = 38.760 "},
        },
        {
            {"LabelRpm", "RPM = 10 500 "},
            {"LabelNapeti", "U = 12,3 [V]"},
            {"LabelBlocking1", "Moteur arrêté - OUI"},
            {"LabelMonSnimac1", "Capteur (CKPS) 1 - fonctionne"},
            {"LabelMonSnimac2", "Capteur (CKPS) 2 - pas de signal"},
            {"LabelTpsMon", "TP= 87 [%]= 4 321 [mV]"},
            {"LabelDwell", "Temps de charge = 3,2 [ms]"},
            {"LabelDwellOpt", "Temps de charge opt. = 4,5 [ms]"},
            {"LabelPriveraPoz", "Servo consigne= 2 100 [mV]"},
            {"LabelPriveraMer", "Servo mesuré= 1 800 [mV]"},
            {"LabelEeDataErr", ""},
            {"LabelPocetProgramovani", "Nombre de programmations= 1 234"},
            {"LabelCalibratedValue", "Coeff. du comparateur de charge mémorisé = 79"},
            {"LabelDwellCalibError", ""},
            {"LabelMonInput1In", "Entrée 1: Ouvert"},
            {"LabelMonInput2In", "Entrée 2: À la masse"},
            {"LabelClutchMon", "Coupure embrayage - OUI"},
            {"LabelKillSwitch", "Coupe-circuit - NON"},
            {"LabelAdvance1", "Avance 1 = 30 [°] /max 25 [°]"},
            {"LabelAdvance2", "Avance 2 = ---"},
            {"LabelAdvance3", "Avance 3 = -5 [°]"},
            {"LabelAdvance4", "Avance 4 = 0 [°]"},
            {"LabelTest1", "Test1 = 12 345 "},
            {"LabelTest2", "Test2 = 24 690 "},
            {"LabelTest3", "Test3 = 37 035 "},
            {"LabelTest4", "Test4 = 49 380 "},
            {"LabelTest5", "Test5 = 1 725 "},
            {"LabelTest6", "Test6 = 14 070 "},
            {"LabelTest7", "Test7 = 26 415 "},
            {"LabelTest8", "Test8 = 38 760 "},
        },
        {
            {"LabelRpm", "RPM = 10 500 "},
            {"LabelNapeti", "U = 12,3 [V]"},
            {"LabelBlocking1", "Motor vypnut - ANO"},
            {"LabelMonSnimac1", "Snímač (CKPS) 1 - běží"},
            {"LabelMonSnimac2", "Snímač (CKPS) 2 - bez signálu"},
            {"LabelTpsMon", "TP= 87 [%]= 4 321 [mV]"},
            {"LabelDwell", "Doba sepnutí = 3,2 [ms]"},
            {"LabelDwellOpt", "Doba sepnutí opt. = 4,5 [ms]"},
            {"LabelPriveraPoz", "Servo požadováno= 2 100 [mV]"},
            {"LabelPriveraMer", "Servo měřeno= 1 800 [mV]"},
            {"LabelEeDataErr", ""},
            {"LabelPocetProgramovani", "Počet programování= 1 234"},
            {"LabelCalibratedValue", "Uložený koef. komparátoru sepnutí = 79"},
            {"LabelDwellCalibError", ""},
            {"LabelMonInput1In", "Vstup 1: Rozpojeno"},
            {"LabelMonInput2In", "Vstup 2: Uzemněno"},
            {"LabelClutchMon", "Rychlořadič - ANO"},
            {"LabelKillSwitch", "Vypínač - NE"},
            {"LabelAdvance1", "Předstih 1 = 30 [°] /max 25 [°]"},
            {"LabelAdvance2", "Předstih 2 = ---"},
            {"LabelAdvance3", "Předstih 3 = -5 [°]"},
            {"LabelAdvance4", "Předstih 4 = 0 [°]"},
            {"LabelTest1", "Test1 = 12 345 "},
            {"LabelTest2", "Test2 = 24 690 "},
            {"LabelTest3", "Test3 = 37 035 "},
            {"LabelTest4", "Test4 = 49 380 "},
            {"LabelTest5", "Test5 = 1 725 "},
            {"LabelTest6", "Test6 = 14 070 "},
            {"LabelTest7", "Test7 = 26 415 "},
            {"LabelTest8", "Test8 = 38 760 "},
        },
    };
    Frame f{};
    // Same low-byte-first layout as the fixture's helper, repeated because this test runs without
    // the fixture and fills its own frame.
    const auto setWord = [&f](int offset, int value) {
        f[offset] = static_cast<std::uint8_t>(value);
        f[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    f[0] = kMonitorReplyHeader;
    setWord(MonwRpm, 10500);
    setWord(MonwTpsVoltage, 4321);
    setWord(MonwSupply, 12345);
    setWord(MonwServoMeasured, 1800);
    setWord(MonwServoDesired, 2100);
    setWord(MonwProgrammings, 1234);
    setWord(MonwMaxAdvance, 25);
    setWord(MonwThrottle, 87);
    // Dwell times are sent in tenths of a millisecond: 45 reads as 4.5 and 32 as 3.2.
    setWord(MonwDwellOpt, 45);
    setWord(MonwDwell, 32);
    // Gives each test word its own value and keeps it within 16 bits. The product is formed before
    // the remainder: the fifth is 61725 % 60000 = 1725, the eighth 98760 % 60000 = 38760.
    for (int i = 0; i < kMonitorTestCount; ++i)
        setWord(MonwTest + 2 * i, 12345 * (i + 1) % 60000);
    f[MonbClutch] = 1;
    f[MonbSensorType] = MonitorSensorTps;
    // Covers the cases of the offset of 100: 30 degrees, no value, a negative angle (95 gives -5)
    // and a true zero (100), which must not look like "no value".
    const std::uint8_t advance[] = {130, 0, 95, 100};
    std::copy(std::begin(advance), std::end(advance), f.begin() + MonbAdvance);
    f[MonbCalibCoef] = 79;
    // Bits 0 and 3: pick-up 1 is running and input 2 is grounded.
    f[MonbSignals] = 0x09;
    // Bits 1 and 4: the motor-off label reads YES while the kill switch stays at NO.
    f[MonbStates] = 0x12;
    f[MonbVersionMinor] = kProgramVersionMinor;
    f[MonbVersionMajor] = kProgramVersionMajor;
    sealFrame(f);
    const std::optional<MonitorSample> sample = decodeMonitorReply(f);
    // A fatal check, because the sample is dereferenced below.
    ASSERT_TRUE(sample);
    LiveValues live;
    live.take(*sample);
    MonitorInputs inputs;
    inputs.channels = 4;
    inputs.limiter = 120;
    // Stops before the loop if a language has no table, since the loop indexes the tables by
    // language number.
    ASSERT_EQ(shown.size(), std::size_t(kLanguageCount));
    for (int language = 0; language < kLanguageCount; ++language) {
        // Two settings are needed: the current language governs digit grouping and the decimal
        // sign, the refilled slots supply the words.
        setCurrentLanguage(language);
        TextSlots texts;
        texts.refill(language);
        const MonitorView view = formatMonitorView(*sample, inputs, live, MonitorTexts{&texts});
        const std::vector<const LiveLabel *> labels = view.labels();
        // Fatal as well, so the inner loop cannot index past the end of the expected list.
        ASSERT_EQ(labels.size(), shown[language].size());
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // Compares the characters of the names, not their addresses, and thereby pins the
            // order of the labels.
            EXPECT_STREQ(labels[i]->objectName, shown[language][i].first);
            EXPECT_EQ(labels[i]->text, QString::fromUtf8(shown[language][i].second))
                << language << " " << labels[i]->objectName;
        }
    }
    // The current language outlives this test, and others in the same process expect English
    // number formats.
    setCurrentLanguage(LangEnglish);
}

TEST(Identification, TextsFromTheStatusBlock) {
    // Three letters and a number form the name, followed by day, coded month, year since 2000,
    // hour and minute. Day and month are padded with a blank, hour and minute with a zero.
    std::uint8_t status[100] = {'S', 'I', 'L', 13, 4, 39, 10, 9, 7};
    IdentificationTexts id = identificationFromStatus(status);
    EXPECT_EQ(id.name, "SIL13");
    EXPECT_EQ(id.date, " 4. 5.2010");
    EXPECT_EQ(id.time, "09:07");

    std::uint8_t blank[100] = {'A', 0, 'B', 13};
    EXPECT_EQ(identificationFromStatus(blank).name, "A"); // a zero byte ends the name

    status[4] = 24;
    // An unknown month code gives "00" and leaves the rest of the date intact.
    status[5] = 99;                                               // not a month
    const char longName[] = "ZTQ71 Race Team Special Edition #1"; // longer than 30
    // Text at offset 16 takes the place of the short name from the first bytes. The copy omits the
    // terminator, but the array's remaining zeros still end the text; its 34 characters are cut to
    // 30 in the result.
    std::copy(longName, longName + sizeof longName - 1, status + 16);
    id = identificationFromStatus(status);
    EXPECT_EQ(id.name, "ZTQ71 Race Team Special Editio");
    EXPECT_EQ(id.date, "24.00.2010");
}

TEST(Identification, MonthBytes) {
    // The codes do not rise with the months, so the conversion is a lookup and not arithmetic.
    // Each text is two characters wide, and code 0 gives the same "00" as the unknown 99 above.
    const std::pair<int, const char *> months[] = {
        {25, " 1"}, {13, " 2"}, {32, " 3"}, {35, " 4"}, {39, " 5"}, {45, " 6"}, {43, " 7"},
        {29, " 8"}, {40, " 9"}, {38, "10"}, {51, "11"}, {12, "12"}, {0, "00"}};
    for (const auto &[byte, text] : months)
        EXPECT_EQ(monthText(static_cast<std::uint8_t>(byte)), text) << byte;
}

} // namespace
