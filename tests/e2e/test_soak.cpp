// Soak: many Program and Read cycles through a line that drops, damages, delays and adds
// noise to replies. A cycle may fail, but it must never report success with a wrong result.
#include "e2e_fixture.h"

namespace {

#ifdef KV_SOAK_LONG
constexpr int kCycles = 3000;
#else
constexpr int kCycles = 40;
#endif

class SoakTest : public E2eTest {
protected:
    SoakTest() : E2eTest(fastUnit(), 20261215) {}

    void SetUp() override {
        E2eTest::SetUp();
        sim.faults().dropPercent = 8;
        sim.faults().corruptPercent = 8;
        sim.faults().noisePercent = 8;
        sim.faults().delayPercent = 4;
        sim.faults().delayMs = 15; // a few ticks late at the pace of this test
    }

    bool failureText(const QString &text) const {
        static const QStringList failures = {QStringLiteral("Program error!"),
                                             QStringLiteral("Verify error!"),
                                             QStringLiteral("Read error!")};
        return failures.contains(text);
    }
};

TEST_F(SoakTest, NeverReportsSuccessWithAWrongMemory) {
    int programmed = 0, read = 0, failed = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE(cycle);
        // Program a fresh image.
        setImage(validImage(1000 + cycle));
        timer->startProgram();
        ASSERT_TRUE(runToIdle());
        if (host.display.messageError) {
            EXPECT_TRUE(failureText(host.display.messageText))
                << host.display.messageText.toStdString();
            ++failed;
        } else {
            ASSERT_EQ(host.display.messageText, QStringLiteral("Program device:: OK"));
            EXPECT_TRUE(equalButByte13(image(), sim.unit().memory().image));
            ++programmed;
        }

        // Read another memory back from the unit.
        UnitMemory memory = sim.unit().memory();
        memory.image = validImage(5000 + cycle);
        memory.image[kReadProhibitOffset] = 0;
        sim.unit().setMemory(memory);
        setImage(Image{});
        timer->startRead();
        ASSERT_TRUE(runToIdle());
        if (host.display.messageError) {
            EXPECT_TRUE(failureText(host.display.messageText))
                << host.display.messageText.toStdString();
            ++failed;
        } else {
            ASSERT_EQ(host.display.messageText, QStringLiteral("Verify:: OK"));
            EXPECT_EQ(image(), memory.image);
            ++read;
        }
        // No settling: late replies of one cycle may reach the next, which must cope.
    }
    // The faults are light enough that most cycles get through.
    EXPECT_GT(programmed + read, kCycles);
    RecordProperty("programmed", programmed);
    RecordProperty("read", read);
    RecordProperty("failed", failed);
}

} // namespace
