/*
 * Drives SetStanding through document changes, saves and finished commands, and checks the two
 * answers it gives about an image: whether it differs from the file baseline, and whether it
 * differs from what the unit is known to hold. The two are kept apart, and each is true as long as
 * nothing has been recorded to compare with. Images here are zero except for one limiter byte, so
 * 110 and 120 are enough for "same" and "edited".
 */
#include "compare/set_standing.h"

#include <gtest/gtest.h>

namespace {

ParamImage imageWith(std::uint8_t limiter) {
    ParamImage image{};
    image[AdrbLimiter] = limiter;
    return image;
}

TEST(SetStanding, FileBaselineFollowsNewOpenReadAndSave) {
    struct Case {
        const char *what;
        std::function<void(SetStanding &, const ParamImage &)> establish;
    };
    const Case cases[] = {
        {"start-up",
         [](SetStanding &s, const ParamImage &i) { s.documentChanged(EditOrigin::Start, i); }},
        {"New", [](SetStanding &s, const ParamImage &i) { s.documentChanged(EditOrigin::New, i); }},
        {"Open",
         [](SetStanding &s, const ParamImage &i) { s.documentChanged(EditOrigin::File, i); }},
        {"Save", [](SetStanding &s, const ParamImage &i) { s.saved(i); }},
        {"Read",
         [](SetStanding &s, const ParamImage &i) {
             s.commandFinished(RunningCommand::Read, CommandOutcome::Ok, i);
         }},
    };
    for (const Case &c : cases) {
        SetStanding s;
        EXPECT_TRUE(s.modified(imageWith(110))) << c.what << ": no baseline yet";
        c.establish(s, imageWith(110));
        EXPECT_FALSE(s.modified(imageWith(110))) << c.what;
        // An edit does not move the baseline; going back to it (Undo) clears the mark.
        s.documentChanged(EditOrigin::Page, imageWith(120));
        EXPECT_TRUE(s.modified(imageWith(120))) << c.what;
        // No documentChanged announces the return to 110, so the answer must come from comparing
        // the image passed in, not from a flag left by the edit.
        EXPECT_FALSE(s.modified(imageWith(110))) << c.what;
    }
}

TEST(SetStanding, UnitBaselineFollowsWhatTheUnitConfirmed) {
    struct Step {
        RunningCommand command;
        CommandOutcome outcome;
        // What unitKnown() must say after this step. Steps of a case run on one SetStanding, so a
        // later step shows whether it keeps or drops what an earlier one established.
        bool unitKnownAfter;
    };
    struct Case {
        const char *what;
        std::vector<Step> steps;
    };
    using R = RunningCommand;
    using O = CommandOutcome;
    const Case cases[] = {
        {"Program", {{R::Program, O::Ok, true}}},
        {"Verify", {{R::Verify, O::Ok, true}}},
        {"Read", {{R::Read, O::Ok, true}}},
        {"a failed Verify forgets", {{R::Program, O::Ok, true}, {R::Verify, O::Failed, false}}},
        {"a failed Program forgets", {{R::Verify, O::Ok, true}, {R::Program, O::Failed, false}}},
        {"a refused Program writes nothing",
         {{R::Verify, O::Ok, true}, {R::Program, O::VersionMismatch, true}}},
        {"a failed Read leaves the unit as it was",
         {{R::Program, O::Ok, true}, {R::Read, O::Failed, true}}},
        {"locking changes no parameter", {{R::Program, O::Ok, true}, {R::Lock, O::Ok, true}}},
    };
    for (const Case &c : cases) {
        SetStanding s;
        EXPECT_TRUE(s.notProgrammed(imageWith(110))) << c.what << ": nothing confirmed yet";
        for (const Step &step : c.steps) {
            s.commandFinished(step.command, step.outcome, imageWith(110));
            EXPECT_EQ(s.unitKnown(), step.unitKnownAfter) << c.what;
        }
        // Every step passed 110, so a known unit holds 110. After Program Ok and Verify Failed the
        // unit is unknown, and even 110 counts as not programmed.
        EXPECT_EQ(s.notProgrammed(imageWith(110)), !c.steps.back().unitKnownAfter) << c.what;
        EXPECT_TRUE(s.notProgrammed(imageWith(120))) << c.what << ": an edit since";
    }
}

TEST(SetStanding, CompareReadTellsWhatTheUnitHoldsAndForgettingEndsIt) {
    SetStanding s;
    s.unitRead(imageWith(120));
    EXPECT_TRUE(s.notProgrammed(imageWith(110)));
    EXPECT_FALSE(s.notProgrammed(imageWith(120)));
    EXPECT_TRUE(s.modified(imageWith(120))) << "a compare read sets no file baseline";
    s.forgetUnit();
    EXPECT_TRUE(s.notProgrammed(imageWith(120)));
}

} // namespace
