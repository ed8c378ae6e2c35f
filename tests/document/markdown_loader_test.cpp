/*
 * Runs Markdown through MarkdownLoader and checks the blocks by their dumpBlocks text. A shared
 * table of cases is parsed plainly, with CRLF line ends and behind a byte-order mark, and each
 * result must also pass checkModelInvariants. Other tests check that parseText replaces its output
 * and that loadFile reads a file larger than one read chunk. They also check that loadFile refuses
 * unreadable paths, pipes, devices and files of 4 GiB or more, leaving the caller's blocks
 * untouched. The last tests feed InlineTagJoiner the pieces a tag arrives in and check when it
 * reports a whole tag.
 */
#include "block_dump.h"
#include "document_model.h"
#include "markdown_builder.h"
#include "model_invariants.h"
#include "special_files.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One case: a label for failures, the input and its expected dump.
struct ParseCase {
    const char* name;
    std::string markdown;
    const char* dump;
};

// Held in a function-local static, so the four tests looping over it share one table built on
// first use.
const std::vector<ParseCase>& parseCases() {
    // Entities decode in text and link targets, but not in a fenced code language. &rarr; stays
    // literal in text while a link target decodes it, and &#0; stays literal. A code point past
    // 10FFFF and a NUL byte give the same three bytes. Image labels fall back to the file name
    // without its query, then to image. An item numbered 0 dumps without n=, and task-list marks
    // are dropped.
    static const std::vector<ParseCase> cases = {
        {"empty", "", ""},
        {"blank lines only", "\n\n   \n", ""},
        {"paragraph", "Hello world\n", "P: \"Hello world\"\n"},
        {"two paragraphs", "one\n\ntwo\n", "P: \"one\"\nP: \"two\"\n"},
        {"heading level 2", "## Title\n", "H2: \"Title\"\n"},
        {"heading level 4 and 6", "#### four\n###### six\n", "H4: \"four\"\nH6: \"six\"\n"},
        {"heading without text", "###\n", "H3:\n"},
        {"setext headings", "Big\n===\n\nSmall\n---\n", "H1: \"Big\"\nH2: \"Small\"\n"},
        {"rule between paragraphs", "one\n\n---\n\ntwo\n", "P: \"one\"\nHR:\nP: \"two\"\n"},
        {"star rule", "***\n", "HR:\n"},
        {"text bold text", "plain **bold** plain\n",
         "P: \"plain \" {b}\"bold\" \" plain\"\n"},
        {"nested emphasis", "*a **b** c*\n", "P: {i}\"a \" {b i}\"b\" {i}\" c\"\n"},
        {"code span and strikethrough", "`x` and ~~gone~~\n",
         "P: {code}\"x\" \" and \" {s}\"gone\"\n"},
        {"soft break is a space", "one\ntwo\n", "P: \"one two\"\n"},
        {"hard breaks", "one  \ntwo\\\nthree\n", "P: \"one\\ntwo\\nthree\"\n"},
        {"link with entity in target", "[here](http://x.org/?a=1&amp;b=2) after\n",
         "P: {u link=http://x.org/?a=1&b=2}\"here\" \" after\"\n"},
        {"link target decodes every named reference", "[go](a&rarr;b) &rarr;\n",
         "P: {u link=a\xE2\x86\x92" "b}\"go\" \" &rarr;\"\n"},
        {"emphasis inside link", "[a *b*](t)\n", "P: {u link=t}\"a \" {i u link=t}\"b\"\n"},
        {"autolink", "<http://a.b/c>\n", "P: {u link=http://a.b/c}\"http://a.b/c\"\n"},
        {"image with alternative text", "![A cat](img/cat.png)\n",
         "P: {img src=img/cat.png}\"A cat\"\n"},
        {"image label from file name without query", "![](a/b/pic.png?size=2)\n",
         "P: {img src=a/b/pic.png?size=2}\"pic.png\"\n"},
        {"image source of only a query", "![](?x=1)\n", "P: {img src=?x=1}\"image\"\n"},
        {"image source ending in a slash", "![](dir/)\n", "P: {img src=dir/}\"image\"\n"},
        {"image alternative text loses its styles", "![a *b* `c`](p.png)\n",
         "P: {img src=p.png}\"a b c\"\n"},
        {"image inside link and bold", "**[![x](i.png)](t)**\n",
         "P: {b u img link=t src=i.png}\"x\"\n"},
        {"image runs never merge", "![a](1.png)![b](2.png)\n",
         "P: {img src=1.png}\"a\" {img src=2.png}\"b\"\n"},
        {"entities in text", "&copy; &amp; &rarr; &#65;&#x42; &#0;\n",
         "P: \"\xC2\xA9 & &rarr; AB &#0;\"\n"},
        {"entity beyond unicode", "&#x10FFFF;&#1114112;\n",
         "P: \"\xF4\x8F\xBF\xBF\xEF\xBF\xBD\"\n"},
        {"nul byte", std::string("a\0b\n", 4), "P: \"a\xEF\xBF\xBD" "b\"\n"},
        {"fenced code with language", "```py\nx = 1\ny = 2\n```\n",
         "CODE lang=py: \"x = 1\\ny = 2\\n\"\n"},
        {"fenced code language is the first word, not decoded", "~~~ c&amp;d more\ncode\n~~~\n",
         "CODE lang=c&amp;d: \"code\\n\"\n"},
        {"indented code", "    a\n    b\n", "CODE: \"a\\nb\\n\"\n"},
        {"empty fenced code", "```\n```\n", "CODE:\n"},
        {"code keeps markup literal", "```\n**x** &amp;\n```\n", "CODE: \"**x** &amp;\\n\"\n"},
        {"quote", "> quoted\n", "QUOTE: \"quoted\"\n"},
        {"quote with two paragraphs", "> one\n>\n> two *x*\n",
         "QUOTE: \"one\" \"\\n\\ntwo \" {i}\"x\"\n"},
        {"separator stays alone before styled text", "> a\n>\n> **b** c\n",
         "QUOTE: \"a\" \"\\n\\n\" {b}\"b\" \" c\"\n"},
        {"paragraph after a quote", "> a\n\nb\n", "QUOTE: \"a\"\nP: \"b\"\n"},
        {"quote starting with a list", "> - a\n> - b\n>\n> after\n",
         "QUOTE:\nLI depth=1: \"a\"\nLI depth=1: \"b\"\nP: \"after\"\n"},
        {"quote in quote", "> a\n>\n> > b\n",
         "QUOTE: \"a\"\nQUOTE: \"b\"\n"},
        {"bullet list", "- a\n- b\n", "LI depth=1: \"a\"\nLI depth=1: \"b\"\n"},
        {"ordered list from 3 with nested bullets",
         "3. a\n4. b\n   - x\n   - y\n5. c\n",
         "LI depth=1 ol n=3: \"a\"\nLI depth=1 ol n=4: \"b\"\nLI depth=2: \"x\"\nLI depth=2: \"y\"\n"
         "LI depth=1 ol n=5: \"c\"\n"},
        {"ordered inside bullet inside ordered", "1. a\n   - b\n     1) c\n     2) d\n- e\n",
         "LI depth=1 ol n=1: \"a\"\nLI depth=2: \"b\"\nLI depth=3 ol n=1: \"c\"\n"
         "LI depth=3 ol n=2: \"d\"\nLI depth=1: \"e\"\n"},
        {"ordered list from 0", "0. zero\n1. one\n", "LI depth=1 ol: \"zero\"\nLI depth=1 ol n=1: \"one\"\n"},
        {"loose item with two paragraphs", "- one\n\n  two\n- three\n",
         "LI depth=1: \"one\" \"\\n\\ntwo\"\nLI depth=1: \"three\"\n"},
        {"item text after a nested list", "- a\n  - b\n\n  c\n",
         "LI depth=1: \"a\"\nLI depth=2: \"b\"\nP: \"c\"\n"},
        {"item starting with a heading", "- # T\n  text\n", "LI depth=1:\nH1: \"T\"\nP: \"text\"\n"},
        {"task list marks removed", "- [x] done\n- [ ] todo\n- [X]   big\n",
         "LI depth=1: \"done\"\nLI depth=1: \"todo\"\nLI depth=1: \"big\"\n"},
        {"table", "| A | B |\n|:--|--:|\n| 1 | *2* |\n| 3 |\n",
         "TABLE:\n  row h: | \"A\" | \"B\" |\n  row: | \"1\" | {i}\"2\" |\n  row: | \"3\" | |\n"},
        {"table head only", "| A |\n|---|\n", "TABLE:\n  row h: | \"A\" |\n"},
        {"table with link and image in cells", "| [a](t) | ![](x.png) |\n|---|---|\n",
         "TABLE:\n  row h: | {u link=t}\"a\" | {img src=x.png}\"x.png\" |\n"},
        {"table between paragraphs", "p\n\n| A |\n|---|\n| 1 |\n\nq\n",
         "P: \"p\"\nTABLE:\n  row h: | \"A\" |\n  row: | \"1\" |\nP: \"q\"\n"},
        {"table in quote", "> | A |\n> |---|\n> | 1 |\n",
         "QUOTE:\nTABLE:\n  row h: | \"A\" |\n  row: | \"1\" |\n"},
        {"html block pushes the paragraph before it", "before\n\n<div>\nx\n</div>\n\nafter\n",
         "P: \"before\"\nP: \"x \"\nP: \"after\"\n"},
        {"code then list then heading", "```\nc\n```\n- i\n# h\n",
         "CODE: \"c\\n\"\nLI depth=1: \"i\"\nH1: \"h\"\n"},
    };
    return cases;
}

