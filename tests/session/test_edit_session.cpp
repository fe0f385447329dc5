// The edit session without widgets: deferred-commit timing, one document change per commit
// with the page rules and the maps as the editors hold them, and the map sheets as views of
// the document.
#include "session/edit_session.h"

#include "mapmodel/tab_model.h"
#include "params/defaults.h"
#include "params/field_table.h"
#include "params/page_state.h"
#include "session/sheet_transfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ParamImage image{};
        image[AdrbBike] = kBikeStartup;
        GroupSelection groups;
        resetToDefaults(image, groups, kAllGroups);
        QObject::connect(
            &doc, &ParamDocument::stepTaken,
            [this](const ParamImage &, const ChangeSource &source) { sources.push_back(source); });
        doc.start(image, PageMisc);
        QObject::connect(&doc, &ParamDocument::changed,
                         [this](const DocumentChange &c) { changes.push_back(c); });
        QObject::connect(&session, &EditSession::changed,
                         [this](const DocumentChange &) { ++notices; });
    }

    // A cell of the advance map edited as the editor does it, its change group closed.
    void editAdvanceCell(int col, int row, qint32 value) {
        TabModel &advance = session.maps().advance();
        mapSheet(advance)->cell(col, row) = value;
        advance.doc().Change(kChangeCells, 0);
    }
    int advanceCell(int col, int row) { return mapSheet(session.maps().advance())->cell(col, row); }

    ParamDocument doc;
    EditSession session{doc};
    std::vector<ChangeSource> sources;
    std::vector<DocumentChange> changes;
    int notices = 0;
};

} // namespace

// A run of up-down clicks waits for its deadline; another control or the deadline ends it,
// and a change made elsewhere leaves nothing to commit.
TEST_F(SessionTest, DeferredChangesWaitForTheirDeadlineKeyedByField) {
    using Kind = EditSession::ChangeKind;
    EXPECT_FALSE(session.report("EditOmez2", 3, Kind::Deferred, 10600));
    EXPECT_FALSE(session.report("EditOmez2", 3, Kind::Deferred, 10700)) << "the run goes on";
    for (int i = 1; i < EditSession::kDeferredTicks; ++i)
        EXPECT_FALSE(session.tick()) << "tick " << i;
    const auto due = session.tick();
    ASSERT_TRUE(due);
    EXPECT_EQ(due->name.value_or(QString()), "EditOmez2");
    EXPECT_EQ(due->code.value_or(0), 3);
    EXPECT_EQ(due->action.value_or(QString()), EditSession::kActionFinalise);
    EXPECT_FALSE(session.pending());

    // Another control while a run waits: committed at once, under the other control's name.
    session.report("EditOmez2", 3, Kind::Deferred, 10600);
    const auto other = session.report("EditRetard", 2, Kind::Deferred, 5);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->name.value_or(QString()), "EditRetard");
    EXPECT_FALSE(session.pending());

    // Immediate reports commit at once; a report without a control commits nothing.
    EXPECT_TRUE(session.report("CheckBoxZakazCteni", 4, Kind::Immediate));
    EXPECT_FALSE(session.report(QString(), 4, Kind::Immediate));

    // A file opened replaces what the controls held: the waiting run is dropped.
    session.report("EditOmez2", 3, Kind::Deferred, 10600);
    ParamImage loaded = doc.image();
    loaded[AdrbLimiter] = 120;
    session.open(loaded, kAllGroups, ChangeSource::codeOnly(-2));
    EXPECT_FALSE(session.pending());
    EXPECT_FALSE(session.takePending());
    // A page's own commit leaves a run waiting.
    session.report("EditOmez2", 3, Kind::Deferred, 10600);
    session.commitPage(session.values(), ChangeSource::control(1, "EditRetard", "x"));
    EXPECT_TRUE(session.pending());
    EXPECT_TRUE(session.takePending());
}

// One page commit is one document change holding the page rules: the values as the active
// page reads them back, the factory compensation outside service mode.
TEST_F(SessionTest, APageCommitIsOneChangeWithThePageRules) {
    session.setActivePage(PageMisc);
    PageValues read = session.values();
    read.limiter = 11200;
    read.dwellMode = DwellShort;
    read.dwellTime = 1234; // Short implies its own dwell time
    read.compensation[0] = 20;
    changes.clear();
    EXPECT_TRUE(session.commitPage(read, ChangeSource::control(2, "EditOmez2", "FormFinalise")));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].origin, EditOrigin::Page);
    EXPECT_TRUE(changes[0].recorded);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(session.values().limiter, 11200);
    EXPECT_EQ(session.values().dwellTime, 1000) << "the short dwell time";
    EXPECT_EQ(doc.image()[AdrbKompenz], kFactoryCompensation);

    session.setServiceMode(true);
    session.commitPage(read, ChangeSource::control(2, "EditKompenz1", "FormFinalise"));
    EXPECT_EQ(doc.image()[AdrbKompenz], 20) << "service mode writes the compensation";

    // A value beyond what the control holds is taken as the control reads it back.
    read.limiter = 99999;
    session.commitPage(read, {});
    EXPECT_EQ(session.values().limiter, fieldAt(AdrbLimiter)->clampToControl(99999));
}

