#include "view_fixture.h"

#include <algorithm>

namespace {

using SelectionTest = ViewTest;

TEST_F(SelectionTest, HitTestPicksTheNearerCharacterBoundary) {
    show({paragraph("abc def")});
    const TextPiece& word = view.pieces[0];
    const float a = regular("a"), ab = regular("ab");
    const float midY = word.y + 2;
    const struct {
        float x;
        int offset;
    } cases[] = {
        {word.x, 0},                          // the first pixel: the start, not the end of the word
        {word.x + a * 0.25f, 0},              // left half of "a"
        {word.x + a - 1, 1},                  // right half of "a"
        {word.x + a + (ab - a) / 2 - 1, 1},   // left half of "b"
        {word.x + a + (ab - a) / 2 + 1, 2},   // right half of "b"
    };
    for (const auto& c : cases) {
        const TextPos hit = view.hitTest(c.x, midY);
        EXPECT_EQ(hit.piece, 0) << c.x;
        EXPECT_EQ(hit.offset, c.offset) << "x " << c.x - word.x;
    }
    // Exactly in the middle of a character: after it. (Widths are whole pixels in this font.)
    if (static_cast<int>(a) % 2 == 0) {
        EXPECT_EQ(view.hitTest(word.x + a / 2, midY).offset, 1);
    }
}

TEST_F(SelectionTest, HitTestOutsideThePieces) {
    show({listItem("item one", 1), paragraph("last line")});
    const TextPiece& last = view.pieces.back();
    // Right of the line's end: the end of its last piece.
    EXPECT_EQ(view.hitTest(700, last.y + 2), (TextPos{static_cast<int32_t>(view.pieces.size()) - 1, 4}));
    // Below the last line: the nearest row by centre, first piece on a tie, start or end by x.
    EXPECT_EQ(view.hitTest(0, last.y + 500), (TextPos{4, 0}));
    EXPECT_EQ(view.hitTest(last.x + 1, last.y + 500).piece, 4);
    // The list marker is never hit: the nearest piece with text is.
    const TextPiece& marker = view.pieces[0];
    const TextPos onMarker = view.hitTest(marker.x + 1, marker.y + 2);
    EXPECT_EQ(onMarker, (TextPos{1, 0}));
    // Nothing laid out: no position.
    view.setBlocks({});
    view.draw(800, 600);
    EXPECT_FALSE(view.hitTest(50, 50).valid());
}

TEST_F(SelectionTest, CaretStepsByCharacterAcrossPieces) {
    show({paragraph("h\xC3\xA9 x")});
    view.moveChar(true, false); // from none: first piece, then one character in
    EXPECT_EQ(view.caret, (TextPos{0, 1}));
    view.moveChar(true, false);
    EXPECT_EQ(view.caret, (TextPos{0, 3})); // over the two-byte character
    view.moveChar(true, false);
    EXPECT_EQ(view.caret, (TextPos{1, 0})); // same place on screen, next piece
    view.moveChar(true, false);
    EXPECT_EQ(view.caret, (TextPos{1, 1}));
    view.moveToDocumentEdge(true, false);
    view.moveChar(true, false);
    EXPECT_EQ(view.caret, (TextPos{2, 1})); // stays at the end
    view.moveChar(false, true);
    EXPECT_EQ(view.selectedText(), "x");
    view.moveChar(false, false); // collapses to the start without moving further
    EXPECT_EQ(view.caret, (TextPos{2, 0}));
    EXPECT_EQ(view.anchor, view.caret);
    view.moveToDocumentEdge(false, true);
    view.moveChar(true, false);
    EXPECT_EQ(view.caret, (TextPos{2, 0}));
}

TEST_F(SelectionTest, CaretStepsByPieceAndToEdges) {
    show({paragraph("one two"), paragraph("three")});
    view.moveToLineEdge(true, false); // from none: the end of the first line
    EXPECT_EQ(view.caret, (TextPos{2, 3}));
    view.setCaret({0, 1}, false);
    view.moveWord(true, false);
    EXPECT_EQ(view.caret, (TextPos{1, 0})); // the blank after the word
    view.moveWord(true, false);
    EXPECT_EQ(view.caret, (TextPos{2, 0}));
    view.moveWord(false, false);
    EXPECT_EQ(view.caret, (TextPos{1, 0}));
    view.setCaret({2, 2}, false);
    view.moveWord(false, false);
    EXPECT_EQ(view.caret, (TextPos{2, 0}));
    view.moveToDocumentEdge(true, false);
    view.moveWord(true, false);
    EXPECT_EQ(view.caret, (TextPos{3, 5}));
    view.moveToLineEdge(false, true);
    EXPECT_EQ(view.selectedText(), "three");
}

TEST_F(SelectionTest, CaretMovesByLine) {
    show({paragraph("abcdef"), paragraph("ab"), paragraph("abcdef")});
    view.setCaret({0, 4}, false);
    view.moveLine(false, false); // up from the first line: its start
    EXPECT_EQ(view.caret, (TextPos{0, 0}));
    view.setCaret({0, 4}, false);
    view.moveLine(true, false); // the caret's x lies past the short line: its end
    EXPECT_EQ(view.caret, (TextPos{1, 2}));
    view.moveLine(true, false);
    EXPECT_EQ(view.caret, (TextPos{2, 2}));
    view.moveLine(true, false); // down from the last line: its end
    EXPECT_EQ(view.caret, (TextPos{2, 6}));
    view.setCaret({2, 0}, false);
    view.moveLine(false, true);
    EXPECT_EQ(view.caret, (TextPos{1, 0}));
    EXPECT_EQ(view.selectedText(), "ab"); // the end at a piece's start adds nothing
}

TEST_F(SelectionTest, CaretScrollsIntoView) {
    std::vector<Block> blocks(40, paragraph("row"));
    view.setBlocks(blocks);
    view.draw(800, 0); // a view without height scrolls as though 500 high
    view.setCaret({30, 0}, false);
    const TextPiece& p = view.pieces[30];
    EXPECT_FLOAT_EQ(view.scroll(), p.y + static_cast<float>(p.height) - 500 + 24);

    view.setScroll(0);
    view.draw(800, 300);
    const int32_t below = [&] {
        for (int32_t i = 0; i < static_cast<int32_t>(view.pieces.size()); ++i)
            if (view.pieces[i].y > 300 + 10 - 1) return i;
        return -1;
    }();
    ASSERT_GE(below, 0);
    view.setCaret({below, 0}, false);
    const TextPiece& q = view.pieces[below];
    EXPECT_FLOAT_EQ(view.scroll(), q.y + static_cast<float>(q.height) - 300 + 24);
    view.setCaret({0, 0}, false);
    EXPECT_FLOAT_EQ(view.scroll(), std::max(0.0f, view.pieces[0].y - 24));
}

TEST_F(SelectionTest, CopyingPutsBackBlanksAndLineFeeds) {
    const float narrow = regular("aaa bbb ") + 48 * 2 + 1; // two words per line
    show({paragraph("aaa bbb ccc"), listItem("item", 1)}, static_cast<int>(narrow));
    view.selectAll();
    EXPECT_EQ(view.selectedText(), "aaa bbb \nccc\nitem");
    // Inline code keeps 3 pixels from its neighbours: a blank on each side.
    show({textBlock(BlockKind::Paragraph, {textRun("see "), codeRun("code"), textRun(".")})});
    view.selectAll();
    EXPECT_EQ(view.selectedText(), "see  code .");
}

TEST_F(SelectionTest, CopyingABrokenWordGivesItWhole) {
    const std::string word = std::string(120, 'w') + "\xC3\xA9" + std::string(60, 'v');
    show({paragraph("x " + word + " y")});
    ASSERT_GT(view.pieces.size(), 5u);
    view.selectAll();
    EXPECT_EQ(view.selectedText(), "x \n" + word + " y"); // the long word starts its own line
}

TEST_F(SelectionTest, CopyingInsideOnePieceGivesTheBytesBetween) {
    show({paragraph("\xC3\xA9t\xC3\xA9")});
    view.setCaret({0, 2}, false);
    view.moveChar(true, true);
    view.moveChar(true, true);
    EXPECT_EQ(view.selectedText(), "t\xC3\xA9");
}

TEST_F(SelectionTest, CopyingCodeGivesItAsWritten) {
    const std::string code = "if (x) {\n\n\treturn 1;\t// done\n}";
    show({paragraph("before"), codeBlock(code + "\n", "c"), paragraph("after")});
    view.selectAll();
    EXPECT_EQ(view.selectedText(), "before\n" + code + "\nafter");
    // A selection ending inside the spaces drawn for a tab takes the tab.
    int32_t tabPiece = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(view.pieces.size()); ++i)
        if (!view.pieces[i].source.empty()) tabPiece = i;
    ASSERT_GE(tabPiece, 0);
    view.anchor = {tabPiece, 0};
    view.caret = {tabPiece, 2};
    EXPECT_EQ(view.selectedText(), "\t");
}

