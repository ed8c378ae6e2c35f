/*
 * Tests parseHtmlBlock, which turns an HTML fragment into paragraph, heading, list item, quote,
 * rule, table and code blocks appended to a Block vector. Results are compared through dumpBlocks'
 * text form, one line per block naming its kind and attributes, followed by its runs. A run's
 * styles, such as bold, a link or a colour, appear in braces. Most tests feed described cases
 * through expectCases. One test checks that style does not carry between two calls on the same
 * vector, and another parses a long input of repeated elements.
 */
#include "html_block.h"

#include "block_dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct BlockCase {
    const char* what;
    std::string html;
    std::string expected; // dumpBlocks form
};

// A fresh vector per call, so one case cannot see blocks left by another.
std::string parsed(const std::string& html) {
    std::vector<Block> blocks;
    parseHtmlBlock(html, blocks);
    return dumpBlocks(blocks);
}

// The failure message carries the case's description and its HTML.
void expectCases(const std::vector<BlockCase>& cases) {
    for (const BlockCase& c : cases) EXPECT_EQ(parsed(c.html), c.expected) << c.what << "\n" << c.html;
}

// Alignment comes from an align attribute, a text-align style or center. A div applies it to its
// content and restores the outer value at its end, and stray end tags have nothing to pop. Only h1
// to h6 are headings, so h7 reads as a paragraph. Blocks with empty or whitespace-only text are
// not output, and an unknown tag such as label ends the current block.
TEST(HtmlBlockTest, ParagraphsHeadingsAndAlignment) {
    expectCases({
        {"empty", "", ""},
        {"whitespace between blocks adds nothing", "<p>a</p>\n<p>b</p>\n", "P: \"a\"\nP: \"b\"\n"},
        {"aligned p", "<p align='center'>word</p>\n", "P align=center: \"word\"\n"},
        {"div alignment reaches heading and text, and ends with the div",
         "<div align='right'>\n<h2>Title</h2>\ntext\n</div>\nafter\n",
         "H2 align=right: \"Title\"\nP align=right: \"text \"\nP: \"after \"\n"},
        {"heading's own alignment wins", "<div align=center><h1 style='text-align:left'>T</h1></div>",
         "H1: \"T\"\n"},
        {"div without alignment restores the outer one",
         "<center><div>a</div>b</center>c", "P align=center: \"a\"\nP align=center: \"b\"\nP: \"c\"\n"},
        {"center", "<center>one</center>two", "P align=center: \"one\"\nP: \"two\"\n"},
        {"stray end tags pop nothing", "</center></div></blockquote></ul>x", "P: \"x\"\n"},
        {"all six heading levels and h7",
         "<h1>1</h1><H3>3</H3><h6>6</h6><h7>7</h7>", "H1: \"1\"\nH3: \"3\"\nH6: \"6\"\nP: \"7\"\n"},
        {"empty p and heading are not output", "<p> </p><h2></h2><p>\n</p>", ""},
        {"unknown tags are block boundaries", "<label>a</label>b", "P: \"a\"\nP: \"b\"\n"},
        {"hr splits", "<p>a<hr>b</p>", "P: \"a\"\nHR:\nP: \"b\"\n"},
        {"closing hr is a rule too", "</hr>", "HR:\n"},
    });
}

// Runs of spaces, tabs and newlines collapse to one space; leading space is dropped and one
// trailing space stays. References decode first, so "&#32;&#32;" becomes two spaces that collapse
// into one, while &nbsp; stays a character of its own. A "<" that starts no tag stays text, and a
// vertical tab is not whitespace, so it survives.
TEST(HtmlBlockTest, TextCollapsesWhitespaceAndDecodes) {
    expectCases({
        {"spaces around an inline element", "x <b>y</b>   z",
         "P: \"x \" {b}\"y\" \" z\"\n"},
        {"a lone less-than is text", "a < b", "P: \"a < b\"\n"},
        {"less-than at the end", "a <", "P: \"a <\"\n"},
        {"less-than before a digit", "1<2", "P: \"1<2\"\n"},
        {"runs of whitespace collapse", "  a \t\n b  ", "P: \"a b \"\n"},
        {"references decode before collapsing", "a&#32;&#32;b&nbsp;c &amp; &bogus; &lt;p&gt;",
         "P: \"a b\xC2\xA0" "c & &bogus; <p>\"\n"},
        {"br inside p", "<p>word<br></p>", "P: \"word\\n\"\n"},
        {"trailing line break alone is dropped", "<b>bold</b><br>", "P: {b}\"bold\"\n"},
        {"text before whitespace-only text keeps one space", "<i>a</i> <i>b</i>",
         "P: {i}\"a\" \" \" {i}\"b\"\n"},
        {"vertical tab is not whitespace", "a\vb", "P: \"a\\x0Bb\"\n"},
    });
}

