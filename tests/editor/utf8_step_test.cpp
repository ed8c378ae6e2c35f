/*
 * Checks the UTF-8 stepping functions against a table of byte strings and against random bytes.
 * forwardStops records where repeated nextCharacter calls land, and expectConsistentSteps requires
 * previousCharacter, characterStart, countCodePoints and advanceCodePoints to agree with those
 * stops. In the table, a well-formed sequence is one step and each byte of an ill-formed sequence
 * is a step of its own. The last test checks that validUtf8 turns each such byte into one U+FFFD
 * and keeps the character count.
 */
#include "utf8_step.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The stops of forward steps from the start of the line, the line's length last.
std::vector<int32_t> forwardStops(const std::string& line) {
    // Starting at 0 means an empty line yields just {0}; the loop ends once a step reaches or
    // passes the line's length.
    std::vector<int32_t> stops{0};
    while (stops.back() < static_cast<int32_t>(line.size()))
        stops.push_back(nextCharacter(line, stops.back()));
    return stops;
}

// Backward steps, character starts and counts all agree with the forward stops.
void expectConsistentSteps(const std::string& line, const std::vector<int32_t>& stops,
                           const std::string& name) {
    const int32_t length = static_cast<int32_t>(line.size());
    // Walks from the last stop down to the second, and each backward step must land on the stop
    // before it, never on a byte in between.
    for (size_t k = stops.size() - 1; k > 0; --k)
        ASSERT_EQ(previousCharacter(line, stops[k]), stops[k - 1]) << name << ", stop " << k;
    EXPECT_EQ(previousCharacter(line, 0), 0) << name;
    size_t k = 0;
    for (int32_t offset = 0; offset <= length; ++offset) {
        while (k + 1 < stops.size() && stops[k + 1] <= offset) ++k;
        ASSERT_EQ(characterStart(line, offset), stops[k]) << name << ", offset " << offset;
    }
    const int32_t count = static_cast<int32_t>(stops.size()) - 1;
    EXPECT_EQ(countCodePoints(line, 0, length), count) << name;
    for (int32_t n = 0; n <= count; ++n) EXPECT_EQ(advanceCodePoints(line, 0, n), stops[n]) << name;
    // Asking for five more code points than exist must stop at the line's length.
    EXPECT_EQ(advanceCodePoints(line, 0, count + 5), length) << name;
}

} // namespace

TEST(Utf8StepTest, StepsAsTheRendererDecodes) {
    struct Case {
        const char* name;
        std::string line;
        std::vector<int32_t> stops;
    };
    // In "lead byte before a lead byte", the first byte stands alone because another lead follows
    // it, and the next two bytes form one character, giving stops 0, 1, 3.
    const Case cases[] = {
        {"empty", "", {0}},
        {"ASCII", "ab", {0, 1, 2}},
        {"well-formed", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0, 2, 5, 9}},
        {"continuation bytes", "\x80\x80\x80 s", {0, 1, 2, 3, 4, 5}},
        {"character then stray byte", "\xC3\xA9\x80", {0, 2, 3}},
        {"lone lead byte", "\xC3" "z", {0, 1, 2}},
        {"lead byte before a lead byte", "\xC3\xC3\xA9", {0, 1, 3}},
        {"truncated four-byte sequence", "\xF0\x9F\x98" "a", {0, 1, 2, 3, 4}},
        {"truncated at the end", "a\xE2\x82", {0, 1, 2, 3}},
        {"overlong two-byte form", "\xC0\xAF", {0, 1, 2}},
        {"overlong three-byte form", "\xE0\x80\xAF", {0, 1, 2, 3}},
        {"overlong four-byte form", "\xF0\x80\x80\x80", {0, 1, 2, 3, 4}},
        {"encoded surrogate", "\xED\xA0\x80", {0, 1, 2, 3}},
        {"first four-byte code point", "\xF0\x90\x80\x80", {0, 4}},
        {"CJK extension B", "\xF0\xA0\x80\x80\xF0\xAF\xBF\xBF", {0, 4, 8}},
        {"plane 3", "\xF0\xB0\x80\x80", {0, 4}},
        {"last code point", "\xF4\x8F\xBF\xBF", {0, 4}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0, 1, 2, 3, 4}},
        {"far above U+10FFFF", "\xF4\xA0\x80\x80", {0, 1, 2, 3, 4}},
        {"four-byte lead F5", "\xF5\x80\x80\x80", {0, 1, 2, 3, 4}},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", {0, 1, 2, 3, 4, 5}},
        {"lead F8 before a plane 1 pattern", "\xF8\x90\x80\x80", {0, 1, 2, 3, 4}},
        {"NUL", std::string("a\0\0b", 4), {0, 1, 2, 3, 4}},
        {"tab", "\t\t", {0, 1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(forwardStops(c.line), c.stops) << c.name;
        expectConsistentSteps(c.line, c.stops, c.name);
    }
}

