#pragma once
// Where the engine ran: time and hits per cell of a sheet as the map editor tints them.
// The host fills it from its statistics (a live session or a recorded log); the view only
// shows it. Indices run [row * cols + col] over the sheet's axes at the time of filling.

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <vector>

struct CellTint {
    enum Mode { Off = 0, Time = 1, Hits = 2 };
    bool attached = false; // a host offers the statistics (the popup shows the entries)
    int mode = Off;
    int cols = 0;
    int rows = 0;
    std::vector<qint64> timeMs;
    std::vector<qint64> hits;
    qint64 maxTimeMs = 0;
    qint64 maxHits = 0;
    // Host actions behind the popup entries.
    std::function<QByteArray()> tsv;
    std::function<void()> clear;
    std::function<void()> editFilter;
    // Brings the figures up to date before the tint is switched on.
    std::function<void()> refresh;

    bool shown() const { return mode != Off && cols > 0 && rows > 0; }
    // The shown value of a cell and the largest one (0 outside the filled range).
    qint64 value(int col, int row) const {
        if (col < 0 || row < 0 || col >= cols || row >= rows)
            return 0;
        const std::size_t i = std::size_t(row) * cols + col;
        return mode == Hits ? hits[i] : timeMs[i];
    }
    qint64 maxValue() const { return mode == Hits ? maxHits : maxTimeMs; }
};
