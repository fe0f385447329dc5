#pragma once
// Consistency rules of the parameter image and the start-up self-check of its address
// tables.

#include "params/param_image.h"

#include <QString>

#include <functional>
#include <vector>

// Applies the consistency rules in place: advance map rpm axis clamped and strictly rising,
// TPS 100 % voltage at least 10 mV above 0 %, servo rpm axis like the advance axis,
// synchronization method 0 forces one lobe, every lobe descriptor's lobe number within
// 1..lobes (the second pick-up bit kept only for methods 0, 4 and 9), channels at most 4.
//
// `clampSettings`, when given, runs between the axis/TPS rules and the lobe rules: the
// main window passes the clamp of its own settings (language, port, scan index) there,
// so that one call validates everything the program holds.
void validateImage(ParamImage &image, const std::function<void()> &clampSettings = {});

// The declared extent of the address tables: where each enumeration ends and the room it
// has, plus the width in bits of every declared bit field.
struct AddressTableLayout {
    int adrwEnd, adrwRoom;
    int adrbEnd, adrbRoom;
    int monwEnd, monwRoom;
    int monbEnd, monbRoom;
    std::vector<int> bitFieldWidths;
};

// The layout of the tables in param_image.h.
AddressTableLayout addressTableLayout();

using ReportFn = std::function<void(const QString &)>;

// Reports every enumeration that outgrows its room (by how many bytes) and every bit field
// wider than 8 bits, one message each. Silent for the tables in param_image.h.
void checkAddressTables(const ReportFn &report);
void checkAddressTables(const AddressTableLayout &layout, const ReportFn &report);
