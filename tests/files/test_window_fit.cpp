/*
 * Checks how a saved window rectangle is brought back onto the monitors that are present now.
 * fitWindowRect chooses the monitor the window overhangs least, cuts the size to that monitor if
 * needed, and moves the window just far enough to lie inside.
 */
#include "files/window_fit.h"

#include <gtest/gtest.h>

namespace {

// In "across both" the window spans x 1800 to 2600: it overhangs the primary by 680 and the right
// one by 120, so it moves to 1920 on the right one. In the tie it overhangs each by 200; the first
// monitor wins and x becomes 1920 - 400 = 1520.
TEST(WindowFit, MovesTheRectangleOntoTheMonitorItOverhangsLeast) {
    const QRect primary(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1280, 1024);
    struct Case {
        const char *name;
        WindowRect window;
        QVector<QRect> monitors;
        WindowRect expected;
    };
    // Edges are exclusive: 1120 + 800 = 1920 just touches the border and must not move. An empty
    // monitor list returns the rectangle unchanged.
    const Case cases[] = {
        {"inside stays", {100, 100, 800, 600}, {primary, right}, {100, 100, 800, 600}},
        {"touching the right edge stays", {1120, 480, 800, 600}, {primary}, {1120, 480, 800, 600}},
        {"on the second monitor stays",
         {2000, 100, 800, 600},
         {primary, right},
         {2000, 100, 800, 600}},
        {"monitor gone: moved, size kept", {2000, 100, 800, 600}, {primary}, {1120, 100, 800, 600}},
        {"half above the top: moved down", {100, -300, 800, 600}, {primary}, {100, 0, 800, 600}},
        {"left of the desktop: moved right", {-500, 900, 800, 600}, {primary}, {0, 480, 800, 600}},
        {"larger than the monitor: cut", {-10, -10, 3000, 2000}, {primary}, {0, 0, 1920, 1080}},
        {"across both: least overhang wins",
         {1800, 100, 800, 600},
         {primary, right},
         {1920, 100, 800, 600}},
        {"tie: the first wins", {1720, 100, 400, 600}, {primary, right}, {1520, 100, 400, 600}},
        {"no monitors", {5, 5, 10, 10}, {}, {5, 5, 10, 10}},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(fitWindowRect(c.window, c.monitors) == c.expected) << c.name;
}

// 2147483000 + 2000000000 does not fit in a 32-bit int, so edges and overhangs need a wider type
// while they are computed.
TEST(WindowFit, ExtremeSettingsValuesDoNotOverflow) {
    const WindowRect fitted = fitWindowRect(
        WindowRect{2147483000, -2147483000, 2000000000, 2000000000}, {QRect(0, 0, 1920, 1080)});
    EXPECT_EQ(fitted, (WindowRect{0, 0, 1920, 1080}));
}

} // namespace
