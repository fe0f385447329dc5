/*
 * Assigns recorded samples to the cells of an advance sheet and sums time and hits per cell.
 * cellStatistics copies the axes first, then takes each sample with an rpm through the filters,
 * the cell lookup and the clamped time step. It shares inputsOf with fillLogCell, so indices
 * stored while recording and later statistics feed liveCellOf alike. shownRows cuts the result to
 * the displayed rows and cellStatsTsv writes it as text, neither reading the log again.
 */
#include "datalog/cell_stats.h"

#include "mapmodel/live_cell.h"

#include <algorithm>

namespace {

// The monitor's no-throttle and no-pressure values as the hosts feed them to the map
// editors: without a throttle sensor the unit runs on the 100 % row.
constexpr int kNoThrottlePct = 100;
constexpr int kNoPressure = -1;

// Compares in the channel's own unit: a raw 14200 with factor 1000 is tested as 14.2. A missing
// value fails whatever the operator, since kNoValue is a hugely negative number that Less would
// otherwise accept.
bool passes(qint32 raw, qint32 factor, const LogFilter &f) {
    if (raw == kNoValue)
        return false;
    const double v = double(raw) / factor;
    switch (f.op) {
    case LogFilter::Greater:
        return v > f.threshold;
    case LogFilter::GreaterEqual:
        return v >= f.threshold;
    case LogFilter::Less:
        return v < f.threshold;
    case LogFilter::LessEqual:
        return v <= f.threshold;
    }
    return false;
}

// rpm is passed on unchecked, so callers rule out kNoValue beforehand.
LiveInputs inputsOf(qint32 rpm, qint32 throttle, qint32 iap) {
    LiveInputs in;
    in.rpm = rpm;
    in.tps = throttle == kNoValue ? kNoThrottlePct : throttle;
    in.iap = iap == kNoValue ? kNoPressure : iap;
    return in;
}

void appendNumber(QByteArray &out, double v, int decimals) {
    out += QByteArray::number(v, 'f', decimals);
}

void appendTable(QByteArray &out, const CellStats &s, const char *title, bool time) {
    out += title;
    for (double x : s.xValues) {
        out += '\t';
        appendNumber(out, x, 0);
    }
    out += '\n';
    for (int r = 0; r < s.rows; ++r) {
        appendNumber(out, s.yValues[r], 0);
        for (int c = 0; c < s.cols; ++c) {
            out += '\t';
            // Milliseconds are written as seconds: 1530 becomes 1.530.
            if (time)
                appendNumber(out, s.time(c, r) / 1000.0, 3);
            else
                out += QByteArray::number(s.hitsAt(c, r));
        }
        out += '\n';
    }
}

} // namespace

