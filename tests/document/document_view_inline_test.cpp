/*
 * Checks how DocumentView cuts styled runs into TextPiece words, blanks and chunks, places them on
 * lines, and records line ids, fonts and inline-code boxes. Some tests lay out whole blocks
 * through the ViewTest fixture's show(). Others call layoutRuns directly with an origin, a wrap
 * width and an alignment, then read view.pieces, view.boxes and view.nextLineId. Expected
 * positions are built from the fixture's regular() widths, so they follow the loaded font rather
 * than fixed pixel counts.
 */
#include "view_fixture.h"

namespace {

using InlineLayoutTest = ViewTest;

// Builds a run in the view's regular font and theme text colour with no other styling, so
// layoutRuns can be tested without anything show() chooses per block.
StyledRun plain(const DocumentView& view, const std::string& text) {
    StyledRun run;
    run.text = text;
    run.font = view.regularFont.get();
    run.color = view.theme.text;
    return run;
}

// Each blank becomes its own piece between the words, and x accumulates from 48. "beta" starts at
// 48 + w(alpha) + w(" ").
TEST_F(InlineLayoutTest, TwoWordsMakeThreePiecesOnOneLine) {
    show({paragraph("alpha beta")});
    ASSERT_EQ(texts(), (std::vector<std::string>{"alpha", " ", "beta"}));
    EXPECT_FLOAT_EQ(view.pieces[0].x, 48);
    EXPECT_FLOAT_EQ(view.pieces[0].y, 40);
    EXPECT_FLOAT_EQ(view.pieces[1].x, 48 + regular("alpha"));
    EXPECT_FLOAT_EQ(view.pieces[2].x, 48 + regular("alpha") + regular(" "));
    for (const TextPiece& p : view.pieces) {
        EXPECT_EQ(p.lineId, 0);
        EXPECT_EQ(p.font, view.regularFont.get());
        EXPECT_FALSE(p.joined);
        EXPECT_EQ(p.width, static_cast<int>(regular(p.text)));
    }
}

// Leading blanks and tabs are dropped, and mixed runs of them become one " " piece. The line feed
// starts a new line, so "next" is back at x 48 with no blank piece in front of it.
TEST_F(InlineLayoutTest, BlanksCollapseAndNeverStartALine) {
    show({paragraph("  \t lead   \t gap \nnext")});
    EXPECT_EQ(texts(), (std::vector<std::string>{"lead", " ", "gap", " ", "next"}));
    EXPECT_FLOAT_EQ(view.pieces[4].x, 48);
}

TEST_F(InlineLayoutTest, WordThatDoesNotFitWrapsAndTheBlankStaysBehind) {
    const float width = regular("aaa") + regular(" ") + regular("bbb") - 1;
    const float bottom = view.layoutRuns({plain(view, "aaa bbb ccc")}, 10, 100, width, Alignment::Left);
    ASSERT_EQ(texts(), (std::vector<std::string>{"aaa", " ", "bbb", " ", "ccc"}));
    EXPECT_EQ(view.pieces[1].lineId, 0);
    EXPECT_EQ(view.pieces[2].lineId, 1);
    EXPECT_FLOAT_EQ(view.pieces[2].x, 10);
    EXPECT_GT(view.pieces[2].y, view.pieces[0].y);
    EXPECT_EQ(view.pieces[4].lineId, 2);
    EXPECT_EQ(view.nextLineId, 3);
    // layoutRuns returns the bottom of its last line, here the y of "ccc" plus its height.
    EXPECT_FLOAT_EQ(bottom, view.pieces[4].y + static_cast<float>(view.pieces[4].height));
}

TEST_F(InlineLayoutTest, OverlongWordBreaksIntoJoinedChunksThatFit) {
    const std::string word = "abcdefghijkl";
    // Chunks after the first are marked joined, meaning they continue the word of the piece before
    // them.
    const float width = regular("abcd") + 2; // four characters per chunk
    view.layoutRuns({plain(view, word + " z")}, 0, 0, width, Alignment::Left);
    ASSERT_EQ(texts(), (std::vector<std::string>{"abcd", "efgh", "ijkl", " ", "z"}));
    EXPECT_FALSE(view.pieces[0].joined);
    EXPECT_TRUE(view.pieces[1].joined);
    EXPECT_TRUE(view.pieces[2].joined);
    EXPECT_EQ(view.pieces[0].lineId, 0);
    EXPECT_EQ(view.pieces[1].lineId, 1);
    // The last chunk stays open: the blank follows it; "z" no longer fits and wraps.
    EXPECT_EQ(view.pieces[3].lineId, 2);
    EXPECT_EQ(view.pieces[4].lineId, 3);
    // Every piece, chunk or not, must fit within the wrap width.
    for (const TextPiece& p : view.pieces) EXPECT_LE(static_cast<float>(p.width), width);
}

TEST_F(InlineLayoutTest, TooNarrowForOneCharacterGivesOneChunkPerCharacter) {
    view.layoutRuns({plain(view, "h\xC3\xA9" "\xE2\x82\xAC")}, 0, 0, 1, Alignment::Left);
    EXPECT_EQ(texts(), (std::vector<std::string>{"h", "\xC3\xA9", "\xE2\x82\xAC"}));
    EXPECT_EQ(view.nextLineId, 3);
}

TEST_F(InlineLayoutTest, LongUnbrokenWordBreaksInLinearTime) {
    const std::string word(100000, 'x');
    // The asserts check that no byte is lost or repeated across the chunks and that more than 100
    // chunks were made. Speed shows only in the test finishing.
    view.layoutRuns({plain(view, word)}, 0, 0, 700, Alignment::Left);
    size_t total = 0;
    for (const TextPiece& p : view.pieces) total += p.text.size();
    EXPECT_EQ(total, word.size());
    EXPECT_GT(view.pieces.size(), 100u);
}

TEST_F(InlineLayoutTest, TwoLineFeedsLeaveAnEmptyLineOfRegularHeight) {
    const float bottom = view.layoutRuns({plain(view, "one\n\ntwo")}, 0, 0, 500, Alignment::Left);
    ASSERT_EQ(texts(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(view.pieces[0].lineId, 0);
    EXPECT_EQ(view.pieces[1].lineId, 2);
    const float first = static_cast<float>(view.pieces[0].height);
    EXPECT_FLOAT_EQ(view.pieces[1].y, first + lineHeight());
    EXPECT_FLOAT_EQ(bottom, first + lineHeight() + static_cast<float>(view.pieces[1].height));
}

TEST_F(InlineLayoutTest, InlineCodeGetsABoxThreePixelsWiderOnEachSide) {
    // The code piece starts 3 pixels past the blank. Its box begins 3 pixels left of the text and
    // is 6 pixels wider than it, and the following blank starts 3 pixels after the text ends. The
    // box has a fill in the theme's inline-code colour and no border.
    show({textBlock(BlockKind::Paragraph, {textRun("see "), codeRun("x"), textRun(" now")})});
    ASSERT_EQ(texts(), (std::vector<std::string>{"see", " ", "x", " ", "now"}));
    const TextPiece& code = view.pieces[2];
    EXPECT_EQ(code.font, view.codeFont.get());
    EXPECT_FLOAT_EQ(code.x, 48 + regular("see") + regular(" ") + 3);
    ASSERT_EQ(view.boxes.size(), 1u);
    const Box& box = view.boxes[0];
    EXPECT_FLOAT_EQ(box.x, code.x - 3);
    EXPECT_FLOAT_EQ(box.width, static_cast<float>(code.width) + 6);
    EXPECT_FLOAT_EQ(box.y, code.y);
    EXPECT_TRUE(box.hasFill);
    EXPECT_FALSE(box.hasBorder);
    EXPECT_TRUE(near(box.fillColor, view.theme.inlineCodeBackground));
    EXPECT_FLOAT_EQ(view.pieces[3].x, code.x + static_cast<float>(code.width) + 3);
    // The code piece sits on the paragraph's baseline.
    const float shift = static_cast<float>(TTF_GetFontAscent(view.regularFont.get()) -
                                           TTF_GetFontAscent(view.codeFont.get()));
    // Pieces share a baseline. With, say, ascents of 17 for the regular font and 15 for the code
    // font, the code piece sits 2 pixels lower than "see".
    EXPECT_FLOAT_EQ(code.y, view.pieces[0].y + shift);
}

TEST_F(InlineLayoutTest, HeadingsUseTheirLevelFontWhateverTheRunStyle) {
    ::Run run = textRun("Title");
    run.bold = run.italic = true;
    ::Run code = codeRun("c");
    show({textBlock(headingKind(1), {run, textRun(" "), code}), textBlock(headingKind(5), {textRun("small")})});
    ASSERT_GE(view.pieces.size(), 4u);
    EXPECT_EQ(view.pieces[0].font, view.heading1Font.get());
    EXPECT_FLOAT_EQ(view.pieces[0].y, 60);
    const float shift = static_cast<float>(TTF_GetFontAscent(view.heading1Font.get()) -
                                           TTF_GetFontAscent(view.codeFont.get()));
    EXPECT_FLOAT_EQ(view.pieces[2].y, view.pieces[0].y + shift);
    EXPECT_EQ(view.pieces[3].font, view.minorHeadingFont.get());
}

TEST_F(InlineLayoutTest, RunColoursAndBackgrounds) {
    const Block para;
    ::Run code = codeRun("c");
    code.highlight = true;
    // Highlighted code keeps the base text colour and gets the theme highlight as background.
    StyledRun styled = view.styledRun(para, code, view.theme.text);
    EXPECT_TRUE(near(styled.color, view.theme.text));
    EXPECT_TRUE(styled.hasBackground);
    EXPECT_TRUE(near(styled.background, view.theme.highlight));

    ::Run link = textRun("l");
    link.link = "https://example.com";
    link.underline = link.highlight = true;
    // A link is drawn in the theme link colour, and its underline flag is kept.
    styled = view.styledRun(para, link, view.theme.text);
    EXPECT_TRUE(near(styled.color, view.theme.link));
    EXPECT_TRUE(styled.underline);

    ::Run colored = textRun("c");
    colored.hasColor = true;
    colored.red = 200;
    // An explicit run colour overrides the heading's base colour, while the font still comes from
    // the heading level.
    styled = view.styledRun(textBlock(headingKind(2), {}), colored, view.theme.heading2);
    EXPECT_EQ(styled.color.r, 200);
    EXPECT_EQ(styled.font, view.heading2Font.get());

    ::Run image = textRun("pic");
    image.image = true;
    // An image run takes the link colour even when the base colour is the quote text colour.
    EXPECT_TRUE(near(view.styledRun(para, image, view.theme.quoteText).color, view.theme.link));

    ::Run boldItalic = textRun("bi");
    boldItalic.bold = boldItalic.italic = true;
    EXPECT_EQ(view.styledRun(para, boldItalic, view.theme.text).font, view.boldItalicFont.get());
}

TEST_F(InlineLayoutTest, AlignmentShiftsWholeLinesButNeverLeft) {
    Block centred = paragraph("mid");
    centred.alignment = Alignment::Center;
    Block right = paragraph("end");
    right.alignment = Alignment::Right;
    show({centred, right});
    // Both lines are shifted inside a width of 704 from x 48. Centre adds half the spare room, and
    // right adds all of it.
    EXPECT_FLOAT_EQ(view.pieces[0].x, 48 + (704 - regular("mid")) * 0.5f);
    EXPECT_FLOAT_EQ(view.pieces[1].x, 48 + 704 - regular("end"));

    // The blank overhangs the first line, which is then wider than the wrap width: no shift.
    view.clearLayout();
    view.layoutRuns({plain(view, "aaa bbb")}, 0, 0, regular("aaa") + 1, Alignment::Center);
    ASSERT_EQ(texts(), (std::vector<std::string>{"aaa", " ", "bbb"}));
    EXPECT_FLOAT_EQ(view.pieces[0].x, 0);
    EXPECT_EQ(view.pieces[1].lineId, 0);
    EXPECT_FLOAT_EQ(view.pieces[2].x, 0.5f);
}

TEST_F(InlineLayoutTest, UnderlinedTextLeavesTheSharedFontPlain) {
    ::Run run = textRun("under");
    run.underline = run.strikethrough = true;
    show({textBlock(BlockKind::Paragraph, {run})});
    ASSERT_EQ(view.pieces.size(), 1u);
    // Whatever the run's underline and strikethrough flags do during layout and drawing, the
    // shared regular font's TTF style reads normal afterwards.
    EXPECT_EQ(TTF_GetFontStyle(view.regularFont.get()), TTF_STYLE_NORMAL);
}

TEST_F(InlineLayoutTest, ZeroWidthWordYieldsNoPieceAndNothingElseBreaks) {
    // The invisible word must give no piece of zero width, while "a" and "b" still open and close
    // the pieces.
    show({paragraph("a \xE2\x80\x8B b")}); // a zero-width space between blanks
    for (const TextPiece& p : view.pieces) EXPECT_GT(p.width, 0);
    EXPECT_EQ(view.pieces.front().text, "a");
    EXPECT_EQ(view.pieces.back().text, "b");
}

} // namespace
