// The datalog's file: written and read back sample for sample, cut while written, read
// from what other programs make of it, refused when it is none; the writer's flushes and
// its stop on a write error.
#include "datalog/log_reader.h"
#include "datalog/log_writer.h"
#include "fake_clock.h"
#include "i18n/text_slots.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The texts are chosen to be hard to store: a comma and quotes in the file name, runs of spaces in
// the unit id, and a checksum whose first hex digit is zero.
LogInfo sampleInfo() {
    LogInfo info;
    info.program = QStringLiteral("Korvalent 8.0.2");
    info.unitVersion = QStringLiteral("80.02");
    info.unitId = QStringLiteral("SIL13  4. 5.2010 09:07");
    info.setFile = QStringLiteral("road, \"wet\".qtr");
    info.setCrc = 0x0A1B2C3Du;
    info.startWallMs = 1830204000123; // 2027-12-30 ...
    return info;
}

// A sample with every channel set from its index, some negative, some invalid.
LogSample rampSample(int i) {
    // The result depends on the index alone, so a test can work out again what a file should hold
    // without keeping the samples. For i = 0, channel 0 would be -37 but is cleared, and channel 1
    // is 74.
    LogSample s;
    s.tMs = i * 330;
    s.wallMs = 1830204000123 + s.tMs;
    for (int c = 0; c < kLogChannelCount; ++c)
        s.raw[c] = (c + 1) * 37 * (i + 1) * ((c + i) % 3 == 0 ? -1 : 1);
    // The cleared channel moves with the index, so that empty fields turn up in different columns.
    s.clear((i * 7) % kLogChannelCount);
    return s;
}

// Uses EXPECT because an ASSERT can't return from a function that yields a value; if the file
// doesn't open, the caller gets empty bytes.
QByteArray fileBytes(const QString &path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

LogReadResult readBytes(const QByteArray &bytes, LogTable &table) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return LogReader::read(buffer, table);
}

// An ASSERT here leaves this helper but not the calling test, which runs on. Stopping at the first
// difference keeps one shifted row from reporting all the rows after it.
void expectSamples(const LogTable &table, const std::vector<LogSample> &samples) {
    ASSERT_EQ(table.size(), int(samples.size()));
    for (int i = 0; i < table.size(); ++i)
        ASSERT_EQ(table.sample(i), samples[std::size_t(i)]) << "sample " << i;
}

// Each test gets its own temporary directory, removed with the fixture, and its own clock, which
// stands still until the test advances it.
class LogFileTest : public ::testing::Test {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The clock doesn't move in here, so no flush falls due while appending and the samples rely
    // on close() to reach the file. The bytes are read back after that.
    QByteArray writeLog(const std::vector<LogSample> &samples, const char *name = "log.csv") {
        LogWriter w(clock);
        EXPECT_TRUE(w.open(path(name), sampleInfo()));
        for (const LogSample &s : samples)
            w.append(s);
        EXPECT_TRUE(w.close());
        return fileBytes(path(name));
    }
    QTemporaryDir dir;
    FakeClock clock;
};

