#include "view_fixture.h"

namespace {

class DrawingTest : public ViewTest {
protected:
    void expectPixel(int x, int y, SDL_Color expected) {
        const SDL_Color actual = out.pixel(x, y);
        EXPECT_TRUE(near(actual, expected)) << "at " << x << "," << y << ": " << describe(actual) << " expected "
                                            << describe(expected);
    }
    // The colour `over` blended onto `under` with the given alpha.
    static SDL_Color blend(SDL_Color over, SDL_Color under, int alpha) {
        auto mix = [&](int a, int b) { return static_cast<Uint8>((a * alpha + b * (255 - alpha)) / 255); };
        return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 255};
    }
};

TEST_F(DrawingTest, BackgroundRuleQuoteBarAndCodeBox) {
    SDL_SetRenderDrawColor(out.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(out.renderer());
    show({textBlock(BlockKind::Rule, {}), textBlock(BlockKind::Quote, {textRun("q")}), codeBlock("x")}, 800, 600);
    expectPixel(5, 5, view.theme.background);
    expectPixel(799, 599, view.theme.background);
    const HRule& rule = view.rules[0];
    expectPixel(static_cast<int>(rule.x) + 10, static_cast<int>(rule.y), view.theme.rule);
    expectPixel(static_cast<int>(rule.x) + 10, static_cast<int>(rule.y) + 1, view.theme.rule);
    expectPixel(static_cast<int>(rule.x) + 10, static_cast<int>(rule.y) + 2, view.theme.background);
    const VBar& bar = view.bars[0];
    expectPixel(static_cast<int>(bar.x) + 2, static_cast<int>(bar.y + bar.height / 2), view.theme.quoteBar);
    const Box& box = view.boxes[0];
    expectPixel(static_cast<int>(box.x) + 300, static_cast<int>(box.y) + 3, view.theme.codeBackground);
    expectPixel(static_cast<int>(box.x) + 300, static_cast<int>(box.y), view.theme.border);
    expectPixel(static_cast<int>(box.x), static_cast<int>(box.y) + 5, view.theme.border);
}

TEST_F(DrawingTest, TableHeaderFill) {
    show({table({tableRow({"Head", "er"}, true), tableRow({"a", "b"})})});
    const Box& fill = view.boxes.front();
    expectPixel(static_cast<int>(fill.x) + 3, static_cast<int>(fill.y) + 3, view.theme.codeBackground);
    expectPixel(static_cast<int>(view.bars[0].x), static_cast<int>(fill.y) + 3, view.theme.border);
}

TEST_F(DrawingTest, RecordsAreDrawnMinusTheScroll) {
    std::vector<Block> blocks(60, paragraph("line"));
    blocks.push_back(textBlock(BlockKind::Rule, {}));
    show(blocks, 800, 300);
    view.setScroll(100000);
    view.draw(800, 300);
    const float maxScroll = view.contentHeight - 300;
    EXPECT_FLOAT_EQ(view.scroll(), maxScroll);
    expectPixel(200, static_cast<int>(view.rules[0].y - maxScroll), view.theme.rule);
}

TEST_F(DrawingTest, ScrollbarThumbIdleAndHovered) {
    std::vector<Block> blocks(80, paragraph("line"));
    show(blocks, 800, 400);
    const float thumbX = 800 - 3 - 6;
    // Idle: 6 wide, text colour at alpha 90 over the background; nothing left of it.
    expectPixel(static_cast<int>(thumbX) + 1, 10, blend(view.theme.text, view.theme.background, 90));
    expectPixel(static_cast<int>(thumbX) - 2, 10, view.theme.background);
    view.hoverScrollbar(795, 200);
    EXPECT_TRUE(view.scrollbarHovered);
    view.draw(800, 400);
    expectPixel(800 - 3 - 9 + 1, 10, blend(view.theme.text, view.theme.background, 150));
    view.hoverScrollbar(700, 200);
    EXPECT_FALSE(view.scrollbarHovered);
}

TEST_F(DrawingTest, ScrollbarShownOnlyAboveHalfAPixel) {
    show({paragraph("one")}, 800, 600);
    const float content = view.contentHeight;
    const struct {
        float extra;
        bool shown;
    } cases[] = {{0.5f, false}, {0.6f, true}};
    for (const auto& c : cases) {
        view.setScroll(0);
        view.draw(800, static_cast<int>(content)); // same width: no relayout
        view.contentHeight = static_cast<float>(static_cast<int>(content)) + c.extra;
        view.draw(800, static_cast<int>(content));
        const SDL_Color at = out.pixel(800 - 3 - 3, 10);
        EXPECT_EQ(!near(at, view.theme.background), c.shown) << c.extra;
    }
}

TEST_F(DrawingTest, EmptyDocumentDrawsOnlyTheBackground) {
    SDL_SetRenderDrawColor(out.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(out.renderer());
    view.setBlocks({});
    view.contentHeight = 5000; // even a stale height draws no scrollbar without blocks
    view.draw(800, 600);
    expectPixel(800 - 5, 10, view.theme.background);
}

TEST_F(DrawingTest, SelectionIsTintedBehindTheText) {
    show({paragraph("selected words here")});
    view.selectAll();
    view.draw(800, 600);
    const TextPiece& blank = view.pieces[1];
    const SDL_Color tint = blend(SDL_Color{150, 180, 240, 255}, view.theme.background, 120);
    expectPixel(static_cast<int>(blank.x + blank.width / 2), static_cast<int>(blank.y + blank.height / 2), tint);
}

} // namespace