// The ok pointer is optional; callers that only want the blocks pass nothing, and the result is
// dropped.
std::vector<Block> parse(const std::string& markdown, bool* ok = nullptr) {
    std::vector<Block> blocks;
    const bool result = MarkdownLoader().parseText(markdown, blocks);
    if (ok) *ok = result;
    return blocks;
}

// Puts a CR before every LF; a CR already in the input is left as it is.
std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

} // namespace

TEST(MarkdownLoaderTest, ParsesEachFixtureToItsBlocks) {
    for (const ParseCase& c : parseCases()) {
        bool ok = false;
        const std::vector<Block> blocks = parse(c.markdown, &ok);
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(dumpBlocks(blocks), c.dump) << c.name;
    }
}

TEST(MarkdownLoaderTest, EveryFixtureKeepsTheModelInvariants) {
    for (const ParseCase& c : parseCases()) {
        // Each case's blocks must yield an empty report.
        EXPECT_EQ(checkModelInvariants(parse(c.markdown)), "") << c.name;
    }
}

// The converted input must give the very same dump, so no CR may reach runs or code.
TEST(MarkdownLoaderTest, CrLfLineEndsGiveTheSameBlocksAsLineFeeds) {
    for (const ParseCase& c : parseCases()) {
        EXPECT_EQ(dumpBlocks(parse(withCrLf(c.markdown))), c.dump) << c.name;
    }
}

