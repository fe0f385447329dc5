#pragma once
// One monitor reply as one log sample: the values of the reply in the log's channels and
// the advance-map cell the engine is in.

#include "datalog/log_channels.h"
#include "datalog/log_reader.h"
#include "link/monitor.h"

class CSheet;

// `pickupError` is the window's pick-up check of this reply (it needs the image's
// settings); `advance` (may be null) is the advance map's sheet the cell is found on.
LogSample logSampleFromMonitor(const MonitorSample &reply, bool pickupError, qint64 tMs,
                               qint64 wallMs, const CSheet *advance);

// The way back, for a replay: a recorded sample as the monitor reply the read-outs format
// and the map editors follow. A value the sample lacks is unknown (MonitorSample::unknown),
// never 0; so are the values no log holds (test values, programming count, dwell
// calibration, lock state, version, servo regulation). `sensor` is the log's load sensor
// (logLoadSensor): a sample with the sensor's voltage but no reading had a reading out of
// the sensor's range, and shows that sensor's error.
MonitorSample monitorSampleFromLog(const LogSample &sample, int sensor);
// The load sensor a log was recorded with: from its readings, else from the map sensor its
// head names; MonitorSensorNone when neither tells.
int logLoadSensor(const LogTable &log);