TEST_F(SelectionTest, CopyingCodeKeepsItsLeadingAndTrailingEmptyLines) {
    show({paragraph("before"), codeBlock("\n\nx\n\n\n"), codeBlock("y"), paragraph("after")});
    view.selectAll();
    EXPECT_EQ(view.selectedText(), "before\n\n\nx\n\n\ny\nafter");
}

TEST_F(SelectionTest, TableCellsOfOneRowCopyWithOneBlank) {
    show({table({tableRow({"a", "b"}, true), tableRow({"c", "d"})})});
    view.selectAll();
    EXPECT_EQ(view.selectedText(), "a b\nc d");
}

TEST_F(SelectionTest, MouseSelection) {
    show({paragraph("first line"), paragraph("second line")});
    const TextPiece& first = view.pieces[0];
    const TextPiece& second = view.pieces[3];
    view.pressAt(first.x, first.y + 2);
    EXPECT_TRUE(view.mouseSelecting);
    EXPECT_FALSE(view.hasSelection());
    view.dragTo(second.x + second.width - 1, second.y + 2);
    EXPECT_EQ(view.selectedText(), "first line\nsecond");
    view.endMouseSelect();
    view.dragTo(first.x, first.y + 2); // no drag running: nothing moves
    EXPECT_EQ(view.selectedText(), "first line\nsecond");
    view.extendTo(second.x, second.y + 2);
    EXPECT_EQ(view.selectedText(), "first line");
    view.extendTo(second.x + regular("s") - 1, second.y + 2);
    EXPECT_EQ(view.selectedText(), "first line\ns");
    view.selectPieceAt(second.x + 2, second.y + 2);
    EXPECT_EQ(view.selectedText(), "second");
    EXPECT_FALSE(view.mouseSelecting);
    view.selectLineAt(first.x + 2, first.y + 2);
    EXPECT_EQ(view.selectedText(), "first line");
    view.clearSelection();
    EXPECT_FALSE(view.hasSelection());
}