// A byte-order mark that heads the text is not text: every fixture gives the same blocks after
// one. Anywhere else it is a character of the text.
TEST(MarkdownLoaderTest, AByteOrderMarkAtTheHeadIsSkipped) {
    const std::string mark = "\xEF\xBB\xBF";
    for (const ParseCase& c : parseCases())
        EXPECT_EQ(dumpBlocks(parse(mark + c.markdown)), c.dump) << c.name;
    EXPECT_EQ(dumpBlocks(parse(mark + "# Title\n")), "H1: \"Title\"\n");
    // After a line feed the mark is ordinary text, so the # behind it no longer starts a heading
    // and a paragraph results.
    EXPECT_EQ(dumpBlocks(parse("\n" + mark + "# Title\n")), "P: \"" + mark + "# Title\"\n");
    // Only one leading mark is skipped; the second stays in the text.
    EXPECT_EQ(dumpBlocks(parse(mark + mark + "x\n")), "P: \"" + mark + "x\"\n");
}

TEST(MarkdownLoaderTest, PlainTextMergesIntoOneRun) {
    std::string text;
    // Two hundred lines with soft breaks and decoded &amp; must merge into a single run, not one
    // per line or per entity.
    for (int i = 0; i < 200; ++i) text += "word &amp; word\n";
    const std::vector<Block> blocks = parse(text);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].runs.size(), 1u);
}

