/*
 * Tests how DocumentView lays Blocks out into positioned records: text pieces, vertical bars,
 * horizontal rules and boxes. Each test passes Blocks and a width to the fixture's show and checks
 * coordinates against the layout numbers the expectations imply: 48 pixel side margins (704 of
 * content at width 800), 32 pixels above and below the document, and per-kind offsets inside each
 * Block's slot. Later tests cover code blocks, table column sizing, run measurement, when draw
 * repeats the layout, what setBlocks resets, and how layout copes when font faces are missing.
 */
#include "view_fixture.h"

#include <filesystem>

namespace {

using BlockLayoutTest = ViewTest;

// A code line's height is the code font's full height as SDL_ttf reports it.
float codeLineHeight(const DocumentView& view) { return static_cast<float>(TTF_GetFontHeight(view.codeFont.get())); }

TEST_F(BlockLayoutTest, EmptyDocumentHasMarginsOnly) {
    show({});
    // With no Blocks the height is just the 32 pixel top and bottom margins.
    EXPECT_FLOAT_EQ(view.contentHeight, 64);
    EXPECT_TRUE(view.pieces.empty());
}

TEST_F(BlockLayoutTest, BlocksStartAtTheirTopOffsetsInsideTheMargins) {
    show({paragraph("p")}, 800);
    EXPECT_FLOAT_EQ(view.pieces[0].x, 48);
    // 40 is the 32 pixel margin plus an 8 pixel top offset; the height then adds the line, 6
    // pixels below it and the 32 pixel bottom margin.
    EXPECT_FLOAT_EQ(view.pieces[0].y, 40);
    const float h = static_cast<float>(view.pieces[0].height);
    EXPECT_FLOAT_EQ(view.contentHeight, 40 + h + 6 + 32);

    show({textBlock(headingKind(1), {textRun("H")})});
    // A level-one heading starts 28 pixels below the margin instead of 8.
    EXPECT_FLOAT_EQ(view.pieces[0].y, 60);

    // Two empty paragraphs take 14 pixels each.
    show({Block{}, Block{}, paragraph("after")});
    // 32 margin + 2 × 14 for the empty paragraphs + the paragraph's own 8 pixel offset = 68.
    EXPECT_FLOAT_EQ(view.pieces[0].y, 32 + 28 + 8);
}

TEST_F(BlockLayoutTest, ContentWidthFollowsTheViewWithAFloor) {
    show({paragraph("aaaa bbbb cccc dddd eeee")}, 120);
    // 100 pixels of content: wider than the 24 left of the margins.
    float right = 0;
    // The right edge of the widest laid-out piece.
    for (const TextPiece& p : view.pieces) right = std::max(right, p.x + static_cast<float>(p.width));
    EXPECT_GT(right, 120 - 48);
    // One space's width of slack past the 100 pixel content edge.
    EXPECT_LE(right, 48 + 100 + regular(" "));
}

TEST_F(BlockLayoutTest, ListItemsIndentByDepthWithTheirMarker) {
    // Depths 2, 0 and 1 (twice), the last two ordered as 3 and -4; each item yields a marker piece
    // and a text piece, hence 8.
    show({listItem("two", 2), listItem("zero", 0), listItem("three", 1, true, 3), listItem("neg", 1, true, -4)});
    ASSERT_EQ(view.pieces.size(), 8u);
    const TextPiece& bullet = view.pieces[0];
    EXPECT_EQ(bullet.text, "");
    // Text at depth 2 starts at 48 + 2 × 24 = 96 and its marker 18 pixels to the left, at 78.
    EXPECT_FLOAT_EQ(bullet.x, 78);
    EXPECT_FLOAT_EQ(bullet.y, 34);
    // A marker piece has empty text but the width of the marker glyph in the regular font.
    EXPECT_EQ(bullet.width, static_cast<int>(regular("\xE2\x80\xA2")));
    // Marker and text share a line id, so they count as one line.
    EXPECT_EQ(bullet.lineId, view.pieces[1].lineId);
    EXPECT_FLOAT_EQ(view.pieces[1].x, 96);
    // Depth 0 indents like depth 1: marker at 54, text at 72.
    EXPECT_FLOAT_EQ(view.pieces[2].x, 54);
    EXPECT_FLOAT_EQ(view.pieces[3].x, 72);
    // Ordered markers are the number followed by a dot, keeping a minus sign.
    EXPECT_EQ(view.pieces[4].width, static_cast<int>(regular("3.")));
    EXPECT_EQ(view.pieces[6].width, static_cast<int>(regular("-4.")));
}

TEST_F(BlockLayoutTest, QuoteBarRunsFourPixelsBeyondItsText) {
    show({textBlock(BlockKind::Quote, {textRun("quoted")}), textBlock(BlockKind::Quote, {})});
    ASSERT_EQ(view.bars.size(), 2u);
    const TextPiece& text = view.pieces[0];
    // Quote text starts 18 pixels right of the margin and 14 below it.
    EXPECT_FLOAT_EQ(text.x, 66);
    EXPECT_FLOAT_EQ(text.y, 32 + 14);
    const VBar& bar = view.bars[0];
    EXPECT_FLOAT_EQ(bar.x, 48);
    EXPECT_FLOAT_EQ(bar.width, 4);
    EXPECT_FLOAT_EQ(bar.y, text.y - 4);
    EXPECT_FLOAT_EQ(bar.y + bar.height, text.y + static_cast<float>(text.height) + 4);
    // With no text the bar keeps only its 4 pixel extension above and below, 8 in all.
    EXPECT_FLOAT_EQ(view.bars[1].height, 8); // an empty quote paragraph
}

TEST_F(BlockLayoutTest, ThematicBreakIsARuleBelowItsSlot) {
    show({textBlock(BlockKind::Rule, {}), paragraph("after")});
    ASSERT_EQ(view.rules.size(), 1u);
    EXPECT_FLOAT_EQ(view.rules[0].x, 48);
    // The rule lies 16 pixels below the top margin, across the whole 704 pixel content width, and
    // its slot is 34 pixels high, as the next paragraph at 32 + 34 + 8 shows.
    EXPECT_FLOAT_EQ(view.rules[0].y, 48);
    EXPECT_FLOAT_EQ(view.rules[0].width, 704);
    EXPECT_FLOAT_EQ(view.pieces[0].y, 32 + 34 + 8);
}

TEST_F(BlockLayoutTest, CodeBlockKeepsLinesOnABorderedBox) {
    // Three lines: the blank middle line counts, the trailing newline adds none.
    show({codeBlock("int x;\n\n\tgo();\n", "cpp")});
    const float L = codeLineHeight(view);
    ASSERT_EQ(view.boxes.size(), 1u);
    const Box& box = view.boxes[0];
    EXPECT_FLOAT_EQ(box.x, 48);
    // The box starts 10 pixels below the margin and is 10 pixels taller than its lines at top and
    // bottom.
    EXPECT_FLOAT_EQ(box.y, 42);
    EXPECT_FLOAT_EQ(box.width, 704);
    EXPECT_FLOAT_EQ(box.height, 3 * L + 20);
    EXPECT_TRUE(box.hasFill && box.hasBorder);
    // Each code line takes one line id, even the blank one.
    EXPECT_EQ(view.nextLineId, 3);
    std::string joined;
    for (const TextPiece& p : view.pieces) {
        joined += p.text;
        EXPECT_EQ(p.font, view.codeFont.get());
    }
    // The blank line yields no piece and the tab becomes four spaces.
    EXPECT_EQ(joined, "int x;    go();");
    EXPECT_FLOAT_EQ(view.pieces.front().x, 48 + 14);
    EXPECT_FLOAT_EQ(view.pieces.front().y, 42 + 10);
    EXPECT_FLOAT_EQ(view.pieces.back().y, 42 + 10 + 2 * L);
    EXPECT_EQ(view.pieces.back().lineId, 2);
    // Below the box come 10 pixels of spacing and the 32 pixel bottom margin.
    EXPECT_FLOAT_EQ(view.contentHeight, 42 + 3 * L + 20 + 10 + 32);
}

TEST_F(BlockLayoutTest, CodeBlockLineCounts) {
    const float L = [&] { return codeLineHeight(view); }();
    const struct {
        std::string code;
        int lines;
    } cases[] = {{"", 1}, {"a", 1}, {"a\n", 1}, {"a\n\n", 2}, {"\n\n\n", 3}};
    for (const auto& c : cases) {
        show({codeBlock(c.code)});
        ASSERT_EQ(view.boxes.size(), 1u);
        EXPECT_FLOAT_EQ(view.boxes[0].height, static_cast<float>(c.lines) * L + 20) << c.code;
        EXPECT_EQ(view.nextLineId, c.lines) << c.code;
    }
    // The empty code block still reserves its one-line box but yields no text pieces.
    show({codeBlock("")});
    EXPECT_TRUE(view.pieces.empty());
}

TEST_F(BlockLayoutTest, TabsBecomeFourSpacesWhereverTheyStand) {
    show({codeBlock("abc\tx")});
    std::string joined;
    float width = 0;
    for (const TextPiece& p : view.pieces) {
        joined += p.text;
        width += static_cast<float>(p.width);
    }
    EXPECT_EQ(joined, "abc    x");
    // Splitting the expanded line into pieces leaves the total width equal to measuring the whole
    // expanded string at once.
    EXPECT_FLOAT_EQ(width, w(view.codeFont.get(), "abc    x"));
}

TEST_F(BlockLayoutTest, LongCodeLineRunsPastTheBoxAndSplitsAtTheTextureLimit) {
    // Caps each piece at 500 pixels, so the 304-character line must be split into several
    // textures.
    view.maxTextureWidth = 500;
    const std::string line = std::string(150, 'a') + "\t" + std::string(150, 'b');
    show({codeBlock(line)});
    ASSERT_GT(view.pieces.size(), 1u);
    float pen = 48 + 14;
    std::string drawn;
    for (const TextPiece& p : view.pieces) {
        EXPECT_LE(p.width, 500);
        // Pieces abut: each starts where the one before it ends.
        EXPECT_FLOAT_EQ(p.x, pen);
        pen += static_cast<float>(p.width);
        drawn += p.text;
    }
    // Code lines are not wrapped, so the line runs past the box's right edge at 48 + 704.
    EXPECT_GT(pen, 48 + 704);
    EXPECT_EQ(drawn, std::string(150, 'a') + "    " + std::string(150, 'b'));
    view.selectAll();
    // Selection gives back the source text with its tab, not the four spaces drawn.
    EXPECT_EQ(view.selectedText(), line);
}

TEST_F(BlockLayoutTest, FittingTableHasNaturalColumnsFlushLeft) {
    show({table({tableRow({"Name", "Value"}, true), tableRow({"alpha", ""}), tableRow({"b"})})});
    TTF_Font* bold = view.boldFont.get();
    // Each column is its widest cell (header cells in bold) floored at 18 pixels, plus 20 of
    // padding; the empty cell in column 1 falls to the 18 pixel floor.
    const float c0 = std::max(w(bold, "Name"), regular("alpha")) + 20;
    const float c1 = std::max(w(bold, "Value"), 18.0f) + 20;
    // Outline, one column line, three row rules.
    ASSERT_EQ(view.bars.size(), 1u);
    EXPECT_FLOAT_EQ(view.bars[0].x, 48 + c0);
    ASSERT_EQ(view.rules.size(), 3u);
    EXPECT_FLOAT_EQ(view.rules[0].width, c0 + c1);
    // The rule under the header row takes the border colour, the rules under body rows the code
    // background colour.
    EXPECT_TRUE(near(view.rules[0].color, view.theme.border));
    EXPECT_TRUE(near(view.rules[1].color, view.theme.codeBackground));
    const Box& header = view.boxes.front();
    EXPECT_TRUE(header.hasFill);
    EXPECT_TRUE(near(header.fillColor, view.theme.codeBackground));
    // The table starts 12 pixels below the top margin.
    EXPECT_FLOAT_EQ(header.y, 32 + 12);
    const Box& outline = view.boxes.back();
    EXPECT_TRUE(outline.hasBorder && !outline.hasFill);
    EXPECT_FLOAT_EQ(outline.width, c0 + c1);
    // The outline ends on the last row rule, which is one pixel high.
    EXPECT_FLOAT_EQ(outline.height, view.rules[2].y + 1 - outline.y);
    // Cell text: header in bold, 10 px in and 6 px down.
    ASSERT_EQ(texts(), (std::vector<std::string>{"Name", "Value", "alpha", "b"}));
    EXPECT_EQ(view.pieces[0].font, bold);
    EXPECT_FLOAT_EQ(view.pieces[0].x, 48 + 10);
    EXPECT_FLOAT_EQ(view.pieces[0].y, 44 + 6);
    EXPECT_FLOAT_EQ(view.pieces[1].x, 48 + c0 + 10);
    // A row is its text height plus 6 pixels above and 6 below, with its rule on its bottom pixel
    // row.
    const float rowHeight = static_cast<float>(view.pieces[0].height) + 12;
    EXPECT_FLOAT_EQ(view.rules[0].y, 44 + rowHeight - 1);
    // Line ids count on across cells: the two header cells take 0 and 1, so the first body cell
    // takes 2.
    EXPECT_EQ(view.pieces[2].lineId, 2);
}

TEST_F(BlockLayoutTest, EmptyRowIsOneRegularLineHighAndEmptyColumnIsFloored) {
    show({table({tableRow({"", ""}), tableRow({"x", ""})})});
    ASSERT_EQ(view.rules.size(), 2u);
    EXPECT_FLOAT_EQ(view.rules[0].y + 1 - 44, lineHeight() + 12);
    // Both columns sit at the 18 pixel floor plus 20 of padding.
    EXPECT_FLOAT_EQ(view.rules[0].width, (18 + 20) * 2); // "x" is narrower than the floor
    EXPECT_EQ(view.bars.size(), 1u);
}

TEST_F(BlockLayoutTest, OneColumnTableHasNoColumnLinesAndEmptyTableNothing) {
    // One column draws no column lines; a Table with no Rows and one whose Row has no Cells draw
    // no rules either, so the single rule belongs to "solo".
    show({table({tableRow({"solo"})}), table({}), table({Row{}})});
    EXPECT_TRUE(view.bars.empty());
    EXPECT_EQ(view.rules.size(), 1u);
}

TEST_F(BlockLayoutTest, NarrowTableShrinksColumnsAndBreaksWords) {
    // Width 196 less the two 48 pixel margins leaves 100 pixels of content.
    show({table({tableRow({"abcdefghijklmnop", "qrstuvwxyz0123456789"})})}, 196); // content 100
    const float m0 = regular("abcdefghijklmnop") + 20, m1 = regular("qrstuvwxyz0123456789") + 20;
    // Columns that do not fit shrink in proportion to their natural widths, and the table fills
    // the content width exactly.
    EXPECT_FLOAT_EQ(view.bars[0].x, 48 + m0 * 100 / (m0 + m1));
    EXPECT_FLOAT_EQ(view.rules[0].width, 100);
    EXPECT_GT(view.pieces.size(), 2u); // words wider than their columns were broken
}

TEST_F(BlockLayoutTest, HeaderFillLiesBeneathTheCellBackgrounds) {
    Block t = table({tableRow({"h"}, true)});
    // A code Run inside the header cell adds a background box of its own on top of the header
    // fill.
    t.rows[0].cells[0].runs = {codeRun("code")};
    show({paragraph("before"), codeBlock("x"), t});
    ASSERT_GE(view.boxes.size(), 4u);
    // The header fill is put at the front of boxes, ahead of even the earlier code block's box, so
    // it is drawn under every other box.
    EXPECT_FLOAT_EQ(view.boxes[0].y, view.boxes.back().y); // header fill first, outline last
    EXPECT_TRUE(near(view.boxes[0].fillColor, view.theme.codeBackground));
    EXPECT_FALSE(view.boxes[0].hasBorder);
}

TEST_F(BlockLayoutTest, MeasuringIgnoresEdgeBlanksAndPadsBackgrounds) {
    StyledRun run;
    run.font = view.regularFont.get();
    run.text = "  ab cd  \n e ";
    DocumentView::RunWidths widths = view.measureRuns({run});
    // Blanks at the edges are not measured, and the natural width is that of the widest line, "ab
    // cd", not of the whole text.
    EXPECT_FLOAT_EQ(widths.natural, regular("ab") + regular(" ") + regular("cd"));
    // The minimum is the widest word.
    EXPECT_FLOAT_EQ(widths.minimum, regular("ab"));
    run.hasBackground = true;
    run.text = "ab cd";
    widths = view.measureRuns({run});
    // With a background the natural width gains 18 pixels of padding.
    EXPECT_FLOAT_EQ(widths.natural, regular("ab") + regular(" ") + regular("cd") + 18);
    // A word with a background needs its padding on both sides to stay whole on a line.
    EXPECT_FLOAT_EQ(widths.minimum, regular("ab") + 6);
    EXPECT_FLOAT_EQ(view.measureRuns({}).natural, 0);
}

TEST_F(BlockLayoutTest, ColumnAtItsMinimumHoldsItsWidestCodeWord) {
    Block t = table({tableRow({"Constant", "Meaning"}, true), tableRow({"", "Read permission for the owner."})});
    t.rows[1].cells[0].runs = {codeRun("fs.constants.S_IRUSR")};
    // The cell's minimum is its code word in the code font plus 6 pixels of background padding.
    EXPECT_FLOAT_EQ(view.measureRuns(view.cellRuns(t.rows[1].cells[0], false)).minimum,
                    w(view.codeFont.get(), "fs.constants.S_IRUSR") + 6);
    // The narrowest width at which no column is squeezed below its widest word.
    float narrowest = 0;
    for (size_t c = 0; c < 2; ++c) {
        float natural = 0, minimum = 0;
        for (const Row& row : t.rows) {
            const DocumentView::RunWidths m = view.measureRuns(view.cellRuns(row.cells[c], row.header));
            natural = std::max(natural, m.natural);
            minimum = std::max(minimum, m.minimum);
        }
        natural = std::max(natural, 18.0f);
        // Mirrors the column sizing: the minimum is capped by the natural width, both floored at
        // 18, then 20 of padding is added.
        narrowest += std::max(std::min(minimum, natural), 18.0f) + 20;
    }
    // Clears the earlier layout so that pieces holds only this table, laid out at x 48 and y 0
    // with exactly that width.
    view.clearLayout();
    view.layoutTable(t, 48, 0, narrowest);
    const std::vector<std::string> pieces = texts();
    // At that width the long code word must still come out as one piece.
    EXPECT_NE(std::find(pieces.begin(), pieces.end(), "fs.constants.S_IRUSR"), pieces.end());
}

TEST_F(BlockLayoutTest, RelayoutOnlyForANewWidthOrNewBlocks) {
    show({paragraph("keep me")});
    SDL_Texture* first = view.pieces[0].texture;
    view.selectAll();
    view.draw(800, 300); // only taller or shorter: same layout, selection kept
    EXPECT_EQ(view.pieces[0].texture, first);
    EXPECT_TRUE(view.hasSelection());
    view.draw(700, 300);
    EXPECT_EQ(view.layoutWidth, 700);
    EXPECT_FALSE(view.hasSelection());
    // setBlocks marks the layout stale by zeroing layoutWidth rather than laying out at once.
    view.setBlocks(view.blocks);
    EXPECT_EQ(view.layoutWidth, 0);
    // "keep", the blank and "me".
    EXPECT_EQ(view.pieces.size(), 3u); // old pieces stay until the next draw
    view.draw(700, 300);
    EXPECT_EQ(view.layoutWidth, 700);
}

TEST_F(BlockLayoutTest, SetBlocksResetsSelectionScrollAndStaleness) {
    show({paragraph("text")});
    view.selectAll();
    view.mouseSelecting = true;
    // setScroll stores the value as given; clamping waits for draw.
    view.setScroll(5000);
    EXPECT_FLOAT_EQ(view.scroll(), 5000); // unclamped until the next draw
    view.setBlocks({paragraph("other")});
    EXPECT_FALSE(view.hasSelection());
    EXPECT_FALSE(view.mouseSelecting);
    EXPECT_FLOAT_EQ(view.scroll(), 0);
    view.setScroll(5000);
    view.draw(800, 600);
    EXPECT_FLOAT_EQ(view.scroll(), 0); // the document fits: lowered to its maximum scroll
}

TEST(DocumentViewStateTest, FreshViewAndMissingFonts) {
    OffscreenRenderer out;
    DocumentView view;
    // A fresh view has no scroll, no selection and a default anchor.
    EXPECT_FLOAT_EQ(view.scroll(), 0);
    EXPECT_FALSE(view.hasSelection());
    EXPECT_EQ(view.anchor, TextPos{});
    EXPECT_EQ(view.theme.quoteBar.r, 0x94);
    // A missing folder makes loadFonts fail and leaves the regular font unset.
    EXPECT_FALSE(view.loadFonts(out.renderer(), "/nonexistent-fonts", 18));
    EXPECT_EQ(view.regularFont, nullptr);
    // Nothing but the background is drawn; nothing crashes.
    view.setBlocks({paragraph("x"), codeBlock("y"), table({tableRow({"z"})})});
    view.draw(400, 300);
    EXPECT_TRUE(view.pieces.empty());
}

} // namespace

