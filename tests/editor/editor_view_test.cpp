#include "editor_view.h"

#include "input_events.h"
#include "scrollbar.h"
#include "sdl_session.h"
#include "theme.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

SDL_Event buttonEvent(SDL_EventType type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = 1;
    return e;
}

SDL_Event motionEvent(float x, float y) {
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

TextBuffer bufferOf(const std::string& text) {
    TextBuffer b;
    b.setText(text);
    return b;
}

float textWidth(TTF_Font* font, const char* text) {
    int w = 0, h = 0;
    TTF_GetStringSize(font, text, 0, &w, &h);
    return static_cast<float>(w);
}

class EditorViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureSdl();
        ASSERT_TRUE(view.loadFont(testFontsFolder(), 15));
        charWidth = textWidth(view.font.get(), "0");
        lineHeight = static_cast<float>(TTF_GetFontHeight(view.font.get()) + 2);
    }

    // A pane whose text is exactly `columns` characters wide before it wraps.
    SDL_FRect paneFor(const TextBuffer& b, int columns, float height = 400) const {
        return SDL_FRect{0, 0, view.gutterWidth(b) + 10 + 14 + columns * charWidth + 0.5f, height};
    }
    float textX(const TextBuffer& b, const SDL_FRect& r) const {
        return r.x + view.gutterWidth(b) + 10;
    }
    float rowY(const SDL_FRect& r, int v, const TextBuffer& b) const {
        return r.y + 8 + v * lineHeight - b.scroll;
    }

    EditorView view;
    float charWidth = 0;
    float lineHeight = 0;
};

// Lines whose characters SDL3_ttf draws one cell each though they are not plain letters of the
// font: every byte of an ill-formed sequence is a U+FFFD glyph of its own, and NUL, a tab and a
// character the font lacks are one glyph each. `cells` is what the renderer draws.
struct DrawnLine {
    const char* name;
    std::string line;
    int32_t cells;
};

const DrawnLine drawnLines[] = {
    {"continuation bytes", "\x80\x80\x80 stray", 9},
    {"lone lead byte", "a\xC3" "z", 3},
    {"truncated four-byte sequence before ASCII", "\xF0\x9F\x98" "abc", 6},
    {"overlong form", "\xC0\xAF" "x\xE0\x80\xAF", 6},
    {"encoded surrogate", "\xED\xA0\x80" "x", 4},
    {"forms above U+10FFFF", "\xF4\x90\x80\x80\xF4\xA0\x80\x80" "x", 9},
    {"CJK extension B after a stray byte", "\x80\xF0\xA0\x80\x80\xF0\xA9\x9F\x9F" "x", 4},
    {"NUL", std::string("a\0b\0", 4), 4},
    {"tab", "a\tb\t", 4},
    {"emoji", "a\xF0\x9F\x98\x80" "b", 3},
    {"well-formed characters after a stray byte", "\xC3\xA9\x80\xE2\x82\xAC", 3},
};

} // namespace

// The editor's cell count times the width of "0" is the drawn width of the line, and Right and
// Left stop at each drawn glyph: the text up to the k-th stop is drawn k cells wide.
TEST_F(EditorViewTest, CaretStepsMatchTheDrawnGlyphs) {
    const auto drawnWidth = [&](const std::string& text) {
        int w = 0, h = 0;
        TTF_GetStringSize(view.font.get(), text.data(), text.size(), &w, &h);
        return static_cast<float>(w);
    };
    const SDL_FRect pane{0, 0, 600, 200};
    for (const DrawnLine& c : drawnLines) {
        TextBuffer b = bufferOf(c.line);
        view.resetCache();
        view.relayout(b, pane);
        const int32_t length = static_cast<int32_t>(c.line.size());
        EXPECT_EQ(drawnWidth(c.line), c.cells * charWidth) << c.name;
        EXPECT_EQ(view.xBetween(view.layouts[0], 0, length), drawnWidth(c.line)) << c.name;

        std::vector<int32_t> stops{0};
        for (int32_t k = 0; k <= length; ++k) {
            view.handleEvent(keyDown(SDLK_RIGHT), b, pane);
            if (b.cursorColumn != stops.back()) stops.push_back(b.cursorColumn);
        }
        EXPECT_EQ(static_cast<int32_t>(stops.size()) - 1, c.cells) << c.name;
        EXPECT_EQ(stops.back(), length) << c.name;
        for (size_t k = 1; k < stops.size(); ++k) {
            EXPECT_EQ(drawnWidth(c.line.substr(0, stops[k])), static_cast<float>(k) * charWidth)
                << c.name << ", stop " << k;
        }
        for (size_t k = stops.size(); k-- > 0;) {
            EXPECT_EQ(b.cursorColumn, stops[k]) << c.name << ", Left to stop " << k;
            view.handleEvent(keyDown(SDLK_LEFT), b, pane);
        }
        EXPECT_EQ(b.text(), c.line) << c.name;
    }
}

// Random lines of stray, truncated and well-formed bytes: the text up to every stop of the
// editor's steps is drawn exactly that many cells wide. (The bytes cannot spell a combining or
// zero-width character, which the font draws without a cell of its own.)
TEST_F(EditorViewTest, RandomIllFormedLinesAreDrawnOneCellPerStep) {
    const unsigned char bytes[] = {0x00, '\t', 'a', ' ',  0x80, 0x90, 0x98, 0x9F, 0xA0,
                                   0xA9, 0xBF, 0xC0, 0xC3, 0xED, 0xF0, 0xF4, 0xF8, 0xFF};
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::string line;
        const int length = 1 + static_cast<int>(rng() % 10);
        for (int i = 0; i < length; ++i)
            line.push_back(static_cast<char>(bytes[rng() % std::size(bytes)]));
        int32_t cells = 0;
        for (int32_t stop = nextCharacter(line, 0); cells < length;
             stop = nextCharacter(line, stop)) {
            ++cells;
            int w = 0, h = 0;
            TTF_GetStringSize(view.font.get(), line.data(), static_cast<size_t>(stop), &w, &h);
            ASSERT_EQ(static_cast<float>(w), static_cast<float>(cells) * charWidth)
                << "round " << round << ", stop " << stop;
            if (stop == length) break;
        }
    }
}

// End then Shift+Home selects the whole line, and the highlight ends where the drawn text ends.
TEST_F(EditorViewTest, ShiftHomeHighlightsTheWholeDrawnLine) {
    OffscreenRenderer out(600, 200);
    const Theme theme;
    const std::string line = "\x80\x80\x80 stray";
    TextBuffer b = bufferOf(line);
    const SDL_FRect pane{0, 0, 600, 200};
    view.handleEvent(keyDown(SDLK_END), b, pane);
    view.handleEvent(keyDown(SDLK_HOME, SDL_KMOD_LSHIFT), b, pane);
    EXPECT_EQ(b.selectedText(), line);
    view.draw(out.renderer(), b, pane, theme);
    int drawn = 0, h = 0;
    TTF_GetStringSize(view.font.get(), line.data(), line.size(), &drawn, &h);
    const float x0 = textX(b, pane);
    const auto at = [&](float x) {
        return out.pixel(static_cast<int>(x0 + x), static_cast<int>(rowY(pane, 0, b) + 1));
    };
    const auto isHighlight = [&](SDL_Color c) {
        return !(c.r == theme.background.r && c.g == theme.background.g &&
                 c.b == theme.background.b) &&
               c.b > c.r + 20;
    };
    EXPECT_TRUE(isHighlight(at(0.5f * charWidth)));
    EXPECT_TRUE(isHighlight(at(static_cast<float>(drawn) - 0.5f * charWidth)))
        << "the last drawn glyph is highlighted";
    EXPECT_FALSE(isHighlight(at(static_cast<float>(drawn) + 0.5f * charWidth)));
    view.resetCache(); // its textures go before the renderer
}

// A click on a drawn cell puts the caret at that glyph's byte; Backspace there removes exactly
// the glyph before it, and every other byte is kept.
TEST_F(EditorViewTest, ClicksAndBackspaceOnIllFormedText) {
    struct Case {
        const char* name;
        std::string line;
        int cell;
        int32_t column;
        std::string afterBackspace;
    };
    const Case cases[] = {
        {"between stray bytes", "\x80\x80\x80 stray", 2, 2, "\x80\x80 stray"},
        {"after stray bytes", "\x80\x80\x80 stray", 6, 6, "\x80\x80\x80 sray"},
        {"after a truncated sequence", "\xF0\x9F\x98" "abc", 3, 3, "\xF0\x9F" "abc"},
        {"inside an encoded surrogate", "a\xED\xA0\x80" "b", 2, 2, "a\xA0\x80" "b"},
        {"after NUL", std::string("a\0b", 3), 2, 2, "ab"},
    };
    for (const Case& c : cases) {
        TextBuffer b = bufferOf(c.line + "\nnext");
        const SDL_FRect pane{0, 0, 600, 200};
        view.resetCache();
        view.relayout(b, pane);
        const float x = textX(b, pane) + (static_cast<float>(c.cell) + 0.3f) * charWidth;
        view.handleEvent(buttonEvent(SDL_EVENT_MOUSE_BUTTON_DOWN, x, rowY(pane, 0, b) + 2), b,
                         pane);
        view.handleEvent(buttonEvent(SDL_EVENT_MOUSE_BUTTON_UP, x, rowY(pane, 0, b) + 2), b, pane);
        EXPECT_EQ(b.cursorLine, 0) << c.name;
        EXPECT_EQ(b.cursorColumn, c.column) << c.name;
        EXPECT_TRUE(view.handleEvent(keyDown(SDLK_BACKSPACE), b, pane));
        EXPECT_EQ(b.text(), c.afterBackspace + "\nnext") << c.name;
    }
}

