#pragma once
// The page values: 32-bit signed display values (rpm, us, ms, signed degrees) standing
// between the page controls and the parameter image, with one conversion each way. Both
// conversions are driven by the field table (field_table.h).

#include "params/param_image.h"

#include <array>
#include <cstdint>

using ChannelValues = std::array<std::int32_t, kChannelCount>;

struct PageValues {
    // Miscellaneous
    std::int32_t channels = 0;    // image 16; 0 shown as 1, above 4 as 4
    std::int32_t limiter = 0;     // rpm
    std::int32_t clutchTime = 0;  // ms
    std::int32_t clutchPause = 0; // ms
    std::int32_t retard = 0;      // degrees
    std::int32_t revsWithoutIgnition = 0;
    std::int32_t sensor = 0;               // 0 none, 1 TPS
    std::int32_t dwellMode = 0;            // 0 short, 1 long, 2 manual, 3 auto
    std::int32_t dwellTime = 0;            // us
    std::int32_t dwellCorrection = 0;      // %
    std::int32_t dwellDynamic = 0;         // %
    std::int32_t dwellMaxTime = 0;         // us
    std::int32_t dwellMaxRpmLobe = 0;      // rpm
    std::int32_t inNeutralSs = 0;          // 0/1
    std::int32_t input1 = 0;               // function code; above 2 shown as 0
    std::int32_t input2 = 0;               // function code; above 4 shown as 0
    std::int32_t noReading = 0;            // 0/1
    std::int32_t gearShiftLight = 0;       // rpm
    ChannelValues cylinderCorrection = {}; // signed degrees
    ChannelValues compensation = {};       // raw; written in service mode only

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
    ChannelValues maxAdvLobe = {};         // lobe number 1..lobes
    ChannelValues maxAdvSecondEdge = {};   // 0 or 64; non-zero sets the bit
    ChannelValues maxAdvSecondPickup = {}; // 0 or 128; non-zero sets the bit
    ChannelValues startAdvLobe = {};
    ChannelValues startAdvSecondEdge = {};
    ChannelValues startAdvSecondPickup = {};
    std::int32_t geberMode = 0; // ignitions per revolution; 0 = one per two revolutions

    // Advance map
    std::int32_t baseAdvance = 0; // degrees
    std::int32_t advMapa = 0;     // the map uses its load axis (1) or a single curve (0)

    // Servo
    std::int32_t servoEnable = 0;
    std::int32_t servoPercent = 0;
    std::int32_t servoHysteresis = 0; // mV
    std::int32_t servoOff = 0;        // raw

    // Test
    std::int32_t testRpm = 0;       // rpm
    std::int32_t testServoTime = 0; // ms
};

// Every page value from the image.
PageValues pageValuesFromImage(const ParamImage &image);

// Writes every image field that has a page value. Outside service mode the four
// compensation bytes are forced to their factory value instead. The maps are written by
// their sheets (sheet_transfer.h).
void pageValuesToImage(const PageValues &values, ParamImage &image, bool serviceMode);

// The compensation value the unit must hold outside service mode.
constexpr std::uint8_t kFactoryCompensation = 11;
