#pragma once
// The samples a chart shows: a time column and one column per channel, in time order.
//
// Live data is kept in a bounded ring (the oldest samples go once `capacity` is reached);
// a recorded log is taken whole. The columns stay contiguous so that the painter walks
// them in order.
//
// Beside each column sits a pyramid of the lowest and highest value per block of 8, 64,
// 512 and 4096 samples, so the range of any run of samples costs a few dozen steps however
// long the run is: a pixel column of a day's log reads a handful of blocks instead of every
// sample. It is built once when a log is taken and grows by one step per level with each
// live sample.

#include "datalog/log_channels.h"
#include "datalog/log_reader.h"

#include <array>
#include <cstddef>
#include <vector>

// The lowest and highest valid value of a run of samples; lo > hi when it holds none.
struct ChartRange {
    qint32 lo, hi;
    bool any() const { return lo <= hi; }
};

class ChartData {
public:
    // 0: no bound (a recorded log).
    explicit ChartData(int capacity = 0) : m_capacity(capacity) {}

    void clear();
    void append(const LogSample &sample);
    // Takes the log's columns; a channel the file lacks holds no values.
    void assign(LogTable &&table);

    int capacity() const { return m_capacity; }
    int size() const { return int(m_t.size() - m_begin); }
    bool empty() const { return size() == 0; }
    qint64 t(int i) const { return m_t[m_begin + std::size_t(i)]; }
    qint32 raw(int channel, int i) const { return m_raw[channel][m_begin + std::size_t(i)]; }
    const qint64 *times() const { return m_t.data() + m_begin; }
    const qint32 *column(int channel) const { return m_raw[channel].data() + m_begin; }
    qint64 firstMs() const { return empty() ? 0 : t(0); }
    qint64 lastMs() const { return empty() ? 0 : t(size() - 1); }

    // The lowest and highest valid value of samples [b, e) of a channel; false when the run
    // holds none.
    bool valueRange(int channel, int b, int e, qint32 &lo, qint32 &hi) const;
    // The ranges of the runs [bounds[k], bounds[k + 1]) for every k, into `out` (resized):
    // a pixel column each. Reads ahead so that the samples at the runs' ends, scattered
    // over a long log, are fetched while earlier runs are counted.
    void valueRanges(int channel, const std::vector<int> &bounds,
                     std::vector<ChartRange> &out) const;

    // The first sample at or after `tMs` (size() when none).
    int lowerBound(qint64 tMs) const;
    // The sample shown at `tMs`: the last one at or before it, or -1.
    int sampleAt(qint64 tMs) const;

    static constexpr std::size_t kFanOut = 8;
    static constexpr int kLevels = 4; // blocks of 8, 64, 512 and 4096 samples

private:
    using Extent = ChartRange;
    void rebuildLevels();
    void extendLevels(std::size_t index);

    int m_capacity;
    std::size_t m_begin = 0;
    std::vector<qint64> m_t;
    std::array<std::vector<qint32>, kLogChannelCount> m_raw;
    // m_levels[c][l][k]: samples [k * 8^(l+1), (k+1) * 8^(l+1)) of the stored column.
    std::array<std::array<std::vector<Extent>, kLevels>, kLogChannelCount> m_levels;
};