// Each inline tag styles the runs inside it, and tag names match in any case. A three-digit colour
// such as #f80 expands digit by digit to #ff8800, and a link keeps its decoded href. An img label
// is its alt, else its title, else the last path segment before any "?", else "image". A bold left
// open carries into the next block of the same call.
TEST(HtmlBlockTest, InlineTagsStyleRuns) {
    expectCases({
        {"colour and link", "<span style='color:#f80'>c</span> <a href=\"u?a=1&amp;b\">l</a>",
         "P: {#ff8800}\"c\" \" \" {u link=u?a=1&b}\"l\"\n"},
        {"q marks", "<q>x</q>", "P: \"\xE2\x80\x9Cx\xE2\x80\x9D\"\n"},
        {"image label falls back to the file name",
         "<img src=\"img/dir/pic.png?v=2\">", "P: {img src=img/dir/pic.png?v=2}\"pic.png\"\n"},
        {"image label from alt, then title, then 'image'",
         "<img alt=A src=a><img title=T src=b><img src='?q'>",
         "P: {img src=a}\"A\" {img src=b}\"T\" {img src=?q}\"image\"\n"},
        {"a whitespace Run after an image is dropped, the image kept", "<img src=x.png> ",
         "P: {img src=x.png}\"x.png\"\n"},
        {"unclosed bold stays within the block", "<b>a<p>b", "P: {b}\"a\"\nP: {b}\"b\"\n"},
        {"mixed-case inline tags", "<EM>e</Em><MARK>m</MARK>", "P: {i}\"e\" {mark}\"m\"\n"},
    });
    // Style never carries over from one block to the next.
    std::vector<Block> blocks;
    // This call leaves bold, a colour and a link open. The second call, on the same vector, must
    // start unstyled.
    parseHtmlBlock("<b><span style='color:red'><a href=x>open", blocks);
    parseHtmlBlock("plain", blocks);
    // The open link shows as both "u" and "link=x".
    EXPECT_EQ(dumpBlocks(blocks), "P: {b u link=x #dc2626}\"open\"\nP: \"plain\"\n");
}

// An ol start sets the first item's number, later items count up from it, and a nested list leaves
// the outer count where it was. A bare or non-numeric start reads as 0, which the dump leaves out,
// as the second item's n=1 shows. An li outside any list still gets depth 1 and takes its
// alignment from its container, not its own attribute.
TEST(HtmlBlockTest, ListsQuotesAndDetails) {
    expectCases({
        {"ordered list with start", "<ol start='3'>\n<li>a</li>\n<li>b</li>\n</ol>\n",
         "LI depth=1 ol n=3: \"a\"\nLI depth=1 ol n=4: \"b\"\n"},
        {"start that is not a number", "<ol start=x><li>a</ol>", "LI depth=1 ol: \"a\"\n"},
        {"bare start attribute reads 0", "<ol start><li>a<li>b</ol>", "LI depth=1 ol: \"a\"\nLI depth=1 ol n=1: \"b\"\n"},
        {"negative and spaced start", "<ol start=' -2'><li>a</ol>", "LI depth=1 ol n=-2: \"a\"\n"},
        {"nested list and text after it",
         "<ul><li>one<ul><li>two</li></ul>three</li></ul>",
         "LI depth=1: \"one\"\nLI depth=2: \"two\"\nP: \"three\"\n"},
        {"item numbers of an outer list resume after a nested list",
         "<ol><li>a<ul><li>x</ul><li>b</ol>",
         "LI depth=1 ol n=1: \"a\"\nLI depth=2: \"x\"\nLI depth=1 ol n=2: \"b\"\n"},
        {"li holding only a p", "<ul><li><p>para</p></li></ul>", "P: \"para\"\n"},
        {"li outside any list", "<li>x</li>", "LI depth=1: \"x\"\n"},
        {"li does not read its own align", "<div align=right><ul><li align=center>x</ul></div>",
         "LI align=right depth=1: \"x\"\n"},
        {"blockquote around text", "<blockquote>quoted</blockquote>", "QUOTE: \"quoted\"\n"},
        {"blockquote around p", "<blockquote><p>para</p></blockquote>", "P: \"para\"\n"},
        {"details and summary", "<details>\n<summary>Sum</summary>\nbody\n</details>\n",
         "P: {b}\"Sum\"\nP: \"body \"\n"},
    });
}

