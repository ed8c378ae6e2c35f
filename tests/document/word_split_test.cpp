/*
 * Tests the word and line splitter, stepping over UTF-8 characters, and the rule for table column
 * widths. splitWords turns each run of blanks and tabs into one " " token and gives each line feed
 * a token of its own. A carriage return stays inside its word. splitLines always gives one more
 * piece than there are line feeds. columnWidths is checked in three regimes: natural widths plus
 * 20 when the table fits, every padded minimum scaled by one factor when the minimums do not fit,
 * and otherwise the slack shared out by what each column wants.
 */
#include "column_widths.h"
#include "word_split.h"

#include <gtest/gtest.h>

using Tokens = std::vector<std::string>;

TEST(WordSplitTest, SplitsWordsBlanksAndLineFeeds) {
    const struct {
        std::string text;
        Tokens tokens;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one two", {"one", " ", "two"}},
        {"one  \t two", {"one", " ", "two"}},
        {"  lead", {" ", "lead"}},
        {"trail \t", {"trail", " "}},
        {"a\nb", {"a", "\n", "b"}},
        {"a\n\nb", {"a", "\n", "\n", "b"}},
        {"a \n b", {"a", " ", "\n", " ", "b"}},
        {"cr\r\nx", {"cr\r", "\n", "x"}},
        {"h\xC3\xA9llo w\xC3\xB6rld", {"h\xC3\xA9llo", " ", "w\xC3\xB6rld"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitWords(c.text), c.tokens) << "text: " << c.text;
}

TEST(WordSplitTest, SplitsLinesKeepingTheRestAfterTheLastLineFeed) {
    // An empty text still gives one empty line, so a caller always gets at least one line.
    EXPECT_EQ(splitLines(""), Tokens{""});
    EXPECT_EQ(splitLines("one"), Tokens{"one"});
    EXPECT_EQ(splitLines("one\ntwo"), (Tokens{"one", "two"}));
    EXPECT_EQ(splitLines("word\n"), (Tokens{"word", ""}));
    EXPECT_EQ(splitLines("a\n\nb"), (Tokens{"a", "", "b"}));
    EXPECT_EQ(splitLines("\n"), (Tokens{"", ""}));
}

TEST(WordSplitTest, StepsOverWholeUtf8Characters) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC" "b"; // a, e acute (2 bytes), euro (3 bytes), b
    EXPECT_EQ(nextCharBoundary(text, 0), 1u);
    EXPECT_EQ(nextCharBoundary(text, 1), 3u);
    EXPECT_EQ(nextCharBoundary(text, 3), 6u);
    EXPECT_EQ(nextCharBoundary(text, 6), 7u);
    // At the end of the text the boundary stays where it is, as previousCharBoundary does at 0.
    EXPECT_EQ(nextCharBoundary(text, 7), 7u);
    EXPECT_EQ(previousCharBoundary(text, 7), 6u);
    EXPECT_EQ(previousCharBoundary(text, 6), 3u);
    EXPECT_EQ(previousCharBoundary(text, 3), 1u);
    EXPECT_EQ(previousCharBoundary(text, 1), 0u);
    EXPECT_EQ(previousCharBoundary(text, 0), 0u);
}

TEST(ColumnWidthsTest, FittingTableKeepsNaturalWidthsAndIsNotStretched) {
    const auto widths = columnWidths({100, 50}, {40, 30}, 1000);
    // 100 + 20 and 50 + 20; the rest of the 1000 pixels is left unused rather than shared out.
    EXPECT_EQ(widths, (std::vector<float>{120, 70}));
}

TEST(ColumnWidthsTest, FloorsEmptyColumnsAndMinimums) {
    // An empty column is 18 + 20 wide; a minimum above the natural width is lowered to it.
    EXPECT_EQ(columnWidths({0, 30}, {0, 50}, 1000), (std::vector<float>{38, 50}));
}

TEST(ColumnWidthsTest, NarrowTableShrinksEveryMinimumByOneFactor) {
    // M = (40 + 20) + (60 + 20) = 140; W = 70 halves every column.
    const auto widths = columnWidths({200, 300}, {40, 60}, 70);
    ASSERT_EQ(widths.size(), 2u);
    // The padded minimums 60 and 80, each times 70 / 140, give 30 and 40.
    EXPECT_FLOAT_EQ(widths[0], 30);
    EXPECT_FLOAT_EQ(widths[1], 40);
}

TEST(ColumnWidthsTest, BetweenSharesTheSlackByWhatEachColumnWants) {
    // N = 220 + 120 = 340, M = 60 + 60 = 120; W = 230 leaves 110 of slack for wants 160 and 60.
    const auto widths = columnWidths({200, 100}, {40, 40}, 230);
    ASSERT_EQ(widths.size(), 2u);
    // A column wants its natural width minus its minimum: 220 - 60 = 160 and 120 - 60 = 60. The
    // 110 of slack then splits into 80 and 30, which gives 140 and 90.
    EXPECT_FLOAT_EQ(widths[0], 60 + 160.0f * 110 / 220);
    EXPECT_FLOAT_EQ(widths[1], 60 + 60.0f * 110 / 220);
    EXPECT_FLOAT_EQ(widths[0] + widths[1], 230);
}

TEST(ColumnWidthsTest, BoundariesBelongToTheFirstMatchingRegime) {
    EXPECT_EQ(columnWidths({100}, {50}, 120), std::vector<float>{120}); // W == N: natural
    EXPECT_EQ(columnWidths({100}, {50}, 70), std::vector<float>{70});   // W == M: shrunk by 1
}
