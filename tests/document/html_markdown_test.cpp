// Markdown with HTML inside it, through the whole loader.
#include "document_model.h"

#include "block_dump.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// One input with the exact dumpBlocks text it must give; what labels a failure.
struct MarkdownCase {
    const char* what;
    std::string markdown;
    std::string expected; // dumpBlocks form
};

// A fresh loader for each call keeps state from carrying over between cases; a false result is
// recorded as a failure, but the dump is still returned for comparison.
std::string parsed(const std::string& markdown) {
    std::vector<Block> blocks;
    EXPECT_TRUE(MarkdownLoader().parseText(markdown, blocks)) << markdown;
    return dumpBlocks(blocks);
}

// Checks every case and goes on after a mismatch, printing the label and the input.
void expectCases(const std::vector<MarkdownCase>& cases) {
    for (const MarkdownCase& c : cases) {
        EXPECT_EQ(parsed(c.markdown), c.expected) << c.what << "\n" << c.markdown;
    }
}

// An unclosed <b> carries into the next paragraph. A background-colour span adds no colour, so the
// outer red covers all of a b c. An anchor without href leaves the surrounding Markdown link in
// force, and a tag split across a line break is still applied.
TEST(HtmlMarkdownTest, InlineTagsStyleTheRunsAroundThem) {
    expectCases({
        {"bold in any case", "a <B>bold</b> c\n", "P: \"a \" {b}\"bold\" \" c\"\n"},
        {"closing tag alone changes nothing", "</b>x\n", "P: \"x\"\n"},
        {"an unclosed bold reaches later blocks", "<b>open\n\nnext\n",
         "P: {b}\"open\"\nP: {b}\"next\"\n"},
        {"span colour", "<span style=\"color:#f80\">x</span> y\n", "P: {#ff8800}\"x\" \" y\"\n"},
        {"font colour from the palette", "<font color=NAVY>n</font>\n", "P: {#1e3a8a}\"n\"\n"},
        {"background colour keeps the outer colour",
         "<font color=red>a <span style=\"background-color:blue\">b</span> c</font>\n",
         "P: {#dc2626}\"a b c\"\n"},
        {"q marks", "<q>quoted</q>\n", "P: \"\xE2\x80\x9Cquoted\xE2\x80\x9D\"\n"},
        {"html link", "<a href=\"http://x.org?a=1&amp;b=2\">l</a>\n",
         "P: {u link=http://x.org?a=1&b=2}\"l\"\n"},
        {"an anchor without href keeps the Markdown link", "[out <a name=n>in</a>](http://m)\n",
         "P: {u link=http://m}\"out in\"\n"},
        {"line breaks in three forms", "a<br>b<br/>c</br>d\n", "P: \"a\\nb\\nc\\nd\"\n"},
        {"a line break inside an image goes to its label", "![alt<br>x](p.png)\n",
         "P: {img src=p.png}\"alt\\nx\"\n"},
        {"img labels", "<img alt=\"\" title=T src=a/b.png><img src=\"dir/pic.png?x\"></img>\n",
         "P: {img src=a/b.png}\"T\" {img src=dir/pic.png?x}\"pic.png\" {img}\"image\"\n"},
        {"a comment and an unknown tag add nothing", "a <!-- c --> b <div> c\n", "P: \"a  b  c\"\n"},
        {"a tag split over two lines", "<span\nstyle=\"color:red\">x</span>\n", "P: {#dc2626}\"x\"\n"},
    });
}

// An HTML block turns into the block it names, taking its align. Bold left open inside a block
// ends with it, unlike the inline case. Script bodies are dropped and ol start sets the first
// number, with later items counting up. Details keeps its Markdown body, while the summary becomes
// a bold paragraph.
TEST(HtmlMarkdownTest, HtmlBlocksBecomeBlocks) {
    expectCases({
        {"aligned paragraph", "<p align=\"center\">word</p>\n", "P align=center: \"word\"\n"},
        {"text before and after", "before\n\n<h2 align=right>T</h2>\n\nafter\n",
         "P: \"before\"\nH2 align=right: \"T\"\nP: \"after\"\n"},
        {"bold left open in a block ends with it", "<p><b>x</p>\n\nafter\n", "P: {b}\"x\"\nP: \"after\"\n"},
        {"pre with a language",
         "<pre><code class=\"language-js\">a &lt; b\n</code></pre>\n\nafter\n",
         "CODE lang=js: \"a < b\\n\"\nP: \"after\"\n"},
        {"script skipped", "<script>\nif (a < b) {}\n</script>\n\ntext\n", "P: \"text\"\n"},
        {"html table",
         "<table>\n<tr><th>A</th><th>B</th></tr>\n<tr><td>1</td><td><i>2</i></td></tr>\n</table>\n",
         "TABLE:\n  row h: | \"A\" | \"B\" |\n  row: | \"1\" | {i}\"2\" |\n"},
        {"ordered list with start",
         "<ol start=\"9\">\n<li>a</li>\n<li>b</li>\n</ol>\n", "LI depth=1 ol n=9: \"a\"\nLI depth=1 ol n=10: \"b\"\n"},
        {"details around Markdown",
         "<details>\n<summary>More</summary>\n\nInside *md*.\n\n</details>\n",
         "P: {b}\"More\"\nP: \"Inside \" {i}\"md\" \".\"\n"},
    });
}