TEST_F(EditorViewTest, GutterGrowsWithTheLineCountAndNarrowPanesWrapAtEight) {
    TextBuffer nine = bufferOf(std::string(8, '\n'));
    TextBuffer hundred = bufferOf(std::string(99, '\n'));
    EXPECT_EQ(nine.lines.size(), 9u);
    EXPECT_FLOAT_EQ(view.gutterWidth(nine), 2 * charWidth + 20);
    EXPECT_FLOAT_EQ(view.gutterWidth(hundred), 3 * charWidth + 20);
    const SDL_FRect pane = paneFor(nine, 30);
    EXPECT_EQ(view.wrapWidth(nine, pane), 30);
    EXPECT_EQ(view.wrapWidth(hundred, pane), 29);
    EXPECT_EQ(view.wrapWidth(nine, SDL_FRect{0, 0, 40, 300}), 8);
}

TEST_F(EditorViewTest, RelayoutFollowsEditsAndDropsSurplusLines) {
    TextBuffer b = bufferOf("one\ntwo two two two\nthree");
    const SDL_FRect pane = paneFor(b, 8);
    view.relayout(b, pane);
    ASSERT_EQ(view.layouts.size(), 3u);
    EXPECT_EQ(view.visualLineCount, 4);
    EXPECT_EQ(view.visualLinesBefore(2), 3);
    EXPECT_EQ(view.visualLineOf(1, 8), 2)
        << "a column on a segment start belongs to the later segment";
    b.cursorLine = 1;
    b.cursorColumn = 0;
    b.anchorLine = 2;
    b.anchorColumn = 5;
    b.deleteSelection();
    view.relayout(b, pane);
    EXPECT_EQ(view.layouts.size(), 1u + 1u);
    EXPECT_EQ(view.layouts[1].line, "");
    EXPECT_EQ(view.visualLineCount, 2);
}

TEST_F(EditorViewTest, ResetCacheBetweenBuffersWithTheSameRevisionAndLineCount) {
    OffscreenRenderer out(400, 300);
    const Theme theme;
    TextBuffer first = bufferOf("first");
    TextBuffer second = bufferOf("second");
    ASSERT_EQ(first.revision, second.revision);
    const SDL_FRect pane{0, 0, 400, 300};
    view.draw(out.renderer(), first, pane, theme);
    view.relayout(second, pane);
    EXPECT_EQ(view.layouts[0].line, "first") << "the cache cannot tell the buffers apart by itself";
    view.resetCache();
    EXPECT_TRUE(view.layouts.empty());
    view.draw(out.renderer(), second, pane, theme);
    EXPECT_EQ(view.layouts[0].line, "second");
    EXPECT_EQ(view.layouts[0].widths[0], static_cast<int>(textWidth(view.font.get(), "second")));
    view.resetCache(); // its textures go before the renderer
}

TEST_F(EditorViewTest, ClicksPlaceTheCaret) {
    TextBuffer b = bufferOf("abcdefghij\nshort");
    const SDL_FRect pane = paneFor(b, 8);
    view.relayout(b, pane); // line 0 wraps into "abcdefgh" and "ij"
    const float x0 = textX(b, pane);
    struct Case {
        const char* name;
        float x, y;
        int32_t line, column;
    };
    const Case cases[] = {
        {"nearest boundary left", x0 + 2.4f * charWidth, rowY(pane, 0, b) + 2, 0, 2},
        {"nearest boundary right", x0 + 2.6f * charWidth, rowY(pane, 0, b) + 2, 0, 3},
        {"second segment", x0 + 1 * charWidth, rowY(pane, 1, b) + 2, 0, 9},
        {"past the end of a wrapped segment", pane.w - 1, rowY(pane, 0, b) + 2, 0, 8},
        {"past the end of a line", pane.w - 1, rowY(pane, 2, b) + 2, 1, 5},
        {"gutter", 2, rowY(pane, 2, b) + 2, 1, 0},
        {"below the last line", x0 + 2 * charWidth, 390, 1, 2},
        {"above the text margin", x0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(view.handleEvent(buttonEvent(SDL_EVENT_MOUSE_BUTTON_DOWN, c.x, c.y), b, pane));
        view.handleEvent(buttonEvent(SDL_EVENT_MOUSE_BUTTON_UP, c.x, c.y), b, pane);
        EXPECT_EQ(b.cursorLine, c.line) << c.name;
        EXPECT_EQ(b.cursorColumn, c.column) << c.name;
        EXPECT_FALSE(b.hasSelection()) << c.name;
    }
    // A press outside the pane does nothing.
    view.handleEvent(buttonEvent(SDL_EVENT_MOUSE_BUTTON_DOWN, pane.w + 5, 20), b, pane);
    EXPECT_FALSE(view.dragSelecting);
}

TEST_F(EditorViewTest, DragSelectsAndShiftClickExtends) {
    TextBuffer b = bufferOf("hello world\nsecond");
    const SDL_FRect pane{0, 0, 500, 300};
    const float x0 = textX(b, pane);
    view.handleEvent(
        buttonEvent(SDL_EVENT_MOUSE_BUTTON_DOWN, x0 + 1 * charWidth, rowY(pane, 0, b) + 3), b,
        pane);
    view.handleEvent(motionEvent(x0 + 3 * charWidth, rowY(pane, 1, b) + 3), b, pane);
    view.handleEvent(buttonEvent(SDL_EVENT_MOUSE_BUTTON_UP, 0, 0), b, pane);
    EXPECT_EQ(b.selectedText(), "ello world\nsec");
    view.handleEvent(motionEvent(x0, rowY(pane, 0, b) + 3), b, pane);
    EXPECT_EQ(b.selectedText(), "ello world\nsec") << "motion after the release selects nothing";

    SDL_SetModState(SDL_KMOD_LSHIFT);
    view.handleEvent(
        buttonEvent(SDL_EVENT_MOUSE_BUTTON_DOWN, x0 + 5 * charWidth, rowY(pane, 1, b) + 3), b,
        pane);
    SDL_SetModState(SDL_KMOD_NONE);
    EXPECT_EQ(b.selectedText(), "ello world\nsecon");
}

TEST_F(EditorViewTest, VerticalMovesKeepTheColumnWithinSegments) {
    TextBuffer b = bufferOf("abcdefghijkl\nxy\nabcdefghij");
    const SDL_FRect pane = paneFor(b, 8);
    view.relayout(b, pane); // visual lines: abcdefgh | ijkl | xy | abcdefgh | ij
    b.cursorColumn = b.anchorColumn = 5;
    const SDL_Event down = keyDown(SDLK_DOWN);
    const SDL_Event up = keyDown(SDLK_UP);
    struct Step {
        const SDL_Event* key;
        int32_t line, column;
    };
    const Step steps[] = {
        {&down, 0, 12}, // "ijkl" holds four code points: the end of the line
        {&down, 1, 2}, // "xy"
        {&down, 2, 5}, // back at column 5
        {&down, 2, 10}, // "ij": its end
        {&down, 2, 10}, // past the last visual line: the end of the text
        {&up, 2, 2}, // the preferred column was cleared: column 2 of "ij" is its end
        {&up, 1, 2},
    };
    for (const Step& s : steps) {
        EXPECT_FALSE(view.handleEvent(*s.key, b, pane));
        EXPECT_EQ(b.cursorLine, s.line);
        EXPECT_EQ(b.cursorColumn, s.column);
    }
    b.cursorLine = b.anchorLine = 0;
    b.cursorColumn = b.anchorColumn = 3;
    b.preferredColumn = -1;
    view.handleEvent(keyDown(SDLK_DOWN, SDL_KMOD_LSHIFT), b, pane);
    EXPECT_EQ(b.selectedText(), "defghijk");
    view.handleEvent(up, b, pane);
    view.handleEvent(up, b, pane);
    EXPECT_EQ(b.cursorLine, 0);
    EXPECT_EQ(b.cursorColumn, 0) << "Up on the first visual line goes to the start";
    EXPECT_EQ(b.preferredColumn, -1);
}

TEST_F(EditorViewTest, KeysAndTheirResults) {
    struct Case {
        const char* name;
        SDL_Event event;
        bool result;
        std::string text; // the buffer's text afterwards, from "ab\ncd" with the cursor after "b"
    };
    const SDL_Keymod ctrl = SDL_KMOD_LCTRL;
    const Case cases[] = {
        {"typing", textInput("é"), true, "abé\ncd"},
        {"backspace", keyDown(SDLK_BACKSPACE), true, "a\ncd"},
        {"delete joins", keyDown(SDLK_DELETE), true, "abcd"},
        {"tab", keyDown(SDLK_TAB), true, "ab  \ncd"},
        {"ctrl tab", keyDown(SDLK_TAB, ctrl), false, "ab\ncd"},
        {"return", keyDown(SDLK_RETURN), true, "ab\n\ncd"},
        {"keypad enter", keyDown(SDLK_KP_ENTER), true, "ab\n\ncd"},
        {"undo with nothing to undo", keyDown(SDLK_Z, ctrl), true, "ab\ncd"},
        {"redo", keyDown(SDLK_Y, ctrl), true, "ab\ncd"},
        {"redo shift", keyDown(SDLK_Z, SDL_Keymod(SDL_KMOD_RCTRL | SDL_KMOD_RSHIFT)), true,
         "ab\ncd"},
        {"select all", keyDown(SDLK_A, ctrl), false, "ab\ncd"},
        {"plain letter key", keyDown(SDLK_Z), false, "ab\ncd"},
        {"cut without selection", keyDown(SDLK_X, ctrl), false, "ab\ncd"},
        {"copy without selection", keyDown(SDLK_C, ctrl), false, "ab\ncd"},
        {"home", keyDown(SDLK_HOME), false, "ab\ncd"},
        {"page down", keyDown(SDLK_PAGEDOWN), false, "ab\ncd"},
        {"word left", keyDown(SDLK_LEFT, ctrl), false, "ab\ncd"},
        {"lone modifier", keyDown(SDLK_LSHIFT), false, "ab\ncd"},
        {"mouse wheel",
         [] {
             SDL_Event e{};
             e.type = SDL_EVENT_MOUSE_WHEEL;
             e.wheel.y = -1;
             return e;
         }(),
         false, "ab\ncd"},
    };
    const SDL_FRect pane{0, 0, 400, 300};
    for (const Case& c : cases) {
        TextBuffer b = bufferOf("ab\ncd");
        b.cursorColumn = b.anchorColumn = 2;
        EXPECT_EQ(view.handleEvent(c.event, b, pane), c.result) << c.name;
        EXPECT_EQ(b.text(), c.text) << c.name;
    }
}

TEST_F(EditorViewTest, NavigationKeys) {
    const SDL_FRect pane{0, 0, 400, 300};
    TextBuffer b = bufferOf("one two\nthree\nfour");
    b.cursorLine = b.anchorLine = 1;
    b.cursorColumn = b.anchorColumn = 2;
    view.handleEvent(keyDown(SDLK_END, SDL_KMOD_LSHIFT), b, pane);
    EXPECT_EQ(b.selectedText(), "ree");
    view.handleEvent(keyDown(SDLK_HOME, SDL_KMOD_LCTRL), b, pane);
    EXPECT_EQ(b.cursorLine, 0);
    EXPECT_EQ(b.cursorColumn, 0);
    EXPECT_FALSE(b.hasSelection());
    view.handleEvent(keyDown(SDLK_RIGHT, SDL_KMOD_LCTRL), b, pane);
    EXPECT_EQ(b.cursorColumn, 3);
    view.handleEvent(keyDown(SDLK_RIGHT), b, pane);
    EXPECT_EQ(b.cursorColumn, 4);
    view.handleEvent(keyDown(SDLK_END, SDL_KMOD_LCTRL), b, pane);
    EXPECT_EQ(b.cursorLine, 2);
    EXPECT_EQ(b.cursorColumn, 4);
    view.handleEvent(keyDown(SDLK_PAGEUP, SDL_KMOD_LSHIFT), b, pane);
    EXPECT_EQ(b.cursorLine, 0) << "a page of a 300-pixel pane covers the three lines";
    EXPECT_EQ(b.selectedText(), "two\nthree\nfour");
}

TEST_F(EditorViewTest, ClipboardCutCopyPaste) {
    const SDL_FRect pane{0, 0, 400, 300};
    TextBuffer b = bufferOf("hello world");
    b.anchorColumn = 0;
    b.cursorColumn = 6;
    EXPECT_FALSE(view.handleEvent(keyDown(SDLK_C, SDL_KMOD_LCTRL), b, pane));
    char* clip = SDL_GetClipboardText();
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip, "hello ");
    SDL_free(clip);
    EXPECT_TRUE(view.handleEvent(keyDown(SDLK_X, SDL_KMOD_LCTRL), b, pane));
    EXPECT_EQ(b.text(), "world");
    EXPECT_TRUE(view.handleEvent(keyDown(SDLK_Z, SDL_KMOD_LCTRL), b, pane));
    EXPECT_EQ(b.text(), "hello world") << "one undo brings the cut text back";
    b.cursorColumn = b.anchorColumn = 11;
    EXPECT_TRUE(view.handleEvent(keyDown(SDLK_V, SDL_KMOD_LCTRL), b, pane));
    EXPECT_EQ(b.text(), "hello worldhello ");
    SDL_SetClipboardText("");
    EXPECT_FALSE(view.handleEvent(keyDown(SDLK_V, SDL_KMOD_LCTRL), b, pane));
    EXPECT_EQ(b.text(), "hello worldhello ");
}