TEST(MarkdownLoaderTest, ParseReplacesTheOutputAndCopiesStayIndependent) {
    MarkdownLoader loader;
    std::vector<Block> blocks;
    ASSERT_TRUE(loader.parseText("# one\n\ntwo\n", blocks));
    // The copy is taken before the second parse, to show it keeps its own blocks after parseText
    // rewrites the vector.
    const std::vector<Block> copy = blocks;
    // A second parse replaces the contents instead of appending.
    ASSERT_TRUE(loader.parseText("three\n", blocks));
    EXPECT_EQ(dumpBlocks(blocks), "P: \"three\"\n");
    EXPECT_EQ(dumpBlocks(copy), "H1: \"one\"\nP: \"two\"\n");
    // Empty input succeeds and leaves no blocks.
    ASSERT_TRUE(loader.parseText("", blocks));
    EXPECT_TRUE(blocks.empty());
}

TEST(MarkdownLoaderTest, LoadFileReadsTheWholeFile) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillum-loader-test";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "doc.md").string();
    {
        // Binary mode keeps the CRLF pairs as written, so the loader sees them.
        std::ofstream file(path, std::ios::binary);
        file << "# Title\r\n\r\ntext\r\n";
        for (int i = 0; i < 20000; ++i) file << "more text\n"; // beyond one read chunk
    }
    MarkdownLoader loader;
    std::vector<Block> blocks;
    ASSERT_TRUE(loader.loadFile(path, blocks));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(dumpBlock(blocks[0]), "H1: \"Title\"");
    ASSERT_EQ(blocks[1].runs.size(), 1u);
    // Soft breaks become spaces, so the paragraph is text plus 20000 copies of a space and more
    // text: 4 + 20000 × 10 bytes in one run.
    EXPECT_EQ(blocks[1].runs[0].text.size(), 4 + 20000 * 10u);

    { std::ofstream empty(path, std::ios::binary | std::ios::trunc); }
    ASSERT_TRUE(loader.loadFile(path, blocks));
    EXPECT_TRUE(blocks.empty());
    std::filesystem::remove_all(folder);
}

TEST(MarkdownLoaderTest, LoadFileThatCannotBeReadLeavesTheBlocks) {
    MarkdownLoader loader;
    std::vector<Block> blocks;
    ASSERT_TRUE(loader.parseText("keep\n", blocks));
    // A failed load leaves the blocks from the earlier parse as they were.
    EXPECT_FALSE(loader.loadFile(std::string(QUILLUM_TEST_DATA) + "/no-such-file.md", blocks));
    EXPECT_EQ(dumpBlocks(blocks), "P: \"keep\"\n");
    // A folder opens on some systems but cannot be read: no empty document either.
    EXPECT_FALSE(loader.loadFile(std::filesystem::temp_directory_path().string(), blocks));
    EXPECT_EQ(dumpBlocks(blocks), "P: \"keep\"\n");
}

// A pipe would block the start-up and a device like /dev/zero never ends: both are refused, as a
// file that cannot be opened is, without waiting or reading. Each runs in a child process that
// is killed if it blocks.
TEST(MarkdownLoaderTest, LoadFileOpensOnlyRegularFiles) {
    const ScratchFolder scratch("quillum-loader");
    const std::filesystem::path& folder = scratch.path();
    ASSERT_FALSE(folder.empty());
    // Opening a named pipe with no writer for reading would wait.
    ASSERT_TRUE(makeFifo(folder / "pipe.md"));
    for (const std::string& path : {(folder / "pipe.md").string(), std::string("/dev/zero"), folder.string()}) {
        // The child's exit code reports the outcome: 0 for a refusal with blocks kept, 1 for a
        // load reported as done, 2 for changed blocks.
        const int code = inChildProcess([&] {
            MarkdownLoader loader;
            std::vector<Block> blocks;
            loader.parseText("keep\n", blocks);
            if (loader.loadFile(path, blocks)) return 1;
            return dumpBlocks(blocks) == "P: \"keep\"\n" ? 0 : 2;
        });
        EXPECT_EQ(code, 0) << path;
    }
}

