#include "glyph_widths.h"

#include "sdl_owned.h"
#include "sdl_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Widths as the editor font draws them (9-pixel cells), set without opening it: a combining
// acute, a variation selector, a zero-width joiner, a zero-width space, a word joiner and a
// right-to-left mark at no width, an en quad at 7.5 pixels, an ideographic space at 15.
GlyphWidths knownWidths() {
    GlyphWidths widths;
    widths.remember(0x0301, 0);
    widths.remember(0xFE0F, 0);
    widths.remember(0x200D, 0);
    widths.remember(0x200B, 0);
    widths.remember(0x2060, 0);
    widths.remember(0x200F, 0);
    widths.remember(0x2000, 7.5f / 9);
    widths.remember(0x3000, 15.0f / 9);
    return widths;
}

const std::string acute = "\xCC\x81"; // U+0301
const std::string selector = "\xEF\xB8\x8F"; // U+FE0F
const std::string enQuad = "\xE2\x80\x80"; // U+2000
const std::string ideographicSpace = "\xE3\x80\x80"; // U+3000
const std::string zeroWidthSpace = "\xE2\x80\x8B"; // U+200B
const std::string zeroWidthJoiner = "\xE2\x80\x8D"; // U+200D
const std::string wordJoiner = "\xE2\x81\xA0"; // U+2060
const std::string rightToLeftMark = "\xE2\x80\x8F"; // U+200F

// Widths measured with the editor font.
class GlyphWidthsFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureSdl();
        const std::string path = testFontsFolder() + "/JetBrainsMonoNerdFont-Regular.ttf";
        font.reset(TTF_OpenFont(path.c_str(), 15));
        ASSERT_NE(font, nullptr);
        widths.setFont(font.get());
    }

    FontHandle font;
    GlyphWidths widths;
};

} // namespace

