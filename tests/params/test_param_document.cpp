// The parameter document: the only writer of the image. Each kind of edit runs its steps
// (change, log step, validation, history) and is announced once with its origin.
#include "params/param_document.h"

#include "params/defaults.h"
#include "params/image_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Takes a ParamDocument through commit, prepare, a block read, a file, New, undo, redo and
// replace, and judges each by the image it leaves and by what its signals deliver. stepTaken fills
// logged, which for a commit holds the image before validation, and changed fills changes with the
// announcements. The first recorder is connected before start and the second after it, so changes
// begins empty in each test and its indexes count from the first edit.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ParamImage image{};
        // The bike goes in first, since the defaults depend on it, as the test of New below shows.
        image[AdrbBike] = kBikeStartup;
        GroupSelection groups;
        resetToDefaults(image, groups, kAllGroups);
        QObject::connect(&doc, &ParamDocument::stepTaken,
                         [this](const ParamImage &image, const ChangeSource &source) {
                             logged.push_back({image, source});
                         });
        doc.start(image, PageMisc);
        QObject::connect(&doc, &ParamDocument::changed,
                         [this](const DocumentChange &c) { changes.push_back(c); });
    }

    struct Logged {
        ParamImage image;
        ChangeSource source;
    };
    ParamDocument doc;
    std::vector<Logged> logged;
    std::vector<DocumentChange> changes;
};

} // namespace

TEST_F(DocumentTest, ACommitLogsValidatesRecordsAndAnnouncesOnce) {
    const bool recorded = doc.commit(
        EditOrigin::Page,
        ChangeSource::control(3, QStringLiteral("EditOmez2"), QStringLiteral("FormFinalise")),
        [](ParamImage &image) {
            image[AdrbLimiter] = 120;
            image[AdrbRpmAdv] = 0; // below the axis: validation lifts it
        },
        PageServo);
    EXPECT_TRUE(recorded);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].image[AdrbLimiter], 120);
    // The recorder copied the image between the edit and the validation, so the log has the 0 the
    // edit wrote while the document ends with 3.
    EXPECT_EQ(logged[0].image[AdrbRpmAdv], 0) << "the log step comes before the validation";
    EXPECT_EQ(logged[0].source.code, 3);
    EXPECT_EQ(logged[0].source.name, QStringLiteral("EditOmez2"));
    EXPECT_EQ(doc.image()[AdrbRpmAdv], 3);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].origin, EditOrigin::Page);
    EXPECT_TRUE(changes[0].recorded);
    EXPECT_TRUE(changes[0].changed(AdrbLimiter));
    EXPECT_FALSE(changes[0].changed(AdrbBaseAdv));
    EXPECT_TRUE(changes[0].groupChanged(GroupMisc));
    EXPECT_TRUE(changes[0].groupChanged(GroupAdvanceMap));
    // The page given with the commit marks no group by itself: it was PageServo, yet the servo
    // group stays unmarked because neither changed byte belongs to it.
    EXPECT_FALSE(changes[0].groupChanged(GroupServo));
    EXPECT_TRUE(doc.history().canUndo());

    // A commit that changes nothing records nothing and announces nothing; it still logs.
    EXPECT_FALSE(doc.commit(EditOrigin::Page, {}, {}, PageMisc));
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(logged.size(), 2u);
}

TEST_F(DocumentTest, ThePageReadBeforeACommandMakesNoHistoryEntry) {
    const int entry = doc.history().current();
    doc.prepare(ChangeSource::command(QStringLiteral("MenuSave")),
                [](ParamImage &image) { image[AdrbLimiter] = 130; });
    EXPECT_EQ(doc.image()[AdrbLimiter], 130);
    EXPECT_EQ(doc.history().current(), entry);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].origin, EditOrigin::Command);
    EXPECT_FALSE(changes[0].recorded);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].source.action, QStringLiteral("MenuSave"));
    EXPECT_FALSE(logged[0].source.code.has_value()) << "the source integer stays";

    // The next commit records it, even when it changes nothing itself.
    EXPECT_TRUE(doc.commit(EditOrigin::Page, {}, {}, PageMisc));
    // The image still differs from the last history entry by the limiter of 130, so a commit with
    // an empty edit has something to record and is announced.
    EXPECT_TRUE(changes.back().recorded);
}

