/*
 * Tests exportHtml and its helpers, which turn a vector of Blocks holding Runs into a standalone
 * HTML page. The page has a fixed head with an escaped title and an optional generator meta line,
 * a style sheet filled from Theme colors, and a script that prints once the page loads, followed
 * by one element per block. bodyOf checks that frame and strips it, so most tests compare only the
 * body. The small builders create Runs, Blocks, list items, code blocks and table rows with every
 * other field at its default.
 */
#include "html_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The head of a page with the default theme, up to the title.
const std::string pageStart = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n";

// Everything after the title with the default theme.
const std::string defaultHeadTail =
    "<style>\n"
    "html,body { margin: 0; padding: 0; }\n"
    "body { font-family: -apple-system, 'Segoe UI', Cantarell, 'Helvetica Neue', Arial, sans-serif; "
    "background: #fcfcfa; color: #2d2d32; max-width: 48em; margin: 2em auto; padding: 0 1.5em; line-height: 1.55; }\n"
    "h1 { color: #1e3a8a; }\n"
    "h2 { color: #0665a6; }\n"
    "h3 { color: #0f766e; }\n"
    "h4 { color: #654321; }\n"
    "h5 { color: #50505a; }\n"
    "h6 { color: #6e6e78; }\n"
    "pre { background: #f4f4f5; border: 1px solid #e4e4e7; padding: 0.75em 1em; overflow-x: auto; border-radius: 4px; "
    "font-family: 'JetBrains Mono', ui-monospace, Menlo, Consolas, monospace; font-size: 0.92em; line-height: 1.45; white-space: pre; }\n"
    "code { background: #faf0ee; color: #b91c1c; padding: 1px 4px; border-radius: 3px; "
    "font-family: 'JetBrains Mono', ui-monospace, Menlo, Consolas, monospace; font-size: 0.92em; }\n"
    "pre code { background: none; color: inherit; padding: 0; border-radius: 0; font-size: 1em; }\n"
    "blockquote { border-left: 4px solid #94a3b8; color: #52525b; padding: 0.2em 1em; margin: 1em 0; }\n"
    "hr { border: none; border-top: 1px solid #d4d4d8; margin: 2em 0; }\n"
    "table { border-collapse: collapse; margin: 1em 0; width: 100%; font-size: 0.95em; }\n"
    "th, td { border: 1px solid #e4e4e7; padding: 6px 10px; text-align: left; vertical-align: top; }\n"
    "thead { background: #f4f4f5; }\n"
    "ul, ol { padding-left: 1.6em; }\n"
    "li { margin: 0.2em 0; }\n"
    "@media print {\n"
    "  body { max-width: none; margin: 0; padding: 0; background: white; }\n"
    "  pre, blockquote, table { page-break-inside: avoid; }\n"
    "  h1, h2, h3 { page-break-after: avoid; }\n"
    "}\n"
    "</style>\n"
    "<script>window.addEventListener('load',function(){setTimeout(function(){window.print();},250);});</script>\n"
    "</head><body>\n";

// Closes every page, also after an empty body.
const std::string pageEnd = "</body></html>\n";

// The body of the page for the blocks, checked to sit inside the usual frame.
std::string bodyOf(const std::vector<Block>& blocks) {
    // Default theme, title "t" and an empty generator, so the head matches pageStart, the title
    // line and defaultHeadTail with no meta line.
    const std::string page = exportHtml(blocks, Theme{}, "t", "");
    const std::string head = pageStart + "<title>t</title>\n" + defaultHeadTail;
    EXPECT_EQ(page.substr(0, head.size()), head);
    EXPECT_GE(page.size(), head.size() + pageEnd.size());
    EXPECT_EQ(page.substr(page.size() - pageEnd.size()), pageEnd);
    // Returns only what lies between that head and pageEnd.
    return page.substr(head.size(), page.size() - head.size() - pageEnd.size());
}

// A Run carrying only text; every style flag, link and color keep their defaults.
Run text(const std::string& t) {
    ::Run run;
    run.text = t;
    return run;
}

Block block(BlockKind kind, std::vector<Run> runs = {}) {
    Block b;
    b.kind = kind;
    b.runs = std::move(runs);
    return b;
}

// A list item holding one text run. Depth, kind and number are set as given.
Block item(int32_t depth, bool ordered, int32_t number, const std::string& t) {
    Block b = block(BlockKind::ListItem, {text(t)});
    b.listDepth = depth;
    b.ordered = ordered;
    b.itemNumber = number;
    return b;
}

Block code(const std::string& language, std::vector<Run> runs) {
    Block b = block(BlockKind::CodeBlock, std::move(runs));
    b.codeLanguage = language;
    return b;
}