TEST_F(EditorViewTest, KeysScrollTheCursorIntoView) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "line\n";
    TextBuffer b = bufferOf(text);
    const SDL_FRect pane{0, 0, 400, 200};
    view.handleEvent(keyDown(SDLK_END, SDL_KMOD_LCTRL), b, pane);
    EXPECT_FLOAT_EQ(b.scroll, view.maxScroll(pane));
    EXPECT_FLOAT_EQ(view.maxScroll(pane), 101 * lineHeight - 184);
    b.cursorLine = b.anchorLine = 0;
    view.handleEvent(keyDown(SDLK_LCTRL), b, pane);
    EXPECT_FLOAT_EQ(b.scroll, 0) << "even a lone modifier brings the cursor back into view";
}

TEST_F(EditorViewTest, ScrollbarPressAndDrag) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "x\n";
    TextBuffer b = bufferOf(text);
    const SDL_FRect pane{0, 0, 400, 300};
    view.relayout(b, pane);
    const float maximum = view.maxScroll(pane);
    ASSERT_GT(maximum, 0.5f);
    // A press on the strip below the thumb centres the thumb on the pointer.
    view.handleEvent(buttonEvent(SDL_EVENT_MOUSE_BUTTON_DOWN, 395, 150), b, pane);
    EXPECT_TRUE(view.scrollbarDragging);
    EXPECT_FALSE(view.dragSelecting);
    EXPECT_EQ(b.cursorLine, 0) << "the press places no caret";
    const float thumb = scrollbarThumbLength(pane, pane.h - 16, maximum);
    EXPECT_FLOAT_EQ(b.scroll, scrollForThumbY(pane, pane.h - 16, maximum, 150 - thumb / 2));
    view.handleEvent(motionEvent(100, 400), b, pane);
    EXPECT_FLOAT_EQ(b.scroll, maximum) << "dragging past the bottom stops at the maximum";
    view.handleEvent(buttonEvent(SDL_EVENT_MOUSE_BUTTON_UP, 100, 400), b, pane);
    EXPECT_FALSE(view.scrollbarDragging);
    view.handleEvent(motionEvent(390, 10), b, pane);
    EXPECT_TRUE(view.scrollbarHovered);
    view.handleEvent(motionEvent(300, 10), b, pane);
    EXPECT_FALSE(view.scrollbarHovered);
}

