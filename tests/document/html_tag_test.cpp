/*
 * Checks the tag parser and its helpers. parseTag splits raw tag text into a lower-cased name,
 * closing and self-closing flags and an ordered attribute list; the other tests query that result
 * or work on plain strings. Each table pairs an input with its exact expected fields, so any
 * change in the lenient parsing shows up as a mismatch that names the input.
 */
#include "html_tag.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Expected parse of one text; attributes keep source order and duplicates.
struct TagCase {
    std::string text;
    std::string name;
    bool closing;
    bool selfClosing;
    Attributes attributes;
};

TEST(HtmlTagTest, ParsesNamesFlagsAndAttributes) {
    // Malformed input never fails. Text not starting with < gives an empty name, an unclosed quote
    // runs to the end, and a value without a name is dropped. Attribute names are lower-cased,
    // while values keep their case and are entity-decoded.
    const std::vector<TagCase> cases = {
        {"<P ALIGN=Center>", "p", false, false, {{"align", "Center"}}},
        {"</DIV >", "div", true, false, {}},
        {"</>", "", true, false, {}},
        {"<>", "", false, false, {}},
        {"<", "", false, false, {}},
        {"", "", false, false, {}},
        {"b>", "", false, false, {}},
        {"<br/>", "br", false, true, {}},
        {"<br />", "br", false, true, {}},
        {"<br / class=x>", "br", false, true, {{"class", "x"}}},
        {"<input disabled>", "input", false, false, {{"disabled", ""}}},
        {"<a title='x &amp; y' TITLE=\"z\">", "a", false, false, {{"title", "x & y"}, {"title", "z"}}},
        {"<p align = \"center\">", "p", false, false, {{"align", "center"}}},
        {"<img alt='never closed>", "img", false, false, {{"alt", "never closed"}}},
        {"<p class=it's>more text>", "p", false, false, {{"class", "it's"}}},
        // An unquoted value keeps a slash: no self-closing flag.
        {"<img src=a.png/>", "img", false, false, {{"src", "a.png/"}}},
        {"<img src=\"a.png\"/>", "img", false, true, {{"src", "a.png"}}},
        // A value but no name: read and dropped.
        {"<p =x class=y>", "p", false, false, {{"class", "y"}}},
        {"<p a= >", "p", false, false, {{"a", ""}}},
        {"<p a=", "p", false, false, {{"a", ""}}},
        {"<span\nstyle=\"color:red\"\tid=q>", "span", false, false, {{"style", "color:red"}, {"id", "q"}}},
        {"<!-- x -->", "!--", false, false, {{"x", ""}, {"--", ""}}},
        {"<\"odd\" x>", "\"odd\"", false, false, {{"x", ""}}},
        {"<\xC3\x89T>", "\xC3\x89t", false, false, {}},
    };
    // Each field is compared on its own, so a failure names the field and the input.
    for (const TagCase& c : cases) {
        const HtmlTag tag = parseTag(c.text);
        EXPECT_EQ(tag.name, c.name) << c.text;
        EXPECT_EQ(tag.closing, c.closing) << c.text;
        EXPECT_EQ(tag.selfClosing, c.selfClosing) << c.text;
        EXPECT_EQ(tag.attributes, c.attributes) << c.text;
    }
}

TEST(HtmlTagTest, AttributeQueriesTakeTheFirstOfAName) {
    // Title appears twice, and each query returns the first.
    const HtmlTag tag = parseTag("<a title='one' href=x title=two disabled>");
    EXPECT_EQ(tag.attribute("title"), "one");
    EXPECT_EQ(tag.attribute("href"), "x");
    EXPECT_EQ(tag.attribute("missing"), "");
    EXPECT_TRUE(tag.hasAttribute("disabled"));
    // A bare attribute is present with an empty value, so only hasAttribute tells it from a
    // missing one.
    EXPECT_EQ(tag.attribute("disabled"), "");
    EXPECT_FALSE(tag.hasAttribute("missing"));
    EXPECT_FALSE(tag.hasAttribute("TITLE")); // names are compared as given
}

