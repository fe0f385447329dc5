// Many units at once: every job keeps to its own line and its own result, whichever of the
// others fail, and frames leave as they do for one unit alone.
#include "../link/fake_unit.h"
#include "cli_fixture.h"

#include "cli/cli_options.h"
#include "cli/link_pacer.h"
#include "cli/unit_job.h"
#include "params/image_rules.h"

#include <QElapsedTimer>
#include <QSerialPort>

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// What became of one fake line: the unit behind it and the headers of the frames sent.
struct FakeLine {
    // Shared with the test, which looks at the unit's memory after the port is gone.
    std::shared_ptr<FakeUnit> unit = std::make_shared<FakeUnit>();
    bool missing = false;          // the device is not there
    bool dropFirstMonitor = false; // the reply to the first monitor request is lost
    // The first byte of each frame in the order sent. `sentAtMs` grows with it, so index k means
    // the same frame in both.
    std::vector<std::uint8_t> headers;
    std::vector<qint64> sentAtMs;
};

// A port whose unit answers `kLateMs` after each request, as over a line; which unit is
// behind it is found by the path it is opened with.
class LatePort : public SerialPort {
public:
    static constexpr int kLateMs = 30;
    // Keeps a reference, so the map has to outlive the port. The clock starts here, and the times
    // in `sentAtMs` count from this moment.
    explicit LatePort(const std::map<QString, std::shared_ptr<FakeLine>> &lines) : m_lines(lines) {
        m_clock.start();
    }
    bool open(const QString &path, QString *reason) override {
        // Looks up with find(), which adds no entry: ports on several threads read this map at
        // once.
        const auto it = m_lines.find(path);
        if (it == m_lines.end() || it->second->missing) {
            if (reason)
                *reason = QStringLiteral("No such device: %1").arg(path);
            return false;
        }
        m_line = it->second;
        m_open = true;
        return true;
    }
    // Reports Missing until an open() has succeeded. `m_line` stays set after close(), so the
    // answer is None from then on.
    SerialOpenError lastOpenError() const override {
        return m_line ? SerialOpenError::None : SerialOpenError::Missing;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    // Replies arrive only through this call, which moves those that are due into `m_incoming`.
    // They all wait equally long, so the queue is in order of time and looking at its front is
    // enough. A caller that used read() without polling here would get nothing new.
    qint64 bytesWaiting() override {
        while (!m_pending.empty() && m_pending.front().first <= m_clock.elapsed()) {
            m_incoming += m_pending.front().second;
            m_pending.erase(m_pending.begin());
        }
        return m_incoming.size();
    }
    QByteArray read(qint64 maxBytes) override {
        const QByteArray out = m_incoming.left(maxBytes);
        m_incoming.remove(0, out.size());
        return out;
    }
    // Needs an open port and at least kFrameSize bytes. The unit handles the frame at once; only
    // its reply is held back, so a request sent at 100 ms is answered at 130 ms.
    bool writeAndWait(const QByteArray &bytes) override {
        Frame f;
        std::copy_n(reinterpret_cast<const std::uint8_t *>(bytes.constData()), kFrameSize,
                    f.begin());
        m_line->headers.push_back(f[0]);
        m_line->sentAtMs.push_back(m_clock.elapsed());
        const QByteArray reply = m_line->unit->answer(f);
        // The header was recorded above, so a count of 1 means that this is the first monitor
        // request. The unit has already handled it; only the reply is lost.
        const bool drop =
            m_line->dropFirstMonitor && f[0] == kMonitorRequestHeader &&
            std::count(m_line->headers.begin(), m_line->headers.end(), kMonitorRequestHeader) == 1;
        if (!drop && !reply.isEmpty())
            m_pending.push_back({m_clock.elapsed() + kLateMs, reply});
        // Sending succeeds even when no reply will come, so the caller learns of a silent unit
        // only by waiting.
        return true;
    }

private:
    const std::map<QString, std::shared_ptr<FakeLine>> &m_lines;
    std::shared_ptr<FakeLine> m_line;
    bool m_open = false;
    QByteArray m_incoming;
    std::vector<std::pair<qint64, QByteArray>> m_pending;
    QElapsedTimer m_clock;
};

// The bytes follow their position before validateImage() runs, so blocks written to the wrong
// place would not compare equal. Each call gives the same image, which lets the test build it
// again for the comparison.
ParamImage countingSet() {
    ParamImage image{};
    for (int i = 0; i < kImageSize; ++i)
        image[size_t(i)] = static_cast<std::uint8_t>(i);
    validateImage(image);
    return image;
}

TEST(UnitJobs, EachJobKeepsItsOwnPaceAndResultWhateverTheOthersDo) {
    // More jobs than one thread serves, so the jobs are spread over threads as well.
    constexpr int kJobs = 12;
    std::map<QString, std::shared_ptr<FakeLine>> lines;
    std::vector<UnitJob> jobs;
    for (int i = 0; i < kJobs; ++i) {
        const QString path = QStringLiteral("/dev/fake%1").arg(i);
        auto line = std::make_shared<FakeLine>();
        // Job 3 has no device, 9 never answers and 6 loses one reply; the other nine have to run
        // as if alone.
        line->missing = i == 3;
        line->unit->silent = i == 9;
        line->dropFirstMonitor = i == 6;
        lines[path] = line;
        UnitJob job;
        job.port.given = job.port.path = path;
        job.task = UnitTask::Program;
        job.image = countingSet();
        job.timeoutSeconds = 1;
        jobs.push_back(job);
    }
    std::vector<int> progressSeen(kJobs, 0);
    // The progress callback can be called from several threads at once.
    std::mutex progressMutex;
    const std::vector<UnitResult> results = runUnitJobs(
        jobs,
        [&](int unit, const UnitProgress &) {
            std::lock_guard<std::mutex> lock(progressMutex);
            // Makes a separate port for each call; which fake line it serves is settled when the
            // path is opened.
            ++progressSeen[size_t(unit)];
        },
        {}, [&]() -> std::unique_ptr<SerialPort> { return std::make_unique<LatePort>(lines); });

    // The checks below index the results by job number, so the count has to be right first.
    ASSERT_EQ(results.size(), size_t(kJobs));
    // Each frame is expected once. Every reply comes 30 ms late, so a job that repeated a request
    // too early would show extra headers here.
    const std::vector<std::uint8_t> once = {kMonitorRequestHeader, kHeaderWriteStatus,
                                            kHeaderWriteBlock1,    kHeaderWriteBlock2,
                                            kHeaderReadBlock1,     kHeaderReadBlock2};
    for (int i = 0; i < kJobs; ++i) {
        SCOPED_TRACE(i);
        const FakeLine &line = *lines[QStringLiteral("/dev/fake%1").arg(i)];
        const UnitResult &r = results[size_t(i)];
        EXPECT_GT(progressSeen[size_t(i)], 0);
        if (i == 3) {
            EXPECT_EQ(r.exit, ExitPort);
            EXPECT_TRUE(r.message.contains(QStringLiteral("/dev/fake3")))
                << r.message.toStdString();
            EXPECT_TRUE(line.headers.empty());
            continue;
        }
        if (i == 9) {
            EXPECT_EQ(r.exit, ExitNoAnswer);
            EXPECT_TRUE(r.message.contains(QStringLiteral("no answer from the unit on /dev/fake9")))
                << r.message.toStdString();
            // Unanswered monitor requests went again at the resend interval only.
            ASSERT_GE(line.sentAtMs.size(), 2u);
            EXPECT_LE(line.sentAtMs.size(), 6u);
            // The 1 ms of slack allows for times counted in whole milliseconds.
            for (size_t k = 1; k < line.sentAtMs.size(); ++k)
                EXPECT_GE(line.sentAtMs[k] - line.sentAtMs[k - 1], kPacedResendMs - 1);
            continue;
        }
        EXPECT_EQ(r.exit, ExitOk) << r.message.toStdString();
        // The write has reached the unit's memory, besides being reported as a success.
        EXPECT_EQ(line.unit->memory, countingSet());
        std::vector<std::uint8_t> expected = once;
        if (i == 6) {
            // The lost reply's request is sent again once, a resend interval later.
            expected.insert(expected.begin(), kMonitorRequestHeader);
            EXPECT_GE(line.sentAtMs[1] - line.sentAtMs[0], kPacedResendMs - 1);
        }
        EXPECT_EQ(line.headers, expected);
    }
}

TEST_F(CliProcessTest, ManyUnitsFinishWhileOneIsMissingOneSilentAndOneBusy) {
    std::vector<std::unique_ptr<SimProcess>> units;
    for (int i = 0; i < 9; ++i)
        units.push_back(std::make_unique<SimProcess>(dir, QStringLiteral("ttyM%1").arg(i)));
    SimProcess silent(dir, QStringLiteral("ttyQ"), {QStringLiteral("--silent")});
    SimProcess held(dir, QStringLiteral("ttyH"));
    for (const auto &u : units)
        ASSERT_TRUE(u->ready);
    ASSERT_TRUE(silent.ready && held.ready);
    // Keeps the port open for the whole test, so that the program finds it in use. It is declared
    // after `held` and therefore closes before that simulator ends.
    QSerialPort holder(held.link);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    const QString missing = dir.filePath(QStringLiteral("no-such-tty"));
    const QString file = parameterFile("set.qtr", 119);

    QStringList args{QStringLiteral("program"), file, QStringLiteral("--timeout"),
                     QStringLiteral("2")};
    for (int i = 0; i < 9; ++i) {
        args << QStringLiteral("-p") << units[size_t(i)]->link;
        // The missing port goes in after the fifth unit, ahead of the silent and the held one, so
        // it is the first failure in the order given and good units follow it.
        if (i == 4)
            args << QStringLiteral("-p") << missing;
    }
    args << QStringLiteral("-p") << silent.link << QStringLiteral("-p") << held.link;
    const CliRun run = cli(args);

    // The first failing port in the order given sets the exit code.
    EXPECT_EQ(run.exitCode, ExitPort) << run.out.toStdString() << run.err.toStdString();
    for (const auto &u : units) {
        EXPECT_TRUE(run.out.contains(u->link + QStringLiteral(": programmed and verified")))
            << run.out.toStdString();
        EXPECT_TRUE(equalButReadProhibit(u->stored().image, fileImage(file)))
            << u->link.toStdString();
        // Exactly one programming each: neither skipped nor repeated because another unit failed.
        EXPECT_EQ(u->stored().programmings, 1);
        // Progress goes to standard error and the results to standard output, each line headed by
        // its port.
        EXPECT_TRUE(run.err.contains(u->link + QStringLiteral(": writing")));
    }
    EXPECT_TRUE(run.out.contains(missing + QStringLiteral(": failed (No such device")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(silent.link +
                                 QStringLiteral(": failed (no answer from the unit on ") +
                                 silent.link + QStringLiteral(" within 2 s")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(held.link + QStringLiteral(": failed (") + held.link +
                                 QStringLiteral(" is in use by another program)")))
        << run.out.toStdString();
    // A unit reported as failed must not have been written.
    EXPECT_EQ(held.stored().programmings, 0);
    EXPECT_EQ(silent.stored().programmings, 0);
}

} // namespace