TEST(GlyphWidthsTest, SpanSumsTheDrawnWidths) {
    const GlyphWidths widths = knownWidths();
    struct Case {
        const char* name;
        std::string line;
        float cells;
    };
    const Case cases[] = {
        {"ASCII", "abc", 3},
        {"tab and NUL", std::string("\t\0", 2), 2},
        {"ill-formed bytes", "\x80\xC3" "a\xF0\x9F\x98", 6},
        {"combining mark", "e" + acute + "x", 2},
        {"variation selector", "\xE2\x9A\xA0" + selector, 1},
        {"unmeasured code point without a font", "\xC3\xA9", 1},
        {"fractional spaces", "a" + enQuad + enQuad + ideographicSpace, 1 + 15.0f / 9 + 15.0f / 9},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(widths.span(c.line, 0, static_cast<int32_t>(c.line.size())), c.cells)
            << c.name;
    const std::string line = "e" + acute + "x";
    EXPECT_FLOAT_EQ(widths.span(line, 1, 3), 0) << "from a base to after its mark";
    EXPECT_FLOAT_EQ(widths.span(line, 3, 1), 0);
    EXPECT_FLOAT_EQ(widths.span(line, 0, 99), 2) << "stops at the end of the line";
}

TEST(GlyphWidthsTest, ColumnAtTakesTheNearestBoundaryAfterZeroWidthCharacters) {
    const GlyphWidths widths = knownWidths();
    const std::string line = "ab" + acute + "c" + enQuad + "d"; // bytes: a b ´ ´ c q q q d
    const int32_t end = static_cast<int32_t>(line.size());
    struct Case {
        const char* name;
        float cells;
        int32_t column;
    };
    const float quad = 7.5f / 9;
    const Case cases[] = {
        {"before the line", -3, 0},
        {"left half of the first cell", 0.4f, 0},
        {"exact half goes right", 0.5f, 1},
        {"left half of the base of a mark", 1.2f, 1},
        {"right half of the base: after its mark", 1.6f, 4},
        {"on the boundary after the mark", 2, 4},
        {"left half of a fractional space", 3 + quad * 0.4f, 5},
        {"right half of a fractional space", 3 + quad * 0.6f, 8},
        {"past the end", 40, end},
    };
    for (const Case& c : cases)
        EXPECT_EQ(widths.columnAt(line, 0, end, c.cells), c.column) << c.name;
    EXPECT_EQ(widths.columnAt(line, 4, 5, 9), 5) << "never beyond the end given";
    EXPECT_EQ(widths.columnAt(line, 2, end, 0), 4) << "never between a mark and the one before";
}

// A mark drawn over the letter before it is as wide as its advance, none, though its ink (a long
// stroke, a long slash) reaches past that letter.
TEST_F(GlyphWidthsFontTest, AMarkIsAsWideAsItsAdvanceWhateverItsInk) {
    const std::string longStroke = "\xCC\xB6", longSlash = "\xCC\xB8"; // U+0336, U+0338
    for (const std::string& mark : {longStroke, longSlash, acute}) {
        const std::string line = "s" + mark + "t";
        EXPECT_FLOAT_EQ(widths.span(line, 1, 1 + static_cast<int32_t>(mark.size())), 0);
        EXPECT_EQ(widths.nextGlyph(line, 0), 1 + static_cast<int32_t>(mark.size()));
    }
}

// The font draws these at no width, or at widths other than a cell; each is measured once.
TEST_F(GlyphWidthsFontTest, MeasuresEachCodePointOnceWithTheFont) {
    const std::string line = "e" + acute + acute + selector + "\xC3\xA9" + ideographicSpace;
    const int32_t end = static_cast<int32_t>(line.size());
    EXPECT_FLOAT_EQ(widths.span(line, 0, end), 1 + 0 + 0 + 0 + 1 + 15.0f / 9);
    EXPECT_EQ(widths.rememberedCount(), 4u) << "each distinct code point once";
    widths.span(line, 0, end);
    EXPECT_EQ(widths.rememberedCount(), 4u);
    widths.setFont(font.get());
    EXPECT_EQ(widths.rememberedCount(), 0u) << "another font forgets every width";
}

// The stops of Right and Left: a character with the joining characters after it is one glyph,
// and joining characters at the start of a line go with the first glyph drawn. A zero-width space
// is a glyph of its own, and nothing joins it or another format character: the mark, selector or
// joiner after one begins a glyph.
TEST(GlyphWidthsTest, NextAndPreviousGlyphStepOverWholeGlyphs) {
    const GlyphWidths widths = knownWidths();
    struct Case {
        const char* name;
        std::string line;
        std::vector<int32_t> stops;
    };
    const Case cases[] = {
        {"ASCII", "abc", {0, 1, 2, 3}},
        {"a mark after its base", "ab" + acute + "c", {0, 1, 4, 5}},
        {"two marks", "a" + acute + acute + "b", {0, 5, 6}},
        {"a selector", "\xE2\x9A\xA0" + selector + " x", {0, 6, 7, 8}},
        {"a joiner after a letter", "fo" + zeroWidthJoiner + "b", {0, 1, 5, 6}},
        {"joining characters at the start", zeroWidthJoiner + acute + "ab", {0, 6, 7}},
        {"nothing but joining characters", acute + zeroWidthJoiner, {0, 5}},
        {"a joiner at the end", "a" + zeroWidthJoiner, {0, 4}},
        {"a zero-width space after a letter", "fo" + zeroWidthSpace + "b", {0, 1, 2, 5, 6}},
        {"a zero-width space at the start, a mark after it", zeroWidthSpace + acute + "ab",
         {0, 3, 5, 6, 7}},
        {"a mark after a zero-width space", "ab" + zeroWidthSpace + acute + "cd",
         {0, 1, 2, 5, 7, 8, 9}},
        {"a joiner after a zero-width space", "ab" + zeroWidthSpace + zeroWidthJoiner + "cd",
         {0, 1, 2, 5, 8, 9, 10}},
        {"two marks after a word joiner", "ab" + wordJoiner + acute + acute + "c",
         {0, 1, 2, 5, 9, 10}},
        {"a selector after a right-to-left mark", "a" + rightToLeftMark + selector + "b",
         {0, 1, 4, 7, 8}},
        {"a joiner after a zero-width space at the start", zeroWidthSpace + zeroWidthJoiner + "ab",
         {0, 3, 6, 7, 8}},
        {"a leading mark, a zero-width space, a mark", acute + zeroWidthSpace + acute + "a",
         {0, 5, 7, 8}},
        {"a mark on a tab, which the font draws as a box", "a\t" + acute + "b", {0, 1, 4, 5}},
        {"a mark, then a zero-width space, alone", acute + zeroWidthSpace, {0, 5}},
        {"a zero-width space at the end", "a" + zeroWidthSpace, {0, 1, 4}},
        {"two zero-width spaces", zeroWidthSpace + zeroWidthSpace, {0, 3, 6}},
        {"a fractional space", "a" + enQuad + "b", {0, 1, 4, 5}},
        {"ill-formed bytes", "\x80" + acute + "\xC3" "a", {0, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        const int32_t end = static_cast<int32_t>(c.line.size());
        std::vector<int32_t> forward{0};
        while (forward.back() < end) {
            const int32_t next = widths.nextGlyph(c.line, forward.back());
            ASSERT_GT(next, forward.back()) << c.name;
            forward.push_back(next);
        }
        EXPECT_EQ(forward, c.stops) << c.name << ", forward";
        std::vector<int32_t> backward{end};
        while (backward.front() > 0) {
            const int32_t previous = widths.previousGlyph(c.line, backward.front());
            ASSERT_LT(previous, backward.front()) << c.name;
            backward.insert(backward.begin(), previous);
        }
        EXPECT_EQ(backward, c.stops) << c.name << ", backward";
    }
    const std::string line = "ab" + acute + "c";
    EXPECT_EQ(widths.nextGlyph(line, 2), 5) << "from between a base and its mark: the next glyph";
    EXPECT_EQ(widths.previousGlyph(line, 2), 1) << "back from there: the start of the base";
    EXPECT_EQ(widths.nextGlyph(line, 5), 5) << "at the end it stays";
    EXPECT_EQ(widths.previousGlyph(line, 0), 0) << "at the start it stays";
}

// Every offset of a line is taken to the start, the end and the nearer end of the glyph that
// holds it; offsets where glyphs meet stay where they are.
TEST(GlyphWidthsTest, GlyphStartEndAndNearestBoundary) {
    const GlyphWidths widths = knownWidths();
    struct Case {
        const char* name;
        std::string line;
        int32_t offset, start, end, nearest;
    };
    const Case cases[] = {
        {"a boundary", "ab" + acute + "c", 1, 1, 1, 1},
        {"between a base and its mark", "ab" + acute + "c", 2, 1, 4, 4},
        {"between two marks", "a" + acute + acute + "b", 3, 0, 5, 5},
        {"between a sign and its selector", "\xE2\x9A\xA0" + selector + " x", 3, 0, 6, 6},
        {"inside joining characters that start a line", zeroWidthJoiner + acute + "ab", 3, 0,
         6, 0},
        {"after them, before the first base", zeroWidthJoiner + acute + "ab", 5, 0, 6, 0},
        {"the end of the first glyph", zeroWidthJoiner + acute + "ab", 6, 6, 6, 6},
        {"after a zero-width space", zeroWidthSpace + "ab", 3, 3, 3, 3},
        {"between a zero-width space and the mark after it", zeroWidthSpace + acute + "ab", 3, 3,
         3, 3},
        {"after a word joiner and a mark", "ab" + wordJoiner + acute + "c", 7, 7, 7, 7},
        {"between a word joiner's mark and the next", "ab" + wordJoiner + acute + acute + "c", 7,
         5, 9, 5},
        {"between a zero-width space and a joiner", "ab" + zeroWidthSpace + zeroWidthJoiner, 5, 5,
         5, 5},
        {"the start and the end of a line", "a" + acute, 0, 0, 0, 0},
        {"the end of a line", "a" + acute, 3, 3, 3, 3},
        {"nothing but joining characters", acute + zeroWidthJoiner, 2, 0, 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(widths.glyphStart(c.line, c.offset), c.start) << c.name;
        EXPECT_EQ(widths.glyphEnd(c.line, c.offset), c.end) << c.name;
        EXPECT_EQ(widths.nearestGlyphBoundary(c.line, c.offset), c.nearest) << c.name;
    }
}