// Each cell holds a single unstyled text run.
Row row(bool header, const std::vector<std::string>& cells) {
    Row r;
    r.header = header;
    for (const std::string& c : cells) r.cells.push_back(Cell{{text(c)}});
    return r;
}

// An empty block list gives an empty body. The generator line appears only when non-empty and goes
// before the title; an empty title still emits the title element. Both strings escape &, <, >, "
// and ' as &amp;, &lt;, &gt;, &quot; and &#39;.
TEST(HtmlExportTest, FrameOfAnEmptyDocument) {
    EXPECT_EQ(exportHtml({}, Theme{}, "Notes.md", ""),
              pageStart + "<title>Notes.md</title>\n" + defaultHeadTail + pageEnd);
    EXPECT_EQ(exportHtml({}, Theme{}, "", "Corvessa Velmo 0.8.0"),
              pageStart + "<meta name=\"generator\" content=\"Corvessa Velmo 0.8.0\">\n<title></title>\n" +
                  defaultHeadTail + pageEnd);
    EXPECT_EQ(exportHtml({}, Theme{}, "a&b <c> \"d\" 'e'", "<g&'\">"),
              pageStart + "<meta name=\"generator\" content=\"&lt;g&amp;&#39;&quot;&gt;\">\n" +
                  "<title>a&amp;b &lt;c&gt; &quot;d&quot; &#39;e&#39;</title>\n" + defaultHeadTail + pageEnd);
}

// Theme colors are written as six lowercase hex digits and the fourth value is dropped whatever it
// is (0x40, 0 or 255). Fields left alone keep the default text color.
TEST(HtmlExportTest, StyleSheetTakesTheThemeWithoutAlpha) {
    Theme theme;
    theme.background = {0x01, 0x02, 0x03, 0x40};
    theme.heading4 = {0xAB, 0xCD, 0xEF, 0};
    theme.rule = {0xff, 0x00, 0x10, 255};
    const std::string page = exportHtml({}, theme, "", "");
    EXPECT_NE(page.find("background: #010203; color: #2d2d32;"), std::string::npos);
    EXPECT_NE(page.find("h4 { color: #abcdef; }\n"), std::string::npos);
    EXPECT_NE(page.find("border-top: 1px solid #ff0010;"), std::string::npos);
}

TEST(HtmlExportTest, Escaping) {
    // escapeHtml changes only those five characters; line feeds, control bytes and non-ASCII bytes
    // pass through. escapeHtmlText also turns each line feed into "<br>\n".
    EXPECT_EQ(escapeHtml("a&b<c>d\"e'f\n\x01é"), "a&amp;b&lt;c&gt;d&quot;e&#39;f\n\x01é");
    EXPECT_EQ(escapeHtmlText("<a>\n\nb'"), "&lt;a&gt;<br>\n<br>\nb&#39;");
    EXPECT_EQ(escapeHtml(""), "");
    EXPECT_EQ(escapeHtml("\xff\xfe"), "\xff\xfe"); // not validated
}

// From the outside in: link, color span, strong, em, mark, u, del, code. The text inside is
// escaped with its line feeds as <br>.
TEST(HtmlExportTest, RunWrappersFromInsideOut) {
    ::Run every = text("x<y\nz");
    every.code = every.strikethrough = every.underline = every.highlight = every.italic = every.bold = true;
    every.hasColor = true;
    every.red = 0x12;
    every.green = 0xab;
    every.blue = 0x00;
    // The href is escaped like text, so & and the quotes turn into entities.
    every.link = "https://example.org/?a=1&b=\"2\"";
    EXPECT_EQ(runsHtml({every}),
              "<a href=\"https://example.org/?a=1&amp;b=&quot;2&quot;\"><span style=\"color:#12ab00\"><strong><em>"
              "<mark><u><del><code>x&lt;y<br>\nz</code></del></u></mark></em></strong></span></a>");

    ::Run linked = text("site");
    linked.underline = true;
    // A space in the target is kept as it is, not percent-encoded.
    linked.link = "docs/a b.md";
    EXPECT_EQ(runsHtml({linked}), "<a href=\"docs/a b.md\"><u>site</u></a>");

    ::Run image = text("a \"cat\"");
    image.image = true;
    image.imageSource = "img/cat's.png";
    image.link = "https://example.org";
    image.bold = true;
    EXPECT_EQ(runsHtml({image}), "<img src=\"img/cat&#39;s.png\" alt=\"a &quot;cat&quot;\">");

    ::Run bold = text("b");
    bold.bold = true;
    ::Run empty;
    empty.italic = true;
    // Each run is wrapped on its own: equal neighbours aren't merged, an empty run still gets its
    // wrapper, and no runs give an empty string.
    EXPECT_EQ(runsHtml({bold, bold, empty, text("&")}), "<strong>b</strong><strong>b</strong><em></em>&amp;");
    EXPECT_EQ(runsHtml({}), "");
}

