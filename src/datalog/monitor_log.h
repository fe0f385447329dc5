#pragma once
// One monitor reply as one log sample: the values of the reply in the log's channels and
// the advance-map cell the engine is in.

#include "datalog/log_channels.h"
#include "link/monitor.h"

class CSheet;

// `pickupError` is the window's pick-up check of this reply (it needs the image's
// settings); `advance` (may be null) is the advance map's sheet the cell is found on.
LogSample logSampleFromMonitor(const MonitorSample &reply, bool pickupError, qint64 tMs,
                               qint64 wallMs, const CSheet *advance);
