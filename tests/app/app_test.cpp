/*
 * Tests what a fresh App holds before any SDL call, what init opens, and how the pane rectangles
 * follow the window size, the view mode and the number of open documents. The layout test fixes
 * the window at 906 by 700 so every rectangle can be checked to the pixel.
 */
#include "app.h"
#include "sdl_session.h"

#include <gtest/gtest.h>

namespace {

// Compares each field on its own, so a failure names the coordinate that is off.
void expectRect(const SDL_FRect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.w, w);
    EXPECT_FLOAT_EQ(r.h, h);
}

TEST(AppTest, ConstructionMakesNoSdlObjects) {
    App app;
    EXPECT_EQ(app.window, nullptr);
    EXPECT_EQ(app.renderer, nullptr);
    EXPECT_FALSE(app.running);
    EXPECT_EQ(app.mode, 0);
    EXPECT_FLOAT_EQ(app.splitRatio, 0.5f);
    EXPECT_EQ(app.previewDeadline, 0u);
    EXPECT_EQ(app.activeIndex, -1);
    EXPECT_TRUE(app.documents.empty());
}

TEST(AppTest, InitOpensWindowAndFonts) {
    ensureSdl();
    App app;
    ASSERT_TRUE(app.init({}));
    EXPECT_STREQ(SDL_GetWindowTitle(app.window.get()), "Velmo");
    int w = 0, h = 0;
    SDL_GetWindowSize(app.window.get(), &w, &h);
    EXPECT_EQ(w, 900);
    EXPECT_EQ(h, 700);
    EXPECT_NE(app.uiFont, nullptr);
    EXPECT_EQ(app.fontsFolder, testFontsFolder());
}

TEST(AppTest, PaneRectanglesFollowModeAndTabs) {
    ensureSdl();
    App app;
    ASSERT_TRUE(app.init({}));
    // 906 leaves 900 after the 6-pixel divider, an even 450 for each pane at the default split of
    // 0.5; the sync and the size check make sure the resize took effect before any rectangle is
    // read.
    SDL_SetWindowSize(app.window.get(), 906, 700);
    SDL_SyncWindow(app.window.get());
    int w = 0, h = 0;
    SDL_GetCurrentRenderOutputSize(app.renderer.get(), &w, &h);
    ASSERT_EQ(w, 906);

    expectRect(app.contentRect(), 0, 0, 906, 700);
    expectRect(app.editorRect(), 0, 0, 0, 700);
    expectRect(app.dividerRect(), 0, 0, 0, 700);
    expectRect(app.documentViewRect(), 0, 0, 906, 700);
    // The edit button sits 18 pixels in from the right and bottom edges: 62 less its 44-pixel
    // size, and it stays there when the tab bar appears.
    expectRect(app.editButtonRect(), 906 - 62, 700 - 62, 44, 44);

    app.mode = 1;
    expectRect(app.editorRect(), 0, 0, 450, 700);
    expectRect(app.dividerRect(), 450, 0, 6, 700);
    expectRect(app.documentViewRect(), 456, 0, 450, 700);

    // Two documents bring the tab bar: everything but the edit button moves down 36 pixels.
    app.documents.resize(2);
    expectRect(app.contentRect(), 0, 36, 906, 664);
    expectRect(app.editorRect(), 0, 36, 450, 664);
    expectRect(app.documentViewRect(), 456, 36, 450, 664);
    expectRect(app.editButtonRect(), 906 - 62, 700 - 62, 44, 44);
}

TEST(AppTest, MissingFontsFailStartUp) {
    ensureSdl();
    App app;
    DocumentView& view = app.view;
    EXPECT_FALSE(view.loadFonts(nullptr, "/nonexistent-folder", 18));
}

} // namespace