namespace {

TEST(DocumentViewStateTest, OnlyTheRegularFaceFallsBackEverywhere) {
    OffscreenRenderer out;
    const char* home = SDL_getenv("HOME");
    ASSERT_NE(home, nullptr);
    // A folder under HOME holding only the regular face.
    const std::filesystem::path folder = std::filesystem::path(home) / "regular-only-fonts";
    std::error_code error;
    // The error_code overloads report failures in error instead of throwing; only the copy's
    // result is checked.
    std::filesystem::create_directories(folder, error);
    std::filesystem::copy_file(testFontsFolder() + "/JetBrainsMonoNerdFont-Regular.ttf",
                               folder / "JetBrainsMonoNerdFont-Regular.ttf",
                               std::filesystem::copy_options::overwrite_existing, error);
    ASSERT_FALSE(error) << error.message();
    DocumentView view;
    ASSERT_TRUE(view.loadFonts(out.renderer(), folder.string(), 18));
    EXPECT_EQ(view.boldFont, nullptr);
    ::Run bold = textRun("b");
    bold.bold = bold.italic = true;
    view.setBlocks({textBlock(headingKind(1), {textRun("H")}), textBlock(BlockKind::Paragraph, {bold}),
                    table({tableRow({"head"}, true)})});
    view.draw(800, 600);
    ASSERT_EQ(view.pieces.size(), 3u);
    // The heading, the bold italic Run and the header cell all fall back to the regular face.
    for (const TextPiece& p : view.pieces) EXPECT_EQ(p.font, view.regularFont.get());
    // Code falls back to the regular font too; the code font opened from the regular file.
    EXPECT_NE(view.codeFont, nullptr);
}

} // namespace
