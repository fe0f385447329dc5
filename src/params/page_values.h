#pragma once
// The page values: 32-bit signed display values (rpm, us, ms, signed degrees) standing
// between the page controls and the parameter image, with one conversion each way.

#include "params/param_image.h"

#include <cstdint>

class CSheet;

struct PageValues {
    // Miscellaneous
    std::int32_t channels = 0;    // image 16; 0 shown as 1, above 4 as 4
    std::int32_t limiter = 0;     // rpm
    std::int32_t clutchTime = 0;  // ms
    std::int32_t clutchPause = 0; // ms
    std::int32_t retard = 0;      // degrees
    std::int32_t revsWithoutIgnition = 0;
    std::int32_t sensor = 0;                             // 0 none, 1 TPS
    std::int32_t dwellMode = 0;                          // 0 short, 1 long, 2 manual, 3 auto
    std::int32_t dwellTime = 0;                          // us
    std::int32_t dwellCorrection = 0;                    // %
    std::int32_t dwellDynamic = 0;                       // %
    std::int32_t dwellMaxTime = 0;                       // us
    std::int32_t dwellMaxRpmLobe = 0;                    // rpm
    std::int32_t inNeutralSs = 0;                        // 0/1
    std::int32_t input1 = 0;                             // function code; above 2 shown as 0
    std::int32_t input2 = 0;                             // function code; above 4 shown as 0
    std::int32_t noReading = 0;                          // 0/1
    std::int32_t gearShiftLight = 0;                     // rpm
    std::int32_t cylinderCorrection[kChannelCount] = {}; // signed degrees
    std::int32_t compensation[kChannelCount] = {};       // raw; written in service mode only

    // Bike
    std::int32_t bike = 0; // preset id
    std::int32_t tachoPulses = 0;
    std::int32_t tachoCorrection = 0; // signed %
    std::int32_t pickup1Polarity = 0; // 0 plus, 1 minus, 2 auto
    std::int32_t pickup2Polarity = 0;
    std::int32_t pickupsInterchange = 0;
    std::int32_t noLobeCheck = 0;
    std::int32_t sparkBeforeLobe = 0;
    std::int32_t specialStart = 0; // lower advance by start
    std::int32_t syncMethod = 0;
    std::int32_t lobes = 0;
    std::int32_t maxAdvLobe[kChannelCount] = {};         // lobe number 1..lobes
    std::int32_t maxAdvSecondEdge[kChannelCount] = {};   // 0 or 64; non-zero sets the bit
    std::int32_t maxAdvSecondPickup[kChannelCount] = {}; // 0 or 128; non-zero sets the bit
    std::int32_t startAdvLobe[kChannelCount] = {};
    std::int32_t startAdvSecondEdge[kChannelCount] = {};
    std::int32_t startAdvSecondPickup[kChannelCount] = {};
    std::int32_t geberMode = 0; // ignitions per revolution; 0 = one per two revolutions

    // Advance map
    std::int32_t baseAdvance = 0; // degrees

    // Servo
    std::int32_t servoEnable = 0;
    std::int32_t servoPercent = 0;
    std::int32_t servoHysteresis = 0; // mV
    std::int32_t servoOff = 0;        // raw

    // Test
    std::int32_t testRpm = 0;       // rpm
    std::int32_t testServoTime = 0; // ms

    // The map sheets reached by the conversions (TPS calibration, advance map with its
    // load axis mode, servo curve). Owned by the pages; null until they are built.
    CSheet *tpsSheet = nullptr;
    CSheet *advanceSheet = nullptr;
    CSheet *servoSheet = nullptr;
};

// Fills every page value and the three map sheets from the image.
void imageToPageValues(const ParamImage &image, PageValues &values);

// Writes every image field from the page values and the map sheets. Outside service mode
// the four compensation bytes are forced to their factory value instead.
void pageValuesToImage(const PageValues &values, ParamImage &image, bool serviceMode);

// The compensation value the unit must hold outside service mode.
constexpr std::uint8_t kFactoryCompensation = 11;
