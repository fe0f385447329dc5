#pragma once
// Time and hits per cell of the advance map, from a recorded log.
//
// A sample lands in the cell the unit runs in for its rpm and load, found by the same
// rule as the map editor's live point (liveCellOf) on the axes of the sheet handed in, so
// the statistics follow the map as it is now, not as it was while recording.
//
// Time: a sample holds until the next one, at most maxGapMs (a longer gap means the
// link was lost or the log paused, and what the engine did then is unknown); the last
// sample holds one monitor period. Samples without rpm, with the engine stopped, or
// outside a filter count nowhere; below the first rpm value (the unit runs on the base
// advance there) they count in `below`.

#include "datalog/log_reader.h"
#include "mapmodel/sheet.h"

#include <QByteArray>

#include <vector>

struct LogFilter {
    enum Op { Greater, GreaterEqual, Less, LessEqual };
    int channel = LogChannel::Rpm;
    Op op = Greater;
    double threshold = 0.0; // in the channel's unit
};

struct CellStatsOptions {
    std::vector<LogFilter> filters; // all must hold; a sample without the value fails
    qint64 maxGapMs = 1000;         // three monitor periods
    qint64 lastSampleMs = 330;      // one monitor period
};

struct CellStats {
    int cols = 0;
    int rows = 0;
    std::vector<qint64> timeMs; // [row * cols + col]
    std::vector<qint64> hits;
    qint64 belowMs = 0; // below the first rpm value
    qint64 belowHits = 0;
    qint64 totalMs = 0; // in cells and below
    qint64 totalHits = 0;
    // The axes in display units (rpm, load %).
    std::vector<double> xValues;
    std::vector<double> yValues;
    QString xLabel;
    QString yLabel;
    qint64 time(int col, int row) const { return timeMs[std::size_t(row) * cols + col]; }
    qint64 hitsAt(int col, int row) const { return hits[std::size_t(row) * cols + col]; }
};

CellStats cellStatistics(const LogTable &log, const CSheet &advance,
                         const CellStatsOptions &options = CellStatsOptions());

// Two tab-separated tables, time in seconds and hits, each headed by the rpm axis with
// the load axis down its first column; "." decimals.
QByteArray cellStatsTsv(const CellStats &stats);

// The rows of a sheet as its table shows them: the fixed row alone when the load axis is
// collapsed (a single curve over engine speed), else every row.
CellStats shownRows(const CellStats &stats, const CSheet &sheet);

// The cell a sample lands in, for the log's cell_rpm_idx / cell_load_idx channels while
// recording: kNoValue for both when the sample lands in no cell, -1 for the column below
// the first rpm value.
void fillLogCell(LogSample &sample, const CSheet &advance);
