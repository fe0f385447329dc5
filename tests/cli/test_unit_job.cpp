// One unit's errand of the command line against a scripted unit on a fake port: what the
// exit code says when replies go missing, arrive damaged, or carry other values.
#include "../link/fake_unit.h"
#include "cli/unit_job.h"
#include "params/defaults.h"
#include "params/image_rules.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Decides what becomes of each reply: `shape` may empty it (lost) or change it.
using ReplyShaper = std::function<void(std::uint8_t requestHeader, int nth, QByteArray &reply)>;

class ShapedPort : public FakePort {
public:
    ShapedPort(std::shared_ptr<FakeUnit> unit, std::shared_ptr<std::map<int, int>> counts,
               ReplyShaper shape)
        : FakePort(std::move(unit)), m_counts(std::move(counts)), m_shape(std::move(shape)) {}
    bool writeAndWait(const QByteArray &bytes) override {
        const int before = static_cast<int>(incoming.size());
        const bool ok = FakePort::writeAndWait(bytes);
        QByteArray reply = incoming.mid(before);
        incoming.truncate(before);
        const std::uint8_t header = static_cast<std::uint8_t>(bytes[0]);
        m_shape(header, ++(*m_counts)[header], reply);
        incoming += reply;
        return ok;
    }

private:
    std::shared_ptr<std::map<int, int>> m_counts;
    ReplyShaper m_shape;
};

// The reply with one data byte changed and its check byte made good again, as line noise
// that happens to pass the check would leave it.
void alter(QByteArray &reply) {
    Frame f;
    std::copy_n(reinterpret_cast<const std::uint8_t *>(reply.constData()), kFrameSize, f.begin());
    f[kFrameDataPos + 50] ^= 0x10;
    sealFrame(f);
    reply = FakeUnit::bytes(f);
}

ParamImage someSet() {
    ParamImage image{};
    image[AdrbBike] = 5;
    GroupSelection groups;
    resetToDefaults(image, groups, kAllGroups);
    image[AdrbLimiter] = 117;
    validateImage(image);
    return image;
}

TEST(UnitJob, OnlyAUnitThatAnswersWithOtherValuesIsDifferent) {
    struct Case {
        const char *name;
        UnitTask task;
        bool unitStartsWithTheSet;
        ReplyShaper shape;
        CliExit exit;
        const char *says;
        bool unitHoldsTheSet;
    };
    const Case cases[] = {
        // Block 2's read-back is lost but once, and that once it arrives damaged.
        {"lost and damaged", UnitTask::Program, false,
         [](std::uint8_t h, int nth, QByteArray &r) {
             if (h == kHeaderReadBlock2)
                 nth == 4 ? alter(r) : r.clear();
         },
         ExitNoAnswer, "verifying at block 2 of 2", true},
        // A bad line at the start: the status block needs seven frames, more than the
        // window's five.
        {"slow start", UnitTask::Program, false,
         [](std::uint8_t h, int nth, QByteArray &r) {
             if (h == kHeaderWriteStatus && nth <= 6)
                 r.clear();
         },
         ExitOk, "", true},
        // The unit takes every write but reads back other values, the same each time.
        {"reads back other values", UnitTask::Program, false,
         [](std::uint8_t h, int, QByteArray &r) {
             if (h == kHeaderReadBlock1)
                 alter(r);
         },
         ExitDifferent, "does not verify equal: block 1 of 2 differs", true},
        {"holds another set", UnitTask::Verify, false, [](std::uint8_t, int, QByteArray &) {},
         ExitDifferent, "differs in block 1 of 2", false},
        {"holds the set", UnitTask::Verify, true, [](std::uint8_t, int, QByteArray &) {}, ExitOk,
         "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto unit = std::make_shared<FakeUnit>();
        auto counts = std::make_shared<std::map<int, int>>();
        UnitJob job;
        job.port.given = job.port.path = QStringLiteral("/dev/fake-unit");
        job.task = c.task;
        job.image = someSet();
        job.timeoutSeconds = 4;
        if (c.unitStartsWithTheSet)
            unit->memory = job.image;
        const UnitResult r = runUnitJob(job, {}, [&]() -> std::unique_ptr<SerialPort> {
            return std::make_unique<ShapedPort>(unit, counts, c.shape);
        });
        EXPECT_EQ(r.exit, c.exit) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QLatin1String(c.says))) << r.message.toStdString();
        ParamImage held = unit->memory;
        held[kReadProhibitOffset] = job.image[kReadProhibitOffset];
        EXPECT_EQ(held == job.image, c.unitHoldsTheSet);
    }
}

} // namespace
