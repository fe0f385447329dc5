// The advance map's axes in a log's header: taken from an image, written and read back,
// absent in older logs, dropped when damaged, and turned back into the cells the unit uses.
#include "datalog/cell_stats.h"
#include "datalog/log_map_axes.h"
#include "datalog/log_reader.h"
#include "datalog/log_writer.h"
#include "mapmodel/tab_model.h"
#include "params/defaults.h"
#include "params/image_rules.h"
#include "session/page_sheets.h"
#include "session/sheet_transfer.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// The bike byte goes in before the reset, and the rpm breakpoints after it, so they stand whatever
// the defaults hold.
ParamImage defaultImage() {
    ParamImage image{};
    image[AdrbBike] = kBikeStartup;
    GroupSelection groups;
    resetToDefaults(image, groups, kAllGroups);
    // The bytes hold rpm in hundreds: column 0 gets 10 for 1000 rpm, and column 9 gets 10 + 72 =
    // 82 for 8200.
    for (int c = 0; c < kAdvanceRpmCount; ++c)
        image[size_t(AdrbRpmAdv + c)] = quint8(10 + 8 * c); // 1000, 1800, ... 8200 rpm
    return image;
}

// QBuffer needs a byte array it may write to, so the text is copied first, and the copy outlives
// the buffer. The check is an EXPECT because ASSERT cannot be used in a function that returns a
// value; after a failed read the table is still returned.
LogTable readText(const QByteArray &text) {
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    LogTable table;
    EXPECT_TRUE(LogReader::read(buffer, table).ok());
    return table;
}

const char *const kOldLog = "# Korvalent datalog 1\n"
                            "# program: Korvalent 8.0.2\n"
                            "t_s,rpm\n"
                            "0.000,1000\n";

} // namespace

TEST(LogMapAxes, FromTheImageAsTheUnitUsesIt) {
    ParamImage image = defaultImage();
    image[AdrbSensor] = 0;
    LogMapAxes axes = logMapAxesFromImage(image);
    EXPECT_EQ(axes.sensor, 0);
    // The size has to be asserted, as front() and back() on an empty vector are undefined.
    ASSERT_EQ(axes.rpm.size(), std::size_t(kAdvanceRpmCount));
    EXPECT_EQ(axes.rpm.front(), 1000);
    EXPECT_EQ(axes.rpm.back(), 8200);
    EXPECT_TRUE(axes.load.empty()) << "without a sensor the map is one curve";

    // Both bytes must be set for a load axis; the sensor alone is not enough, as the last check
    // shows.
    image[AdrbSensor] = 1;
    image[AdrbAdvMapa] = 1;
    axes = logMapAxesFromImage(image);
    EXPECT_EQ(axes.sensor, 1);
    ASSERT_EQ(axes.load.size(), std::size_t(kAdvanceLoadCount));
    EXPECT_EQ(axes.load.back(), 100);

    image[AdrbAdvMapa] = 0; // a throttle sensor, but the map is still one curve
    EXPECT_TRUE(logMapAxesFromImage(image).load.empty());
}

TEST(LogMapAxes, WrittenAndReadBackOlderLogsHaveNone) {
    LogInfo info;
    info.program = QStringLiteral("Korvalent 8.0.2");
    info.mapAxes = LogMapAxes{{1000, 2000, 3500}, {0, 50, 100}, 1};
    const QByteArray header = LogWriter::headerText(info);
    EXPECT_TRUE(header.contains("# map_rpm: 1000 2000 3500\n"));
    EXPECT_TRUE(header.contains("# map_load_pct: 0 50 100\n"));
    EXPECT_TRUE(header.contains("# map_load_sensor: tps\n"));
    // The whole LogInfo is compared, so the program name has to survive along with the axes.
    EXPECT_EQ(readText(header).info, info);

    // The smallest valid set: one rpm and no load axis. It must come back as axes with an empty
    // load, not as no axes at all.
    info.mapAxes = LogMapAxes{{1500}, {}, 0};
    EXPECT_EQ(readText(LogWriter::headerText(info)).info, info);

    const LogTable old = readText(kOldLog);
    EXPECT_FALSE(old.info.mapAxes.has_value());
    EXPECT_EQ(old.size(), 1);
}

TEST(LogMapAxes, ADamagedAxisLineDropsTheAxes) {
    // Each entry spoils one thing: a word among the rpm values, an empty rpm list, a negative
    // load, an unknown sensor name, a missing rpm line. The empty load list in some of them is no
    // damage in itself, since a map without a sensor is written that way.
    const char *const damaged[] = {
        "# map_rpm: 1000 abc 3000\n# map_load_pct: \n# map_load_sensor: none\n",
        "# map_rpm: \n# map_load_pct: \n# map_load_sensor: none\n",
        "# map_rpm: 1000 2000\n# map_load_pct: 0 -5\n# map_load_sensor: tps\n",
        "# map_rpm: 1000 2000\n# map_load_pct: \n# map_load_sensor: maybe\n",
        "# map_load_pct: 0 100\n# map_load_sensor: tps\n", // no rpm line
    };
    for (const char *axes : damaged) {
        const LogTable t =
            readText(QByteArray("# Korvalent datalog 1\n") + axes + "t_s,rpm\n0.000,1000\n");
        EXPECT_FALSE(t.info.mapAxes.has_value()) << axes;
        // Only the axes are lost; the data row must still be read.
        EXPECT_EQ(t.size(), 1) << axes;
    }
}

// Counting on the axes the log recorded gives the same cells as on the image's own map.
TEST(LogMapAxes, SheetOnTheLogsAxesCountsAsTheUnitsMap) {
    ParamImage image = defaultImage();
    image[AdrbSensor] = 1;
    image[AdrbAdvMapa] = 1;
    TabModel own(kAdvanceEditorOptions);
    ASSERT_TRUE(addAdvanceSheet(own, 1, 1));
    imageToAdvanceSheet(image, own);
    TabModel fromLog(kAdvanceEditorOptions);
    const CSheet *logSheet = addLogAxesSheet(fromLog, logMapAxesFromImage(image));
    ASSERT_NE(logSheet, nullptr);

    LogTable log;
    log.present[LogChannel::Rpm] = log.present[LogChannel::ThrottlePct] = true;
    // 900 and 9000 rpm lie outside the axis, 1000 and 8200 on its ends, and the rest between
    // breakpoints, such as 1500 between 1000 and 1800.
    const int rpm[] = {900, 1000, 1500, 4000, 8200, 9000, 3000};
    const int tps[] = {0, 5, 30, 55, 100, 70, 12};
    for (int i = 0; i < 7; ++i) {
        log.tMs.push_back(i * 330);
        log.raw[LogChannel::Rpm].push_back(rpm[i]);
        log.raw[LogChannel::ThrottlePct].push_back(tps[i]);
    }
    const CellStats a = cellStatistics(log, *mapSheet(own));
    const CellStats b = cellStatistics(log, *logSheet);
    EXPECT_EQ(a.timeMs, b.timeMs);
    EXPECT_EQ(a.hits, b.hits);
    EXPECT_EQ(a.xValues, b.xValues);
    EXPECT_EQ(a.yValues, b.yValues);
    EXPECT_EQ(a.belowMs, b.belowMs);
    // Two empty results would also be equal, so this makes sure that samples were really counted.
    EXPECT_GT(a.totalHits, 3);
}
