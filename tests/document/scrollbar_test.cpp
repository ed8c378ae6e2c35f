/*
 * Tests the scrollbar geometry helpers: thumb length and thumb top for a scroll offset, and
 * scrollForThumbY, which maps a thumb top back to a scroll offset. Each expected value fits a
 * track that starts 3 below the pane top and is 6 shorter than the pane. The thumb length is in
 * proportion to visible over visible plus maxScroll, with a minimum size, but it never exceeds the
 * track.
 */
#include "scrollbar.h"

#include <gtest/gtest.h>

namespace {

struct ThumbCase {
    SDL_FRect pane;
    float visible, maxScroll, scroll;
    float length, thumbTop;
};

TEST(ScrollbarTest, ThumbPlaceAndInverse) {
    // Each case is traced the same way. With pane 406, visible 400, maxScroll 400 and scroll 200,
    // the length is 400*400/800 = 200 and the top is 3+(400-200)*0.5 = 103. With maxScroll 9600,
    // the proportional 16 is raised to 28, so the top is 3+(400-28)*0.5 = 189.
    const std::vector<ThumbCase> cases = {
        {{0, 0, 100, 406}, 400, 400, 200, 200, 103},
        {{0, 0, 100, 406}, 400, 9600, 4800, 28, 189},
        {{0, 0, 100, 406}, 400, 400, -50, 200, 3},     // above the top: track start
        {{0, 0, 100, 406}, 400, 400, 900, 200, 203},   // content shrank: track end
        {{0, 50, 100, 406}, 400, 400, 0, 200, 53},     // pane top moves the track
        {{0, 0, 100, 406}, 400, 0, 0, 400, 3},         // nothing to scroll
        {{0, 0, 100, 20}, 14, 500, 250, 14, 3},        // track shorter than the minimum thumb
        {{0, 0, 100, 0}, 0, 0, 0, 0, 3},               // empty pane: no NaN
    };
    for (const ThumbCase& c : cases) {
        EXPECT_FLOAT_EQ(scrollbarThumbLength(c.pane, c.visible, c.maxScroll), c.length) << c.pane.h << " " << c.maxScroll;
        EXPECT_FLOAT_EQ(scrollbarThumbY(c.pane, c.visible, c.maxScroll, c.scroll), c.thumbTop) << c.scroll;
    }
    // These are the inverses of the first two cases, so thumb top and scroll offset round-trip.
    EXPECT_FLOAT_EQ(scrollForThumbY({0, 0, 100, 406}, 400, 400, 103), 200);
    EXPECT_FLOAT_EQ(scrollForThumbY({0, 0, 100, 406}, 400, 9600, 189), 4800);
}

TEST(ScrollbarTest, InverseClampsAndHandlesNoTravel) {
    const SDL_FRect pane{0, 0, 100, 406};
    EXPECT_FLOAT_EQ(scrollForThumbY(pane, 400, 400, -20), 0);
    EXPECT_FLOAT_EQ(scrollForThumbY(pane, 400, 400, 1000), 400);
    // The track here is 14 long and the thumb is also 14, so the thumb cannot travel and every top
    // maps to scroll 0.
    EXPECT_FLOAT_EQ(scrollForThumbY({0, 0, 100, 20}, 14, 500, 10), 0);
    EXPECT_FLOAT_EQ(scrollForThumbY({0, 0, 100, 0}, 0, 0, 0), 0);
    EXPECT_FLOAT_EQ(scrollForThumbY(pane, 400, 0, 100), 0);
}

} // namespace