// Backward steps land exactly on the forward stops for any bytes at all.
TEST(Utf8StepTest, BackwardStepsMatchForwardStepsOnAnyBytes) {
    // Three bytes in four come from this list and the rest uniformly from 0 to 255, in lines of 0
    // to 15 bytes.
    const unsigned char favoured[] = {0x00, 'a', 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC3,
                                      0xE0, 0xE2, 0xED, 0xF0, 0xF4, 0xF5, 0xF8, 0xFF};
    // A fixed seed draws the same lines on every run, so a failing round number can be reproduced.
    std::mt19937 rng(12);
    for (int round = 0; round < 2000; ++round) {
        std::string line;
        const int length = static_cast<int>(rng() % 16);
        for (int i = 0; i < length; ++i) {
            line.push_back(static_cast<char>(
                rng() % 4 == 0 ? rng() % 256 : favoured[rng() % std::size(favoured)]));
        }
        expectConsistentSteps(line, forwardStops(line), "round " + std::to_string(round));
        // An ASSERT failure inside the helper only returns from the helper, so this check ends the
        // loop after the first one.
        if (HasFatalFailure()) return;
    }
}

// Text for SDL: each byte the shaper draws as U+FFFD becomes one, so the text shows the same
// characters as the tab that draws the bytes, and well-formed text stays as it is.
TEST(Utf8StepTest, ValidTextReplacesEachIllFormedByte) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string text, valid;
    };
    const Case cases[] = {
        {"", ""},
        {"notes.md", "notes.md"},
        {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80.md", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80.md"},
        {"bad\xFF\xFE name.md", "bad" + r + r + " name.md"},
        {"a\xE2\x82" "b", "a" + r + r + "b"},
        {"\xED\xA0\x80", r + r + r},
        {"\xF4\x90\x80\x80!", r + r + r + r + "!"},
        {"\xC3\xC3\xA9", r + "\xC3\xA9"},
        {r, r},
    };
    for (const Case& c : cases) EXPECT_EQ(validUtf8(c.text), c.valid) << c.text;

    // Any bytes: as many characters as before, each of them well-formed.
    std::mt19937 rng(43);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int length = static_cast<int>(rng() % 16);
        // Bytes range from 1 to 255, so no NUL is drawn.
        for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(1 + rng() % 255));
        const std::string valid = validUtf8(text);
        const std::vector<int32_t> stops = forwardStops(valid);
        ASSERT_EQ(stops.size(), forwardStops(text).size()) << round;
        for (size_t k = 0; k + 1 < stops.size(); ++k) {
            // A one-byte non-ASCII step would be an ill-formed byte that survived, so each
            // non-ASCII character must span more than one byte.
            const bool ascii = static_cast<unsigned char>(valid[stops[k]]) < 0x80;
            ASSERT_TRUE(ascii || stops[k + 1] - stops[k] > 1) << round;
        }
    }
}
