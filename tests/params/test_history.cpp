/*
 * Drives a history of parameter images the way an editor would: start sets the first image and
 * page, step records a changed image with the page it was changed on, and undo and redo move
 * through the entries and hand back an image with a page. The results test false when there is
 * nowhere to go. start comes first in each test, and later expectations build on the position that
 * earlier calls left.
 */
#include "params/history.h"

#include <gtest/gtest.h>

static ParamImage imageNumbered(int n) {
    ParamImage image{};
    image[0] = static_cast<std::uint8_t>(n & 0xFF);
    image[199] = static_cast<std::uint8_t>(n >> 8);
    return image;
}

TEST(History, StartsWithNothingToUndoOrRedo) {
    History h;
    h.start(imageNumbered(0), 2);
    EXPECT_FALSE(h.canUndo());
    EXPECT_FALSE(h.canRedo());
    EXPECT_FALSE(h.undo());
    EXPECT_FALSE(h.redo());
    // A commit that changes nothing records nothing.
    EXPECT_FALSE(h.step(imageNumbered(0), 4));
    EXPECT_FALSE(h.canUndo());
}

TEST(History, RingKeeps199StepsBackAfter250Changes) {
    History h;
    h.start(imageNumbered(0), 0);
    for (int n = 1; n <= 250; ++n)
        ASSERT_TRUE(h.step(imageNumbered(n), n % 6));

    // 251 images have gone in, counting the first; 199 undos end at image 51, so 200 entries
    // remain.
    for (int k = 1; k <= 199; ++k) {
        ASSERT_TRUE(h.canUndo()) << k;
        auto r = h.undo();
        ASSERT_TRUE(r) << k;
        EXPECT_EQ(r->image, imageNumbered(250 - k)) << k;
        // For k = 1 this is image 249 with the page of change 250, 250 % 6 = 4.
        EXPECT_EQ(r->page, (250 - k + 1) % 6) << k; // page of the undone change
    }
    EXPECT_FALSE(h.canUndo());
    EXPECT_FALSE(h.undo());
    EXPECT_EQ(h.currentImage(), imageNumbered(51));

    for (int k = 1; k <= 199; ++k) {
        auto r = h.redo();
        ASSERT_TRUE(r) << k;
        EXPECT_EQ(r->image, imageNumbered(51 + k));
        EXPECT_EQ(r->page, (51 + k) % 6);
    }
    EXPECT_FALSE(h.canRedo());
    EXPECT_FALSE(h.redo());
}

TEST(History, NewChangeAfterUndoDropsRedo) {
    History h;
    h.start(imageNumbered(0), 0);
    h.step(imageNumbered(1), 0);
    h.step(imageNumbered(2), 0);
    h.undo();
    EXPECT_TRUE(h.canRedo());
    // Stepping back to an image equal to the current entry records nothing.
    EXPECT_FALSE(h.step(imageNumbered(1), 0));
    EXPECT_TRUE(h.canRedo());
    EXPECT_TRUE(h.step(imageNumbered(7), 0));
    EXPECT_FALSE(h.canRedo());
    auto r = h.undo();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->image, imageNumbered(1));
    // Image 7 stays behind as the redo entry, so the current position is one before the last.
    EXPECT_EQ(h.current(), h.last() - 1);
}

TEST(History, UndoShowsThePageOfTheUndoneChange) {
    constexpr int kBike = 1, kServo = 4;
    History h;
    h.start(imageNumbered(0), kBike);
    h.step(imageNumbered(1), kBike);
    h.step(imageNumbered(2), kServo); // a change on the Servo page
    auto r = h.undo();                // while the Bike page is shown
    ASSERT_TRUE(r);
    EXPECT_EQ(r->image, imageNumbered(1));
    EXPECT_EQ(r->page, kServo);
    r = h.redo();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->image, imageNumbered(2));
    EXPECT_EQ(r->page, kServo);
}
