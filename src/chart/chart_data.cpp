#include "chart/chart_data.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::size_t kTopBlock = 4096; // samples in a block of the highest level
static_assert(kTopBlock == std::size_t(1) << (3 * ChartData::kLevels));

// A hint to bring the memory at `p` into the cache.
inline void prefetchRead(const void *p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

constexpr std::size_t blockSize(int level) {
    return std::size_t(1) << (3 * (level + 1));
}

} // namespace

void ChartData::clear() {
    m_begin = 0;
    m_t.clear();
    for (auto &c : m_raw)
        c.clear();
    for (auto &levels : m_levels)
        for (auto &l : levels)
            l.clear();
}

void ChartData::append(const LogSample &sample) {
    // A sample older than the last one (a clock reset) starts a new run rather than
    // breaking the time order the painter relies on.
    if (!empty() && sample.tMs < lastMs())
        clear();
    m_t.push_back(sample.tMs);
    for (int c = 0; c < kLogChannelCount; ++c)
        m_raw[c].push_back(sample.raw[c]);
    extendLevels(m_t.size() - 1);
    if (m_capacity > 0 && size() > m_capacity) {
        ++m_begin;
        // The dropped front goes in one move once it is as long as the ring, so each
        // sample is moved at most once on average. Whole top-level blocks go, so the
        // pyramid drops its front blocks instead of being built again.
        if (m_begin >= std::max(std::size_t(m_capacity), kTopBlock)) {
            const std::size_t drop = m_begin - m_begin % kTopBlock;
            m_t.erase(m_t.begin(), m_t.begin() + std::ptrdiff_t(drop));
            for (auto &c : m_raw)
                c.erase(c.begin(), c.begin() + std::ptrdiff_t(drop));
            for (auto &levels : m_levels)
                for (int l = 0; l < kLevels; ++l)
                    levels[l].erase(levels[l].begin(),
                                    levels[l].begin() + std::ptrdiff_t(drop / blockSize(l)));
            m_begin -= drop;
        }
    }
}

void ChartData::extendLevels(std::size_t index) {
    for (int c = 0; c < kLogChannelCount; ++c) {
        const qint32 r = m_raw[c][index];
        Extent e{r == kNoValue ? std::numeric_limits<qint32>::max() : r, r};
        for (int l = 0; l < kLevels; ++l) {
            std::vector<Extent> &level = m_levels[c][l];
            if (index % blockSize(l) == 0) {
                level.push_back(e);
            } else {
                Extent &b = level.back();
                b.lo = std::min(b.lo, e.lo);
                b.hi = std::max(b.hi, e.hi);
                e = b;
            }
        }
    }
}

void ChartData::rebuildLevels() {
    const std::size_t n = m_t.size();
    for (int c = 0; c < kLogChannelCount; ++c) {
        const qint32 *v = m_raw[c].data();
        std::vector<Extent> &first = m_levels[c][0];
        first.assign((n + kFanOut - 1) / kFanOut, Extent{});
        for (std::size_t k = 0; k < first.size(); ++k) {
            Extent e{std::numeric_limits<qint32>::max(), kNoValue};
            const std::size_t end = std::min(n, (k + 1) * kFanOut);
            for (std::size_t i = k * kFanOut; i < end; ++i) {
                const qint32 r = v[i];
                e.hi = std::max(e.hi, r);
                e.lo = std::min(e.lo, r == kNoValue ? std::numeric_limits<qint32>::max() : r);
            }
            first[k] = e;
        }
        for (int l = 1; l < kLevels; ++l) {
            const std::vector<Extent> &below = m_levels[c][l - 1];
            std::vector<Extent> &level = m_levels[c][l];
            level.assign((below.size() + kFanOut - 1) / kFanOut, Extent{});
            for (std::size_t k = 0; k < level.size(); ++k) {
                Extent e = below[k * kFanOut];
                const std::size_t end = std::min(below.size(), (k + 1) * kFanOut);
                for (std::size_t i = k * kFanOut + 1; i < end; ++i) {
                    e.lo = std::min(e.lo, below[i].lo);
                    e.hi = std::max(e.hi, below[i].hi);
                }
                level[k] = e;
            }
        }
    }
}

bool ChartData::valueRange(int channel, int b, int e, qint32 &lo, qint32 &hi) const {
    std::size_t i = m_begin + std::size_t(std::max(b, 0));
    std::size_t j = m_begin + std::size_t(std::min(e, size()));
    qint32 l = std::numeric_limits<qint32>::max(), h = kNoValue;
    const qint32 *v = m_raw[channel].data();
    auto sample = [&](std::size_t k) {
        const qint32 r = v[k];
        h = std::max(h, r);
        l = std::min(l, r == kNoValue ? std::numeric_limits<qint32>::max() : r);
    };
    // Single samples up to a block boundary at each end, then whole blocks one level up.
    if (i < j && j - i >= 2 * kFanOut) {
        for (; i % kFanOut; ++i)
            sample(i);
        for (; j % kFanOut; --j)
            sample(j - 1);
        i /= kFanOut;
        j /= kFanOut;
        for (int level = 0;; ++level) {
            const Extent *x = m_levels[channel][level].data();
            auto block = [&](std::size_t k) {
                l = std::min(l, x[k].lo);
                h = std::max(h, x[k].hi);
            };
            if (level + 1 == kLevels || j - i < 2 * kFanOut) {
                for (; i < j; ++i)
                    block(i);
                break;
            }
            for (; i % kFanOut; ++i)
                block(i);
            for (; j % kFanOut; --j)
                block(j - 1);
            i /= kFanOut;
            j /= kFanOut;
        }
    } else {
        for (; i < j; ++i)
            sample(i);
    }
    lo = l;
    hi = h;
    return l <= h;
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
    rebuildLevels();
}

void ChartData::valueRanges(int channel, const std::vector<int> &bounds,
                            std::vector<ChartRange> &out) const {
    const std::size_t n = bounds.empty() ? 0 : bounds.size() - 1;
    out.resize(n);
    if (n == 0 || empty()) {
        for (ChartRange &r : out)
            r = ChartRange{std::numeric_limits<qint32>::max(), kNoValue};
        return;
    }
    // Enough runs ahead to cover a memory fetch; the runs between are only a few blocks.
    // (The hint is given without a branch: a compiler may drop a conditional one.)
    constexpr std::size_t kAhead = 8;
    const qint32 *v = column(channel);
    const Extent *blocks = m_levels[channel][0].data();
    const int last = size() - 1;
    const int lastBlock = int((m_begin + std::size_t(last)) / kFanOut);
    for (std::size_t k = 0; k < n; ++k) {
        const int ahead = bounds[std::min(k + kAhead, n)];
        prefetchRead(v + std::clamp(ahead - 1, 0, last));
        prefetchRead(v + std::clamp(ahead, 0, last));
        // The blocks of 8 beside that end, read when a run is long.
        const int block = int((m_begin + std::size_t(std::clamp(ahead, 0, last))) / kFanOut);
        prefetchRead(blocks + std::clamp(block - 1, 0, lastBlock));
        prefetchRead(blocks + block);
        ChartRange &r = out[k];
        const int b = bounds[k], e = bounds[k + 1];
        if (e - b == 1) { // most columns of a short span hold one sample or none
            const qint32 x = v[b];
            r = x == kNoValue ? ChartRange{std::numeric_limits<qint32>::max(), kNoValue}
                              : ChartRange{x, x};
        } else if (e <= b) {
            r = ChartRange{std::numeric_limits<qint32>::max(), kNoValue};
        } else {
            valueRange(channel, b, e, r.lo, r.hi);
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
