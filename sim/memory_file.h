#pragma once
// The simulated unit's memory kept in a small text file between runs:
//
//   # ztq71-sim unit memory
//   format=1
//   locked=0|1
//   password_code=<16 hex digits>
//   lock_id=<16 hex digits>
//   programmings=<decimal>
//   image=<400 hex digits>
//
// The file is replaced atomically and readable by its owner only, as it holds the lock code.

#include "sim_unit.h"

#include <QString>

// Reads `path` into `memory`. A missing file is not an error: `exists` is set false and
// `memory` left alone. Anything malformed is refused with a reason.
bool loadUnitMemory(const QString &path, UnitMemory &memory, bool *exists, QString *error);
bool saveUnitMemory(const QString &path, const UnitMemory &memory, QString *error);

// The memory of a unit fresh from the factory: the program's general defaults for the
// start-up motorcycle, validated as the program validates an image it reads.
UnitMemory factoryUnitMemory();