// Item numbers clamp instead of overflowing. Worked: from 2147483646, "b" gets 2147483647 and "c"
// keeps that value rather than wrapping, while starts beyond either end read as the nearest bound.
TEST(HtmlBlockTest, ListNumbersStayDefinedAtTheEdgesOfTheRange) {
    expectCases({
        {"start at the bottom of the range", "<ol start=-2147483648><li>a<li>b</ol>",
         "LI depth=1 ol n=-2147483648: \"a\"\nLI depth=1 ol n=-2147483647: \"b\"\n"},
        {"start below the range saturates", "<ol start=-99999999999><li>a</ol>",
         "LI depth=1 ol n=-2147483648: \"a\"\n"},
        {"long list near the top saturates", "<ol start=2147483646><li>a<li>b<li>c</ol>",
         "LI depth=1 ol n=2147483646: \"a\"\nLI depth=1 ol n=2147483647: \"b\"\n"
         "LI depth=1 ol n=2147483647: \"c\"\n"},
        {"start above the range saturates", "<ol start=99999999999999999999><li>a</ol>",
         "LI depth=1 ol n=2147483647: \"a\"\n"},
    });
}

// A th anywhere in a row makes the whole row a header row, and tfoot ends the header part. Text
// lying between cells is gathered into one paragraph after the table, while a rule inside a cell
// is emitted before it. Rows of a nested table join the outer table, and text after the nested one
// goes into a paragraph after it.
TEST(HtmlBlockTest, Tables) {
    expectCases({
        {"head and body rows",
         "<table>\n<thead><tr><th>H</th></tr></thead>\n<tbody><tr><td>d</td></tr></tbody>\n</table>\n",
         "TABLE:\n  row h: | \"H\" |\n  row: | \"d\" |\n"},
        {"a th makes its row a header row", "<table><tr><td>a</td><th>b</th></tr></table>",
         "TABLE:\n  row h: | \"a\" | \"b\" |\n"},
        {"missing end tags", "<table><tr><td>x", "TABLE:\n  row: | \"x\" |\n"},
        {"empty table", "<table></table>", "TABLE:\n"},
        {"p inside a cell", "<table><tr><td><p>t</p></td></tr></table>", "TABLE:\n  row: | \"t\" |\n"},
        {"rows of different lengths, tfoot clears the head",
         "<table><thead><tr><td>a<td>b</thead><tfoot><tr><td>c</tfoot></table>",
         "TABLE:\n  row h: | \"a\" | \"b\" |\n  row: | \"c\" |\n"},
        {"text between cells comes after the table",
         "<table>lost<tr><td>a</td>between</tr></table>",
         "TABLE:\n  row: | \"a\" |\nP: \"lostbetween\"\n"},
        {"hr inside a table comes before it", "<table><tr><td>a<hr>b</table>",
         "HR:\nTABLE:\n  row: | \"ab\" |\n"},
        {"cells outside a table collect nothing", "<td>a</td><tr>b", "P: \"ab\"\n"},
        {"nested table: one table at a time",
         "<table><tr><td>a<table><tr><td>b</td></tr></table>c</td></tr></table>",
         "TABLE:\n  row: | \"a\" |\n  row: | \"b\" |\nP: \"c\"\n"},
        {"cell styles and images", "<table><tr><td><b>x</b><img src=i.png></td></tr></table>",
         "TABLE:\n  row: | {b}\"x\" {img src=i.png}\"i.png\" |\n"},
    });
}

