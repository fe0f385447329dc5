// The command line's pace: frames leave as soon as the unit has answered, an unanswered
// frame goes again only once the resend interval has passed since the last frame left.
#include "../link/fake_unit.h"
#include "cli/link_pacer.h"
#include "params/param_document.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <map>

namespace {

// A unit whose replies arrive `lateMs` after the request, as over a line; `drop` decides
// which replies never come (by request header and how often that header was sent).
class LinePort : public FakePort {
public:
    LinePort(std::shared_ptr<FakeUnit> unit, int lateMs,
             std::function<bool(std::uint8_t header, int nth)> drop)
        : FakePort(std::move(unit)), m_lateMs(lateMs), m_drop(std::move(drop)) {
        m_clock.start();
    }
    bool writeAndWait(const QByteArray &bytes) override {
        const int before = static_cast<int>(incoming.size());
        const bool ok = FakePort::writeAndWait(bytes);
        const QByteArray reply = incoming.mid(before);
        incoming.truncate(before);
        const auto header = static_cast<std::uint8_t>(bytes[0]);
        if (!m_drop || !m_drop(header, ++m_sent[header]))
            m_pending.push_back({m_clock.elapsed() + m_lateMs, reply});
        return ok;
    }
    qint64 bytesWaiting() override {
        while (!m_pending.empty() && m_pending.front().first <= m_clock.elapsed()) {
            incoming += m_pending.front().second;
            m_pending.erase(m_pending.begin());
        }
        return FakePort::bytesWaiting();
    }

private:
    int m_lateMs;
    std::function<bool(std::uint8_t, int)> m_drop;
    std::map<std::uint8_t, int> m_sent;
    std::vector<std::pair<qint64, QByteArray>> m_pending;
    QElapsedTimer m_clock;
};

struct PacedProgram {
    std::vector<std::uint8_t> headers; // of every frame sent, in order
    CommandOutcome outcome = CommandOutcome::None;
};

PacedProgram programOver(int lateMs, int resendMs,
                         std::function<bool(std::uint8_t, int)> drop = {}) {
    auto unit = std::make_shared<FakeUnit>();
    LinePort *port = nullptr;
    CommandHost host;
    ParamDocument document;
    ParamImage image{};
    for (int i = 0; i < kImageSize; ++i)
        image[size_t(i)] = static_cast<std::uint8_t>(i);
    document.start(image, 0);
    CommandTimer timer(&host, &document, nullptr, nullptr, [&]() -> std::unique_ptr<SerialPort> {
        auto p = std::make_unique<LinePort>(unit, lateMs, drop);
        port = p.get();
        return p;
    });
    timer.setFrameLimit(0);
    timer.comMap().setSystemDevices({});
    timer.comMap().setOverrides({{1, QStringLiteral("/dev/ttyFAKE")}});
    timer.port().restore(0, 0);
    timer.openPort();

    QElapsedTimer clock;
    clock.start();
    const auto stop = [&] { return clock.elapsed() > 5000; };
    LinkPacer pacer(timer, resendMs);
    PacedProgram result;
    if (pacer.run([&] { return pacer.replies() > 0; }, stop)) {
        timer.startProgram();
        pacer.run([&] { return timer.runningCommand() == RunningCommand::Idle; }, stop);
    }
    result.outcome = timer.outcome();
    for (const QByteArray &w : port->written)
        result.headers.push_back(static_cast<std::uint8_t>(w[0]));
    return result;
}

int sent(const PacedProgram &p, std::uint8_t header) {
    return static_cast<int>(std::count(p.headers.begin(), p.headers.end(), header));
}

TEST(LinkPacer, EachFrameLeavesOnceWhenEveryReplyComesWithinTheInterval) {
    // Six exchanges of 40 ms each: far longer together than one resend interval, so a
    // resend counted from anything but the last frame sent would show up here.
    const PacedProgram p = programOver(40, 100);
    EXPECT_EQ(p.outcome, CommandOutcome::Ok);
    const std::vector<std::uint8_t> once = {kMonitorRequestHeader, kHeaderWriteStatus,
                                            kHeaderWriteBlock1,    kHeaderWriteBlock2,
                                            kHeaderReadBlock1,     kHeaderReadBlock2};
    EXPECT_EQ(p.headers, once);
}

TEST(LinkPacer, AFrameWhoseReplyIsLostIsSentAgainAfterTheInterval) {
    // The first monitor request and the first read-back of block 1 go unanswered.
    const PacedProgram p = programOver(5, 60, [](std::uint8_t header, int nth) {
        return nth == 1 && (header == kMonitorRequestHeader || header == kHeaderReadBlock1);
    });
    EXPECT_EQ(p.outcome, CommandOutcome::Ok);
    EXPECT_EQ(sent(p, kMonitorRequestHeader), 2);
    EXPECT_EQ(sent(p, kHeaderReadBlock1), 2);
    EXPECT_EQ(sent(p, kHeaderWriteStatus), 1);
    EXPECT_EQ(sent(p, kHeaderReadBlock2), 1);
}

} // namespace
