#include "params/page_values.h"

#include "params/sheet_transfer.h"

// Scales between display units and stored bytes.
constexpr int kRpmScale = 100;      // rpm per stored unit
constexpr int kMicrosScale = 100;   // us per stored unit
constexpr int kMillisScale = 10;    // ms per stored unit
constexpr int kHysteresisScale = 5; // mV per stored unit
constexpr int kSignedBias = 100;    // signed values are stored + 100

// A byte store keeps the low 8 bits of the value.
static std::uint8_t low8(std::int32_t value) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

static std::int32_t scaledOut(std::int32_t value, int scale) {
    return value / scale;
} // toward zero

static std::uint8_t lobeDescriptor(std::int32_t lobe, std::int32_t secondEdge,
                                   std::int32_t secondPickup) {
    std::uint8_t b = low8(lobe) & kLobeNumberMask;
    if (secondEdge != 0)
        b |= kLobeSecondEdge;
    if (secondPickup != 0)
        b |= kLobeSecondPickup;
    return b;
}

void imageToPageValues(const ParamImage &image, PageValues &v) {
    auto b = [&image](int offset) { return static_cast<std::int32_t>(image[offset]); };

    const std::int32_t channels = b(AdrbChannels);
    v.channels = channels == 0 ? 1 : (channels > kChannelCount ? kChannelCount : channels);
    v.limiter = b(AdrbLimiter) * kRpmScale;
    v.clutchTime = b(AdrbClutchTime) * kMillisScale;
    v.clutchPause = b(AdrbClutchPause) * kMillisScale;
    v.retard = b(AdrbRetard);
    v.revsWithoutIgnition = b(AdrbRevsWithoutIgnition);
    v.sensor = b(AdrbSensor);
    v.dwellMode = b(AdrbDwellMode);
    v.dwellTime = b(AdrbDwellTime) * kMicrosScale;
    v.dwellCorrection = b(AdrbDwellCor);
    v.dwellDynamic = b(AdrbDwellDyn);
    v.dwellMaxTime = b(AdrbDwellMaxTime) * kMicrosScale;
    v.dwellMaxRpmLobe = b(AdrbDwellMaxRpmLobe) * kRpmScale;
    v.inNeutralSs = b(AdrbInNeutralSs);
    v.input1 = b(AdrbInput1) > kInput1MaxCode ? InputOff : b(AdrbInput1);
    v.input2 = b(AdrbInput2) > kInput2MaxCode ? InputOff : b(AdrbInput2);
    v.noReading = b(AdrbNoReading);
    v.gearShiftLight = b(AdrbPilotLight) * kRpmScale;
    for (int i = 0; i < kChannelCount; ++i) {
        v.cylinderCorrection[i] = b(AdrbCorrAdvance + i) - kSignedBias;
        v.compensation[i] = b(AdrbKompenz + i);
    }

    v.bike = b(AdrbBike);
    v.tachoPulses = b(AdrbTachoPulses);
    v.tachoCorrection = b(AdrbTachoCorrection) - kSignedBias;
    v.pickup1Polarity = b(AdrbPickup1Polarity);
    v.pickup2Polarity = b(AdrbPickup2Polarity);
    v.pickupsInterchange = b(AdrbPickupsInterchange);
    v.noLobeCheck = b(AdrbNoLobeCheck);
    v.sparkBeforeLobe = b(AdrbSparkBeforeLobe);
    v.specialStart = b(AdrbSpecialStart);
    v.syncMethod = b(AdrbSynchro);
    v.lobes = b(AdrbLobes);
    for (int i = 0; i < kChannelCount; ++i) {
        const std::int32_t maxAdv = b(AdrbLobeMaxAdv + i);
        v.maxAdvLobe[i] = maxAdv & kLobeNumberMask;
        v.maxAdvSecondEdge[i] = maxAdv & kLobeSecondEdge;
        v.maxAdvSecondPickup[i] = maxAdv & kLobeSecondPickup;
        const std::int32_t startAdv = b(AdrbLobeStartAdv + i);
        v.startAdvLobe[i] = startAdv & kLobeNumberMask;
        v.startAdvSecondEdge[i] = startAdv & kLobeSecondEdge;
        v.startAdvSecondPickup[i] = startAdv & kLobeSecondPickup;
    }
    v.geberMode = b(AdrbGeberMode);

    v.baseAdvance = b(AdrbBaseAdv);

    v.servoEnable = b(AdrbServoEnable);
    v.servoPercent = b(AdrbServoPercent);
    v.servoHysteresis = b(AdrbServoHyster) * kHysteresisScale;
    v.servoOff = b(AdrbServoNo);

    v.testRpm = b(AdrbTestRpm) * kRpmScale;
    v.testServoTime = b(AdrbTestServo) * kMillisScale;

    imageToSheets(image, v);
}

