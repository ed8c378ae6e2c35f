// The source editor pane: draws a TextBuffer with line numbers, soft wrap, selection, caret and
// scrollbar, and turns the pane's key, text and mouse events into buffer operations. One view
// serves every document; its per-line cache is valid for one buffer at a time.
#pragma once

#include "font_file.h"
#include "glyph_widths.h"
#include "line_wrap.h"
#include "sdl_owned.h"
#include "text_buffer.h"
#include "theme.h"

#include <SDL3/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The wrapped segments of one buffer line, with the textures of the rows drawn lately.
struct LineLayout {
    std::string line; // the buffer line the segments were computed for
    std::vector<int32_t> segmentStarts; // byte offsets; the first is 0
    // One slot per segment: null until the row is drawn, again once it is far from view, and
    // for an empty segment.
    std::vector<TextureHandle> textures;
    std::vector<int32_t> widths;
    std::vector<int32_t> heights;
    bool valid = false;
    // The segments from heldFrom up to heldTo may hold textures; no other does.
    int32_t heldFrom = 0;
    int32_t heldTo = 0;
};

// A place in the buffer.
struct TextPosition {
    int32_t line = 0;
    int32_t column = 0;
};

class EditorView {
public:
    EditorView() = default;
    ~EditorView();
    EditorView(const EditorView&) = delete;
    EditorView& operator=(const EditorView&) = delete;

    bool loadFont(const std::string& fontsFolder, float pointSize);
    void draw(SDL_Renderer* renderer, TextBuffer& buffer, const SDL_FRect& rect,
              const Theme& theme);
    // True when the event was an editing command (the caller then refreshes the preview).
    bool handleEvent(const SDL_Event& event, TextBuffer& buffer, const SDL_FRect& rect);
    void resetCache();

    void relayout(const TextBuffer& buffer, const SDL_FRect& rect);
    // Renders the segments first..last of a line that have no texture yet.
    void renderLine(SDL_Renderer* renderer, int32_t lineIndex, int32_t firstSegment,
                    int32_t lastSegment, const Theme& theme);
    void clearLineLayout(LineLayout& layout);

    float lineHeight() const;
    float characterWidth() const;
    float gutterWidth(const TextBuffer& buffer) const;
    float visibleHeight(const SDL_FRect& rect) const { return rect.h - 16; }
    float maxScroll(const SDL_FRect& rect) const;
    int linesPerPage(const SDL_FRect& rect) const;
    int32_t wrapWidth(const TextBuffer& buffer, const SDL_FRect& rect) const;

    int32_t visualLinesBefore(int32_t lineIndex) const;
    int32_t visualLineOf(int32_t line, int32_t column) const;
    // The place on a visual line nearest to `x` pixels from the text's left edge.
    TextPosition positionAt(int32_t visualLine, float x) const;
    // The drawn width, in pixels, of a line's text from the start of one of its rows to an
    // offset in that row.
    float xBetween(const LineLayout& layout, int32_t from, int32_t to) const;
    void ensureCursorVisible(TextBuffer& buffer, const SDL_FRect& rect);
    void moveVertical(TextBuffer& buffer, bool down, bool extend);
    // Left and Right: one drawn glyph, a character with the zero-width characters after it, so
    // the caret never stops inside it; across a line end, and when collapsing a selection, as
    // TextBuffer::moveChar does.
    void moveGlyph(TextBuffer& buffer, bool forward, bool extend);
    // Ctrl+Left and Ctrl+Right: TextBuffer::moveWord, ending where a glyph begins or ends.
    void moveWord(TextBuffer& buffer, bool forward, bool extend);
    // PageUp and PageDown: TextBuffer::moveLines by a page, ending where a glyph begins or ends.
    void movePage(TextBuffer& buffer, bool down, const SDL_FRect& rect, bool extend);
    bool overScrollbar(const SDL_FRect& rect, float x, float y) const;

    // The editor font's file, read once; declared before `font`, which it must outlive.
    std::unique_ptr<FontFile> fontFile;
    FontHandle font;
    bool scrollbarDragging = false;
    bool scrollbarHovered = false;
    float scrollbarGrabOffset = 0;
    std::vector<LineLayout> layouts;
    uint32_t textColor = 0;
    bool dragSelecting = false;
    uint64_t cachedRevision = 0;
    int32_t cachedWrapWidth = 0;
    int32_t visualLineCount = 0;
    float charWidth = 0;
    GlyphWidths glyphWidths; // of `font`
    // One past the last line whose layout may hold textures.
    int32_t texturedLinesEnd = 0;

private:
    bool handleKey(const SDL_KeyboardEvent& key, TextBuffer& buffer, const SDL_FRect& rect);
    // After an edit, which can give a character new zero-width characters to draw on it (a join,
    // text put before marks that led the line, undo or redo back to such a text): a caret left
    // inside a glyph goes to its end. Only the caret moves.
    void settleCaret(TextBuffer& buffer);
    void pressAt(TextBuffer& buffer, const SDL_FRect& rect, float x, float y);
    TextPosition positionAtPoint(const TextBuffer& buffer, const SDL_FRect& rect, float x,
                                 float y) const;
    // Index of the segment of a line that holds the column.
    int32_t segmentOf(int32_t line, int32_t column) const;
    // When lines were inserted or removed, moves the layouts of the lines after them along, so
    // that each is compared with its own line again.
    void alignLayouts(const std::vector<std::string>& lines);
    // Wraps a line again after it changed at the same width, keeping the rows, and the textures,
    // that the change left as they were.
    void rewrapLayout(LineLayout& layout, const std::string& line, int32_t width);
    // Lets go of every texture of a line, with the slots that held them.
    static void dropTextures(LineLayout& layout);
    // Lets go of the textures of a line's segments outside keepFrom..keepTo.
    static void releaseRows(LineLayout& layout, int32_t keepFrom, int32_t keepTo);
};