// Unclosed anchors and spans, in random order among letters, inline and in a div: every letter
// gets the innermost non-empty link and the innermost set colour, however deep the stacks grow.
// The expected Runs come from plain stacks walked from the innermost entry outwards.
TEST(HtmlMarkdownTest, RandomUnclosedAnchorsAndSpansStyleEachLetterFromTheInnermostUsableEntry) {
    // One tag and its effect on the model: which stack, push or pop, and the value pushed.
    struct Effect {
        const char* tag;
        int stack; // 0 links, 1 colours
        bool push;
        std::string value; // a link target, or a dumped colour; empty for none
    };
    // Ten of the twelve tags push, and five of those push an empty value: an anchor without href,
    // or a span or font without a text colour.
    const std::vector<Effect> effects = {
        {"<a>", 0, true, ""},
        {"<a name=n>", 0, true, ""},
        {"<a href=u1>", 0, true, "u1"},
        {"<a href=\"u2\">", 0, true, "u2"},
        {"</a>", 0, false, ""},
        {"<span>", 1, true, ""},
        {"<font>", 1, true, ""},
        {"<span style='background:red'>", 1, true, ""},
        {"<span style='color:#010203'>", 1, true, "#010203"},
        {"<font color=red>", 1, true, "#dc2626"},
        {"</span>", 1, false, ""},
        {"</font>", 1, false, ""},
    };
    const std::string letters = "abc";
    // Fixed seeds keep each run reproducible; a failure prints the seed and the markup.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<size_t> pickTag(0, effects.size() - 1);
        std::uniform_int_distribution<size_t> pickLetter(0, letters.size() - 1);
        // Reference stacks indexed as Effect::stack: 0 for links, 1 for colours.
        std::vector<std::string> stacks[2];
        // Leading plain text makes the paragraph open with an unstyled run, which lastText already
        // holds.
        std::string markup = "x ";
        std::string expected = "P: ";
        // Flags of the run being built; a new run starts whenever a letter's flags differ from
        // these.
        std::string lastFlags = "";
        std::string lastText = "x ";
        for (int i = 0; i < 400; ++i) {
            // About half the steps add a tag and half a letter; since pushes outnumber pops, the
            // stacks tend to grow deep.
            if (random() % 2 == 0) {
                const Effect& effect = effects[pickTag(random)];
                markup += effect.tag;
                std::vector<std::string>& stack = stacks[effect.stack];
                if (effect.push) {
                    stack.push_back(effect.value);
                } else if (!stack.empty()) {
                    stack.pop_back();
                }
                continue;
            }
            const char letter = letters[pickLetter(random)];
            markup += letter;
            std::string flags;
            // Takes the innermost non-empty entry of each stack, link first, in the order the dump
            // prints flags.
            for (int which = 0; which < 2; ++which) {
                for (auto it = stacks[which].rbegin(); it != stacks[which].rend(); ++it) {
                    if (it->empty()) continue;
                    if (!flags.empty()) flags += ' ';
                    flags += which == 0 ? "u link=" + *it : *it;
                    break;
                }
            }
            // Closes the pending run in dump form. With flags u link=u1 and text ab it appends {u
            // link=u1}"ab" and a space.
            if (flags != lastFlags) {
                expected += (lastFlags.empty() ? "" : "{" + lastFlags + "}") + "\"" + lastText + "\" ";
                lastFlags = flags;
                lastText.clear();
            }
            lastText += letter;
        }
        // The last run ends the paragraph line with a line feed instead of a space.
        expected += (lastFlags.empty() ? "" : "{" + lastFlags + "}") + "\"" + lastText + "\"\n";
        EXPECT_EQ(parsed(markup + "\n"), expected) << "seed " << seed << "\n" << markup;
        // The same markup inside a div must give the same paragraph, so the HTML block path must
        // style runs as the inline path does.
        EXPECT_EQ(parsed("<div>\n" + markup + "</div>\n"), expected) << "seed " << seed << " in a div";
    }
}

} // namespace