// A closed change group of a map editor is one document change; the sheet keeps what it
// shows, undo shows the document's map again in the sheet, and the editor's value range
// holds.
TEST_F(SessionTest, AMapEditIsOneChangeAndTheSheetsFollowTheDocument) {
    const int before = advanceCell(2, 9);
    changes.clear();
    editAdvanceCell(2, 9, before + 3);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].origin, EditOrigin::MapEditor);
    EXPECT_TRUE(changes[0].recorded);
    EXPECT_EQ(static_cast<std::int8_t>(doc.image()[AdrbAdvance + 9 * kAdvanceRpmCount + 2]),
              before + 3);
    EXPECT_EQ(advanceCell(2, 9), before + 3);
    ASSERT_FALSE(sources.empty());
    EXPECT_EQ(sources.back().action.value_or(QString()), EditSession::kActionTabEvent);

    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(advanceCell(2, 9), before) << "the sheet shows the document after undo";
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(advanceCell(2, 9), before + 3);

    // A page commit afterwards writes nothing old back.
    session.commitPage(session.values(), {});
    EXPECT_EQ(static_cast<std::int8_t>(doc.image()[AdrbAdvance + 9 * kAdvanceRpmCount + 2]),
              before + 3);
}

// What a run of steps in a map editor holds before its group closes is not lost when a page
// commits meanwhile, and a run of up-down clicks waiting on the page goes along with a map
// edit.
TEST_F(SessionTest, UnfinishedEditsGoAlongWithTheOtherCommit) {
    TabModel &advance = session.maps().advance();
    const int before = advanceCell(4, 9);
    mapSheet(advance)->cell(4, 9) = before - 2;
    advance.doc().Change(kChangeCells, 77); // a keyed run: closes kChangeDelay ticks later
    EXPECT_TRUE(changes.empty() || changes.back().origin != EditOrigin::MapEditor);
    session.commitPage(session.values(), {});
    EXPECT_EQ(advanceCell(4, 9), before - 2);
    EXPECT_EQ(static_cast<std::int8_t>(doc.image()[AdrbAdvance + 9 * kAdvanceRpmCount + 4]),
              before - 2);
    const int entries = doc.history().current();
    for (int i = 0; i <= SheetDocument::kChangeDelay; ++i)
        advance.Tick();
    EXPECT_EQ(advance.doc().changeFlags, 0) << "the run closed";
    EXPECT_EQ(doc.history().current(), entries) << "and found its change in the document";
    EXPECT_EQ(advanceCell(4, 9), before - 2);

    session.setActivePage(PageMisc);
    session.report("EditOmez2", 3, EditSession::ChangeKind::Deferred, 12300);
    editAdvanceCell(1, 9, advanceCell(1, 9) + 1);
    EXPECT_EQ(session.values().limiter, 12300);
}

// New and Open hold the same rules as a page commit: a value outside an edit's range or a
// map's value range is taken as the page and the map show it.
TEST_F(SessionTest, NewAndOpenTakeTheValuesAsThePageAndTheMapsShowThem) {
    session.setActivePage(PageMisc);
    ParamImage loaded = doc.image();
    loaded[AdrbLimiter] = 5;
    loaded[AdrbAdvance] = 80;
    changes.clear();
    session.open(loaded, kAllGroups, ChangeSource::codeOnly(-2));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].origin, EditOrigin::File);
    EXPECT_EQ(doc.image()[AdrbLimiter], 9);
    EXPECT_EQ(doc.image()[AdrbAdvance], 60);
    EXPECT_EQ(advanceCell(0, 0), 60);

    session.newSet(kAllGroups, ChangeSource::codeOnly(-1),
                   [](ParamImage &image) { image[AdrbBike] = kBikeStartup; });
    EXPECT_EQ(changes.back().origin, EditOrigin::New);
    EXPECT_EQ(static_cast<std::int8_t>(doc.image()[AdrbAdvance]), advanceCell(0, 0));
}

// The servo "Percent" switch converts the curve once, in the same commit.
TEST_F(SessionTest, TheServoPercentSwitchConvertsTheCurveInTheCommit) {
    session.setActivePage(PageServo);
    PageValues read = session.values();
    ASSERT_EQ(read.servoPercent, 0);
    const int mv = doc.image()[AdrbServoMv + 3];
    read.servoPercent = 1;
    changes.clear();
    session.commitPage(read, {});
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(doc.image()[AdrbServoPercent], 1);
    EXPECT_EQ(doc.image()[AdrbServoMv + 3], static_cast<int>(std::floor(mv * 0.4 + 0.5)));
}

// The page read before a command is validated and logged but makes no history entry; "Set
// TPS" puts the voltage into the calibration and the sheet shows it.
TEST_F(SessionTest, CommandReadAndTpsCalibration) {
    session.setActivePage(PageMisc);
    PageValues read = session.values();
    read.limiter = 12400;
    const int entry = doc.history().current();
    changes.clear();
    session.readForCommand(QStringLiteral("MenuSave"), read);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].origin, EditOrigin::Command);
    EXPECT_FALSE(changes[0].recorded);
    EXPECT_EQ(doc.history().current(), entry);
    EXPECT_EQ(doc.image()[AdrbLimiter], 124);
    EXPECT_EQ(sources.back().action.value_or(QString()), QStringLiteral("MenuSave"));

    session.commitTpsCalibration(1, 4321, session.values(),
                                 ChangeSource::control(102, "BitBtnTps100", "FormFinalise"));
    EXPECT_EQ(getU16(doc.image(), AdrwTpsHigh), 4321);
    EXPECT_EQ(mapSheet(session.maps().tps())->cell(0, 1), 4321);
}
