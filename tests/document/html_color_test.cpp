/*
 * Tests color parsing for inline HTML: bare values (hex, rgb()/rgba() and a fixed palette of
 * names), the color declaration inside a style attribute, and a tag's color that takes style
 * before its color attribute. Each check starts from a sentinel output, so a rejected value is
 * seen to leave red, green and blue alone and an accepted one to leave unset alone. A randomized
 * test then compares styleColor and parseColor against referenceStyle and referenceColor, which
 * apply the same rules with plain string searches.
 */
#include "html_color.h"
#include "html_tag.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// One input and its expected outcome; the three components are checked only when valid is true.
struct ColorCase {
    std::string value;
    bool valid;
    int red, green, blue;
};

// An output that a rejected value must leave as it was.
InlineColor sentinel() { return InlineColor{1, 2, 3, 7}; }

// On success compares each component; on failure requires the sentinel's 1, 2, 3, so a parse that
// fails partway must not have written any component. The what text labels each failure with its
// input.
void expectColor(bool ok, const InlineColor& color, const ColorCase& c, const std::string& what) {
    EXPECT_EQ(ok, c.valid) << what;
    if (c.valid) {
        EXPECT_EQ(color.red, c.red) << what;
        EXPECT_EQ(color.green, c.green) << what;
        EXPECT_EQ(color.blue, c.blue) << what;
        EXPECT_EQ(color.unset, 7) << what; // never touched
    } else {
        EXPECT_EQ(color.red, 1) << what;
        EXPECT_EQ(color.green, 2) << what;
        EXPECT_EQ(color.blue, 3) << what;
    }
}