// javascript:, vbscript: and data: targets are dropped in any case, even with whitespace or
// control bytes before or inside the scheme name. Only the link is dropped; strong and u stay. The
// same words in a path, in a fragment or without a colon still link.
TEST(HtmlExportTest, ScriptLinksStayPlainText) {
    struct LinkCase {
        std::string target;
        bool linked;
    };
    const std::vector<LinkCase> cases = {
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {" java\tscript:alert(1)", false},
        {"\x01jav\nascript\x7f:alert(1)", false},
        {"vbscript:msgbox", false},
        {"VBScript:msgbox", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"DATA:image/png;base64,AAAA", false},
        {"https://example.org/javascript:x", true},
        {"notes/data:x.md", true},
        {"mailto:me@example.org", true},
        {"#data", true},
        {"javascript", true},
    };
    for (const LinkCase& c : cases) {
        ::Run run = text("go");
        run.underline = true;
        run.bold = true;
        run.link = c.target;
        // A linked target is expected to come out exactly as escapeHtml renders it.
        const std::string expected = c.linked ? "<a href=\"" + escapeHtml(c.target) + "\"><strong><u>go</u></strong></a>"
                                              : "<strong><u>go</u></strong>";
        EXPECT_EQ(runsHtml({run}), expected) << c.target;
    }
}

// Headings and paragraphs carry alignment as a text-align style. An unknown BlockKind (42) emits
// nothing, and an unknown alignment (7) emits no style. An empty paragraph still gives <p></p>.
TEST(HtmlExportTest, BlocksAndAlignment) {
    Block heading = block(headingKind(3), {text("Title")});
    heading.alignment = Alignment::Right;
    Block centred = block(BlockKind::Paragraph, {text("mid")});
    centred.alignment = Alignment::Center;
    Block quote = block(BlockKind::Quote, {text("one"), text("\n\n"), text("two")});
    quote.alignment = Alignment::Center; // quotes never carry it
    Block odd = block(static_cast<BlockKind>(42), {text("lost")});
    Block oddAlign = block(BlockKind::Paragraph, {text("p")});
    oddAlign.alignment = static_cast<Alignment>(7);
    EXPECT_EQ(bodyOf({block(BlockKind::Paragraph), heading, centred, quote, block(BlockKind::Rule), odd,
                      block(headingKind(1), {text("H")}), block(headingKind(6)), oddAlign}),
              "<p></p>\n"
              "<h3 style=\"text-align:right\">Title</h3>\n"
              "<p style=\"text-align:center\">mid</p>\n"
              "<blockquote>one<br>\n<br>\ntwo</blockquote>\n"
              "<hr>\n"
              "<h1>H</h1>\n"
              "<h6></h6>\n"
              "<p>p</p>\n");
}

// Neighbouring items of the same kind share one list, and a change of kind closes it. Items are
// indented two spaces. An alignment on a list item isn't written.
TEST(HtmlExportTest, ListsByDepthAndKind) {
    EXPECT_EQ(bodyOf({item(1, true, 1, "a"), item(1, true, 2, "b"), item(1, false, 0, "c")}),
              "<ol>\n  <li>a</li>\n  <li>b</li>\n</ol>\n<ul>\n  <li>c</li>\n</ul>\n");
    // Depth never nests: three sibling lists. The resumed list keeps its numbers.
    Block centred = item(2, false, 0, "inner");
    centred.alignment = Alignment::Center;
    EXPECT_EQ(bodyOf({item(1, true, 1, "a"), centred, item(1, true, 2, "b")}),
              "<ol>\n  <li>a</li>\n</ol>\n<ul>\n  <li>inner</li>\n</ul>\n<ol start=\"2\">\n  <li>b</li>\n</ol>\n");
    // start is left out only for a first number of 1: 5 gives start="5" and 0 gives start="0".
    EXPECT_EQ(bodyOf({item(1, true, 5, "five"), item(1, true, 6, "six"), block(BlockKind::Paragraph, {text("p")}),
                      item(1, true, 0, "zero")}),
              "<ol start=\"5\">\n  <li>five</li>\n  <li>six</li>\n</ol>\n<p>p</p>\n<ol start=\"0\">\n  <li>zero</li>\n</ol>\n");
    // A block between items ends the list; the bullet list never gets a start.
    EXPECT_EQ(bodyOf({item(1, false, 0, "x"), block(BlockKind::Rule), item(1, false, 0, "y")}),
              "<ul>\n  <li>x</li>\n</ul>\n<hr>\n<ul>\n  <li>y</li>\n</ul>\n");
}

