#include "editor_view.h"

#include "scrollbar.h"
#include "sdl_session.h"
#include "theme.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A Markdown file with an image written into it as a data address: one line of many rows.
std::string imageDocument(size_t imageBytes) {
    std::string text = "# Title\n\nSome text before the image.\n![logo](data:image/png;base64,";
    for (size_t i = 0; i < imageBytes; ++i) text += "ABCDEFGHabcdefgh0123456789+/"[i * 7 % 28];
    text += ")\n\n";
    // Words of many lengths, so that the rows after an edit soon wrap as they did before it.
    const char* const words[] = {"a", "paragraph", "of", "words,", "which", "wraps", "at", "its",
                                 "blanks.", "Sometimes", "longer", "ones", "come"};
    std::minstd_rand pick(5);
    for (int i = 0; i < 3000; ++i) (text += words[pick() % 13]) += ' ';
    return text + "\nThe end.\n";
}
constexpr int32_t imageLine = 3;
constexpr int32_t wordsLine = 5;

SDL_Event textEvent(const char* text) {
    SDL_Event e{};
    e.type = SDL_EVENT_TEXT_INPUT;
    e.text.text = text;
    return e;
}

class EditorViewRowsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(view.loadFont(testFontsFolder(), 15)); }

    float textX(const TextBuffer& b) const { return pane.x + view.gutterWidth(b) + 10; }

    // The pixels of the text area: right of the gutter, left of the scrollbar.
    std::vector<uint8_t> textArea(const TextBuffer& b) const {
        const int x = static_cast<int>(textX(b));
        const SDL_Rect area{x, 0, static_cast<int>(pane.w - scrollbarHitStrip) - x,
                            static_cast<int>(pane.h)};
        SDL_Surface* surface = SDL_RenderReadPixels(out.renderer(), &area);
        std::vector<uint8_t> pixels;
        if (!surface) return pixels;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
            pixels.insert(pixels.end(), row, row + surface->w * 4);
        }
        SDL_DestroySurface(surface);
        return pixels;
    }

    std::vector<uint8_t> drawn(TextBuffer& b) {
        view.draw(out.renderer(), b, pane, theme);
        return textArea(b);
    }

    // The text area as drawn when every row of every line is rendered whole, from a wrap of the
    // whole text, at the scroll of the buffer: the rows from the one at the top of the pane to
    // two past its last.
    std::vector<uint8_t> renderedWhole(const TextBuffer& b) {
        SDL_Renderer* r = out.renderer();
        SDL_SetRenderDrawColor(r, theme.background.r, theme.background.g, theme.background.b, 255);
        SDL_RenderClear(r);
        const SDL_Rect clip{0, 0, static_cast<int>(pane.w), static_cast<int>(pane.h)};
        SDL_SetRenderClipRect(r, &clip);
        const float height = view.lineHeight();
        const int32_t firstRow = static_cast<int32_t>(b.scroll / height);
        const int32_t lastRow = firstRow + view.linesPerPage(pane) + 2;
        int32_t v = 0;
        for (const std::string& line : b.lines) {
            const std::vector<int32_t> starts =
                line.empty() ? std::vector<int32_t>{0}
                             : wrapLine(line, view.wrapWidth(b, pane), view.glyphWidths);
            for (size_t k = 0; k < starts.size(); ++k, ++v) {
                const float y = pane.y + 8 + static_cast<float>(v) * height - b.scroll;
                const size_t end = k + 1 < starts.size() ? starts[k + 1] : line.size();
                if (v < firstRow || v > lastRow || end == static_cast<size_t>(starts[k])) continue;
                SurfaceHandle surface(TTF_RenderText_Blended(
                    view.font.get(), line.data() + starts[k], end - starts[k], theme.text));
                TextureHandle texture(SDL_CreateTextureFromSurface(r, surface.get()));
                const SDL_FRect dst{textX(b), y, static_cast<float>(surface->w),
                                    static_cast<float>(surface->h)};
                SDL_RenderTexture(r, texture.get(), nullptr, &dst);
            }
        }
        SDL_SetRenderClipRect(r, nullptr);
        return textArea(b);
    }

    // Scrolls so that the row `row` of a line (the image line unless named) is at the top.
    void scrollToRow(TextBuffer& b, int32_t row, int32_t line = imageLine) {
        b.scroll = static_cast<float>(view.visualLinesBefore(line) + row) * view.lineHeight();
    }

    int32_t imageRows() const {
        return static_cast<int32_t>(view.layouts[imageLine].segmentStarts.size());
    }

    size_t heldTextures(int32_t line) const {
        size_t held = 0;
        for (const TextureHandle& t : view.layouts[line].textures) held += t != nullptr;
        return held;
    }

    // Draws, and compares with the rows rendered whole; `what` names the moment. The caret, which
    // blinks, is put on a line out of view.
    void expectSameAsWhole(TextBuffer& b, const char* what) {
        b.cursorLine = b.anchorLine = b.scroll > 0 ? 0 : static_cast<int32_t>(b.lines.size()) - 1;
        b.cursorColumn = b.anchorColumn = 0;
        const std::vector<uint8_t> actual = drawn(b);
        const std::vector<uint8_t> expected = renderedWhole(b);
        ASSERT_FALSE(actual.empty());
        size_t differing = 0;
        for (size_t i = 0; i < actual.size() && i < expected.size(); i += 4)
            differing += std::memcmp(&actual[i], &expected[i], 4) != 0;
        EXPECT_TRUE(actual == expected) << what << ": " << differing << " pixels differ";
    }

    // Declared first, so that the view's textures go before the renderer.
    OffscreenRenderer out{640, 480};
    EditorView view;
    const Theme theme;
    const SDL_FRect pane{0, 0, 640, 480};
};

} // namespace

