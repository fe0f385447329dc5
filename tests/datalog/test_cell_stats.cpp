// Time and hits per advance-map cell from a hand-made log, with and without filters and
// a load axis; the cell is the one the map editor's live point shows.
#include "datalog/cell_stats.h"
#include "mapmodel/tab_model.h"
#include "session/page_sheets.h"

#include <gtest/gtest.h>

namespace {

// The advance editor's sheet with rpm columns 1000, 2000, ... 10000.
class CellStatsTest : public ::testing::Test {
protected:
    void SetUp() override { useSheet(1, 1); }
    // Builds a fresh tab and takes the sheet pointer from it, so a pointer kept from before the
    // call must not be used afterwards. Axis values are in hundreds of rpm: column 0 holds 10 for
    // 1000 rpm, column 9 holds 100 for 10000.
    void useSheet(int sensor, int advMapa) {
        tab = std::make_unique<TabModel>(kAdvanceEditorOptions);
        sheet = addAdvanceSheet(*tab, sensor, advMapa);
        for (int c = 0; c < 10; ++c)
            sheet->axisX.values[std::size_t(c)] = (c + 1) * 10;
        configureLoadAxis(*sheet, sensor, advMapa);
    }
    // Pushes to the time, rpm and throttle columns together, so that one index means the same
    // sample in all three.
    void add(qint64 t, qint32 rpm, qint32 throttle) {
        log.tMs.push_back(t);
        log.raw[LogChannel::Rpm].push_back(rpm);
        log.raw[LogChannel::ThrottlePct].push_back(throttle);
    }
    // A sample lasts until the next one's time, so the stamps set the durations: 330 to 660 gives
    // 330 ms, and 1000 to 6000 would give 5000 ms but for the cap.
    void makeLog() {
        log = LogTable();
        log.present[LogChannel::Rpm] = log.present[LogChannel::ThrottlePct] = true;
        add(0, 2600, 50);          // 3000 rpm x 60 %: 330 ms
        add(330, 2600, 50);        //                  330 ms
        add(660, 900, 3);          // below the first rpm value: 340 ms
        add(1000, 5000, 10);       // 5000 rpm x 10 %: a 5 s gap, capped at 1 s
        add(6000, 0, 0);           // engine stopped: nowhere
        add(6330, 5000, kNoValue); // no throttle reported: the 100 % row, last: 330 ms
        add(6660, kNoValue, 20);   // no rpm: nowhere
    }

