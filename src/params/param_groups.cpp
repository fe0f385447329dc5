#include "params/param_groups.h"

#include "params/param_image.h"

int readerGroup(int offset) {
    if (offset < 0 || offset >= kImageSize)
        return -1;
    if (offset < AdrwEnd)
        return GroupMisc; // TPS calibration
    if (offset < AdrbBike)
        return -1;
    if (offset >= AdrbReserved && offset < AdrbServoRpm)
        return -1;
    if (offset >= AdrbServoRpm && offset < AdrbRpmAdv)
        return GroupServo;
    if (offset >= AdrbRpmAdv)
        return GroupAdvanceMap;
    if (offset >= AdrbLobeMaxAdv && offset < AdrbInput1)
        return GroupBike;
    if (offset >= AdrbCorrAdvance && offset < AdrbLobeMaxAdv)
        return GroupMisc; // cylinder corrections, compensations, clutch, retard
    switch (offset) {
    case AdrbBike:
    case AdrbSynchro:
    case AdrbLobes:
    case AdrbChannels:
    case AdrbGeberMode:
    case AdrbPickup1Polarity:
    case AdrbPickup2Polarity:
    case AdrbRevsWithoutIgnition:
    case AdrbTachoPulses:
    case AdrbTachoCorrection:
    case AdrbPickupsInterchange:
    case AdrbNoLobeCheck:
    case AdrbSparkBeforeLobe:
    case AdrbSpecialStart:
        return GroupBike;
    case AdrbBaseAdv:
    case AdrbAdvMapa:
        return GroupAdvanceMap;
    case AdrbServoEnable:
    case AdrbServoPercent:
    case AdrbServoHyster:
    case AdrbServoNo:
        return GroupServo;
    case AdrbTestRpm:
    case AdrbTestServo:
        return GroupTest;
    default:
        // no reading, sensor, limiter, dwell, inputs, gear shift light
        return GroupMisc;
    }
}