TEST_F(LogFileTest, RoundTripKeepsEverySampleAndTheInfo) {
    // Awkward values: the ends of the fixed-point range, zero and negative values with
    // decimals, no value in the first and the last channel, no wall time, a leap day,
    // times beyond a day.
    std::vector<LogSample> samples;
    LogSample s;
    s.tMs = 0;
    s.wallMs = 1830204000000;
    // Raw values are whole numbers in the channel's smallest step: 14200 is 14.2 V with three
    // decimals, and a dwell of 1 is 0.1 ms. Zero is a value here and must not come back as an
    // empty field.
    s.raw[LogChannel::Rpm] = 0;
    s.raw[LogChannel::SupplyV] = 14200;
    s.raw[LogChannel::SensorV] = -50;
    s.raw[LogChannel::Adv1Deg] = -20;
    s.raw[LogChannel::DwellMs] = 1;
    s.raw[LogChannel::ServoSetPct] = 2;
    samples.push_back(s);
    // Starting from a new sample drops the earlier values, so the channels not set below have none
    // and there is no wall time.
    s = LogSample();
    s.tMs = 1;
    s.raw[LogChannel::Rpm] = std::numeric_limits<qint32>::max();
    // kNoValue marks an empty channel, so the number next to it is the nearest one that must still
    // survive as a value.
    s.raw[LogChannel::CellLoadIdx] = kNoValue + 1;
    s.raw[LogChannel::Faults] = kFaultDwell | kFaultRpmAlarm;
    samples.push_back(s);
    s = LogSample();
    s.tMs = 90061999;         // 25 h 1 min 1.999 s
    s.wallMs = 1835395199999; // 2028-02-29 23:59:59.999
    s.raw[LogChannel::CellRpmIdx] = -1;
    samples.push_back(s);
    s = LogSample();
    s.tMs = 90062000;
    // A negative wall time is a real time before 1970 and must not be read as a missing one.
    s.wallMs = -1; // 1969-12-31 23:59:59.999
    for (int c = 0; c < kLogChannelCount; ++c)
        s.raw[c] = -c * 1001;
    samples.push_back(s);
    for (int i = 0; i < 50; ++i) {
        LogSample r = rampSample(i);
        // Moves the block past the last time above, 90062000, so the times keep rising. The wall
        // time is left as it was, so it can't be derived from tMs and has to be stored by itself.
        r.tMs += 90063000;
        samples.push_back(r);
    }
    writeLog(samples);

    LogTable table;
    const LogReadResult r = LogReader::readFile(path("log.csv"), table);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(table.signature);
    EXPECT_EQ(table.formatVersion, kLogFormatVersion);
    EXPECT_EQ(table.info, sampleInfo());
    // Equal samples alone would not show that the reader stumbled on something, so its counts of
    // skipped rows, bad fields and unknown columns must be clear as well.
    EXPECT_FALSE(table.cutLastLine);
    EXPECT_EQ(table.skippedRows, 0);
    EXPECT_EQ(table.badFields, 0);
    EXPECT_TRUE(table.unknownColumns.isEmpty());
    expectSamples(table, samples);
}

TEST_F(LogFileTest, SetValueRoundsToTheChannelDecimals) {
    LogSample s;
    s.set(LogChannel::SupplyV, 14.2);
    // Dwell has one decimal: -2.25 is -22.5 steps, and the half is rounded away from zero to -23.
    s.set(LogChannel::DwellMs, -2.25);
    // What can't be held as a 32-bit step count, NaN or a number far out of range, leaves the
    // channel without a value and is not clamped.
    s.set(LogChannel::Rpm, std::nan(""));
    s.set(LogChannel::Adv1Deg, 1e12);
    EXPECT_EQ(s.raw[LogChannel::SupplyV], 14200);
    EXPECT_EQ(s.raw[LogChannel::DwellMs], -23);
    EXPECT_FALSE(s.valid(LogChannel::Rpm));
    EXPECT_FALSE(s.valid(LogChannel::Adv1Deg));
    EXPECT_DOUBLE_EQ(s.value(LogChannel::SupplyV), 14.2);
}

TEST_F(LogFileTest, ACutLastLineReadsUpToTheLastWholeLine) {
    std::vector<LogSample> samples;
    for (int i = 0; i < 6; ++i)
        samples.push_back(rampSample(i));
    const QByteArray whole = writeLog(samples);
    // Searching from size - 2 passes over the newline that ends the file and finds the one before
    // the last row. In "ab\ncd\n" that is index 2, so the last line starts at 3.
    const int lastLine = whole.lastIndexOf('\n', whole.size() - 2) + 1;
    const std::vector<LogSample> before(samples.begin(), samples.end() - 1);
    // Runs from nothing of the last row up to all of it but its newline. Even that longest piece
    // has to be dropped: without the newline a number such as 12 could be the start of 123.
    for (int cut = lastLine; cut < whole.size(); ++cut) {
        LogTable table;
        ASSERT_TRUE(readBytes(whole.left(cut), table).ok()) << "cut at " << cut;
        expectSamples(table, before);
        // A cut exactly at lastLine leaves a file that ends in a whole line, so nothing counts as
        // cut.
        EXPECT_EQ(table.cutLastLine, cut > lastLine) << "cut at " << cut;
    }
    LogTable table;
    ASSERT_TRUE(readBytes(whole, table).ok());
    expectSamples(table, samples);
}