void pageValuesToImage(const PageValues &v, ParamImage &image, bool serviceMode) {
    image[AdrbChannels] = low8(v.channels);
    image[AdrbLimiter] = low8(scaledOut(v.limiter, kRpmScale));
    image[AdrbClutchTime] = low8(scaledOut(v.clutchTime, kMillisScale));
    image[AdrbClutchPause] = low8(scaledOut(v.clutchPause, kMillisScale));
    image[AdrbRetard] = low8(v.retard);
    image[AdrbRevsWithoutIgnition] = low8(v.revsWithoutIgnition);
    image[AdrbSensor] = low8(v.sensor);
    image[AdrbDwellMode] = low8(v.dwellMode);
    image[AdrbDwellTime] = low8(scaledOut(v.dwellTime, kMicrosScale));
    image[AdrbDwellCor] = low8(v.dwellCorrection);
    image[AdrbDwellDyn] = low8(v.dwellDynamic);
    image[AdrbDwellMaxTime] = low8(scaledOut(v.dwellMaxTime, kMicrosScale));
    image[AdrbDwellMaxRpmLobe] = low8(scaledOut(v.dwellMaxRpmLobe, kRpmScale));
    image[AdrbInNeutralSs] = low8(v.inNeutralSs);
    image[AdrbInput1] = low8(v.input1);
    image[AdrbInput2] = low8(v.input2);
    image[AdrbNoReading] = low8(v.noReading);
    image[AdrbPilotLight] = low8(scaledOut(v.gearShiftLight, kRpmScale));
    for (int i = 0; i < kChannelCount; ++i) {
        image[AdrbCorrAdvance + i] = low8(v.cylinderCorrection[i] + kSignedBias);
        // Outside service mode the unit must run with the factory compensation.
        image[AdrbKompenz + i] = serviceMode ? low8(v.compensation[i]) : kFactoryCompensation;
    }

    image[AdrbBike] = low8(v.bike);
    image[AdrbTachoPulses] = low8(v.tachoPulses);
    image[AdrbTachoCorrection] = low8(v.tachoCorrection + kSignedBias);
    image[AdrbPickup1Polarity] = low8(v.pickup1Polarity);
    image[AdrbPickup2Polarity] = low8(v.pickup2Polarity);
    image[AdrbPickupsInterchange] = low8(v.pickupsInterchange);
    image[AdrbNoLobeCheck] = low8(v.noLobeCheck);
    image[AdrbSparkBeforeLobe] = low8(v.sparkBeforeLobe);
    image[AdrbSpecialStart] = low8(v.specialStart);
    image[AdrbSynchro] = low8(v.syncMethod);
    image[AdrbLobes] = low8(v.lobes);
    for (int i = 0; i < kChannelCount; ++i) {
        image[AdrbLobeMaxAdv + i] =
            lobeDescriptor(v.maxAdvLobe[i], v.maxAdvSecondEdge[i], v.maxAdvSecondPickup[i]);
        image[AdrbLobeStartAdv + i] =
            lobeDescriptor(v.startAdvLobe[i], v.startAdvSecondEdge[i], v.startAdvSecondPickup[i]);
    }
    image[AdrbGeberMode] = low8(v.geberMode);

    image[AdrbBaseAdv] = low8(v.baseAdvance);

    image[AdrbServoEnable] = low8(v.servoEnable);
    image[AdrbServoPercent] = low8(v.servoPercent);
    image[AdrbServoHyster] = low8(scaledOut(v.servoHysteresis, kHysteresisScale));
    image[AdrbServoNo] = low8(v.servoOff);

    image[AdrbTestRpm] = low8(scaledOut(v.testRpm, kRpmScale));
    image[AdrbTestServo] = low8(scaledOut(v.testServoTime, kMillisScale));

    sheetsToImage(v, image);
}