// A code block's lines are rendered from its runs' text alone. One trailing line feed is dropped,
// so empty content and a lone "\n" give the same empty element. Each non-empty line is split into
// tokens, each span colored from the theme.
TEST(HtmlExportTest, CodeBlocks) {
    const Theme theme;
    EXPECT_EQ(codeBlockHtml(code("", {}), theme), "<pre><code></code></pre>\n");
    EXPECT_EQ(codeBlockHtml(code("", {text("\n")}), theme), "<pre><code></code></pre>\n");
    EXPECT_EQ(codeBlockHtml(code("", {text("ab\n")}), theme),
              "<pre><code><span style=\"color:#27272a\">ab</span></code></pre>\n");
    // Two line feeds at the end keep one empty last line; runs join without their styles.
    ::Run bold = text("c\n\n");
    bold.bold = true;
    EXPECT_EQ(codeBlockHtml(code("", {text("ab\n"), bold}), theme),
              "<pre><code><span style=\"color:#27272a\">ab</span>\n"
              "<span style=\"color:#27272a\">c</span>\n</code></pre>\n");
    // Text runs of one color between tokens stay together, as in " a" and "\t". The language goes
    // into data-lang.
    EXPECT_EQ(codeBlockHtml(code("Python", {text("x = 1 # n\n\tif a<b:")}), theme),
              "<pre data-lang=\"Python\"><code>"
              "<span style=\"color:#27272a\">x </span><span style=\"color:#50505a\">=</span>"
              "<span style=\"color:#27272a\"> </span><span style=\"color:#c85014\">1</span>"
              "<span style=\"color:#27272a\"> </span><span style=\"color:#82828c\"># n</span>\n"
              "<span style=\"color:#27272a\">\t</span><span style=\"color:#8b22aa\">if</span>"
              "<span style=\"color:#27272a\"> a</span><span style=\"color:#50505a\">&lt;</span>"
              "<span style=\"color:#27272a\">b</span><span style=\"color:#50505a\">:</span>"
              "</code></pre>\n");
    // The language attribute is escaped. With no language known, the quoted text still gets its
    // own color, apart from plain text.
    EXPECT_EQ(codeBlockHtml(code("c\"<x>", {text("'&'")}), theme),
              "<pre data-lang=\"c&quot;&lt;x&gt;\"><code><span style=\"color:#167e4b\">&#39;&amp;&#39;</span>"
              "</code></pre>\n");
    // Through the page as well.
    EXPECT_EQ(bodyOf({code("", {text("a\n\nb")})}),
              "<pre><code><span style=\"color:#27272a\">a</span>\n\n<span style=\"color:#27272a\">b</span>"
              "</code></pre>\n");
}

// A table with no rows gives only its tags. Consecutive header rows share one thead and body rows
// share one tbody. Each change of kind opens a new section, so a header after body rows starts a
// second thead.
TEST(HtmlExportTest, Tables) {
    Block none = block(BlockKind::Table);
    EXPECT_EQ(tableHtml(none), "<table>\n</table>\n");

    Block headerOnly = block(BlockKind::Table);
    headerOnly.rows = {row(true, {"A", "B"}), row(true, {"C"})};
    EXPECT_EQ(tableHtml(headerOnly),
              "<table>\n<thead>\n<tr><th>A</th><th>B</th></tr>\n<tr><th>C</th></tr>\n</thead>\n</table>\n");

    Block mixed = block(BlockKind::Table);
    // The table's alignment isn't written, and rows may differ in cell count; a row with no cells
    // gives an empty tr.
    mixed.alignment = Alignment::Right;
    mixed.rows = {row(true, {"H"}), row(false, {"1", "2", "3"}), row(true, {"H2"}), row(false, {})};
    ::Run strong = text("s&");
    strong.bold = true;
    // Cells render their runs as runsHtml does, with wrappers and escaping.
    mixed.rows[1].cells[0].runs = {strong};
    EXPECT_EQ(bodyOf({mixed}),
              "<table>\n<thead>\n<tr><th>H</th></tr>\n</thead>\n"
              "<tbody>\n<tr><td><strong>s&amp;</strong></td><td>2</td><td>3</td></tr>\n</tbody>\n"
              "<thead>\n<tr><th>H2</th></tr>\n</thead>\n"
              "<tbody>\n<tr></tr>\n</tbody>\n</table>\n");

    Block bodyOnly = block(BlockKind::Table);
    bodyOnly.rows = {row(false, {"x"})};
    EXPECT_EQ(tableHtml(bodyOnly), "<table>\n<tbody>\n<tr><td>x</td></tr>\n</tbody>\n</table>\n");
}

} // namespace