TEST_F(SelectionTest, MouseUsesTheScrollOffset) {
    std::vector<Block> blocks;
    for (int i = 0; i < 50; ++i) blocks.push_back(paragraph("row" + std::to_string(i)));
    show(blocks, 800, 300);
    view.setScroll(400);
    const TextPos hit = view.hitTest(60, 410);
    view.pressAt(60, 10);
    EXPECT_EQ(view.caret, hit);
    EXPECT_FLOAT_EQ(view.scroll(), 400); // mouse operations never scroll
}

TEST_F(SelectionTest, SelectAllOnADocumentWithoutText) {
    show({textBlock(BlockKind::Rule, {}), listItem("", 1)});
    view.selectAll();
    EXPECT_FALSE(view.anchor.valid());
    EXPECT_EQ(view.selectedText(), "");
    view.moveChar(true, false);
    EXPECT_FALSE(view.caret.valid());
    view.moveLine(true, false);
    view.moveToLineEdge(true, false);
    view.selectPieceAt(50, 50);
    view.selectLineAt(50, 50);
    EXPECT_FALSE(view.hasSelection());
}

TEST_F(SelectionTest, WheelScrollsFortyPixelsAStep) {
    std::vector<Block> blocks(100, paragraph("row"));
    show(blocks, 800, 300);
    view.scrollByWheel(-2);
    EXPECT_FLOAT_EQ(view.scroll(), 80);
    view.scrollByWheel(1);
    EXPECT_FLOAT_EQ(view.scroll(), 40);
    view.scrollByWheel(5);
    EXPECT_FLOAT_EQ(view.scroll(), 0);
}

