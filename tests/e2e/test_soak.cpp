// Soak: many Program and Read cycles through a line that drops, damages, delays and adds
// noise to replies. A cycle may fail, but it must never report success with a wrong result.
#include "e2e_fixture.h"

#include "../cli/cli_fixture.h"
#include "cli/cli_options.h"

#include <QThread>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

// The command line over a faulty line: `korvalent-cli program` and `verify` as a script
// runs them, one process per command, against ztq71-sim processes whose replies are
// dropped, damaged, delayed and buried in noise. Whatever the line does, exit 0 must mean
// the unit holds the set and exit 1 that it does not; everything else is a clean failure.
namespace {

#ifdef KV_SOAK_LONG
constexpr int kCliLanes = 4; // units soaked side by side
constexpr int kCliCyclesPerLane = 500;
#else
constexpr int kCliLanes = 2;
constexpr int kCliCyclesPerLane = 8;
#endif

struct SoakTally {
    int runs = 0;
    int ok = 0;             // exit 0, and the unit holds the set
    int different = 0;      // exit 1, and the unit does not hold the set
    int falseOk = 0;        // exit 0, but the unit does not hold the set
    int falseDifferent = 0; // exit 1, but the unit holds the set
    int clean = 0;          // any other exit (5: no answer, ...)
    std::map<int, int> cleanCodes;
    std::vector<std::string> falseReports;

    void count(int exitCode, bool unitHoldsSet, const std::string &what) {
        ++runs;
        if (exitCode == ExitOk && unitHoldsSet) {
            ++ok;
        } else if (exitCode == ExitDifferent && !unitHoldsSet) {
            ++different;
        } else if (exitCode == ExitOk) {
            ++falseOk;
            falseReports.push_back(what);
        } else if (exitCode == ExitDifferent) {
            ++falseDifferent;
            falseReports.push_back(what);
        } else {
            ++clean;
            ++cleanCodes[exitCode];
        }
    }
    void add(const SoakTally &o) {
        runs += o.runs;
        ok += o.ok;
        different += o.different;
        falseOk += o.falseOk;
        falseDifferent += o.falseDifferent;
        clean += o.clean;
        for (const auto &[code, n] : o.cleanCodes)
            cleanCodes[code] += n;
        falseReports.insert(falseReports.end(), o.falseReports.begin(), o.falseReports.end());
    }
};

class CliSoakTest : public CliProcessTest {
protected:
    // One unit and its own two sets; each cycle programs one set, verifies it, and now
    // and then verifies the other one, which the unit then does not hold.
    SoakTally lane(int laneIndex) {
        SoakTally tally;
        const QString name = QStringLiteral("soak%1").arg(laneIndex);
        SimProcess unit(dir, name,
                        {QStringLiteral("--drop"), QStringLiteral("8"), QStringLiteral("--corrupt"),
                         QStringLiteral("8"), QStringLiteral("--noise"), QStringLiteral("8"),
                         QStringLiteral("--delay"), QStringLiteral("4"), QStringLiteral("--seed"),
                         QString::number(9100 + laneIndex)});
        if (!unit.ready) {
            ADD_FAILURE() << "simulator of lane " << laneIndex << " did not start";
            return tally;
        }
        const QString sets[2] = {
            parameterFile(qPrintable(name + QStringLiteral("-a.qtr")), quint8(100 + laneIndex)),
            parameterFile(qPrintable(name + QStringLiteral("-b.qtr")), quint8(140 + laneIndex))};
        const ParamImage images[2] = {fileImage(sets[0]), fileImage(sets[1])};
        for (int cycle = 0; cycle < kCliCyclesPerLane; ++cycle) {
            const int s = cycle % 2;
            // Every third cycle with a time so short that the faults often exhaust it: the
            // command then ends without all its answers, which must never read "different".
            const QStringList time =
                cycle % 3 == 2 ? QStringList{QStringLiteral("--timeout"), QStringLiteral("1")}
                               : QStringList{};
            auto run = [&](const char *command, int set) {
                const CliRun r =
                    cli(QStringList{QLatin1String(command), sets[set], QStringLiteral("-q"),
                                    QStringLiteral("-p"), unit.link} +
                        time);
                const bool holds = equalButReadProhibit(unit.stored().image, images[set]);
                tally.count(
                    r.exitCode, holds,
                    QStringLiteral("lane %1 cycle %2 %3: exit %4, unit %5: %6%7")
                        .arg(laneIndex)
                        .arg(cycle)
                        .arg(QLatin1String(command))
                        .arg(r.exitCode)
                        .arg(holds ? QStringLiteral("holds the set") : QStringLiteral("differs"))
                        .arg(r.out.trimmed(), r.err.trimmed())
                        .toStdString());
            };
            run("program", s);
            run("verify", s);
            if (cycle % 4 == 3)
                run("verify", 1 - s);
        }
        return tally;
    }
};

TEST_F(CliSoakTest, ProgramAndVerifyOverAFaultyLineNeverCallAnEqualUnitDifferent) {
    std::vector<SoakTally> tallies(kCliLanes);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < kCliLanes; ++i) {
        threads.emplace_back(QThread::create([this, &tallies, i] { tallies[i] = lane(i); }));
        threads.back()->start();
    }
    for (auto &t : threads)
        t->wait();
    SoakTally total;
    for (const SoakTally &t : tallies)
        total.add(t);

    for (const std::string &report : total.falseReports)
        ADD_FAILURE() << report;
    EXPECT_EQ(total.falseOk, 0);
    EXPECT_EQ(total.falseDifferent, 0);
    // The faults are light and the default time generous: most runs get through, and a
    // verify of the set the unit does not hold says so.
    EXPECT_GT(total.ok, total.runs / 2);
    EXPECT_GT(total.different, 0);
    std::string codes;
    for (const auto &[code, n] : total.cleanCodes)
        codes += " exit" + std::to_string(code) + "=" + std::to_string(n);
    std::printf("cli soak: %d runs (%d cycles), %d ok, %d different, %d false ok, %d false "
                "different, %d clean failures%s\n",
                total.runs, kCliLanes * kCliCyclesPerLane, total.ok, total.different, total.falseOk,
                total.falseDifferent, total.clean, codes.c_str());
    RecordProperty("runs", total.runs);
    RecordProperty("false_ok", total.falseOk);
    RecordProperty("false_different", total.falseDifferent);
    RecordProperty("clean_failures", total.clean);
}

} // namespace