// md4c counts in 32 bits: a file of 2^32 + 12 bytes would be parsed as its first 12 bytes and
// reported as a success. It is refused before it is read.
TEST(MarkdownLoaderTest, LoadFileRefusesAFileOf4GiBOrMore) {
    const ScratchFolder scratch("quillum-loader");
    ASSERT_FALSE(scratch.path().empty());
    const std::string path = (scratch.path() / "huge.md").string();
    std::string why;
    // A sparse file reports 2^32 + 12 bytes without taking that much disk; its first 12 bytes are
    // the heading line and a blank line.
    const bool made = makeSparseFile(path, "# Big file\n\n", (1ull << 32) + 12, why);
    if (made) {
        const int code = inChildProcess([&] {
            const long long before = bytesReadSoFar();
            MarkdownLoader loader;
            std::vector<Block> blocks;
            loader.parseText("keep\n", blocks);
            if (loader.loadFile(path, blocks)) return 1;
            if (dumpBlocks(blocks) != "P: \"keep\"\n") return 2;
            // Reading more than 1 MiB counts as reading the file instead of refusing it by size; a
            // negative starting count skips this check.
            return before >= 0 && bytesReadSoFar() - before > (1 << 20) ? 3 : 0;
        });
        EXPECT_EQ(code, 0);
    }
    // When the file cannot be made, the test is skipped with the reason makeSparseFile gave.
    if (!made) GTEST_SKIP() << why;
}

TEST(InlineTagJoinerTest, JoinsATagThatSpansLines) {
    // The pieces exactly as md4c reports "<span\nstyle=...>": fragment, line feed, fragment.
    InlineTagJoiner joiner;
    // add takes a pointer and a length and returns true only once the pieces seen so far end a
    // tag.
    EXPECT_FALSE(joiner.add("<span", 5));
    EXPECT_FALSE(joiner.add("\n", 1));
    EXPECT_TRUE(joiner.add("style=\"color:red\">", 18));
    // take returns the pieces joined exactly, line feed included, and empties the joiner.
    EXPECT_EQ(joiner.take(), "<span\nstyle=\"color:red\">");
    EXPECT_TRUE(joiner.empty());

    EXPECT_TRUE(joiner.add("</span>", 7)); // a whole tag passes at once
    EXPECT_EQ(joiner.take(), "</span>");
}

TEST(InlineTagJoinerTest, AGreaterThanInsideAQuotedValueDoesNotEndTheTag) {
    InlineTagJoiner joiner;
    // The double quote inside the single-quoted alt closes nothing, so only the final > outside
    // both quotes ends the tag.
    const std::vector<std::string> pieces = {"<img", "\n", "src=\"a.png\"", "\n", "alt='q > r", "\n",
                                             "s\"'>"};
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        EXPECT_FALSE(joiner.add(pieces[i].data(), pieces[i].size())) << i;
    }
    EXPECT_TRUE(joiner.add(pieces.back().data(), pieces.back().size()));
    EXPECT_EQ(joiner.take(), "<img\nsrc=\"a.png\"\nalt='q > r\ns\"'>");
}

TEST(InlineTagJoinerTest, CommentsAndInstructionsEndAtTheirOwnTerminator) {
    InlineTagJoiner joiner;
    // Inside a comment, quotes and > mean nothing; only --> ends it.
    EXPECT_FALSE(joiner.add("<!-- it's a > b", 15));
    EXPECT_FALSE(joiner.add("\n", 1));
    EXPECT_TRUE(joiner.add("c -->", 5));
    EXPECT_EQ(joiner.take(), "<!-- it's a > b\nc -->");
    // A processing instruction ends at ?>, not at an earlier >.
    EXPECT_FALSE(joiner.add("<?php 'a' >", 11));
    EXPECT_FALSE(joiner.add("\n", 1));
    EXPECT_TRUE(joiner.add("?>", 2));
    EXPECT_EQ(joiner.take(), "<?php 'a' >\n?>");
    // CDATA ends at ]]>, not at the > before it.
    EXPECT_FALSE(joiner.add("<![CDATA[ x >", 13));
    EXPECT_TRUE(joiner.add("]]>", 3));
    joiner.take();
    EXPECT_TRUE(joiner.add("<!don't>", 8)); // a declaration ends at its first ">"
    EXPECT_EQ(joiner.take(), "<!don't>");
}

TEST(InlineTagJoinerTest, TakeHandsOverAnUnfinishedTagAndResets) {
    InlineTagJoiner joiner;
    // The tag is left open inside a double-quoted value.
    EXPECT_FALSE(joiner.add("<a title=\"x", 11));
    // take also hands over an unfinished tag, so no text is lost when input ends mid-tag.
    EXPECT_EQ(joiner.take(), "<a title=\"x");
    EXPECT_TRUE(joiner.empty());
    // The open quote of the unfinished tag does not leak into the next one.
    EXPECT_TRUE(joiner.add("<b>", 3));
    EXPECT_EQ(joiner.take(), "<b>");
}
