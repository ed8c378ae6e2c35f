// A rich sample document laid out and drawn whole: every block kind, a wide table, long code
// lines. Set QUILLUM_VIEW_SNAPSHOT to a .bmp path to save the frame for a look.
#include "view_fixture.h"

#include <cstdlib>

namespace {

::Run styled(const std::string& text, bool bold, bool italic, bool code = false) {
    ::Run run;
    // Sets only the bold, italic and code flags, for the mixed paragraph below.
    run.text = text;
    run.bold = bold;
    run.italic = italic;
    run.code = code;
    return run;
}

std::vector<Block> sampleDocument() {
    std::vector<Block> doc;
    doc.push_back(textBlock(headingKind(1), {textRun("Quillum sample")}));
    ::Run link = textRun("a link");
    link.link = "https://example.com";
    link.underline = true;
    ::Run mark = textRun("marked text");
    mark.highlight = true;
    ::Run struck = textRun("struck");
    struck.strikethrough = true;
    ::Run red = textRun("red words");
    red.hasColor = true;
    red.red = 200;
    // One paragraph holds every run style, a text long enough to wrap, and a hard line feed in the
    // last run.
    doc.push_back(textBlock(BlockKind::Paragraph,
                            {textRun("A paragraph with "), styled("bold", true, false), textRun(", "),
                             styled("italic", false, true), textRun(", "), styled("both", true, true),
                             textRun(", "), styled("inline code", false, false, true), textRun(", "), link,
                             textRun(", "), mark, textRun(", "), struck, textRun(" and "), red,
                             textRun(". It goes on long enough to wrap over more than one line of the view, "
                                     "so that the word wrap shows.\nA hard break ends this line.")}));
    doc.push_back(textBlock(headingKind(2), {textRun("Lists and quotes")}));
    doc.push_back(listItem("First bullet", 1));
    // The nested item is at level 2. The ordered items start their numbering at 3 and 4.
    doc.push_back(listItem("Nested bullet with enough words to wrap onto a second line inside its indent", 2));
    doc.push_back(listItem("Ordered three", 1, true, 3));
    doc.push_back(listItem("Ordered four", 1, true, 4));
    doc.push_back(textBlock(BlockKind::Quote, {textRun("A quoted paragraph, drawn in the quote colour beside "
                                                       "its bar, wrapping when it grows long enough.")}));
    doc.push_back(textBlock(BlockKind::Rule, {}));
    doc.push_back(textBlock(headingKind(3), {textRun("Code")}));
    // The code has tabs, an empty line and a 120-character line, which runs past the view's width.
    doc.push_back(codeBlock("def greet(name):\n\t# say hello\n\tprint(f\"hello {name}\", 42)\n\n"
                            "very_long_line = \"" + std::string(120, 'x') + "\"\n",
                            "python"));
    doc.push_back(textBlock(headingKind(4), {textRun("A wide table")}));
    // The header row is flagged true. There is a long cell that must wrap, an empty cell, and a
    // last row with a single cell, so rows need not have the same number of cells.
    doc.push_back(table({tableRow({"Name", "Description", "Value"}, true),
                         tableRow({"alpha", "A cell with a long description that has to wrap in its column "
                                            "because the table cannot fit it on one line",
                                   "1"}),
                         tableRow({"beta", "short", ""}), tableRow({"gamma"})}));
    Block centred = paragraph("A centred closing line.");
    centred.alignment = Alignment::Center;
    doc.push_back(centred);
    doc.push_back(textBlock(headingKind(6), {textRun("Level six")}));
    return doc;
}

using SampleTest = ViewTest;

TEST_F(SampleTest, RichDocumentLaysOutAndDraws) {
    // The target is 900 by 1400 and the fonts are at size 18, so the whole sample fits and
    // contentHeight stays under 1400.
    OffscreenRenderer tall(900, 1400);
    DocumentView sample;
    ASSERT_TRUE(sample.loadFonts(tall.renderer(), testFontsFolder(), 18));
    sample.setBlocks(sampleDocument());
    sample.draw(900, 1400);
    EXPECT_LT(sample.contentHeight, 1400);
    EXPECT_EQ(sample.bars.size(), 1u + 2u); // the quote bar and two column lines
    // Line ids never decrease in layout order.
    for (size_t i = 1; i < sample.pieces.size(); ++i) EXPECT_LE(sample.pieces[i - 1].lineId, sample.pieces[i].lineId);
    // The table fills the content width: its columns had to share the room.
    EXPECT_FLOAT_EQ(sample.rules.back().width, 900 - 96);
    // The copy must keep the code's line feed and tab as written, and join a table row's cells
    // with one blank.
    sample.selectAll();
    const std::string copied = sample.selectedText();
    EXPECT_NE(copied.find("def greet(name):\n\t# say hello\n"), std::string::npos);
    EXPECT_NE(copied.find("Name Description Value"), std::string::npos);

    // Without the variable set, the test ends after its checks. With it set, the selection is
    // cleared first so the saved frame shows no selection tint.
    if (const char* path = std::getenv("QUILLUM_VIEW_SNAPSHOT")) {
        sample.clearSelection();
        sample.draw(900, 1400);
        if (SDL_Surface* shot = SDL_RenderReadPixels(tall.renderer(), nullptr)) {
            SDL_SaveBMP(shot, path);
            SDL_DestroySurface(shot);
        }
        // A narrow, scrolled view with a selection and the scrollbar hovered.
        const std::string narrowPath = std::string(path) + ".narrow.bmp";
        // Drawing at the narrow size before setScroll means the scroll of 600 applies to the
        // 420-wide layout.
        sample.draw(420, 600);
        sample.setScroll(600);
        sample.draw(420, 600);
        sample.pressAt(60, 100);
        sample.dragTo(300, 300);
        sample.hoverScrollbar(415, 10);
        // Resets the renderer's viewport to the whole target before the last draw, whose top-left
        // 420 by 600 area is then read back.
        SDL_SetRenderViewport(tall.renderer(), nullptr);
        sample.draw(420, 600);
        const SDL_Rect area{0, 0, 420, 600};
        if (SDL_Surface* shot = SDL_RenderReadPixels(tall.renderer(), &area)) {
            SDL_SaveBMP(shot, narrowPath.c_str());
            SDL_DestroySurface(shot);
        }
    }
}

} // namespace

namespace {

TEST_F(SampleTest, ParsedMarkdownCopiesBackItsText) {
    const std::string markdown =
        "# Title\n\nSome *text* with `code` and a [link](https://example.com).\n\n"
        "- one\n- two\n  1. nested\n\n> quoted\n\n---\n\n"
        "```python\ndef f():\n  return\t1\n\n\nprint(f())\n```\n\n"
        "| A | B |\n|---|---|\n| x | y |\n";
    std::vector<Block> blocks;
    // parseText fills blocks and returns true on success.
    ASSERT_TRUE(MarkdownLoader().parseText(markdown, blocks));
    show(blocks);
    view.selectAll();
    // Emphasis marks and link targets are dropped, and inline code comes back with a blank on each
    // side, hence the double blanks around "code". The rule copies nothing. The code block keeps
    // its empty lines and tab, and the table copies its header and row as "A B" and "x y".
    EXPECT_EQ(view.selectedText(),
              "Title\nSome text with  code  and a link.\none\ntwo\nnested\nquoted\n"
              "def f():\n  return\t1\n\n\nprint(f())\nA B\nx y");
}

} // namespace
