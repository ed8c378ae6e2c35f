/*
 * Tests what DocumentView actually draws by reading pixels back from the fixture's offscreen
 * renderer: theme colours of the background, rules, quote bars, code and table boxes, records
 * shifted by the scroll, the scrollbar thumb idle and hovered, the selection tint, and the clear
 * gap between list markers and their text. DrawingTest adds a tolerant pixel check and an alpha
 * blend that predicts translucent colours. Frame reads a whole frame back as RGB24 so that the
 * first and last inked columns of a band of rows can be found, letting markers and words be drawn
 * apart and compared.
 */
#include "view_fixture.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

class DrawingTest : public ViewTest {
protected:
    void expectPixel(int x, int y, SDL_Color expected) {
        // Compared with near's tolerance; the message prints both colours.
        const SDL_Color actual = out.pixel(x, y);
        EXPECT_TRUE(near(actual, expected)) << "at " << x << "," << y << ": " << describe(actual) << " expected "
                                            << describe(expected);
    }
    // The colour `over` blended onto `under` with the given alpha.
    static SDL_Color blend(SDL_Color over, SDL_Color under, int alpha) {
        // Integer blend per channel, truncated: text 255 over background 0 at alpha 90 gives 90.
        auto mix = [&](int a, int b) { return static_cast<Uint8>((a * alpha + b * (255 - alpha)) / 255); };
        return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 255};
    }
};

