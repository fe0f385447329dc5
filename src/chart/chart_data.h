#pragma once
// The samples a chart shows: a time column and one column per channel, in time order.
//
// Live data is kept in a bounded ring (the oldest samples go once `capacity` is reached);
// a recorded log is taken whole. The columns stay contiguous so that the painter walks
// them in order.

#include "datalog/log_channels.h"
#include "datalog/log_reader.h"

#include <array>
#include <vector>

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

    // The first sample at or after `tMs` (size() when none).
    int lowerBound(qint64 tMs) const;
    // The sample shown at `tMs`: the last one at or before it, or -1.
    int sampleAt(qint64 tMs) const;

private:
    int m_capacity;
    std::size_t m_begin = 0;
    std::vector<qint64> m_t;
    std::array<std::vector<qint32>, kLogChannelCount> m_raw;
};