TEST_F(SelectionTest, ScrollbarPressAndDrag) {
    std::vector<Block> blocks(200, paragraph("row"));
    show(blocks, 800, 406);
    const float maxScroll = view.contentHeight - 406;
    const SDL_FRect pane{0, 0, 800, 406};
    const float length = scrollbarThumbLength(pane, 406, maxScroll);
    EXPECT_FALSE(view.pressScrollbar(785, 100)); // left of the strip
    // On the thumb: grab where pressed, no jump.
    EXPECT_TRUE(view.pressScrollbar(795, 3 + 5));
    EXPECT_TRUE(view.scrollbarDragging);
    EXPECT_FLOAT_EQ(view.scrollbarGrabOffset, 5);
    EXPECT_FLOAT_EQ(view.scroll(), 0);
    view.dragScrollbar(3 + 5 + 100);
    EXPECT_FLOAT_EQ(view.scroll(), scrollForThumbY(pane, 406, maxScroll, 103));
    view.releaseScrollbar();
    EXPECT_FALSE(view.scrollbarDragging);
    view.dragScrollbar(300);
    EXPECT_FLOAT_EQ(view.scroll(), scrollForThumbY(pane, 406, maxScroll, 103));
    // Off the thumb: the thumb's centre jumps under the pointer.
    EXPECT_TRUE(view.pressScrollbar(800, 300));
    EXPECT_FLOAT_EQ(view.scrollbarGrabOffset, length / 2);
    EXPECT_FLOAT_EQ(view.scroll(), scrollForThumbY(pane, 406, maxScroll, 300 - length / 2));
    view.draw(800, 406);
    EXPECT_NEAR(scrollbarThumbY(pane, 406, maxScroll, view.scroll()) + length / 2, 300, 0.01);
}

TEST_F(SelectionTest, ScrollbarPressOnADocumentThatFitsIsNotTaken) {
    show({paragraph("short")}, 800, 600);
    EXPECT_FALSE(view.pressScrollbar(795, 100));
    EXPECT_FALSE(view.scrollbarDragging);
}

// The selection fill as it was first drawn: every selected piece in the rows that show, measured
// by its text from the start, wherever it lies across.
std::vector<SDL_FRect> measuredSelection(const DocumentView& view) {
    std::vector<SDL_FRect> rects;
    const TextPos start = std::min(view.anchor, view.caret);
    const TextPos end = std::max(view.anchor, view.caret);
    const float top = view.scroll();
    for (int32_t i = start.piece; i <= end.piece; ++i) {
        const TextPiece& piece = view.pieces[i];
        if (piece.text.empty() || top > piece.y + piece.height || piece.y > top + view.viewHeight) continue;
        const size_t from = i == start.piece ? static_cast<size_t>(start.offset) : 0;
        const size_t to = i == end.piece ? static_cast<size_t>(end.offset) : piece.text.size();
        if (to <= from) continue;
        const float x0 = static_cast<float>(textWidth(piece.font, piece.text, from));
        const float x1 = static_cast<float>(textWidth(piece.font, piece.text, to));
        if (x1 > x0) rects.push_back({piece.x + x0, piece.y - top, x1 - x0, static_cast<float>(piece.height)});
    }
    return rects;
}

// The parts of the rectangles inside the view, as text to compare.
std::string shownParts(const std::vector<SDL_FRect>& rects, float width, float height) {
    const SDL_FRect frame{0, 0, width, height};
    std::string out;
    for (const SDL_FRect& rect : rects) {
        SDL_FRect part;
        if (!SDL_GetRectIntersectionFloat(&rect, &frame, &part)) continue;
        out += std::to_string(part.x) + "," + std::to_string(part.y) + " " + std::to_string(part.w) + "x" +
               std::to_string(part.h) + "\n";
    }
    return out;
}

