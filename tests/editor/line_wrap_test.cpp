#include "line_wrap.h"

#include "utf8_step.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

TEST(WrapLineTest, Table) {
    const GlyphWidths cells; // no font: every character one cell
    struct Case {
        std::string line;
        int32_t width;
        std::vector<int32_t> starts;
    };
    const Case cases[] = {
        {"", 8, {0}},
        {"abcdefgh", 8, {0}}, // exactly W fits
        {"abcdefghi", 8, {0, 8}}, // W + 1 without blanks
        {"abc defghij", 8, {0, 4}}, // cut after the last blank, blank kept
        {"ab cd efghij", 8, {0, 6}}, // the last blank before the limit
        {"abcdefg hijk", 8, {0, 8}}, // blank is the W-th code point
        {"abcdefgh ijk", 8, {0, 8}}, // blank right after the limit: hard cut
        {"a\tbcdefghij", 8, {0, 2, 10}}, // a tab breaks like a space
        {"ééééééééé", 8, {0, 16}}, // code points, never splitting a sequence
        {"abcdefghijklmnopqrstuvwxyz", 8, {0, 8, 16, 24}},
        {"aaa bbb ccc ddd eee", 8, {0, 8, 16}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapLine(c.line, c.width, cells), c.starts) << c.line;
        // The segments joined give the line back: every start lies on a code-point boundary.
        for (int32_t s : c.starts) {
            if (s < static_cast<int32_t>(c.line.size())) {
                EXPECT_FALSE(isUtf8Continuation(static_cast<unsigned char>(c.line[s])));
            }
        }
    }
}

TEST(WrapLineTest, CountsDrawnCellsOfIllFormedText) {
    const GlyphWidths cells;
    EXPECT_EQ(wrapLine(std::string(12, '\x80'), 8, cells), (std::vector<int32_t>{0, 8}));
    EXPECT_EQ(wrapLine("\xF0\x9F\x98" "abcdefgh", 8, cells), (std::vector<int32_t>{0, 8}));
    EXPECT_EQ(wrapLine("\xE2\x82" "abcdef ghij", 8, cells), (std::vector<int32_t>{0, 8}))
        << "the blank is the eighth cell";
}

namespace {

// The text of each row of a line.
std::vector<std::string> rowsOf(const std::string& line, const std::vector<int32_t>& starts) {
    std::vector<std::string> rows;
    for (size_t k = 0; k < starts.size(); ++k) {
        const size_t end = k + 1 < starts.size() ? static_cast<size_t>(starts[k + 1]) : line.size();
        rows.push_back(line.substr(starts[k], end - starts[k]));
    }
    return rows;
}

// Pieces of text that wrap in different ways: letters, blanks, a character of two bytes, a mark
// drawn at no width, a stray byte and a long word.
const char* const pieces[] = {"a", "bc", " ", "\t", "\xC3\xA9", "\xCC\x81", "\x80", "  ",
                              "word", "longerwordwithoutblanks"};

std::string randomText(std::mt19937& random, size_t pieceCount) {
    std::string text;
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    for (size_t i = 0; i < pieceCount; ++i) text += pieces[pick(random)];
    return text;
}

} // namespace

// Whatever the edit, the re-wrap gives the starts a full wrap gives, and the rows it says it kept
// hold the same text as before.
TEST(RewrapLineTest, GivesWhatAFullWrapGivesAndKeepsOnlyUnchangedRows) {
    GlyphWidths widths; // no font: one cell each, but the acute accent is drawn at no width
    widths.remember(0x301, 0);
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const int32_t width = std::uniform_int_distribution<int32_t>(8, 20)(random);
        const std::string old = randomText(random, std::uniform_int_distribution<size_t>(1, 80)(random));
        // Cut, insert or replace at a random place, the ends included; on character boundaries
        // or not (the text holds stray bytes anyway).
        std::uniform_int_distribution<size_t> place(0, old.size());
        size_t from = place(random), to = place(random);
        if (from > to) std::swap(from, to);
        if (round % 4 == 0) to = from; // a pure insertion
        const std::string inserted = round % 4 == 1 ? "" : randomText(random, round % 3 + 1);
        std::string line = old.substr(0, from) + inserted + old.substr(to);
        if (line.empty()) line = "x";

        const std::vector<int32_t> oldStarts = wrapLine(old, width, widths);
        std::string text = old;
        std::vector<int32_t> starts = oldStarts;
        const KeptRows kept = rewrapLine(text, starts, line, width, widths);
        ASSERT_EQ(text, line) << "round " << round;
        ASSERT_EQ(starts, wrapLine(line, width, widths)) << "round " << round;

        const std::vector<std::string> before = rowsOf(old, oldStarts), after = rowsOf(line, starts);
        ASSERT_LE(kept.head + kept.tail, static_cast<int32_t>(std::min(before.size(), after.size())));
        for (int32_t k = 0; k < kept.head; ++k) ASSERT_EQ(after[k], before[k]) << "round " << round;
        for (int32_t k = 1; k <= kept.tail; ++k)
            ASSERT_EQ(after[after.size() - k], before[before.size() - k]) << "round " << round;
    }
}

// Typing on a long line walks the rows near the change, not the line: what it keeps is all
// the rest.
TEST(RewrapLineTest, AnEditOfALongLineKeepsTheRowsAwayFromIt) {
    const GlyphWidths widths;
    std::string words;
    while (words.size() < (1u << 20)) words += "lorem ipsum dolor sit amet ";
    std::string blob; // base64, as an image in a data address: no blank to cut at
    for (size_t i = 0; i < (1u << 20); ++i) blob += static_cast<char>('A' + i % 26);
    for (const bool wordy : {true, false}) {
        const std::string& old = wordy ? words : blob;
        const std::vector<int32_t> oldStarts = wrapLine(old, 70, widths);
        const int32_t rows = static_cast<int32_t>(oldStarts.size());
        const auto edit = [&](const std::string& line) {
            std::string text = old;
            std::vector<int32_t> starts = oldStarts;
            return rewrapLine(text, starts, line, 70, widths);
        };
        KeptRows kept = edit(old + "x");
        EXPECT_GE(kept.head, rows - 3) << "typed at the end";
        kept = edit(old.substr(0, old.size() / 2) + "x" + old.substr(old.size() / 2));
        EXPECT_GE(kept.head, rows / 2 - 3) << "typed in the middle";
        if (wordy) {
            EXPECT_GE(kept.head + kept.tail, rows - 4) << "the words after it wrap as before";
        }
    }
}