// Values are trimmed first. Hex takes only 3 or 6 digits. rgb() is lenient: 300 clamps to 255, -5
// to 0, "50%" reads as 50, "x" and missing parts read as 0, and any fourth part is ignored. Only
// an opening and a closing parenthesis are required. Names match case-insensitively but only as
// the whole value.
TEST(HtmlColorTest, ParsesValues) {
    const std::vector<ColorCase> cases = {
        {"#f80", true, 255, 136, 0},
        {"#FfA000", true, 255, 160, 0},
        {"  #123456\n", true, 0x12, 0x34, 0x56},
        {"#f80a", false, 0, 0, 0},
        {"#ff8000aa", false, 0, 0, 0},
        {"#ggg", false, 0, 0, 0},
        {"#", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {" \t", false, 0, 0, 0},
        {"rgb(300, -5, 50%)", true, 255, 0, 50},
        {"rgba(10, 20, 30, 0.5)", true, 10, 20, 30},
        {"RGB( 1 ,2 , 3 )", true, 1, 2, 3},
        {"rgb(7)", true, 7, 0, 0},
        {"rgb(1,2,)", true, 1, 2, 0},
        {"rgb()", true, 0, 0, 0},
        {"rgb(99999999999, +4, x)", true, 255, 4, 0},
        {"rgb 1,2,3", false, 0, 0, 0},
        {"rgb(1,2,3", false, 0, 0, 0},
        {"rgbred", false, 0, 0, 0}, // never looked up by name
        {"NAVY", true, 30, 58, 138},
        {"reds", false, 0, 0, 0},
        {"red !important", false, 0, 0, 0},
        {"transparent", false, 0, 0, 0},
    };
    // A fresh sentinel for each case, so one case's output can't satisfy the next.
    for (const ColorCase& c : cases) {
        InlineColor color = sentinel();
        expectColor(parseColor(c.value, color), color, c, c.value);
    }
}

// Names that share a row's numbers (gray and grey, aqua and cyan, fuchsia and magenta, yellow and
// gold) must give identical components.
TEST(HtmlColorTest, KnowsThePaletteNames) {
    const std::vector<ColorCase> palette = {
        {"black", true, 0x00, 0x00, 0x00},   {"white", true, 0xff, 0xff, 0xff},
        {"red", true, 0xdc, 0x26, 0x26},     {"green", true, 0x16, 0x7e, 0x4b},
        {"blue", true, 0x25, 0x63, 0xeb},    {"yellow", true, 0xca, 0x8a, 0x04},
        {"orange", true, 0xea, 0x58, 0x0c},  {"purple", true, 0x93, 0x33, 0xea},
        {"gray", true, 0x6b, 0x72, 0x80},    {"grey", true, 0x6b, 0x72, 0x80},
        {"silver", true, 0xc0, 0xc0, 0xc0},  {"maroon", true, 0x80, 0x00, 0x00},
        {"olive", true, 0x80, 0x80, 0x00},   {"lime", true, 0x32, 0xcd, 0x32},
        {"aqua", true, 0x06, 0xb6, 0xd4},    {"cyan", true, 0x06, 0xb6, 0xd4},
        {"teal", true, 0x0f, 0x76, 0x6e},    {"navy", true, 0x1e, 0x3a, 0x8a},
        {"fuchsia", true, 0xd9, 0x46, 0xef}, {"magenta", true, 0xd9, 0x46, 0xef},
        {"pink", true, 0xec, 0x48, 0x99},    {"brown", true, 0x78, 0x48, 0x28},
        {"gold", true, 0xca, 0x8a, 0x04},    {"indigo", true, 0x4f, 0x46, 0xe5},
        {"violet", true, 0x8b, 0x5c, 0xf6},  {"crimson", true, 0xb9, 0x1c, 0x1c},
    };
    for (const ColorCase& c : palette) {
        InlineColor color = sentinel();
        expectColor(parseColor(c.value, color), color, c, c.value);
    }
}

// parseHexColor takes the digits without '#'. The short form doubles each digit: '8' gives 0x88 =
// 136, 'a' gives 0xaa = 170, 'F' gives 0xff = 255.
TEST(HtmlColorTest, HexDigitsAlone) {
    InlineColor color = sentinel();
    EXPECT_TRUE(parseHexColor("8aF", color));
    EXPECT_EQ(color.red, 136);
    EXPECT_EQ(color.green, 170);
    EXPECT_EQ(color.blue, 255);
    color = sentinel();
    // Five digits, or six with a space among them, fail; red still holding the sentinel's 1 shows
    // that neither call wrote anything.
    EXPECT_FALSE(parseHexColor("12345", color));
    EXPECT_FALSE(parseHexColor("12 456", color));
    EXPECT_EQ(color.red, 1);
}

// The property name matches in any case, but only at the start or after ';', '{' or whitespace, so
// "background-color" and "xcolor" don't count. The value ends at the next ';'. An invalid value is
// skipped and the search goes on, so the first valid declaration wins.
TEST(HtmlColorTest, FindsTheColorPropertyOfAStyle) {
    const std::vector<ColorCase> cases = {
        {"color:#f80", true, 255, 136, 0},
        {"background-color: red; color: blue", true, 0x25, 0x63, 0xeb},
        {"background-color: red", false, 0, 0, 0},
        {"font-weight:bold;Color : Navy ;", true, 30, 58, 138},
        {"color: red !important", false, 0, 0, 0},
        {"color: nonsense; color: lime", true, 0x32, 0xcd, 0x32},
        {"{color:rgb(1,2,3)}", true, 1, 2, 3},
        {"color", false, 0, 0, 0},
        {"colo", false, 0, 0, 0},
        {"xcolor: red", false, 0, 0, 0},
        {"color\n:\nred", true, 0xdc, 0x26, 0x26},
        {"", false, 0, 0, 0},
    };
    for (const ColorCase& c : cases) {
        InlineColor color = sentinel();
        expectColor(styleColor(c.value, color), color, c, c.value);
    }
}

// A valid style color beats the color attribute; an invalid one ("!important") falls back to the
// attribute. When neither gives a color, unset is nonzero and all components are 0.
TEST(HtmlColorTest, TagColorPrefersStyleAndFallsBackToColor) {
    const struct {
        std::string tag;
        bool unset;
        int red, green, blue;
    } cases[] = {
        {"<span style='color:#f80'>", false, 255, 136, 0},
        {"<font color=NAVY>", false, 30, 58, 138},
        {"<font color=red style='color:blue'>", false, 0x25, 0x63, 0xeb},
        {"<font color=red style='color:blue !important'>", false, 0xdc, 0x26, 0x26},
        {"<span style='background-color:red'>", true, 0, 0, 0},
        {"<font color=\"#12\">", true, 0, 0, 0},
        {"<span>", true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const InlineColor color = parseTag(c.tag).color();
        EXPECT_EQ(color.unset != 0, c.unset) << c.tag;
        EXPECT_EQ(color.red, c.red) << c.tag;
        EXPECT_EQ(color.green, c.green) << c.tag;
        EXPECT_EQ(color.blue, c.blue) << c.tag;
    }
}

// The colour rules read literally, with a search per step: an oracle for the single-pass reader.
bool referenceColor(const std::string& raw, InlineColor& color) {
    // Trimmed before any test, so "  #123456\n" reaches the hex branch.
    const std::string value = trimHtmlSpace(raw);
    if (value.empty()) return false;
    // "#" alone passes an empty string to parseHexColor, which the cases expect to fail.
    if (value[0] == '#') return parseHexColor(value.substr(1), color);
    const std::string lower = toLower(value);
    // A prefix test, so "rgba" and "rgbred" both enter here; "rgbred" then fails for want of '('.
    if (lower.rfind("rgb", 0) == 0) {
        const size_t open = value.find('(');
        if (open == std::string::npos) return false;
        // The first ')' after '(' closes the list; without it, as in "rgb(1,2,3", the value is
        // rejected.
        const size_t close = value.find(')', open);
        if (close == std::string::npos) return false;
        int32_t c[3] = {0, 0, 0};
        int read = 0;
        std::string piece;
        // Splits on commas and stops once three pieces are read, so "rgba(10, 20, 30, 0.5)" never
        // reads 0.5.
        for (size_t i = open + 1; i < close && read < 3; ++i) {
            if (value[i] == ',') {
                // Each piece is trimmed and read in base 10; components that are never read stay
                // 0.
                c[read++] = readNumber32(trimHtmlSpace(piece).c_str(), 10);
                piece.clear();
            } else {
                piece.push_back(value[i]);
            }
        }
        // The tail after the last comma counts only if it isn't blank: "rgb(1,2,)" leaves blue at
        // 0 and "rgb()" gives 0, 0, 0.
        if (read < 3 && !trimHtmlSpace(piece).empty()) c[read] = readNumber32(trimHtmlSpace(piece).c_str(), 10);
        // Clamped to 0..255 before narrowing, e.g. 300 becomes 255 and -5 becomes 0.
        color.red = static_cast<uint8_t>(c[0] < 0 ? 0 : c[0] > 255 ? 255 : c[0]);
        color.green = static_cast<uint8_t>(c[1] < 0 ? 0 : c[1] > 255 ? 255 : c[1]);
        color.blue = static_cast<uint8_t>(c[2] < 0 ? 0 : c[2] > 255 ? 255 : c[2]);
        return true;
    }
    // Only the names the generator emits. Each resolves through parseColor itself, so the oracle
    // checks the name matching, not the palette values.
    const std::string names[] = {"red", "navy", "grey"};
    for (const std::string& name : names) {
        if (lower == name) return parseColor(name, color);
    }
    return false;
}

// Tries every occurrence of "color" in the lowercased style, in order, until one counts and its
// value parses.
bool referenceStyle(const std::string& style, InlineColor& color) {
    const std::string lower = toLower(style);
    size_t search = 0;
    // The size check comes first because size() - 5 would wrap around on a string shorter than
    // five characters.
    while (lower.size() >= 5 && search <= lower.size() - 5) {
        const size_t at = lower.find("color", search);
        if (at == std::string::npos) return false;
        const size_t colon = lower.find(':', at);
        // Counts when the match starts the text or follows ';', '{' or HTML whitespace, and a
        // colon follows somewhere after it.
        const bool counts = (at == 0 || lower[at - 1] == ';' || lower[at - 1] == '{' ||
                             isHtmlSpace(lower[at - 1])) &&
                            colon != std::string::npos;
        if (counts) {
            const size_t semi = lower.find(';', colon + 1);
            const size_t end = semi == std::string::npos ? style.size() : semi;
            // The value is taken from the original style, from just past the colon to the
            // semicolon or the end. A failing value doesn't end the search.
            if (referenceColor(style.substr(colon + 1, end - colon - 1), color)) return true;
        }
        // The search resumes past this match, so the next "color" is found.
        search = at + 5;
    }
    return false;
}

// A fixed seed makes the 30000 styles repeat on every run. Each has zero to three declarations of
// a prefix, "color", a colon and zero to five random pieces.
TEST(HtmlColorTest, StyleReaderAgreesWithTheRulesOnRandomStyles) {
    // Declarations of random parts, so that color properties, colons and semicolons meet often.
    const std::vector<std::string> before = {"", " ", ";", "{", "background-", "x", "\t"};
    const std::vector<std::string> pieces = {
        "color", ":", ";", " ", "\t", "\v", "#", "f80", "12", "abcdef", "g", "rgb", "RGBA", "(",
        ")", ",", "-", "+", "300", "7", "%", "red", "navy", "grey", "!important", "x"};
    std::mt19937 random(12345);
    int accepted = 0;
    for (int i = 0; i < 30000; ++i) {
        std::string style;
        const int declarations = static_cast<int>(random() % 4);
        for (int d = 0; d < declarations; ++d) {
            style += before[random() % before.size()] + "color";
            // The colon is left out one time in four, so a "color" with no colon after it is
            // reached often.
            if (random() % 4 != 0) style += ":";
            const int count = static_cast<int>(random() % 6);
            for (int j = 0; j < count; ++j) style += pieces[random() % pieces.size()];
        }
        InlineColor expected = sentinel();
        InlineColor actual = sentinel();
        const bool expectedOk = referenceStyle(style, expected);
        ASSERT_EQ(styleColor(style, actual), expectedOk) << style;
        ASSERT_EQ(actual.red, expected.red) << style;
        ASSERT_EQ(actual.green, expected.green) << style;
        ASSERT_EQ(actual.blue, expected.blue) << style;
        accepted += expectedOk ? 1 : 0;
        InlineColor direct = sentinel();
        InlineColor reference = sentinel();
        // The whole style is also fed to parseColor as a bare value, checking the value reader on
        // the same noisy inputs.
        ASSERT_EQ(parseColor(style, direct), referenceColor(style, reference)) << style;
        ASSERT_EQ(direct.red, reference.red) << style;
        ASSERT_EQ(direct.green, reference.green) << style;
        ASSERT_EQ(direct.blue, reference.blue) << style;
    }
    EXPECT_GT(accepted, 200); // the generator does reach valid colours
}

} // namespace
