// The scroll bars' geometry, hit parts, steps and auto-repeat.

#include "mapmodel/scroll_bar.h"

#include <gtest/gtest.h>

namespace {

// A horizontal bar 15 pixels thick and 215 long: arrows of 15, a track of 185.
ScrollBarState bar(int total, int page, int position) {
    ScrollBarState b;
    b.horizontal = true;
    b.rect = QRect(0, 0, 215, 15);
    b.total = total;
    b.page = page;
    b.position = position;
    return b;
}

// The y of 7 is the middle of the 15-pixel thickness, so only x decides which part is hit.
QPoint along(int x) {
    return QPoint(x, 7);
}

} // namespace

// A thumb in proportion to the page would be 185 * 1 / 50, about 3 pixels, or 7 for a page of 2,
// so the minimum of 10 takes over in all three cases. Position 49 is the last one, total minus
// page.
TEST(ScrollBar, ThumbIsAtLeastTenPixels) {
    const std::pair<int, int> cases[] = {{50, 1}, {1000, 1}, {50, 2}};
    for (auto [total, page] : cases) {
        const ScrollBarParts p = scrollBarParts(QRect(0, 0, 215, 15), true, total, page, 0);
        EXPECT_EQ(p.thumb.width(), 10) << total << "/" << page;
    }
    // The last position puts the thumb at the end of the track.
    const ScrollBarParts last = scrollBarParts(QRect(0, 0, 215, 15), true, 50, 1, 49);
    EXPECT_EQ(last.thumb.right(), last.track.right());
    // Nothing to scroll: no parts.
    EXPECT_TRUE(scrollBarParts(QRect(0, 0, 215, 15), true, 4, 4, 0).thumb.isNull());
}

// With a page of 4 the track moves by 3, so one line of the old page stays in view. Moves stop at
// the ends: 2 goes to 0 instead of -1, and 8 stays because 12 - 4 = 8 is the last position.
TEST(ScrollBar, ArrowsStepOneAndTheTrackAPageLessOne) {
    struct Case {
        int x;
        int part;
        int from, to;
    } cases[] = {
        {5, kScrollStartArrow, 3, 2},  {210, kScrollEndArrow, 3, 4},  {190, kScrollPageAfter, 0, 3},
        {20, kScrollPageBefore, 8, 5}, {20, kScrollPageBefore, 2, 0}, {210, kScrollEndArrow, 8, 8},
    };
    for (const Case &c : cases) {
        ScrollBarState b = bar(12, 4, c.from);
        b.moved(along(c.x));
        EXPECT_EQ(b.hotPart, c.part) << c.x;
        b.pressed();
        EXPECT_EQ(b.position, c.to) << c.x << " from " << c.from;
        EXPECT_EQ(b.released(), ScrollBarState::kPressed);
    }
    // A page of one still moves by one.
    ScrollBarState one = bar(12, 1, 0);
    one.moved(along(190));
    one.pressed();
    EXPECT_EQ(one.position, 1);
}

// The press itself makes the first step, to 1. Two ticks then pass without a move, and the third
// and fourth bring 2 and 3.
TEST(ScrollBar, HeldPartsRepeatFromTheThirdTick) {
    ScrollBarState b = bar(40, 4, 0);
    b.moved(along(210));
    ASSERT_EQ(b.pressed(), ScrollBarState::kPressedAndMoved);
    EXPECT_EQ(b.tick(), ScrollBarState::kNothing);
    EXPECT_EQ(b.tick(), ScrollBarState::kNothing);
    EXPECT_EQ(b.position, 1);
    EXPECT_EQ(b.tick(), ScrollBarState::kPositionChanged);
    EXPECT_EQ(b.position, 2);
    b.tick();
    EXPECT_EQ(b.position, 3);
    b.released();
    b.tick();
    EXPECT_EQ(b.position, 3);

    // Leaving the bar lets the arrow go.
    b.pressed();
    // The y of 40 lies below the 15-pixel bar. The press before it had already stepped to 4, and
    // the five ticks add nothing.
    b.moved(QPoint(210, 40));
    for (int i = 0; i < 5; ++i)
        b.tick();
    EXPECT_EQ(b.position, 4);
}

TEST(ScrollBar, HeldTrackStopsWhenTheThumbReachesThePointer) {
    ScrollBarState b = bar(40, 4, 0);
    b.moved(along(120));
    b.pressed();
    EXPECT_EQ(b.pressedPart, kScrollPageAfter);
    int ticks = 0;
    // The tick itself clears pressedPart, without a call of released(). The limit of 100 ends the
    // loop if that never happens.
    while (b.pressedPart != 0 && ticks < 100) {
        b.tick();
        ++ticks;
    }
    EXPECT_EQ(b.pressedPart, 0);
    EXPECT_EQ(b.partAt(along(120)), kScrollThumb);
    const int stopped = b.position;
    b.tick();
    EXPECT_EQ(b.position, stopped);
}

TEST(ScrollBar, ThumbDragFollowsThePointerWithinTheRange) {
    ScrollBarState b = bar(12, 4, 0);
    const QPoint thumb = b.parts().thumb.center();
    b.moved(thumb);
    ASSERT_EQ(b.hotPart, kScrollThumb);
    b.pressed();
    // One position is 185 / 12, about 15.4 pixels. The integer division gives 15, so 30 pixels
    // would fall just short of two positions, and the extra pixel makes it 31.
    EXPECT_EQ(b.moved(thumb + QPoint(185 / 12 * 2 + 1, 0)), ScrollBarState::kPositionChanged);
    EXPECT_EQ(b.position, 2);
    // Unlike a held arrow, the thumb keeps following when the pointer leaves the bar sideways.
    b.moved(thumb + QPoint(1000, 40)); // far outside: the last page
    EXPECT_EQ(b.position, 8);
    b.moved(thumb - QPoint(1000, 0));
    EXPECT_EQ(b.position, 0);
    EXPECT_EQ(b.released(), ScrollBarState::kPressed);
    EXPECT_EQ(b.tick(), ScrollBarState::kNothing);
}