    std::unique_ptr<TabModel> tab;
    CSheet *sheet = nullptr;
    LogTable log;
};

TEST_F(CellStatsTest, TimeAndHitsPerCell) {
    makeLog();
    const CellStats st = cellStatistics(log, *sheet);
    ASSERT_EQ(st.cols, 10);
    ASSERT_EQ(st.rows, 10);
    // Cells are addressed as column, then row: column 2 is 3000 rpm, row 7 is 60 %. Both samples
    // at 2600 rpm and 50 % land there, 330 + 330 = 660 ms.
    EXPECT_EQ(st.time(2, 7), 660);
    EXPECT_EQ(st.hitsAt(2, 7), 2);
    EXPECT_EQ(st.time(4, 3), 1000);
    EXPECT_EQ(st.time(4, 9), 330);
    // Time under the first rpm value belongs to no cell but still counts in the totals: 2 + 1 + 1
    // hits in cells and 1 below make 5.
    EXPECT_EQ(st.belowMs, 340);
    EXPECT_EQ(st.belowHits, 1);
    EXPECT_EQ(st.totalMs, 660 + 1000 + 330 + 340);
    EXPECT_EQ(st.totalHits, 5);
    // The cells add up to 660 + 1000 + 330 = 1990 ms, and with the 340 ms below that is the total
    // of 2330.
    qint64 sum = 0;
    for (qint64 t : st.timeMs)
        sum += t;
    EXPECT_EQ(sum + st.belowMs, st.totalMs);

    // With the cap under the sample spacing, two samples of 330 ms count 300 each.
    CellStatsOptions gaps;
    gaps.maxGapMs = 300;
    EXPECT_EQ(cellStatistics(log, *sheet, gaps).time(2, 7), 600);
}

TEST_F(CellStatsTest, FiltersKeepOnlyTheirSamples) {
    makeLog();
    CellStatsOptions options;
    // A sample has to pass both filters. The second 2600 rpm sample still gets 330 ms although the
    // sample after it is filtered out: durations come from the whole log, not from the samples
    // that are left.
    options.filters = {{LogChannel::ThrottlePct, LogFilter::Greater, 5.0},
                       {LogChannel::Rpm, LogFilter::Less, 4000.0}};
    const CellStats st = cellStatistics(log, *sheet, options);
    EXPECT_EQ(st.time(2, 7), 660);
    EXPECT_EQ(st.totalMs, 660); // 3 % fails, 5000 rpm fails, no throttle fails
    EXPECT_EQ(st.belowHits, 0);

    // The bound itself passes: both samples at exactly 5000 rpm stay, 1000 ms capped plus 330 ms.
    options.filters = {{LogChannel::Rpm, LogFilter::GreaterEqual, 5000.0}};
    const CellStats high = cellStatistics(log, *sheet, options);
    EXPECT_EQ(high.totalMs, 1330);
    // A filter on a channel the log lacks lets nothing through.
    options.filters = {{LogChannel::SupplyV, LogFilter::Greater, 0.0}};
    EXPECT_EQ(cellStatistics(log, *sheet, options).totalHits, 0);
}

TEST_F(CellStatsTest, WithoutALoadAxisEverythingLandsOnTheLastRow) {
    // Sensor 0 and advMapa 0 give the sheet without a load axis. Throttle then no longer separates
    // the two 5000 rpm samples, so their times meet in row 9, while the rpm column is chosen as
    // before.
    useSheet(0, 0);
    makeLog();
    const CellStats st = cellStatistics(log, *sheet);
    EXPECT_EQ(st.time(2, 9), 660);
    EXPECT_EQ(st.time(4, 9), 1000 + 330);
    EXPECT_EQ(st.belowMs, 340);
}

TEST_F(CellStatsTest, TheCellIsTheEditorsLivePoint) {
    for (int sensor : {0, 1}) {
        useSheet(sensor, 1);
        tab->SelectSheet(0);
        // The values include a stopped engine, both sides of the first column, and rpm and
        // throttle beyond the ends of their axes, where the two calculations could most easily
        // part.
        for (int rpm : {0, 500, 999, 1000, 1449, 1450, 1550, 4999, 9600, 20000}) {
            for (int throttle : {0, 1, 3, 7, 50, 69, 100, 250}) {
                tab->doc().liveRpm = rpm;
                tab->doc().liveTps = throttle;
                tab->doc().UpdateLivePoint();
                LogSample s;
                s.raw[LogChannel::Rpm] = rpm;
                s.raw[LogChannel::ThrottlePct] = throttle;
                fillLogCell(s, *sheet);
                const bool shown = sheet->liveState == 1;
                // Both must first agree on whether there is a cell at all; the indices are
                // compared just where the editor shows one.
                ASSERT_EQ(s.valid(LogChannel::CellRpmIdx), shown) << rpm << " " << throttle;
                if (shown) {
                    EXPECT_EQ(s.raw[LogChannel::CellRpmIdx], sheet->liveCol)
                        << rpm << " " << throttle;
                    EXPECT_EQ(s.raw[LogChannel::CellLoadIdx], sheet->liveRow)
                        << rpm << " " << throttle;
                }
            }
        }
    }
}

TEST_F(CellStatsTest, TsvCarriesTheMapsAxes) {
    makeLog();
    const QByteArray tsv = cellStatsTsv(cellStatistics(log, *sheet));
    const QList<QByteArray> lines = tsv.split('\n');
    // Two blocks of a header and ten rows with an empty line between them: 11 + 1 + 11 = 23 lines.
    ASSERT_GE(lines.size(), 23);
    EXPECT_EQ(lines[0],
              "time_s TPS\\RPM\t1000\t2000\t3000\t4000\t5000\t6000\t7000\t8000\t9000\t10000");
    EXPECT_EQ(lines[8].split('\t').value(0), "60");
    EXPECT_EQ(lines[8].split('\t').value(3), "0.660");
    EXPECT_EQ(lines[11], "");
    EXPECT_TRUE(lines[12].startsWith("hits TPS\\RPM\t1000"));
    EXPECT_EQ(lines[20].split('\t').value(3), "2");
}

} // namespace