// A code line wider than many textures runs far past the right edge; selecting it whole, or from
// and to places in its visible part, fills the same rectangles where the text shows as measuring
// every selected piece did, and the frame changes only inside them.
TEST_F(SelectionTest, TheSelectionFillShowsWhereTheTextShowsAndMeasuresOnlyThere) {
    // One token wider than a texture, then a line of base64 whose "+" and "/" part it into tokens.
    const char* const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string key, base64;
    for (int i = 0; i < 20000; ++i) key += digits[(i * 37 + i / 7) % 62];
    for (int i = 0; i < 5000; ++i) base64 += digits[(i * 37 + i / 7) % 64];
    ::Run bold = textRun("bold");
    bold.bold = true;
    ::Run link = textRun("a link");
    link.link = "https://example.com";
    link.underline = true;
    std::vector<Block> doc{textBlock(headingKind(1), {textRun("Keys")}),
                           textBlock(BlockKind::Paragraph, {textRun("Some "), bold, textRun(", "), codeRun("code"),
                                                            textRun(" and "), link, textRun(".")}),
                           codeBlock("def f():\n\treturn 1\n" + key + "\n" + base64 + "\nthe end\n"),
                           paragraph("A cut word: " + key.substr(0, 3000) + " after it."),
                           table({tableRow({"Name", "Value"}, true), tableRow({"alpha", "1"})})};
    for (int i = 0; i < 30; ++i) doc.push_back(paragraph("Paragraph " + std::to_string(i) + " after the key."));
    show(doc, 800, 600);

    // The parts of the long code line: the first shows, the rest lie past the right edge.
    int32_t first = -1, beyond = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(view.pieces.size()); ++i) {
        const TextPiece& piece = view.pieces[i];
        if (piece.codeFirstLine < 0 || piece.text.size() < 100) continue;
        if (first < 0) first = i;
        if (piece.x > 800 * 4 && beyond < 0) beyond = i;
    }
    ASSERT_GE(first, 0);
    ASSERT_GT(beyond, first);
    ASSERT_LT(view.pieces[first].x, 800);
    const float codeTop = view.pieces[first].y - 20;
    const int32_t lastPiece = static_cast<int32_t>(view.pieces.size()) - 1;
    const int32_t lastSize = static_cast<int32_t>(view.pieces[lastPiece].text.size());

    const struct {
        const char* name;
        TextPos anchor;
        TextPos caret;
        float scroll;
    } cases[] = {
        {"everything", {0, 0}, {lastPiece, lastSize}, 0},
        {"everything, the code line at the top", {0, 0}, {lastPiece, lastSize}, codeTop},
        {"inside the visible part", {first, 10}, {first, 50}, codeTop},
        {"from the visible part to far past the edge", {first, 10}, {beyond, 5}, 0},
        {"the same, backwards", {beyond, 5}, {first, 10}, 0},
        {"from past the edge to the end", {beyond, 5}, {lastPiece, 3}, codeTop},
        {"from the heading into the visible part", {0, 1}, {first, 30}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.anchor = c.anchor;
        view.caret = c.caret;
        view.setScroll(c.scroll);
        view.draw(800, 600);
        const std::string shown = shownParts(view.visibleSelection(), 800, 600);
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(shown, shownParts(measuredSelection(view), 800, 600));
    }

    // The frame: the selection tints inside its rectangles and nowhere else.
    view.anchor = {0, 0};
    view.caret = {lastPiece, lastSize};
    view.setScroll(codeTop);
    view.draw(800, 600);
    const std::string selected = framePixels(out.renderer(), 800, 600);
    const std::vector<SDL_FRect> rects = view.visibleSelection();
    view.clearSelection();
    view.draw(800, 600);
    const std::string plain = framePixels(out.renderer(), 800, 600);
    ASSERT_EQ(selected.size(), plain.size());
    auto inside = [&](int x, int y) {
        for (const SDL_FRect& r : rects)
            if (r.x - 1 <= x && x <= r.x + r.w && r.y - 1 <= y && y <= r.y + r.h) return true;
        return false;
    };
    std::vector<int> tinted(rects.size(), 0);
    int strays = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const size_t at = (static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 3;
            if (selected.compare(at, 3, plain, at, 3) == 0) continue;
            if (!inside(x, y)) ++strays;
            for (size_t r = 0; r < rects.size(); ++r)
                if (rects[r].x <= x && x < rects[r].x + rects[r].w && rects[r].y <= y && y < rects[r].y + rects[r].h)
                    ++tinted[r];
        }
    }
    EXPECT_EQ(strays, 0);
    for (size_t r = 0; r < rects.size(); ++r)
        if (rects[r].y >= 0 && rects[r].y + rects[r].h <= 600 && rects[r].w >= 2) {
            EXPECT_GT(tinted[r], 0) << r;
        }
}

} // namespace