// The rows of a long line are rendered as they come into view and let go far from it; what is
// drawn stays what rendering every row gives, scrolled anywhere and after edits anywhere.
TEST_F(EditorViewRowsTest, ALongLineDrawsAsItsRowsRenderedWhole) {
    TextBuffer b;
    b.setText(imageDocument(60000));
    expectSameAsWhole(b, "at the top");
    const int32_t rows = imageRows();
    ASSERT_GT(rows, 500);
    const size_t page = static_cast<size_t>(view.linesPerPage(pane));

    scrollToRow(b, rows / 2);
    expectSameAsWhole(b, "in the middle");
    EXPECT_EQ(view.layouts[imageLine].textures.size(), static_cast<size_t>(rows));
    EXPECT_LE(heldTextures(imageLine), 3 * page + 6) << "only the rows around the view";
    EXPECT_FALSE(view.layouts[imageLine].textures[0]) << "the first row is far from the view";

    // Typed at the end of the line: the view follows the caret there.
    b.cursorLine = b.anchorLine = imageLine;
    b.cursorColumn = b.anchorColumn = static_cast<int32_t>(b.lines[imageLine].size()) - 1;
    view.handleEvent(textEvent("xyz 1"), b, pane);
    expectSameAsWhole(b, "after typing at the end");

    scrollToRow(b, rows / 2);
    expectSameAsWhole(b, "back in the middle");
    // Typed in the middle of the rows in view, where the rows after it shift by what was typed.
    b.cursorLine = b.anchorLine = imageLine;
    b.cursorColumn = b.anchorColumn = view.layouts[imageLine].segmentStarts[rows / 2 + 3] + 5;
    b.insertText("in the middle");
    expectSameAsWhole(b, "after typing in the middle");

    // A page at a time to the end and back, as PageDown and the scrollbar go.
    for (int32_t row = 0; row < imageRows(); row += static_cast<int32_t>(page)) {
        scrollToRow(b, row);
        view.draw(out.renderer(), b, pane, theme);
        ASSERT_LE(heldTextures(imageLine), 3 * page + 6) << "at row " << row;
    }
    scrollToRow(b, 10);
    expectSameAsWhole(b, "back near the top");

    // In a paragraph the rows after an edit soon wrap as before, and keep their textures.
    scrollToRow(b, 100, wordsLine);
    expectSameAsWhole(b, "in the paragraph");
    b.cursorLine = b.anchorLine = wordsLine;
    b.cursorColumn = b.anchorColumn = view.layouts[wordsLine].segmentStarts[101] + 2;
    std::vector<const SDL_Texture*> before;
    for (const TextureHandle& t : view.layouts[wordsLine].textures) before.push_back(t.get());
    const size_t rowsBefore = before.size();
    b.insertText("a ");
    expectSameAsWhole(b, "after a word put in the paragraph");
    const size_t added = view.layouts[wordsLine].segmentStarts.size() - rowsBefore;
    int kept = 0;
    for (size_t row = 110; row < 125; ++row)
        kept += before[row] && view.layouts[wordsLine].textures[row + added].get() == before[row];
    EXPECT_GT(kept, 0) << "rows after the edit that wrap as before keep their textures";
}