CellStats cellStatistics(const LogTable &log, const CSheet &advance,
                         const CellStatsOptions &options) {
    CellStats st;
    // The smaller of the declared count and the values present, but at least zero, keeps the axis
    // reads below in bounds.
    st.cols = std::max(0, std::min<int>(advance.axisX.count, int(advance.axisX.values.size())));
    st.rows = std::max(0, std::min<int>(advance.axisY.count, int(advance.axisY.values.size())));
    st.timeMs.assign(std::size_t(st.cols) * st.rows, 0);
    st.hits.assign(st.timeMs.size(), 0);
    for (int c = 0; c < st.cols; ++c)
        st.xValues.push_back(advance.axisX.values[c] * advance.axisX.scale);
    for (int r = 0; r < st.rows; ++r)
        st.yValues.push_back(advance.axisY.values[r] * advance.axisY.scale);
    st.xLabel = advance.axisX.label;
    st.yLabel = advance.axisY.label;

    // Only the rule's own inputs are read per sample; the filters test their channels.
    const int n = log.size();
    // The axes and zeroed cells are already in place, so a log without rpm still yields a table of
    // the right size.
    if (!log.hasChannel(LogChannel::Rpm) || n == 0)
        return st;
    const qint32 *rpm = log.raw[LogChannel::Rpm].data();
    const std::vector<qint32> &throttle = log.raw[LogChannel::ThrottlePct];
    const std::vector<qint32> &iap = log.raw[LogChannel::IntakeKpa];
    struct Test {
        const std::vector<qint32> *column;
        qint32 factor;
        LogFilter filter;
    };
    std::vector<Test> tests;
    for (const LogFilter &f : options.filters) {
        if (f.channel < 0 || f.channel >= kLogChannelCount)
            continue;
        tests.push_back(Test{&log.raw[f.channel], logChannelFactor(f.channel), f});
    }

    for (int i = 0; i < n; ++i) {
        if (rpm[i] == kNoValue)
            continue;
        bool ok = true;
        for (const Test &t : tests) {
            // An empty column means the log lacks the channel; a filter on it rejects every
            // sample.
            if (!passes(t.column->empty() ? kNoValue : (*t.column)[i], t.factor, t.filter)) {
                ok = false;
                break;
            }
        }
        if (!ok)
            continue;
        const LiveCell cell =
            liveCellOf(advance, inputsOf(rpm[i], throttle.empty() ? kNoValue : throttle[i],
                                         iap.empty() ? kNoValue : iap[i]));
        // The rpm test keeps a stopped engine out of the time below the first rpm value.
        const bool below =
            cell.col == kLiveBelow && cell.row >= 0 && cell.row < st.rows && rpm[i] != 0;
        const bool inCell = cell.state == 1 && cell.col >= 0 && cell.col < st.cols &&
                            cell.row >= 0 && cell.row < st.rows;
        if (!below && !inCell)
            continue;
        // With the default options, samples at 0, 330 and 5000 ms hold 330, 1000 and 330 ms: the
        // second is capped, the last has no successor. A time stamp that steps back counts as 0.
        qint64 dt = i + 1 < n ? log.tMs[i + 1] - log.tMs[i] : options.lastSampleMs;
        dt = std::clamp<qint64>(dt, 0, options.maxGapMs);
        if (below) {
            st.belowMs += dt;
            ++st.belowHits;
        } else {
            const std::size_t k = std::size_t(cell.row) * st.cols + cell.col;
            st.timeMs[k] += dt;
            ++st.hits[k];
        }
        st.totalMs += dt;
        ++st.totalHits;
    }
    return st;
}

QByteArray cellStatsTsv(const CellStats &stats) {
    QByteArray out;
    const QByteArray corner = (stats.yLabel + QLatin1Char('\\') + stats.xLabel).toUtf8();
    appendTable(out, stats, ("time_s " + corner).constData(), true);
    out += '\n';
    appendTable(out, stats, ("hits " + corner).constData(), false);
    return out;
}

CellStats shownRows(const CellStats &stats, const CSheet &sheet) {
    if (!sheet.axisY.collapsed || stats.rows <= 1)
        return stats;
    const int row = sheet.axisY.fixedIndex;
    // The copy keeps the x axis, labels and totals, so totalMs still covers the whole log, not
    // just this row.
    CellStats one = stats;
    one.rows = 0;
    one.timeMs.clear();
    one.hits.clear();
    one.yValues.clear();
    // A fixed index outside the rows gives a result with no rows.
    if (row < 0 || row >= stats.rows)
        return one;
    one.rows = 1;
    for (int c = 0; c < stats.cols; ++c) {
        one.timeMs.push_back(stats.time(c, row));
        one.hits.push_back(stats.hitsAt(c, row));
    }
    one.yValues.push_back(stats.yValues[size_t(row)]);
    return one;
}

void fillLogCell(LogSample &sample, const CSheet &advance) {
    // Cleared first, so a sample without rpm or without a cell keeps no stale index.
    sample.clear(LogChannel::CellRpmIdx);
    sample.clear(LogChannel::CellLoadIdx);
    if (!sample.valid(LogChannel::Rpm))
        return;
    const LiveCell cell = liveCellOf(advance, inputsOf(sample.raw[LogChannel::Rpm],
                                                       sample.raw[LogChannel::ThrottlePct],
                                                       sample.raw[LogChannel::IntakeKpa]));
    if (cell.state == 1) {
        sample.raw[LogChannel::CellRpmIdx] = cell.col;
        sample.raw[LogChannel::CellLoadIdx] = cell.row;
    }
}