TEST_F(DocumentTest, ABlockReadFromTheUnitIsStoredLoggedAndValidatedAtTheEnd) {
    // Zeros suit the test because validation lifts the axis byte to 3: a 0 left in the document
    // shows that storing did not validate, and the 3 after validate() that this step did.
    std::uint8_t block[100] = {};
    doc.storeBlock(1, block, sizeof block);
    EXPECT_EQ(doc.image()[AdrbRpmAdv], 0) << "stored as read";
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].source.action, QStringLiteral("Read_from_unit"));
    EXPECT_EQ(logged[0].source.name, QString());
    EXPECT_EQ(logged[0].source.code, 1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].origin, EditOrigin::ReadBlock);
    EXPECT_FALSE(changes[0].recorded) << "Read makes no history entry";

    doc.validate();
    EXPECT_EQ(doc.image()[AdrbRpmAdv], 3);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].origin, EditOrigin::UnitReply);
    doc.validate();
    EXPECT_EQ(changes.size(), 2u) << "nothing left to change: nothing announced";
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(DocumentTest, OpenForOnePageTakesOnlyTheFieldsItsGroupReads) {
    ParamImage loaded = doc.image();
    loaded[AdrbLimiter] = 99;            // Misc, read with group 0
    loaded[AdrbGeberMode] = 2;           // shown on the Bike page, read with group 1
    loaded[AdrbRevsWithoutIgnition] = 9; // likewise
    loaded[AdrbServoNo] = 5;
    // The second argument selects what is read, the last is the page the edit belongs to. With
    // Misc alone the limiter is taken, while the Bike and servo fields keep their defaults of 1, 1
    // and 0.
    doc.applyFile(loaded, PageMisc, ChangeSource::codeOnly(-2), PageMisc);
    EXPECT_EQ(doc.image()[AdrbLimiter], 99);
    EXPECT_EQ(doc.image()[AdrbGeberMode], 1);
    EXPECT_EQ(doc.image()[AdrbRevsWithoutIgnition], 1);
    EXPECT_EQ(doc.image()[AdrbServoNo], 0);
    EXPECT_EQ(doc.groups().has(GroupBike), false);
    EXPECT_EQ(changes.back().origin, EditOrigin::File);
    EXPECT_EQ(logged.back().source.code, -2);

    doc.applyFile(loaded, kAllGroups, {}, PageMisc);
    // Equality needs each loaded value to pass validation unchanged, so a value added above has to
    // lie within the rules.
    EXPECT_EQ(doc.image(), loaded);
}

TEST_F(DocumentTest, NewAppliesTheChosenBikeBeforeItsDefaults) {
    // Moves the limiter off its default, so that the 110 checked below can only come from the
    // reset.
    doc.commit(
        EditOrigin::Page, {}, [](ParamImage &image) { image[AdrbLimiter] = 50; }, PageMisc);
    // The function sets the bike before the defaults are written; run afterwards, it would leave
    // bike 2 with the defaults of the bike before it.
    doc.resetToDefaults(kAllGroups, ChangeSource::codeOnly(-1), PageBike,
                        [](ParamImage &image) { image[AdrbBike] = 2; });
    EXPECT_EQ(doc.image()[AdrbBike], 2);
    EXPECT_EQ(doc.image()[AdrbLimiter], 110);
    EXPECT_EQ(doc.image()[AdrbInNeutralSs], 1) << "the defaults of bike 2";
    EXPECT_EQ(doc.image()[AdrbLobes], 9) << "its preset";
    EXPECT_EQ(changes.back().origin, EditOrigin::New);
    EXPECT_TRUE(changes.back().recorded);
    EXPECT_EQ(logged.back().source.code, -1);
}

TEST_F(DocumentTest, UndoAndRedoBringTheirPageAndLogNothing) {
    const ParamImage start = doc.image();
    doc.commit(
        EditOrigin::Page, {}, [](ParamImage &image) { image[AdrbServoNo] = 7; }, PageServo);
    const ParamImage edited = doc.image();
    logged.clear();
    changes.clear();
    EXPECT_TRUE(doc.undo());
    EXPECT_EQ(doc.image(), start);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].origin, EditOrigin::Undo);
    // Undo returns to the start image, which was entered under PageMisc, but names the page of the
    // edit it takes back.
    EXPECT_EQ(changes[0].page, PageServo);
    EXPECT_FALSE(doc.undo());
    EXPECT_TRUE(doc.redo());
    EXPECT_EQ(doc.image(), edited);
    EXPECT_EQ(changes.back().origin, EditOrigin::Redo);
    EXPECT_EQ(changes.back().page, PageServo);
    EXPECT_TRUE(logged.empty());

    // An image from the event log replaces the whole image as it is.
    ParamImage fromLog{};
    // A zero axis byte would be lifted to 3 by a validation, so the equality below also shows that
    // replace() skips that step.
    doc.replace(EditOrigin::Log, fromLog);
    EXPECT_EQ(doc.image(), fromLog);
    EXPECT_EQ(changes.back().origin, EditOrigin::Log);
}

TEST(ParamDocument, EveryValidationClampsTheWindowsSettingsToo) {
    ParamDocument doc;
    int clamps = 0;
    QObject::connect(&doc, &ParamDocument::validating, [&clamps] { ++clamps; });
    doc.start(ParamImage{}, PageMisc);
    EXPECT_EQ(clamps, 1);
    doc.commit(EditOrigin::Page, {}, {}, PageMisc);
    doc.prepare({}, {});
    doc.validate();
    // Connected before start, the counter sees its validation; commit, prepare and validate add
    // one each, though none of them has an edit to apply, hence 4.
    EXPECT_EQ(clamps, 4);
    EXPECT_EQ(doc.image()[AdrbRpmAdv], 3) << "the start image is validated";
}
