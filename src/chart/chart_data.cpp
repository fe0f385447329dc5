#include "chart/chart_data.h"

#include <algorithm>

void ChartData::clear() {
    m_begin = 0;
    m_t.clear();
    for (auto &c : m_raw)
        c.clear();
}

void ChartData::append(const LogSample &sample) {
    // A sample older than the last one (a clock reset) starts a new run rather than
    // breaking the time order the painter relies on.
    if (!empty() && sample.tMs < lastMs())
        clear();
    m_t.push_back(sample.tMs);
    for (int c = 0; c < kLogChannelCount; ++c)
        m_raw[c].push_back(sample.raw[c]);
    if (m_capacity > 0 && size() > m_capacity) {
        ++m_begin;
        // The dropped front goes in one move once it is as long as the ring, so each
        // sample is moved at most once on average.
        if (m_begin >= std::size_t(m_capacity)) {
            m_t.erase(m_t.begin(), m_t.begin() + std::ptrdiff_t(m_begin));
            for (auto &c : m_raw)
                c.erase(c.begin(), c.begin() + std::ptrdiff_t(m_begin));
            m_begin = 0;
        }
    }
}

void ChartData::assign(LogTable &&table) {
    clear();
    m_t = std::move(table.tMs);
    for (int c = 0; c < kLogChannelCount; ++c) {
        if (table.raw[c].size() == m_t.size())
            m_raw[c] = std::move(table.raw[c]);
        else
            m_raw[c].assign(m_t.size(), kNoValue);
    }
    // The painter needs time order; a file edited by hand may break it.
    if (!std::is_sorted(m_t.begin(), m_t.end())) {
        std::vector<std::size_t> order(m_t.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [this](std::size_t a, std::size_t b) { return m_t[a] < m_t[b]; });
        std::vector<qint64> t(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            t[i] = m_t[order[i]];
        m_t = std::move(t);
        for (auto &c : m_raw) {
            std::vector<qint32> v(order.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                v[i] = c[order[i]];
            c = std::move(v);
        }
    }
}

int ChartData::lowerBound(qint64 tMs) const {
    const qint64 *b = times();
    return int(std::lower_bound(b, b + size(), tMs) - b);
}

int ChartData::sampleAt(qint64 tMs) const {
    const qint64 *b = times();
    return int(std::upper_bound(b, b + size(), tMs) - b) - 1;
}