TEST_F(LogFileTest, ReadsWhatOtherProgramsMakeOfALog) {
    std::vector<LogSample> samples;
    for (int i = 0; i < 5; ++i)
        samples.push_back(rampSample(i));
    // The same log with the line ends of other systems, CR LF and CR alone, and with a UTF-8 byte
    // order mark in front, must give the same info and samples.
    const QByteArray unix = writeLog(samples);
    QByteArray crlf = unix;
    crlf.replace("\n", "\r\n");
    QByteArray cr = unix;
    cr.replace("\n", "\r");
    const QByteArray bom = "\xEF\xBB\xBF" + crlf;
    for (const QByteArray &bytes : {crlf, cr, bom}) {
        LogTable table;
        ASSERT_TRUE(readBytes(bytes, table).ok());
        EXPECT_EQ(table.info, sampleInfo());
        expectSamples(table, samples);
    }

    // A spreadsheet's save: comments quoted with trailing commas, fields quoted, an
    // extra column, a missing channel, columns in another order, an exponent, an empty row.
    const QByteArray foreign = "\"# Korvalent datalog 1\",,,\r\n"
                               "\"# set_crc32: 0000BEEF\",,,\r\n"
                               "  # unit: SIL13\r\n"
                               "rpm,note,\"t_s\",supply_v,dwell_ms\r\n"
                               "1500,idle,0.000,\"14.2\",1.25e0\r\n"
                               ",,,,\r\n"
                               "\"2 000\",x,0.330,12,\r\n"
                               "3000,,bad,12,1\r\n"
                               "# 0.500 set programmed crc32=0000BEEF\r\n"
                               "4000,,0.660\r\n";
    LogTable table;
    ASSERT_TRUE(readBytes(foreign, table).ok());
    // The quotes and trailing commas around the comment have to come off before its key and value
    // can be read.
    EXPECT_EQ(table.info.setCrc, std::optional<quint32>(0xBEEF));
    EXPECT_EQ(table.info.unitId, QStringLiteral("SIL13"));
    EXPECT_EQ(table.unknownColumns, QStringList{QStringLiteral("note")});
    EXPECT_FALSE(table.hasChannel(LogChannel::Adv1Deg));
    EXPECT_FALSE(table.hasWall);
    // Five rows follow the header. The one of bare commas is ignored without being counted and the
    // one with the time "bad" is skipped, which leaves the rows at 0, 330 and 660 ms.
    ASSERT_EQ(table.size(), 3);
    EXPECT_EQ(table.skippedRows, 1); // "bad" time
    EXPECT_EQ(table.badFields, 1);   // "2 000"
    EXPECT_EQ(table.sample(0).raw[LogChannel::Rpm], 1500);
    EXPECT_EQ(table.sample(0).raw[LogChannel::SupplyV], 14200);
    EXPECT_EQ(table.sample(0).raw[LogChannel::DwellMs], 13); // 1.25 ms rounds to 1.3
    // A field that is no number costs its own value, not the row. The empty dwell field in the
    // same row is merely no value and isn't counted as bad.
    EXPECT_FALSE(table.sample(1).valid(LogChannel::Rpm));
    EXPECT_FALSE(table.sample(1).valid(LogChannel::DwellMs));
    EXPECT_EQ(table.sample(2).tMs, 660);
    // The last row ends after its time, so the columns it doesn't reach have no value, just like a
    // channel the header doesn't name.
    EXPECT_FALSE(table.sample(2).valid(LogChannel::SupplyV));
    EXPECT_FALSE(table.sample(2).valid(LogChannel::Adv1Deg));
    ASSERT_EQ(table.events.size(), 1u);
    EXPECT_EQ(table.events[0].tMs, 500);
    // The index is the number of samples kept before the comment, so the skipped row doesn't
    // count: two precede it, and it points at the sample at 660 ms.
    EXPECT_EQ(table.events[0].sampleIndex, 2);
    EXPECT_EQ(table.events[0].text, QStringLiteral("set programmed crc32=0000BEEF"));
}

TEST_F(LogFileTest, RefusesWhatIsNoLog) {
    struct Case {
        const char *name;
        QByteArray bytes;
        LogReadError error;
        qint64 line;
    };
    const Case cases[] = {
        {"empty", "", LogReadError::NotALog, 1},
        {"comments only", "# Korvalent datalog 1\n# program: x\n", LogReadError::NotALog, 3},
        {"parameter file", "\n[QTR]\nVERSION=80\n", LogReadError::NotALog, 2},
        {"csv without time", "# x\nrpm,supply_v\n1,2\n", LogReadError::NotALog, 2},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), LogReadError::NotALog, 1},
        {"endless line", "t_s,rpm\n" + QByteArray(kLogMaxLineBytes + 10, '1'),
         LogReadError::LineTooLong, 2},
    };
    TextSlots texts;
    texts.refill(0);
    for (const Case &c : cases) {
        LogTable table;
        const LogReadResult r = readBytes(c.bytes, table);
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.line, c.line) << c.name;
        // The text shown to the user has to name the line too.
        EXPECT_TRUE(logReadErrorText(texts, r).contains(QString::number(c.line))) << c.name;
    }
    LogTable table;
    // A file that can't be opened is told apart from one that is no log, and carries a reason in
    // detail.
    const LogReadResult missing = LogReader::readFile(path("none.csv"), table);
    EXPECT_EQ(missing.error, LogReadError::CannotOpen);
    EXPECT_FALSE(missing.detail.isEmpty());
}