// An edit keeps the textures of the rows it leaves as they were, and of the lines whose place
// alone changed; only the rows drawn anew are rendered again.
TEST_F(EditorViewRowsTest, AnEditRendersAgainOnlyTheRowsItChanged) {
    TextBuffer b;
    b.setText(imageDocument(20000));
    view.draw(out.renderer(), b, pane, theme);
    scrollToRow(b, 50);
    view.draw(out.renderer(), b, pane, theme);
    const SDL_Texture* row52 = view.layouts[imageLine].textures[52].get();
    const SDL_Texture* row60 = view.layouts[imageLine].textures[60].get();
    ASSERT_TRUE(row52 && row60);

    b.cursorLine = b.anchorLine = imageLine;
    b.cursorColumn = b.anchorColumn = view.layouts[imageLine].segmentStarts[58] + 1;
    b.insertText("!");
    view.draw(out.renderer(), b, pane, theme);
    EXPECT_EQ(view.layouts[imageLine].textures[52].get(), row52) << "a row before the change";
    EXPECT_NE(view.layouts[imageLine].textures[60].get(), row60) << "a row after it, shifted";

    // A line put above the image line: its layout moves down with it, textures and all.
    const SDL_Texture* moved = view.layouts[imageLine].textures[52].get();
    b.cursorLine = b.anchorLine = 1;
    b.cursorColumn = b.anchorColumn = 0;
    b.newLine();
    b.scroll += view.lineHeight();
    view.draw(out.renderer(), b, pane, theme);
    EXPECT_EQ(view.layouts[imageLine + 1].textures[52].get(), moved);
}

// Whatever lines an edit adds, removes or changes, each layout ends up with its own line,
// wrapped as a wrap of that line alone would be.
TEST_F(EditorViewRowsTest, LayoutsFollowTheirLinesThroughEdits) {
    TextBuffer b;
    b.setText("one\n\ntwo three four five six seven eight nine ten eleven twelve thirteen\n"
              "fourteen\nfifteen sixteen\n\nseventeen eighteen nineteen twenty\nend");
    const char* const inserts[] = {"a", "\n", "x y\nz", "\n\n", "word word word word word word "
                                   "word word word word word word word\nmore", ""};
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        const auto place = [&](int32_t& line, int32_t& column) {
            line = std::uniform_int_distribution<int32_t>(
                0, static_cast<int32_t>(b.lines.size()) - 1)(random);
            column = std::uniform_int_distribution<int32_t>(
                0, static_cast<int32_t>(b.lines[line].size()))(random);
        };
        place(b.cursorLine, b.cursorColumn);
        if (round % 3 == 0) {
            place(b.anchorLine, b.anchorColumn); // the insert replaces a selection
        } else {
            b.anchorLine = b.cursorLine;
            b.anchorColumn = b.cursorColumn;
        }
        const char* text = inserts[std::uniform_int_distribution<size_t>(0, 5)(random)];
        if (*text)
            b.insertText(text);
        else
            b.backspace();
        if (b.lines.size() > 40) b.setText("restart\nwith a few\nlines");
        view.relayout(b, pane);

        ASSERT_EQ(view.layouts.size(), b.lines.size()) << "round " << round;
        int32_t rows = 0;
        for (size_t i = 0; i < b.lines.size(); ++i) {
            const LineLayout& layout = view.layouts[i];
            ASSERT_EQ(layout.line, b.lines[i]) << "round " << round << ", line " << i;
            const std::vector<int32_t> starts =
                b.lines[i].empty() ? std::vector<int32_t>{0}
                                   : wrapLine(b.lines[i], view.wrapWidth(b, pane), view.glyphWidths);
            ASSERT_EQ(layout.segmentStarts, starts) << "round " << round << ", line " << i;
            rows += static_cast<int32_t>(starts.size());
        }
        ASSERT_EQ(view.visualLineCount, rows) << "round " << round;
    }
}