TEST_F(EditorViewTest, DrawsTextSelectionAndLineBreaks) {
    OffscreenRenderer out(500, 300);
    const Theme theme;
    TextBuffer b = bufferOf("abcdef\n\nxyz\nlast");
    const SDL_FRect pane{0, 0, 500, 300};
    // From column 2 of line 0 to column 0 of line 3: the empty middle line shows one character
    // width, the end line nothing.
    b.anchorLine = 0;
    b.anchorColumn = 2;
    b.cursorLine = 3;
    b.cursorColumn = 0;
    SDL_SetRenderDrawColor(out.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(out.renderer());
    view.draw(out.renderer(), b, pane, theme);
    const float x0 = textX(b, pane);
    const auto at = [&](float cells, int row) {
        return out.pixel(static_cast<int>(x0 + cells * charWidth),
                         static_cast<int>(rowY(pane, row, b) + 1));
    };
    const SDL_Color background = theme.background;
    const auto isBackground = [&](SDL_Color c) {
        return c.r == background.r && c.g == background.g && c.b == background.b;
    };
    const auto isHighlight = [&](SDL_Color c) { return !isBackground(c) && c.b > c.r + 20; };
    EXPECT_TRUE(isBackground(at(1.5f, 0))) << "before the selection";
    EXPECT_TRUE(isHighlight(at(2.5f, 0)));
    EXPECT_TRUE(isHighlight(at(6.5f, 0))) << "the selected line break";
    EXPECT_TRUE(isBackground(at(7.5f, 0)));
    EXPECT_TRUE(isHighlight(at(0.5f, 1))) << "an empty middle line shows one character";
    EXPECT_TRUE(isBackground(at(1.5f, 1)));
    EXPECT_TRUE(isHighlight(at(3.5f, 2)));
    EXPECT_TRUE(isBackground(at(0.5f, 3))) << "a selection ending at column 0 shows nothing there";
    EXPECT_TRUE(isBackground(at(4.5f, 3)));
    // The gutter in its own colour, and something drawn for the text of the last line.
    const SDL_Color gutter = out.pixel(2, 2);
    EXPECT_EQ(gutter.r, theme.codeBackground.r);
    EXPECT_EQ(gutter.b, theme.codeBackground.b);
    bool ink = false;
    for (int x = static_cast<int>(x0); x < static_cast<int>(x0 + 4 * charWidth) && !ink; ++x)
        for (int y = static_cast<int>(rowY(pane, 3, b));
             y < static_cast<int>(rowY(pane, 4, b)) && !ink; ++y) {
            const SDL_Color c = out.pixel(x, y);
            ink = c.r < 120 && c.g < 120 && c.b < 120;
        }
    EXPECT_TRUE(ink);
    // Nothing is drawn outside the pane.
    SDL_SetRenderDrawColor(out.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(out.renderer());
    view.draw(out.renderer(), b, SDL_FRect{0, 0, 200, 100}, theme);
    const SDL_Color outside = out.pixel(300, 150);
    EXPECT_EQ(outside.r + outside.g + outside.b, 0);
    view.resetCache(); // its textures go before the renderer
}

TEST_F(EditorViewTest, WheelScrollsThreeLinesPerNotchWithinBounds) {
    OffscreenRenderer out(400, 300);
    std::string text;
    for (int i = 0; i < 100; ++i) text += "line\n";
    TextBuffer b = bufferOf(text);
    const SDL_FRect pane{0, 0, 400, 300};
    SDL_WarpMouseInWindow(out.window(), 100, 100);
    SDL_PumpEvents();
    float x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    if (x != 100 || y != 100) GTEST_SKIP() << "the offscreen driver does not move the pointer";
    SDL_Event wheel{};
    wheel.type = SDL_EVENT_MOUSE_WHEEL;
    wheel.wheel.y = -1;
    EXPECT_FALSE(view.handleEvent(wheel, b, pane));
    EXPECT_FLOAT_EQ(b.scroll, 3 * lineHeight);
    wheel.wheel.y = 2;
    view.handleEvent(wheel, b, pane);
    EXPECT_FLOAT_EQ(b.scroll, 0) << "never above the top";
    wheel.wheel.y = -1000;
    view.handleEvent(wheel, b, pane);
    EXPECT_FLOAT_EQ(b.scroll, view.maxScroll(pane)) << "never past the maximum scroll";
    // Outside the pane the wheel does nothing.
    const SDL_FRect elsewhere{200, 0, 200, 300};
    b.scroll = 0;
    view.handleEvent(wheel, b, elsewhere);
    EXPECT_FLOAT_EQ(b.scroll, 0);
}

// Hebrew and Arabic, which the font lacks: it draws every letter and point as a box of one cell.
const std::string shalomPointed = "\xD7\xA9\xD6\xB8\xD7\x81\xD7\x9C\xD7\x95\xD6\xB9\xD7\x9D";
const std::string shalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
const std::string olam = "\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
const std::string marhaba = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";
const std::string bilalam = "\xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85";

// Lines with characters that the font draws at no width or at widths of their own, one class
// each, and mixed, with the plain kinds that are one cell per character.
const DrawnLine unevenLines[] = {
    {"combining marks", "cafe\xCC\x81 ok", 0},
    {"stacked marks", "a\xCC\x80\xCC\x81\xCC\x82" "b\xCC\xA7" "c", 0},
    {"variation selector on a warning", "\xE2\x9A\xA0\xEF\xB8\x8F Warning", 0},
    {"variation selector on a heart", "\xE2\x9D\xA4\xEF\xB8\x8F x", 0},
    {"variation selectors on a check and an arrow",
     "\xE2\x9C\x94\xEF\xB8\x8F ok \xE2\x9E\xA1\xEF\xB8\x8F go", 0},
    {"joiner sequence", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB dev", 0},
    {"family emoji",
     "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D"
     "\xF0\x9F\x91\xA6 x",
     0},
    {"subdivision flag tags",
     "\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xA5\xF3\xA0\x81\xAE"
     "\xF3\xA0\x81\xA7\xF3\xA0\x81\xBF x",
     0},
    {"soft hyphen", "soft\xC2\xADhyphen", 0},
    {"zero-width space", "foo\xE2\x80\x8B" "bar", 0},
    {"joiners and marks of direction", "a\xE2\x80\x8C\xE2\x80\x8D\xE2\x80\x8E\xE2\x80\x8F" "b", 0},
    {"word joiner and invisible operators",
     "a\xE2\x81\xA0\xE2\x81\xA1\xE2\x81\xA2\xE2\x81\xA3\xE2\x81\xA4" "b", 0},
    {"byte order mark and grapheme joiner", "a\xEF\xBB\xBF" "b\xCD\x8F" "c", 0},
    {"Arabic letter mark and Mongolian vowel separator", "ab\xD8\x9C" "c\xE1\xA0\x8E" "d", 0},
    {"embeddings and overrides",
     "a\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE" "b", 0},
    {"isolates", "a\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9" "b", 0},
    {"quads and em spaces",
     "a\xE2\x80\x80" "b\xE2\x80\x81" "c\xE2\x80\x82" "d\xE2\x80\x83" "e\xE2\x80\x84" "f", 0},
    {"narrower spaces",
     "a\xE2\x80\x85" "b\xE2\x80\x86" "c\xE2\x80\x87" "d\xE2\x80\x88" "e\xE2\x80\x89" "f", 0},
    {"hair spaces in a row", "a\xE2\x80\x8A\xE2\x80\x8A\xE2\x80\x8A\xE2\x80\x8A\xE2\x80\x8A"
                             "\xE2\x80\x8A\xE2\x80\x8A\xE2\x80\x8A\xE2\x80\x8A\xE2\x80\x8A" "b", 0},
    {"narrow no-break, medium mathematical and ideographic spaces",
     "a\xE2\x80\xAF" "b\xE2\x81\x9F\xE2\x81\x9F\xE2\x81\x9F" "c\xE3\x80\x80" "d", 0},
    {"mixed", "cafe\xCC\x81\xE2\x80\x89\xE2\x9A\xA0\xEF\xB8\x8F x\xE2\x80\x8By "
              "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB\xE2\x80\x8A\xE4\xB8\xAD\xCC\x81 z",
     0},
    {"ASCII", "plain text, as before", 0},
    {"tab", "a\tb", 0},
    {"ill-formed bytes", "\x80\xC3 x\xF0\x9F\x98", 0},
    {"pointed Hebrew", shalomPointed + " x", 0},
    {"a line starting with Hebrew", shalom + " " + olam + " end", 0},
    {"pointed Hebrew after Latin", "hebrew " + shalomPointed + " " + olam + " end", 0},
    {"Arabic after Latin", "arabic " + marhaba + " " + bilalam + " end", 0},
    {"a line starting with Arabic", marhaba + " " + bilalam + " end", 0},
    {"a row led by a combining mark", "\xCC\x81xyz", 0},
    {"a row led by a zero-width space", "\xE2\x80\x8Bxyz", 0},
    {"a row led by a zero-width space and a mark", "\xE2\x80\x8B\xCC\x81xyz", 0},
    {"a mark after a zero-width space", "ab\xE2\x80\x8B\xCC\x81" "cd", 0},
    {"a joiner after a word joiner", "ab\xE2\x81\xA0\xE2\x80\x8D" "cd", 0},
    {"a row led by two marks", "\xCC\x81\xCC\x82x y", 0},
};

// Where SDL3_ttf draws the character after `prefix`: the width of the prefix followed by "0",
// less that "0". (A glyph's ink can stick out past its advance: the warning sign alone is drawn
// 11 pixels wide but the next glyph starts 9 pixels after it.)
float drawnX(TTF_Font* font, const std::string& prefix) {
    const std::string probe = prefix + "0";
    int w = 0, h = 0, zero = 0;
    TTF_GetStringSize(font, probe.data(), probe.size(), &w, &h);
    TTF_GetStringSize(font, "0", 1, &zero, &h);
    return static_cast<float>(w - zero);
}

// At every stop of Right across a line, the editor's x is where the font draws the next glyph.
TEST_F(EditorViewTest, CaretXIsTheDrawnXAtEveryStop) {
    const SDL_FRect pane{0, 0, 900, 200};
    for (const DrawnLine& c : unevenLines) {
        TextBuffer b = bufferOf(c.line);
        view.resetCache();
        view.relayout(b, pane);
        ASSERT_EQ(view.layouts[0].segmentStarts.size(), 1u) << c.name;
        const int32_t length = static_cast<int32_t>(c.line.size());
        for (int32_t guard = 0; guard <= length; ++guard) {
            const float x = view.xBetween(view.layouts[0], 0, b.cursorColumn);
            EXPECT_NEAR(x, drawnX(view.font.get(), c.line.substr(0, b.cursorColumn)), 1)
                << c.name << ", column " << b.cursorColumn;
            if (b.cursorColumn == length) break;
            view.handleEvent(keyDown(SDLK_RIGHT), b, pane);
        }
        EXPECT_EQ(b.cursorColumn, length) << c.name;
    }
}

// A click in the right half of a drawn glyph, then typing: the text goes right after that glyph
// (and after the marks and selectors drawn with it).
TEST_F(EditorViewTest, ClickOnAGlyphThenTypeInsertsAfterIt) {
    struct Case {
        const char* name;
        std::string line;
        std::string clickedPrefix; // the text before the clicked glyph
        std::string glyph; // the clicked glyph, with what is drawn on it
        std::string typed;
    };
    const std::string warning = "\xE2\x9A\xA0\xEF\xB8\x8F";
    const std::string heart = "\xE2\x9D\xA4\xEF\xB8\x8F";
    const std::string zeroWidthSpace = "\xE2\x80\x8B";
    const Case cases[] = {
        {"last glyph after a warning sign", warning + " Warning", warning + " Warnin", "g", "!"},
        {"last glyph after a decomposed accent", "cafe\xCC\x81 ok", "cafe\xCC\x81 o", "k", "!"},
        {"last glyph after a zero-width space", "foo" + zeroWidthSpace + "bar",
         "foo" + zeroWidthSpace + "ba", "r", "!"},
        {"last glyph after a heart", heart + " x", heart + " ", "x", "!"},
        {"a warning sign with its selector", warning + " Warning", "", warning, "!"},
        {"a base with its accent", "cafe\xCC\x81 ok", "caf", "e\xCC\x81", "!"},
        {"the glyph before a zero-width space, which stands alone",
         "foo" + zeroWidthSpace + "bar", "fo", "o", "!"},
    };
    const SDL_FRect pane{0, 0, 600, 200};
    for (const Case& c : cases) {
        TextBuffer b = bufferOf(c.line + "\nnext");
        view.resetCache();
        view.relayout(b, pane);
        const float left = drawnX(view.font.get(), c.clickedPrefix);
        const float right = drawnX(view.font.get(), c.clickedPrefix + c.glyph);
        const float x = textX(b, pane) + left + 0.75f * (right - left);
        const float y = rowY(pane, 0, b) + 3;
        view.handleEvent(buttonEvent(SDL_EVENT_MOUSE_BUTTON_DOWN, x, y), b, pane);
        view.handleEvent(buttonEvent(SDL_EVENT_MOUSE_BUTTON_UP, x, y), b, pane);
        EXPECT_TRUE(view.handleEvent(textInput(c.typed.c_str()), b, pane));
        const std::string rest = c.line.substr(c.clickedPrefix.size() + c.glyph.size());
        EXPECT_EQ(b.lines[0], c.clickedPrefix + c.glyph + c.typed + rest) << c.name;
    }
}

// Up and Down keep the drawn x, not a count of code points.
TEST_F(EditorViewTest, VerticalMovesKeepTheDrawnX) {
    struct Case {
        const char* name;
        std::string text;
        bool down;
        int32_t column; // on the target line, from the end of the first (or last) line
    };
    const Case cases[] = {
        {"down from after an accent", "cafe\xCC\x81 ok\nabcdefghij", true, 7},
        {"down from after a selector", "\xE2\x9A\xA0\xEF\xB8\x8F Warning\nabcdefghijkl", true, 9},
        {"up past a zero-width space", "abcdefgh\nfoo\xE2\x80\x8B" "bar", false, 6},
        {"down onto an accent: after it", "abcd\ncafe\xCC\x81 ok", true, 6},
        {"down across an em quad", "abc\xE2\x80\x83" "d\nabcdefgh", true, 6},
    };
    const SDL_FRect pane{0, 0, 600, 200};
    for (const Case& c : cases) {
        TextBuffer b = bufferOf(c.text);
        view.resetCache();
        view.relayout(b, pane);
        b.cursorLine = b.anchorLine = c.down ? 0 : 1;
        b.cursorColumn = b.anchorColumn = static_cast<int32_t>(b.lines[b.cursorLine].size());
        view.handleEvent(keyDown(c.down ? SDLK_DOWN : SDLK_UP), b, pane);
        EXPECT_EQ(b.cursorLine, c.down ? 1 : 0) << c.name;
        EXPECT_EQ(b.cursorColumn, c.column) << c.name;
    }
}

// Wrapping goes by drawn width and never starts a segment with a character drawn at no width.
TEST_F(EditorViewTest, WrapKeepsMarksWithTheirBases) {
    struct Case {
        const char* name;
        std::string line;
        std::vector<int32_t> starts;
    };
    std::string marked; // twenty "a" each with two accents: five bytes, one cell
    for (int i = 0; i < 20; ++i) marked += "a\xCC\x81\xCC\x82";
    const Case cases[] = {
        {"bases with two marks each", marked, {0, 40, 80}},
        {"a mark after the blank stays before the cut", "abc \xCC\x81" "defghijk", {0, 6}},
        {"zero-width characters fill no cells",
         "ab\xE2\x80\x8B\xE2\x80\x8B\xE2\x80\x8B" "cdefgh" "\xEF\xB8\x8F" "ij",
         {0, 20}},
        {"a mark that leads the line takes the room of its drawn base", "\xCC\x81" "abcdefgh",
         {0, 9}},
        {"so does a mark after a zero-width space that leads the line",
         "\xE2\x80\x8B\xCC\x81" "abcdefgh", {0, 12}},
    };
    for (const Case& c : cases) {
        TextBuffer b = bufferOf(c.line);
        const SDL_FRect pane = paneFor(b, 8);
        view.resetCache();
        view.relayout(b, pane);
        const std::vector<int32_t>& starts = view.layouts[0].segmentStarts;
        EXPECT_EQ(starts, c.starts) << c.name;
        for (size_t k = 0; k < starts.size(); ++k) {
            const int32_t end =
                k + 1 < starts.size() ? starts[k + 1] : static_cast<int32_t>(c.line.size());
            EXPECT_LE(view.xBetween(view.layouts[0], starts[k], end), 8 * charWidth) << c.name;
            if (k == 0) continue;
            const int32_t first = nextCharacter(c.line, starts[k]);
            EXPECT_GT(view.xBetween(view.layouts[0], starts[k], first), 0)
                << c.name << ": segment " << k << " starts with a zero-width character";
        }
    }
}

// A selected line is highlighted exactly as far as its text is drawn.
TEST_F(EditorViewTest, SelectionEndsWhereTheDrawnTextEnds) {
    OffscreenRenderer out(600, 200);
    const Theme theme;
    const std::string lines[] = {
        "foo\xE2\x80\x8B" "bar",
        "cafe\xCC\x81 ok",
        "\xE2\x9A\xA0\xEF\xB8\x8F Warning",
        "a\xE2\x80\x83\xE2\x80\x8A" "b",
        "\xCC\x81xyz",
    };
    const SDL_FRect pane{0, 0, 600, 200};
    const auto isHighlight = [&](SDL_Color c) {
        return !(c.r == theme.background.r && c.g == theme.background.g &&
                 c.b == theme.background.b) &&
               c.b > c.r + 20;
    };
    for (const std::string& line : lines) {
        TextBuffer b = bufferOf(line);
        view.resetCache();
        view.handleEvent(keyDown(SDLK_END), b, pane);
        view.handleEvent(keyDown(SDLK_HOME, SDL_KMOD_LSHIFT), b, pane);
        view.draw(out.renderer(), b, pane, theme);
        const float end = textX(b, pane) + drawnX(view.font.get(), line);
        const int y = static_cast<int>(rowY(pane, 0, b) + 1);
        EXPECT_TRUE(isHighlight(out.pixel(static_cast<int>(end - 2), y))) << line;
        EXPECT_FALSE(isHighlight(out.pixel(static_cast<int>(end + 2), y))) << line;
    }
    view.resetCache(); // its textures go before the renderer
}

// On lines holding Hebrew or Arabic every letter and point is drawn as one cell, left to right
// in the order of the text: a click on the right half of the "e" of "end" puts typed text right
// after it.
TEST_F(EditorViewTest, ClicksOnHebrewAndArabicLinesLandOnTheDrawnGlyph) {
    const std::string arabic = "arabic " + marhaba + " " + bilalam + " ";
    const std::string cases[] = {
        arabic,
        "hebrew " + shalomPointed + " " + olam + " ",
        shalom + " " + olam + " ",
        arabic + marhaba + " " + bilalam + " ", // past the fourteenth Arabic letter
    };
    const SDL_FRect pane{0, 0, 600, 200};
    for (const std::string& before : cases) {
        TextBuffer b = bufferOf(before + "end\nnext");
        view.resetCache();
        view.relayout(b, pane);
        const int32_t cells = countCodePoints(before, 0, static_cast<int32_t>(before.size()));
        const float x = textX(b, pane) + (static_cast<float>(cells) + 0.75f) * charWidth;
        const float y = rowY(pane, 0, b) + 3;
        view.handleEvent(buttonEvent(SDL_EVENT_MOUSE_BUTTON_DOWN, x, y), b, pane);
        view.handleEvent(buttonEvent(SDL_EVENT_MOUSE_BUTTON_UP, x, y), b, pane);
        EXPECT_TRUE(view.handleEvent(textInput("!"), b, pane));
        EXPECT_EQ(b.lines[0], before + "e!nd") << before;
        view.handleEvent(keyDown(SDLK_END), b, pane);
        EXPECT_FLOAT_EQ(view.xBetween(view.layouts[0], 0, b.cursorColumn),
                        static_cast<float>(cells + 4) * charWidth)
            << before << ": End";
    }
}

// A line that starts with Hebrew is drawn left to right like every other line: its closing "end"
// is drawn where it is on a line of as many plain characters.
TEST_F(EditorViewTest, LineStartingWithHebrewIsDrawnInTextOrder) {
    OffscreenRenderer out(600, 200);
    const Theme theme;
    TextBuffer b = bufferOf(shalom + " " + olam + " end\n0000 0000 end");
    b.cursorLine = b.anchorLine = 1; // the caret, at the start of the plain line, stays clear
    const SDL_FRect pane{0, 0, 600, 200};
    view.draw(out.renderer(), b, pane, theme);
    const int left = static_cast<int>(textX(b, pane) + 10 * charWidth);
    const int right = static_cast<int>(textX(b, pane) + 13 * charWidth);
    const int rows = static_cast<int>(lineHeight);
    const auto same = [](SDL_Color p, SDL_Color q) {
        return p.r == q.r && p.g == q.g && p.b == q.b;
    };
    int differing = 0, ink = 0;
    for (int x = left; x < right; ++x) {
        for (int dy = 0; dy < rows; ++dy) {
            const SDL_Color plain = out.pixel(x, static_cast<int>(rowY(pane, 1, b)) + dy);
            if (!same(out.pixel(x, static_cast<int>(rowY(pane, 0, b)) + dy), plain)) ++differing;
            if (!same(plain, theme.background)) ++ink;
        }
    }
    EXPECT_GT(ink, 0) << "the plain line's \"end\" is drawn there";
    EXPECT_EQ(differing, 0);
    view.resetCache(); // its textures go before the renderer
}

// Wrapped rows of pointed Hebrew after Latin are drawn no wider than the wrap width.
TEST_F(EditorViewTest, WrappedHebrewRowsStayWithinTheWrapWidth) {
    OffscreenRenderer out(600, 400);
    const Theme theme;
    std::string line = "hebrew";
    for (int i = 0; i < 4; ++i) line += " " + shalomPointed;
    TextBuffer b = bufferOf(line + " end");
    const SDL_FRect pane = paneFor(b, 20, 400);
    view.draw(out.renderer(), b, pane, theme);
    const LineLayout& layout = view.layouts[0];
    ASSERT_GT(layout.segmentStarts.size(), 1u);
    for (size_t k = 0; k < layout.widths.size(); ++k)
        EXPECT_LE(static_cast<float>(layout.widths[k]), 20 * charWidth) << "segment " << k;
    view.resetCache(); // its textures go before the renderer
}


namespace {

const std::string warningSign = "\xE2\x9A\xA0\xEF\xB8\x8F"; // U+26A0 U+FE0F
const std::string redHeart = "\xE2\x9D\xA4\xEF\xB8\x8F"; // U+2764 U+FE0F
const std::string scotlandFlag = // a black flag, five tag letters and the cancel tag
    "\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xB3\xF3\xA0\x81\xA3"
    "\xF3\xA0\x81\xB4\xF3\xA0\x81\xBF";
const std::string zeroWidthSpace = "\xE2\x80\x8B";
const std::string zeroWidthJoiner = "\xE2\x80\x8D";

} // namespace

// Right and Left step over a whole drawn glyph, a character with the joining characters after
// it: the caret never stops between them, so typed text never splits the glyph. A format
// character drawn at no width is a glyph of its own.
TEST_F(EditorViewTest, RightAndLeftStepOverWholeGlyphs) {
    struct Case {
        const char* name;
        std::string before, glyph, after;
    };
    const Case cases[] = {
        {"warning sign with its selector", "", warningSign, " Warning"},
        {"heart with its selector", "", redHeart, " x"},
        {"decomposed accent", "caf", "e\xCC\x81", " ok"},
        {"flag with tag characters", "", scotlandFlag, " x"},
        {"a letter with the joiner after it", "fo", "o" + zeroWidthJoiner, "bar"},
        {"a joiner at the start of a line", "", zeroWidthJoiner + "b", "ar"},
        {"a zero-width space", "foo", zeroWidthSpace, "bar"},
        {"a zero-width space at the start of a line", "", zeroWidthSpace, "bar"},
    };
    const SDL_FRect pane{0, 0, 600, 200};
    const SDL_Event right = keyDown(SDLK_RIGHT), left = keyDown(SDLK_LEFT);
    const SDL_Event shiftRight = keyDown(SDLK_RIGHT, SDL_KMOD_LSHIFT);
    const SDL_Event shiftLeft = keyDown(SDLK_LEFT, SDL_KMOD_LSHIFT);
    for (const Case& c : cases) {
        TextBuffer b = bufferOf(c.before + c.glyph + c.after + "\nnext");
        view.resetCache();
        const int32_t start = static_cast<int32_t>(c.before.size());
        const int32_t end = start + static_cast<int32_t>(c.glyph.size());
        view.handleEvent(keyDown(SDLK_HOME), b, pane);
        for (size_t i = 0; i < c.before.size(); ++i) view.handleEvent(right, b, pane);
        ASSERT_EQ(b.cursorColumn, start) << c.name;
        view.handleEvent(right, b, pane);
        EXPECT_EQ(b.cursorColumn, end) << c.name << ": Right";
        view.handleEvent(left, b, pane);
        EXPECT_EQ(b.cursorColumn, start) << c.name << ": Left";
        view.handleEvent(shiftRight, b, pane);
        EXPECT_EQ(b.selectedText(), c.glyph) << c.name << ": Shift+Right";
        view.handleEvent(shiftLeft, b, pane);
        EXPECT_FALSE(b.hasSelection()) << c.name << ": Shift+Left";
        view.handleEvent(right, b, pane);
        view.handleEvent(shiftLeft, b, pane);
        EXPECT_EQ(b.selectedText(), c.glyph) << c.name << ": Shift+Left";
        view.handleEvent(right, b, pane);
        EXPECT_EQ(b.cursorColumn, end) << c.name << ": Right ends the selection";
        EXPECT_TRUE(view.handleEvent(textInput("!"), b, pane));
        EXPECT_EQ(b.lines[0], c.before + c.glyph + "!" + c.after) << c.name;
    }
}

// Delete takes a character together with the joining characters drawn with it, and a format
// character alone; Backspace still takes one code point.
TEST_F(EditorViewTest, DeleteTakesTheWholeGlyphAndBackspaceOneCodePoint) {
    struct Case {
        const char* name;
        std::string line;
        int32_t column;
        SDL_Keycode key;
        std::string text;
    };
    const Case cases[] = {
        {"Delete on a decomposed accent", "cafe\xCC\x81 ok", 3, SDLK_DELETE, "caf ok\nnext"},
        {"Delete on a warning sign", warningSign + " Warning", 0, SDLK_DELETE, " Warning\nnext"},
        {"Delete on a flag with tags", scotlandFlag + " x", 0, SDLK_DELETE, " x\nnext"},
        {"Delete before a joiner", "foo" + zeroWidthJoiner + "bar", 2, SDLK_DELETE,
         "fobar\nnext"},
        {"Delete before a zero-width space", "foo" + zeroWidthSpace + "bar", 2, SDLK_DELETE,
         "fo" + zeroWidthSpace + "bar\nnext"},
        {"Delete on a zero-width space", "foo" + zeroWidthSpace + "bar", 3, SDLK_DELETE,
         "foobar\nnext"},
        {"Delete on a plain letter", "abc", 1, SDLK_DELETE, "ac\nnext"},
        {"Delete at the end of a line", "ab", 2, SDLK_DELETE, "abnext"},
        {"Backspace after a decomposed accent", "cafe\xCC\x81 ok", 6, SDLK_BACKSPACE,
         "cafe ok\nnext"},
        {"Backspace after a warning sign", warningSign + " W", 6, SDLK_BACKSPACE,
         "\xE2\x9A\xA0 W\nnext"},
    };
    const SDL_FRect pane{0, 0, 600, 200};
    for (const Case& c : cases) {
        TextBuffer b = bufferOf(c.line + "\nnext");
        view.resetCache();
        b.cursorColumn = b.anchorColumn = c.column;
        EXPECT_TRUE(view.handleEvent(keyDown(c.key), b, pane)) << c.name;
        EXPECT_EQ(b.text(), c.text) << c.name;
        EXPECT_EQ(b.cursorLine, 0) << c.name;
        const int32_t cursor =
            c.key == SDLK_DELETE ? c.column : previousCharacter(c.line, c.column);
        EXPECT_EQ(b.cursorColumn, cursor) << c.name;
        view.handleEvent(keyDown(SDLK_Z, SDL_KMOD_LCTRL), b, pane);
        EXPECT_EQ(b.text(), c.line + "\nnext") << c.name << ": one undo brings it back";
    }
}

namespace {

const std::string keycapHash = "#\xEF\xB8\x8F\xE2\x83\xA3"; // # U+FE0F U+20E3
const std::string womanTechnologist = // woman, zero-width joiner, laptop
    "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB";

// Glyphs that hold more than one code point, each with its first drawn glyph: all of it, but
// for a joined sequence only the woman and the joiner, which the font draws apart from the
// laptop, and for the keycap the "#" with its selector: the font draws the enclosing keycap as a
// box of its own.
struct GlyphCase {
    const char* name;
    std::string glyph;
    std::string first;
};

const GlyphCase glyphCases[] = {
    {"decomposed e acute", "e\xCC\x81", "e\xCC\x81"},
    {"red heart", redHeart, redHeart},
    {"keycap", keycapHash, "#\xEF\xB8\x8F"},
    {"joined sequence", womanTechnologist, "\xF0\x9F\x91\xA9\xE2\x80\x8D"},
    {"punctuation with a mark", "*\xCC\x81", "*\xCC\x81"},
};

} // namespace

// PageUp and PageDown keep a column in code points, which on the target line can fall between a
// character and what is drawn on it: the caret goes to the glyph's end, with and without Shift,
// and typed text or Delete never splits the glyph.
TEST_F(EditorViewTest, PageMovesEndBetweenGlyphs) {
    const SDL_FRect pane{0, 0, 600, 200};
    const SDL_Event typed = textInput("!");
    for (const GlyphCase& g : glyphCases) {
        const std::string glyphLine = g.glyph + "yz";
        const std::string rest = glyphLine.substr(g.first.size());
        struct Move {
            const char* name;
            std::string text; // the caret starts at column 1 of the other line
            SDL_Keycode key;
            SDL_Keymod mod;
            std::string typedText, deletedText;
        };
        // Delete removes the glyph after the caret: "y", or the laptop of the joined sequence.
        const std::string deleted = g.first + (rest.rfind("yz", 0) == 0 ? "z" : "yz");
        const Move moves[] = {
            {"PageDown", "abc\n" + glyphLine, SDLK_PAGEDOWN, SDL_KMOD_NONE,
             "abc\n" + g.first + "!" + rest, "abc\n" + deleted},
            {"PageUp", glyphLine + "\nabc", SDLK_PAGEUP, SDL_KMOD_NONE,
             g.first + "!" + rest + "\nabc", deleted + "\nabc"},
            {"Shift+PageDown", "abc\n" + glyphLine, SDLK_PAGEDOWN, SDL_KMOD_LSHIFT,
             "a!" + rest, "a" + rest},
            {"Shift+PageUp", glyphLine + "\nabc", SDLK_PAGEUP, SDL_KMOD_LSHIFT,
             g.first + "!bc", g.first + "bc"},
        };
        for (const Move& m : moves) {
            for (const bool typing : {true, false}) {
                TextBuffer b = bufferOf(m.text);
                view.resetCache();
                const int32_t from = m.key == SDLK_PAGEDOWN ? 0 : 1;
                b.cursorLine = b.anchorLine = from;
                b.cursorColumn = b.anchorColumn = 1;
                view.handleEvent(keyDown(m.key, m.mod), b, pane);
                EXPECT_EQ(b.cursorColumn, static_cast<int32_t>(g.first.size()))
                    << g.name << ", " << m.name;
                if (typing)
                    view.handleEvent(typed, b, pane);
                else
                    view.handleEvent(keyDown(SDLK_DELETE), b, pane);
                EXPECT_EQ(b.text(), typing ? m.typedText : m.deletedText)
                    << g.name << ", " << m.name << (typing ? ", typed" : ", Delete");
            }
        }
    }
}

// Word moves judge words by bytes; they still end where a glyph begins or ends, also when the
// glyph is a punctuation character with marks or selectors drawn on it.
TEST_F(EditorViewTest, WordMovesEndBetweenGlyphs) {
    const SDL_FRect pane{0, 0, 600, 200};
    const SDL_Event ctrlLeft = keyDown(SDLK_LEFT, SDL_KMOD_LCTRL);
    const SDL_Event ctrlRight = keyDown(SDLK_RIGHT, SDL_KMOD_LCTRL);
    for (const GlyphCase& g : glyphCases) {
        const std::string line = "ab " + g.glyph + "y cd";
        const std::string afterFirst = line.substr(3 + g.first.size());
        for (const bool typing : {true, false}) {
            TextBuffer b = bufferOf(line);
            view.resetCache();
            view.handleEvent(keyDown(SDLK_END), b, pane);
            view.handleEvent(ctrlLeft, b, pane);
            view.handleEvent(ctrlLeft, b, pane);
            EXPECT_EQ(b.cursorColumn, 3) << g.name << ": Ctrl+Left";
            if (typing)
                view.handleEvent(textInput("!"), b, pane);
            else
                view.handleEvent(keyDown(SDLK_DELETE), b, pane);
            EXPECT_EQ(b.text(), typing ? "ab !" + g.glyph + "y cd" : "ab " + afterFirst)
                << g.name << (typing ? ", typed" : ", Delete");
        }
        TextBuffer b = bufferOf(line);
        view.resetCache();
        view.handleEvent(ctrlRight, b, pane);
        view.handleEvent(ctrlRight, b, pane);
        view.handleEvent(textInput("!"), b, pane);
        EXPECT_EQ(b.text(), "ab " + g.glyph + "y! cd") << g.name << ": Ctrl+Right";
        view.handleEvent(keyDown(SDLK_LEFT, SDL_KMOD_LCTRL | SDL_KMOD_LSHIFT), b, pane);
        EXPECT_EQ(b.selectedText(), g.glyph + "y!") << g.name << ": Ctrl+Shift+Left";
    }
}

// Select all, like every move but Up and Down, forgets the column that Up and Down keep.
TEST_F(EditorViewTest, SelectAllForgetsTheKeptColumn) {
    const SDL_FRect pane{0, 0, 600, 200};
    TextBuffer b = bufferOf("abcdefgh\nabcdefgh\nxy");
    view.handleEvent(keyDown(SDLK_HOME, SDL_KMOD_LCTRL), b, pane);
    for (int i = 0; i < 5; ++i) view.handleEvent(keyDown(SDLK_RIGHT), b, pane);
    view.handleEvent(keyDown(SDLK_DOWN), b, pane);
    view.handleEvent(keyDown(SDLK_A, SDL_KMOD_LCTRL), b, pane);
    EXPECT_EQ(b.selectedText(), "abcdefgh\nabcdefgh\nxy");
    view.handleEvent(keyDown(SDLK_UP), b, pane);
    view.handleEvent(textInput("!"), b, pane);
    EXPECT_EQ(b.text(), "abcdefgh\nab!cdefgh\nxy");
}

// A row that begins with a combining mark is drawn with a base of the shaper's own in front, which
// takes room: clicks land on the glyphs where they are drawn.
TEST_F(EditorViewTest, ClicksOnARowLedByAMarkLandOnTheDrawnGlyph) {
    // An acute, and a long stroke whose ink reaches past the base drawn for it.
    for (const std::string mark : {"\xCC\x81", "\xCC\xB6"}) {
        const std::string line = mark + "xyz";
        const SDL_FRect pane{0, 0, 600, 200};
        const char* const glyphs[] = {"x", "y", "z"};
        for (int k = 0; k < 3; ++k) {
            const std::string before = mark + std::string("xyz").substr(0, k);
            for (const bool leftPart : {true, false}) {
                TextBuffer b = bufferOf(line + "\nnext");
                view.resetCache();
                view.relayout(b, pane);
                const float left = drawnX(view.font.get(), before);
                const float right = drawnX(view.font.get(), before + glyphs[k]);
                const float x = textX(b, pane) + (leftPart ? left + 2 : right - 2);
                const float y = rowY(pane, 0, b) + 3;
                view.handleEvent(buttonEvent(SDL_EVENT_MOUSE_BUTTON_DOWN, x, y), b, pane);
                view.handleEvent(buttonEvent(SDL_EVENT_MOUSE_BUTTON_UP, x, y), b, pane);
                view.handleEvent(textInput("!"), b, pane);
                const size_t at = before.size() + (leftPart ? 0 : 1);
                EXPECT_EQ(b.lines[0], line.substr(0, at) + "!" + line.substr(at))
                    << glyphs[k] << (leftPart ? ", left part" : ", right part");
            }
        }
        // The base drawn for the mark takes room of its own.
        TextBuffer b = bufferOf(line);
        view.resetCache();
        view.relayout(b, pane);
        EXPECT_GT(drawnX(view.font.get(), mark), 0);
        EXPECT_NEAR(view.xBetween(view.layouts[0], 0, static_cast<int32_t>(line.size())),
                    drawnX(view.font.get(), line), 1);
    }
}

namespace {

const std::string acute = "\xCC\x81"; // U+0301
const std::string circumflex = "\xCC\x82"; // U+0302
const std::string tilde = "\xCC\x83"; // U+0303

struct NamedKey {
    const char* name;
    SDL_Keycode key;
    SDL_Keymod mod;
};

const NamedKey namedKeys[] = {
    {"Home", SDLK_HOME, SDL_KMOD_NONE},
    {"End", SDLK_END, SDL_KMOD_NONE},
    {"Ctrl+Home", SDLK_HOME, SDL_KMOD_LCTRL},
    {"Ctrl+End", SDLK_END, SDL_KMOD_LCTRL},
    {"Left", SDLK_LEFT, SDL_KMOD_NONE},
    {"Right", SDLK_RIGHT, SDL_KMOD_NONE},
    {"Shift+Right", SDLK_RIGHT, SDL_KMOD_LSHIFT},
    {"Delete", SDLK_DELETE, SDL_KMOD_NONE},
    {"Return", SDLK_RETURN, SDL_KMOD_NONE},
    {"Backspace", SDLK_BACKSPACE, SDL_KMOD_NONE},
    {"Tab", SDLK_TAB, SDL_KMOD_NONE},
    {"Ctrl+Z", SDLK_Z, SDL_KMOD_LCTRL},
    {"Ctrl+Y", SDLK_Y, SDL_KMOD_LCTRL},
};

// Plays one key of a case: a key by its name, "paste " and the text to paste, "click ROW CELLS"
// (a click just right of that many cells on that visual row), or typed text.
void play(EditorView& view, TextBuffer& buffer, const SDL_FRect& pane, const std::string& key) {
    for (const NamedKey& k : namedKeys) {
        if (key == k.name) {
            view.handleEvent(keyDown(k.key, k.mod), buffer, pane);
            return;
        }
    }
    int row = 0;
    float cells = 0;
    if (SDL_sscanf(key.c_str(), "click %d %f", &row, &cells) == 2) {
        const float x = pane.x + view.gutterWidth(buffer) + 10 + cells * view.characterWidth() + 1;
        const float y = pane.y + 8 + (static_cast<float>(row) + 0.5f) * view.lineHeight();
        view.handleEvent(buttonEvent(SDL_EVENT_MOUSE_BUTTON_DOWN, x, y), buffer, pane);
        view.handleEvent(buttonEvent(SDL_EVENT_MOUSE_BUTTON_UP, x, y), buffer, pane);
        return;
    }
    const std::string paste = "paste ";
    if (key.rfind(paste, 0) == 0) {
        SDL_SetClipboardText(key.substr(paste.size()).c_str());
        view.handleEvent(keyDown(SDLK_V, SDL_KMOD_LCTRL), buffer, pane);
        return;
    }
    view.handleEvent(textInput(key.c_str()), buffer, pane);
}

} // namespace

// What a key does next never depends on a caret left inside a glyph: an edit that gives a
// character new marks to draw (a join, text put before a mark that led the line, undo and redo)
// leaves the caret after them, and marks that lead a line, drawn on a base of the shaper's own,
// are a glyph of their own for moves, Delete and selection. A joiner drawn at no width still goes
// with the line's first glyph, and a letter with its accent stays one glyph. Invisible format
// characters and a byte-order mark are never part of another glyph.
TEST_F(EditorViewTest, EditsAndLeadingMarksLeaveNoCaretInsideAGlyph) {
    struct Case {
        std::string name;
        std::string file;
        std::vector<std::string> keys;
        std::string saved;
    };
    const std::string joined = "ab\n" + acute + "cd";
    std::vector<Case> cases = {
        {"join by Delete, Delete", joined, {"Ctrl+Home", "End", "Delete", "Delete"},
         "ab" + acute + "d"},
        {"join by Delete, typing", joined, {"Ctrl+Home", "End", "Delete", "!"},
         "ab" + acute + "!cd"},
        {"join by Backspace, Delete", joined, {"Ctrl+End", "Home", "Backspace", "Delete"},
         "ab" + acute + "d"},
        {"undo back to a join, typing", joined,
         {"Ctrl+Home", "End", "Delete", "x", "Ctrl+Z", "!"}, "ab" + acute + "!cd"},
        {"redo of a join, Delete", joined,
         {"Ctrl+Home", "End", "Delete", "Ctrl+Z", "Ctrl+Y", "Delete"}, "ab" + acute + "d"},
        {"a letter with its accent: Right, typing", "e" + acute + "x", {"Home", "Right", "!"},
         "e" + acute + "!x"},
        {"a letter with its accent: Delete", "e" + acute + "x", {"Home", "Delete"}, "x"},
        {"typing before a leading mark is one undo step", acute + "xyz",
         {"Home", "!", "?", "Ctrl+Z"}, acute + "xyz"},
    };
    const std::pair<const char*, std::string> leads[] = {
        {"a leading mark: ", acute},
        {"two leading marks: ", acute + circumflex},
        {"three leading marks: ", acute + circumflex + tilde},
    };
    for (const auto& [name, lead] : leads) {
        const std::string file = lead + "xyz", prefix = name;
        const Case led[] = {
            {"Home, Delete", file, {"Home", "Delete"}, "xyz"},
            {"Home, Right, typing", file, {"Home", "Right", "!"}, lead + "!xyz"},
            {"End, Left three times, typing", file, {"End", "Left", "Left", "Left", "!"},
             lead + "!xyz"},
            {"Home, Shift+Right, typing", file, {"Home", "Shift+Right", "!"}, "!xyz"},
            {"Home, typing, Delete", file, {"Home", "!", "Delete"}, "!" + lead + "yz"},
            {"Home, Tab, Delete", file, {"Home", "Tab", "Delete"}, "  " + lead + "yz"},
            {"Home, paste, Delete", file, {"Home", "paste ab", "Delete"}, "ab" + lead + "yz"},
        };
        for (const Case& c : led) cases.push_back({prefix + c.name, c.file, c.keys, c.saved});
    }
    {
        // A joiner that leads the line is drawn at no width and goes with the first glyph.
        const std::string file = zeroWidthJoiner + "xyz", prefix = "a leading zero-width joiner: ";
        const Case led[] = {
            {"Home, Delete", file, {"Home", "Delete"}, "yz"},
            {"Home, Right, typing", file, {"Home", "Right", "!"}, zeroWidthJoiner + "x!yz"},
            {"End, Left three times, typing", file, {"End", "Left", "Left", "Left", "!"},
             "!" + zeroWidthJoiner + "xyz"},
            {"Home, Right, Backspace, typing", file, {"Home", "Right", "Backspace", "!"},
             zeroWidthJoiner + "!yz"},
        };
        for (const Case& c : led) cases.push_back({prefix + c.name, c.file, c.keys, c.saved});
    }
    {
        // A zero-width space is a glyph of its own, with a stop before and after it.
        const std::string file = zeroWidthSpace + "xyz", prefix = "a leading zero-width space: ";
        const Case led[] = {
            {"Home, Delete", file, {"Home", "Delete"}, "xyz"},
            {"Home, Right, typing", file, {"Home", "Right", "!"}, zeroWidthSpace + "!xyz"},
            {"End, Left three times, typing", file, {"End", "Left", "Left", "Left", "!"},
             zeroWidthSpace + "!xyz"},
            {"Home, Right, Backspace, typing", file, {"Home", "Right", "Backspace", "!"}, "!xyz"},
        };
        for (const Case& c : led) cases.push_back({prefix + c.name, c.file, c.keys, c.saved});
    }

    // A byte-order mark heads the file: no key moves, deletes or shows it, and the save keeps it.
    const std::string mark = "\xEF\xBB\xBF", titled = "# Title\n\nText.\n";
    const Case marked[] = {
        {"a byte-order mark: Ctrl+Home, Return", mark + titled, {"Ctrl+Home", "Return"},
         mark + "\n" + titled},
        {"a byte-order mark: Ctrl+Home, typing", mark + titled, {"Ctrl+Home", "a", "b"},
         mark + "ab" + titled},
        {"a byte-order mark: Ctrl+Home, Delete", mark + titled, {"Ctrl+Home", "Delete"},
         mark + " Title\n\nText.\n"},
        {"a byte-order mark: Ctrl+Home, Shift+Right, typing", mark + titled,
         {"Ctrl+Home", "Shift+Right", "="}, mark + "= Title\n\nText.\n"},
        {"a byte-order mark inside the text stands alone", "a" + mark + "b",
         {"End", "Left", "Backspace", "!"}, "a!b"},
    };
    cases.insert(cases.end(), std::begin(marked), std::end(marked));

    // Invisible format characters stand alone: typing at a stop next to one goes in there, and
    // Delete and Backspace take one of them at a time, never a letter with it.
    const std::string wordJoiner = "\xE2\x81\xA0", rightToLeftMark = "\xE2\x80\x8F",
                      arabicLetterMark = "\xD8\x9C", rightToLeftIsolate = "\xE2\x81\xA7",
                      popIsolate = "\xE2\x81\xA9", rightToLeftEmbedding = "\xE2\x80\xAB",
                      popFormatting = "\xE2\x80\xAC", shin = "\xD7\xA9", lamed = "\xD7\x9C",
                      alefLam = "\xD8\xA7\xD9\x84";
    const Case formats[] = {
        {"a zero-width space after a line: Home, typing", "q\n" + zeroWidthSpace + "xy",
         {"Ctrl+End", "Home", "a", "b"}, "q\nab" + zeroWidthSpace + "xy"},
        {"a zero-width space: Home, Return", "q\n" + zeroWidthSpace + "xy",
         {"Ctrl+End", "Home", "Return"}, "q\n\n" + zeroWidthSpace + "xy"},
        {"a word joiner: Home, typing", wordJoiner + "xy", {"Home", "a", "b"},
         "ab" + wordJoiner + "xy"},
        {"a right-to-left mark: Home, typing", rightToLeftMark + shalom + " x", {"Home", "a", "b"},
         "ab" + rightToLeftMark + shalom + " x"},
        {"an Arabic letter mark: Home, typing", arabicLetterMark + alefLam, {"Home", "a", "b"},
         "ab" + arabicLetterMark + alefLam},
        {"an isolate: Home, paste, typing", rightToLeftIsolate + shin + lamed + popIsolate,
         {"Home", "paste x", "y"}, "xy" + rightToLeftIsolate + shin + lamed + popIsolate},
        {"an embedding: Home, Delete", rightToLeftEmbedding + shin + lamed + popFormatting + " x",
         {"Home", "Delete"}, shin + lamed + popFormatting + " x"},
        {"a zero-width space: click before the letter, Backspace, typing",
         "xy\n" + zeroWidthSpace + "ab", {"click 1 0", "Backspace", "!"}, "xy\n!ab"},
        {"two zero-width spaces: Home, Delete", zeroWidthSpace + zeroWidthSpace + "x",
         {"Home", "Delete"}, zeroWidthSpace + "x"},
        {"a zero-width space: Backspace after it", "a" + zeroWidthSpace + "b",
         {"End", "Left", "Backspace"}, "ab"},
    };
    cases.insert(cases.end(), std::begin(formats), std::end(formats));

    // Nothing joins a format character: the joiner, mark or selector after one begins a glyph,
    // with a stop before it, and Delete on the format character takes it alone.
    const std::string selector = "\xEF\xB8\x8F"; // U+FE0F
    const Case afterFormats[] = {
        {"a joiner after a zero-width space: Delete on the space",
         "ab" + zeroWidthSpace + zeroWidthJoiner + "cd", {"Home", "Right", "Right", "Delete"},
         "ab" + zeroWidthJoiner + "cd"},
        {"a mark after a zero-width space: Delete on the space",
         "ab" + zeroWidthSpace + acute + "cd", {"Home", "Right", "Right", "Delete"},
         "ab" + acute + "cd"},
        {"a mark after a word joiner: Right three times, typing",
         "ab" + wordJoiner + acute + "cd", {"Home", "Right", "Right", "Right", "!"},
         "ab" + wordJoiner + "!" + acute + "cd"},
        {"a selector after a right-to-left mark: Delete on the mark",
         "ab" + rightToLeftMark + selector + "cd", {"Home", "Right", "Right", "Delete"},
         "ab" + selector + "cd"},
        {"a joiner after a zero-width space that leads the line: Home, Delete",
         zeroWidthSpace + zeroWidthJoiner + "ab", {"Home", "Delete"}, zeroWidthJoiner + "ab"},
        {"a mark after a word joiner: End, Left three times, typing",
         "ab" + wordJoiner + acute + "cd", {"End", "Left", "Left", "Left", "!"},
         "ab" + wordJoiner + "!" + acute + "cd"},
        {"a mark after a word joiner: End, Left four times, Delete",
         "ab" + wordJoiner + acute + "cd", {"End", "Left", "Left", "Left", "Left", "Delete"},
         "ab" + acute + "cd"},
        {"a mark after a zero-width space that leads the line: Home, Right twice, typing",
         zeroWidthSpace + acute + "xy", {"Home", "Right", "Right", "!"},
         zeroWidthSpace + acute + "!xy"},
        {"a mark after a zero-width space that leads the line: a click before its base, typing",
         zeroWidthSpace + acute + "xy", {"click 0 0", "!"}, zeroWidthSpace + "!" + acute + "xy"},
    };
    cases.insert(cases.end(), std::begin(afterFormats), std::end(afterFormats));

    // A long stroke drawn over its letter reaches past it, but takes no room: it is the letter's.
    const std::string stroke = "\xCC\xB6"; // U+0336
    const std::string struck = "s" + stroke + "t" + stroke + "r" + stroke;
    const Case strokes[] = {
        {"a struck word: Home, Right, typing", struck, {"Home", "Right", "!"},
         "s" + stroke + "!t" + stroke + "r" + stroke},
        {"a struck word: Home, Delete", struck, {"Home", "Delete"},
         "t" + stroke + "r" + stroke},
        {"a struck word: Home, Shift+Right, typing", struck, {"Home", "Shift+Right", "!"},
         "!t" + stroke + "r" + stroke},
        {"a stroke joined to the line before, typing", "ab\n" + stroke + "cd",
         {"Ctrl+Home", "End", "Delete", "!"}, "ab" + stroke + "!cd"},
    };
    cases.insert(cases.end(), std::begin(strokes), std::end(strokes));

    const SDL_FRect pane{0, 0, 600, 200};
    for (const Case& c : cases) {
        TextBuffer b = bufferOf(c.file);
        view.resetCache();
        for (const std::string& key : c.keys) play(view, b, pane, key);
        EXPECT_EQ(b.fileText(), c.saved) << c.name;
    }
}