TEST_F(LogFileTest, CommentTextsNeverBreakALine) {
    LogInfo info = sampleInfo();
    // Written as it stands, this text would put a false header line and a false row into the file.
    info.unitId = QStringLiteral("SIL13\nt_s,rpm\n1,2");
    LogWriter w(clock);
    ASSERT_TRUE(w.open(path("log.csv"), info));
    w.note(10, QStringLiteral("changed\r\n0,99"));
    w.append(rampSample(0));
    ASSERT_TRUE(w.close());
    LogTable table;
    ASSERT_TRUE(LogReader::readFile(path("log.csv"), table).ok());
    // One sample shows that neither text became a row. Line breaks turn into spaces one character
    // at a time, so "\r\n" leaves two.
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(table.info.unitId, QStringLiteral("SIL13 t_s,rpm 1,2"));
    ASSERT_EQ(table.events.size(), 1u);
    EXPECT_EQ(table.events[0].text, QStringLiteral("changed  0,99"));
}

TEST_F(LogFileTest, FlushesAtLeastEverySecondAndOnClose) {
    LogWriter w(clock);
    ASSERT_TRUE(w.open(path("log.csv"), sampleInfo()));
    // Taken before any append, so that growth beyond it means samples were written.
    const qint64 headerSize = QFileInfo(path("log.csv")).size();
    EXPECT_GT(headerSize, 0); // the header is in the file at once
    auto fileSize = [&] { return QFileInfo(path("log.csv")).size(); };

    w.append(rampSample(0));
    clock.advance(330);
    w.append(rampSample(1));
    w.poll();
    EXPECT_EQ(fileSize(), headerSize); // under a second: still waiting
    // 330 + 670 makes exactly 1000 ms, which already counts as a second passed. Here poll() does
    // the writing, so samples don't wait in memory when no more appends come.
    clock.advance(670);
    w.poll();
    EXPECT_GT(fileSize(), headerSize); // a quiet second later: written
    LogTable table;
    ASSERT_TRUE(LogReader::readFile(path("log.csv"), table).ok());
    EXPECT_EQ(table.size(), 2);

    const qint64 afterTwo = fileSize();
    // The second is counted from the last flush: 999 ms after it an append still just collects,
    // and one more millisecond makes the next append write out all three waiting samples.
    w.append(rampSample(2));
    clock.advance(999);
    w.append(rampSample(3));
    EXPECT_EQ(fileSize(), afterTwo);
    clock.advance(1);
    w.append(rampSample(4)); // the append that finds a second passed writes all
    ASSERT_TRUE(LogReader::readFile(path("log.csv"), table).ok());
    // Five and not seven: reading into a table that already holds samples replaces them.
    EXPECT_EQ(table.size(), 5);

    w.setProgrammed(1700, 0xDEADBEEF);
    w.append(rampSample(5));
    ASSERT_TRUE(w.close());
    ASSERT_TRUE(LogReader::readFile(path("log.csv"), table).ok());
    EXPECT_EQ(table.size(), 6);
    ASSERT_EQ(table.events.size(), 1u);
    EXPECT_EQ(table.events[0].text, QStringLiteral("set programmed crc32=DEADBEEF"));
    // The index follows the place in the file, not the time: the event is stamped 1700 ms and the
    // sample after it 1650 ms, yet it points at that sample because five were written before it.
    EXPECT_EQ(table.events[0].sampleIndex, 5);
}