TEST(HtmlTagTest, AlignmentFromAlignThenStyle) {
    // The align value is trimmed and compared without case. An unknown value such as middle falls
    // through to the style, then to the inherited alignment. Because the words are searched
    // anywhere in the style, border-right gives Right over an earlier text-align: left.
    const struct {
        std::string text;
        Alignment inherited;
        Alignment expected;
    } cases[] = {
        {"<p ALIGN=Center>", Alignment::Right, Alignment::Center},
        {"<p align=' right '>", Alignment::Left, Alignment::Right},
        {"<p align=left>", Alignment::Center, Alignment::Left},
        {"<p>", Alignment::Center, Alignment::Center},
        // The whole style is searched, center first, then right, then left.
        {"<p style='text-align: left; border-right: 1px'>", Alignment::Left, Alignment::Right},
        {"<p style='TEXT-ALIGN:Center'>", Alignment::Left, Alignment::Center},
        {"<p style='float: right'>", Alignment::Center, Alignment::Center},
        {"<p style='text-align: justify'>", Alignment::Right, Alignment::Right},
        {"<p align=middle style='text-align:center'>", Alignment::Left, Alignment::Center},
        {"<p align=middle>", Alignment::Right, Alignment::Right},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseTag(c.text).alignment(c.inherited), c.expected) << c.text;
    }
}

TEST(HtmlTagTest, CodeLanguageFromClass) {
    // The language is the word after a language- or lang- marker, ended by whitespace and kept in
    // its case. The marker may sit inside a longer word, as in xlang-y, and with both markers
    // present language-y wins over lang-x.
    const std::pair<std::string, std::string> cases[] = {
        {"language-python", "python"},
        {"hl lang-js wide", "js"},
        {"lang-x language-y", "y"},
        {"xlang-y", "y"},
        {"Language-Rust", "Rust"},
        {"language-", ""},
        {"language- python", ""},
        {"lang-c\tother", "c"},
        {"sourceCode", ""},
        {"", ""},
    };
    for (const auto& [text, language] : cases) EXPECT_EQ(codeLanguageFromClass(text), language) << text;
}

TEST(HtmlTagTest, FindClosingTag) {
    // The closing name matches without case and with a space before the >.
    const std::string text = "a</PRE >b";
    // The result is the index of the < that opens the closing tag.
    EXPECT_EQ(findClosingTag(text, "pre", 0), 1u);
    EXPECT_EQ(findClosingTag(text, "pre", 1), 1u);
    // From index 2 the closer's < is behind the start, so nothing is found.
    EXPECT_EQ(findClosingTag(text, "pre", 2), std::string::npos);
    // A prefix match: a longer name that begins with the pattern is found too.
    EXPECT_EQ(findClosingTag("x</prefix>", "pre", 0), 1u);
    // A truncated closer shorter than the name does not match.
    EXPECT_EQ(findClosingTag("</pr", "pre", 0), std::string::npos);
    EXPECT_EQ(findClosingTag("", "pre", 0), std::string::npos);
    // Starts at or beyond the end do not wrap around.
    EXPECT_EQ(findClosingTag("</pre>", "pre", 6), std::string::npos);
    EXPECT_EQ(findClosingTag("</pre>", "pre", 100), std::string::npos);
    // A stray < just before the closer does not hide it.
    EXPECT_EQ(findClosingTag("<</script><", "script", 0), 1u);
}

TEST(HtmlTagTest, LowerAndTrim) {
    // Only ASCII letters are lowered; bytes outside ASCII pass unchanged.
    EXPECT_EQ(toLower("AbC-\xC3\x89Z"), "abc-\xC3\x89z");
    // Space, tab, CR, LF and form feed are trimmed from both ends; inner space is kept.
    EXPECT_EQ(trimHtmlSpace(" \t\r\n\fx y\n"), "x y");
    EXPECT_EQ(trimHtmlSpace(" \t\n"), "");
    EXPECT_EQ(trimHtmlSpace("\vx"), "\vx");                 // vertical tab is not HTML whitespace
    EXPECT_EQ(trimHtmlSpace("\xC2\xA0x "), "\xC2\xA0x");     // nor is a no-break space
}

} // namespace