TEST_F(DrawingTest, BackgroundRuleQuoteBarAndCodeBox) {
    // Clearing to black first means a background pixel proves draw painted it.
    SDL_SetRenderDrawColor(out.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(out.renderer());
    show({textBlock(BlockKind::Rule, {}), textBlock(BlockKind::Quote, {textRun("q")}), codeBlock("x")}, 800, 600);
    expectPixel(5, 5, view.theme.background);
    expectPixel(799, 599, view.theme.background);
    const HRule& rule = view.rules[0];
    // Rules are two pixels thick: rows y and y + 1 take the rule colour, row y + 2 is background.
    expectPixel(static_cast<int>(rule.x) + 10, static_cast<int>(rule.y), view.theme.rule);
    expectPixel(static_cast<int>(rule.x) + 10, static_cast<int>(rule.y) + 1, view.theme.rule);
    expectPixel(static_cast<int>(rule.x) + 10, static_cast<int>(rule.y) + 2, view.theme.background);
    const VBar& bar = view.bars[0];
    expectPixel(static_cast<int>(bar.x) + 2, static_cast<int>(bar.y + bar.height / 2), view.theme.quoteBar);
    const Box& box = view.boxes[0];
    expectPixel(static_cast<int>(box.x) + 300, static_cast<int>(box.y) + 3, view.theme.codeBackground);
    // The box's top row and left column are border; 3 pixels inside is fill.
    expectPixel(static_cast<int>(box.x) + 300, static_cast<int>(box.y), view.theme.border);
    expectPixel(static_cast<int>(box.x), static_cast<int>(box.y) + 5, view.theme.border);
}

TEST_F(DrawingTest, TableHeaderFill) {
    show({table({tableRow({"Head", "er"}, true), tableRow({"a", "b"})})});
    const Box& fill = view.boxes.front();
    expectPixel(static_cast<int>(fill.x) + 3, static_cast<int>(fill.y) + 3, view.theme.codeBackground);
    // The column line is drawn over the header fill in the border colour.
    expectPixel(static_cast<int>(view.bars[0].x), static_cast<int>(fill.y) + 3, view.theme.border);
}

TEST_F(DrawingTest, RecordsAreDrawnMinusTheScroll) {
    std::vector<Block> blocks(60, paragraph("line"));
    blocks.push_back(textBlock(BlockKind::Rule, {}));
    show(blocks, 800, 300);
    // Far past the end; draw clamps it to the content height less the 300 pixel view.
    view.setScroll(100000);
    view.draw(800, 300);
    const float maxScroll = view.contentHeight - 300;
    EXPECT_FLOAT_EQ(view.scroll(), maxScroll);
    expectPixel(200, static_cast<int>(view.rules[0].y - maxScroll), view.theme.rule);
}

TEST_F(DrawingTest, ScrollbarThumbIdleAndHovered) {
    std::vector<Block> blocks(80, paragraph("line"));
    show(blocks, 800, 400);
    // The idle thumb is 6 wide, 3 pixels in from the right edge.
    const float thumbX = 800 - 3 - 6;
    // Idle: 6 wide, text colour at alpha 90 over the background; nothing left of it.
    expectPixel(static_cast<int>(thumbX) + 1, 10, blend(view.theme.text, view.theme.background, 90));
    expectPixel(static_cast<int>(thumbX) - 2, 10, view.theme.background);
    view.hoverScrollbar(795, 200);
    EXPECT_TRUE(view.scrollbarHovered);
    view.draw(800, 400);
    // Hovered, the thumb widens to 9 pixels and its alpha rises from 90 to 150.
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
        // Drawing at the same width keeps the layout, so the height written next is the one the
        // second draw uses.
        view.draw(800, static_cast<int>(content)); // same width: no relayout
        view.contentHeight = static_cast<float>(static_cast<int>(content)) + c.extra;
        view.draw(800, static_cast<int>(content));
        const SDL_Color at = out.pixel(800 - 3 - 3, 10);
        // Content more than half a pixel taller than the view shows the thumb; half a pixel or
        // less does not.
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
    // The tint is a fixed light blue at alpha 120 over the background; the blank between the first
    // two words has no glyph ink at its centre, so only the tint shows there.
    const SDL_Color tint = blend(SDL_Color{150, 180, 240, 255}, view.theme.background, 120);
    expectPixel(static_cast<int>(blank.x + blank.width / 2), static_cast<int>(blank.y + blank.height / 2), tint);
}

// Items numbered from `first` on, one per word, at one depth.
std::vector<Block> numbered(int first, int depth, const std::vector<std::string>& words) {
    std::vector<Block> items;
    int number = first;
    for (const std::string& word : words) items.push_back(listItem(word, depth, true, number++));
    return items;
}

const std::vector<std::string> twelveWords{"Alpha", "Bravo", "Charlie", "Delta",  "Echo", "Foxtrot",
                                           "Golf",  "Hotel", "India",   "Juliet", "Kilo", "Lima"};

// A frame as RGB bytes, read back from the renderer.
struct Frame {
    SurfaceHandle rgb;

    Frame(SDL_Renderer* renderer, int width, int height) {
        const SDL_Rect whole{0, 0, width, height};
        // The read-back surface is converted to RGB24 so each pixel is three bytes; rgb stays
        // empty if either step fails, and the test asserts on that.
        SurfaceHandle read{SDL_RenderReadPixels(renderer, &whole)};
        if (read) rgb.reset(SDL_ConvertSurface(read.get(), SDL_PIXELFORMAT_RGB24));
    }
    // The first and last columns drawn in anything but the background between rows top and
    // bottom; {-1, -1} when there are none.
    std::pair<int, int> inkedColumns(int top, int bottom, SDL_Color background) const {
        std::pair<int, int> columns{-1, -1};
        // Rows are clamped to the frame; the background must match exactly, so any antialiased
        // edge counts as ink.
        for (int y = std::max(0, top); y < std::min(bottom, rgb->h); ++y) {
            // Rows are addressed by pitch, which can exceed three bytes per pixel.
            const auto* row = static_cast<const Uint8*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch;
            for (int x = 0; x < rgb->w; ++x) {
                const Uint8* p = row + static_cast<size_t>(x) * 3;
                if (p[0] == background.r && p[1] == background.g && p[2] == background.b) continue;
                if (columns.first < 0 || x < columns.first) columns.first = x;
                columns.second = std::max(columns.second, x);
            }
        }
        return columns;
    }
};

TEST_F(DrawingTest, ListMarkersEndClearOfTheirText) {
    // One to eleven inside an outer list, and one level deeper still.
    std::vector<Block> nested{listItem("Outer", 1, true, 1)};
    // All but the last word, numbered 1 to 11 at depth 2.
    for (const Block& item : numbered(1, 2, {twelveWords.begin(), twelveWords.end() - 1})) nested.push_back(item);
    nested.push_back(listItem("Outward", 1, true, 2));
    nested.push_back(listItem("Deeper", 3, true, 10));
    const struct {
        const char* name;
        std::vector<Block> items;
    } cases[] = {
        {"one to twelve", numbered(1, 1, twelveWords)},
        {"nested one to eleven", nested},
        {"from 98", numbered(98, 1, {"Mike", "November", "Oscar", "Papa"})},
        {"from 998", numbered(998, 1, {"Quebec", "Romeo", "Sierra", "Tango"})},
        {"from -5", numbered(-5, 1, {"Uniform", "Victor", "Whiskey", "Xray", "Yankee", "Zulu", "Alpha"})},
        {"the widest numbers", {listItem("Lowest", 1, true, INT_MIN), listItem("Highest", 2, true, INT_MAX)}},
        {"bullets", {listItem("Juliet", 0), listItem("Kilo", 1), listItem("Lima", 2), listItem("Mike", 3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.items, 800, 600);
        // The markers drawn alone, then the words alone, so that each can be told apart where
        // they would meet.
        const std::vector<TextPiece> all = view.pieces;
        std::vector<TextPiece> markers, words;
        // Marker pieces are the ones with empty text.
        for (const TextPiece& p : all) (p.text.empty() ? markers : words).push_back(p);
        ASSERT_EQ(markers.size(), c.items.size());
        view.pieces = markers;
        view.draw(800, 600);
        const Frame markerFrame(out.renderer(), 800, 600);
        view.pieces = words;
        view.draw(800, 600);
        const Frame wordFrame(out.renderer(), 800, 600);
        // Restores the full piece list after the two separate frames.
        view.pieces = all;
        ASSERT_TRUE(markerFrame.rgb && wordFrame.rgb);

        for (size_t i = 0; i < markers.size(); ++i) {
            const Block& item = c.items[i];
            SCOPED_TRACE(std::string(item.ordered ? std::to_string(item.itemNumber) + "." : "bullet") + " " +
                         item.runs[0].text);
            const TextPiece& marker = markers[i];
            // Text starts 24 pixels per depth past the margin, depth 0 counting as 1.
            const int textX = 48 + 24 * std::max(1, item.listDepth);
            const int top = static_cast<int>(marker.y);
            const int bottom = top + marker.height;
            const int markerRight = markerFrame.inkedColumns(top, bottom, view.theme.background).second;
            const int textLeft = wordFrame.inkedColumns(top, bottom, view.theme.background).first;
            ASSERT_GE(markerRight, 0);
            // The text stays at its place; at least 3 clear pixels lie between the marker and it.
            const auto word = std::find_if(words.begin(), words.end(), [&](const TextPiece& p) {
                return p.y == marker.y && p.text == item.runs[0].text;
            });
            ASSERT_NE(word, words.end());
            EXPECT_FLOAT_EQ(word->x, static_cast<float>(textX));
            EXPECT_GE(textLeft, textX);
            // The columns strictly between the marker's last ink and the text's first ink.
            EXPECT_GE(textLeft - markerRight - 1, 3);
            // A marker that would end 3 pixels clear at its fixed place, 18 pixels left of the
            // text, stays there, as every bullet does; any other moves just far enough left, and
            // so ends exactly 3 pixels before the text's place: numbers line up on their stops.
            const float fixedPlace = static_cast<float>(textX - 18);
            // Where the marker's ink would end if the marker sat at the fixed place.
            const int rightAtFixedPlace = markerRight - static_cast<int>(marker.x - fixedPlace);
            // textX - 4 is the last column that still leaves 3 clear pixels before the text.
            if (rightAtFixedPlace <= textX - 4) {
                EXPECT_FLOAT_EQ(marker.x, fixedPlace);
            } else {
                EXPECT_EQ(markerRight, textX - 4);
            }
            if (!item.ordered) {
                EXPECT_FLOAT_EQ(marker.x, fixedPlace);
            }
        }
    }
}

} // namespace