// A file-size limit stands in for a full disk: writes beyond it fail as on a full disk.
class FileSizeLimit {
public:
    // Going over the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
    // write fail with an error instead. It is therefore ignored before the limit is set. Just the
    // soft limit is lowered, since an unprivileged process could not raise the hard one again.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Both settings hold for the whole process, so they have to be put back before other tests
    // write files. The limit goes first, while the signal is still ignored.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(LogFileTest, AWriteErrorIsReportedOnceAndKeepsTheFileAsWritten) {
    LogWriter w(clock);
    int reports = 0;
    QString reason;
    w.setErrorHandler([&](const QString &r) {
        ++reports;
        reason = r;
    });
    ASSERT_TRUE(w.open(path("log.csv"), sampleInfo()));
    std::vector<LogSample> samples;
    {
        // Leaves room for the header already written and 2000 bytes of rows, far less than 100
        // samples need, so the failure comes in the middle of the loop.
        const qint64 room = QFileInfo(path("log.csv")).size() + 2000;
        FileSizeLimit limit{rlim_t(room)};
        for (int i = 0; i < 100; ++i) {
            samples.push_back(rampSample(i));
            w.append(samples.back());
            clock.advance(1000); // every append flushes
        }
        // The writer is used on after the failure on purpose: further appends, poll() and close()
        // must not report again, and close() still has to return false.
        w.poll();
        EXPECT_FALSE(w.close());
    }
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(w.failed());
    EXPECT_FALSE(w.isOpen());

    // Read once the limit is lifted. The limit may fall inside a row, yet the file must end with a
    // whole line.
    LogTable table;
    ASSERT_TRUE(LogReader::readFile(path("log.csv"), table).ok());
    EXPECT_FALSE(table.cutLastLine);
    ASSERT_GT(table.size(), 0);
    ASSERT_LT(table.size(), 100);
    // The samples kept must be the first ones without a gap; nothing may be written after the
    // failed part.
    expectSamples(table, std::vector<LogSample>(samples.begin(), samples.begin() + table.size()));
}

TEST_F(LogFileTest, AKilledWriterLeavesALogThatReads) {
    const QString file = path("killed.csv");
    // The child is a copy of the whole test process, so it must never return from this block, or
    // it would go on running the tests as well.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Records as fast as it can until it is killed.
        SteadyLogClock steady;
        LogWriter w(steady);
        // _exit() skips the cleanup at exit that belongs to the parent; the parent then notices
        // the early end through WIFSIGNALED.
        if (!w.open(file, sampleInfo()))
            _exit(1);
        // The index wraps at 1000, so the values stay small and the parent can work out any row
        // from its position alone. The times jump back to 0 there, and the reader has to keep such
        // rows in file order.
        for (int i = 0;; ++i) {
            w.append(rampSample(i % 1000));
            if (i % 50 == 0)
                usleep(1000);
        }
    }
    // Kill it once a good part of a second's samples is on disk.
    for (int i = 0; i < 500 && QFileInfo(file).size() < 200000; ++i)
        usleep(10000);
    // SIGKILL can't be caught, so neither close() nor a destructor runs, and what is on disk is
    // what earlier flushes left.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Proves that the child was still recording when it was killed and had not ended by itself.
    ASSERT_TRUE(WIFSIGNALED(status));

    LogTable table;
    ASSERT_TRUE(LogReader::readFile(file, table).ok());
    ASSERT_GT(table.size(), 0);
    // cutLastLine isn't checked, because the kill may or may not land inside a write; the rows
    // before that point must be undamaged either way.
    EXPECT_EQ(table.skippedRows, 0);
    EXPECT_EQ(table.badFields, 0);
    for (int i = 0; i < table.size(); ++i)
        ASSERT_EQ(table.sample(i), rampSample(i % 1000)) << "sample " << i;
}

TEST_F(LogFileTest, PythonsCsvModuleReadsALog) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    std::vector<LogSample> samples;
    for (int i = 0; i < 20; ++i)
        samples.push_back(rampSample(i));
    // Written by hand and not through writeLog(), so that a change event puts a comment line among
    // the rows, after the eleventh sample. The script must still count 20 rows.
    LogWriter w(clock);
    ASSERT_TRUE(w.open(path("log.csv"), sampleInfo()));
    for (int i = 0; i < 20; ++i) {
        w.append(samples[std::size_t(i)]);
        if (i == 10)
            w.setChanged(samples[std::size_t(i)].tMs, 0x1234);
    }
    ASSERT_TRUE(w.close());

    QProcess p;
    p.start(python, {QStringLiteral(KV_DATALOG_CSV_CHECK), path("log.csv")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    // The script prints the rows it read and the second row's rpm and supply voltage.
    const LogSample &second = samples[1];
    // The rpm is compared as its raw number, as it has no decimals, while the supply voltage is
    // printed with the three decimals the file gives it.
    const QByteArray expected =
        "rows=20 rpm=" + QByteArray::number(second.raw[LogChannel::Rpm]) +
        " supply_v=" + QByteArray::number(second.value(LogChannel::SupplyV), 'f', 3) + "\n";
    EXPECT_EQ(p.readAllStandardOutput(), expected);
}

} // namespace