// The language comes from a class "language-x" or "lang-x", on pre first, else on code. One line
// ending right after <pre> is dropped, "\r\n" included, and all else, tags too, stays as text. A
// code element opening the content is unwrapped up to its last closing tag in any case. Any tag
// beginning "</pre" ends the block, and an unclosed pre takes the rest of the input.
TEST(HtmlBlockTest, PreBlocks) {
    expectCases({
        {"language from pre", "<pre class='language-python'>\nprint(1)\n</pre>\n",
         "CODE lang=python: \"print(1)\\n\"\n"},
        {"language from code, entity decoded",
         "<pre><code class=\"lang-js\">a &lt; b</code></pre>", "CODE lang=js: \"a < b\"\n"},
        {"pre's language wins over code's",
         "<pre class=language-c><code class=language-go>x</code></pre>", "CODE lang=c: \"x\"\n"},
        {"empty pre", "<pre></pre>", "CODE: \"\"\n"},
        {"whitespace kept, other tags kept, one line ending removed",
         "<PRE>\r\n  <b>x</b>\n\n  y</PRE >after", "CODE: \"  <b>x</b>\\n\\n  y\"\nP: \"after\"\n"},
        {"code not at the start stays in the text", "<pre>x <code>y</code></pre>",
         "CODE: \"x <code>y</code>\"\n"},
        {"last closing code cuts", "<pre>\n<CODE>a</code>b</CODE>\n</pre>", "CODE: \"a</code>b\"\n"},
        {"pre without its end takes the rest", "<pre>a\n<p>b</p>", "CODE: \"a\\n<p>b</p>\"\n"},
        {"pre is unstyled inside bold", "<b>x<pre>y</pre>z</b>", "P: {b}\"x\"\nCODE: \"y\"\nP: {b}\"z\"\n"},
        {"closing tag match is a prefix match", "<pre>a</prefix>b", "CODE: \"a\"\nP: \"b\"\n"},
        {"no > after the closing tag stops", "<pre>a</pre", "CODE: \"a\"\n"},
    });
}

// script, style, head, title, template and noscript lose their content up to the first closing tag
// whose name begins with theirs, ignoring quotes. They lose the rest of the input when no such tag
// follows, and skipping does not end the current paragraph. A comment ends at the first "-->"
// after "<!--", so "<!-->" does not close itself. A declaration or tag without its ">" drops the
// rest of the input.
TEST(HtmlBlockTest, SkippedElementsCommentsAndDeclarations) {
    expectCases({
        {"script", "<script>if (a < b) x();</script>\n<p>after</p>", "P: \"after\"\n"},
        {"style without end drops the rest", "<p>a</p><style>p{}<p>b</p>", "P: \"a\"\n"},
        {"skip ends at a closing tag that begins with the name", "<script>x</scripts>y", "P: \"y\"\n"},
        {"quotes in a script are not looked at", "<script>'</script>'z", "P: \"'z\"\n"},
        {"head, title, template, noscript",
         "<head>h</head><title>t</title><template>u</template><noscript>n</noscript>v", "P: \"v\"\n"},
        {"skipped start tag does not flush", "a<script></script>b", "P: \"ab\"\n"},
        {"comment", "a<!-- <p>hidden</p> -->b", "P: \"ab\"\n"},
        {"unterminated comment", "<p>a</p><!-- b", "P: \"a\"\n"},
        {"comment end is searched after its start", "<!-->x-->y", "P: \"y\"\n"},
        {"doctype", "<!DOCTYPE html>\n<p>text</p>", "P: \"text\"\n"},
        {"declaration without end", "a<!x", "P: \"a\"\n"},
        {"tag without > takes the rest", "a<b c='>' d", "P: \"a\"\n"},
        {"empty-name tags are ignored", "a</ >b</>c", "P: \"abc\"\n"},
    });
}

TEST(HtmlBlockTest, ManyPreElementsStayLinear) {
    // Tens of thousands of elements: a per-call copy of the whole block would make this crawl.
    std::string html;
    // Each round adds one code block and the skipped script adds none, hence 20000 blocks.
    for (int i = 0; i < 20000; ++i) html += "<pre>x</pre><script>y</script>";
    std::vector<Block> blocks;
    parseHtmlBlock(html, blocks);
    ASSERT_EQ(blocks.size(), 20000u);
    // The last block's first run is the last pre's "x".
    EXPECT_EQ(blocks.back().runs.at(0).text, "x");
}

} // namespace
