/*
 * Shows a text buffer as rows wrapped to the view's width in character cells, with a numbered
 * gutter, selection, a blinking caret and a scrollbar, and turns keys, text input and mouse events
 * into edits and cursor moves. Each buffer line has a LineLayout with its text, where its rows
 * start and the textures of rows rendered so far. relayout brings those layouts in line with the
 * buffer's revision and the wrap width; draw, positionAt and the cursor moves read them, so
 * relayout must run first. Row textures are made as rows come into view and freed once they lie
 * more than a page away.
 */
#include "editor_view.h"

#include "scrollbar.h"
#include "utf8_step.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Used before a font loads or when the font reports no height.
constexpr float fallbackLineHeight = 18;
constexpr float fallbackCharWidth = 8;
constexpr float textMargin = 8; // above and below the text
constexpr float gutterGap = 10; // between the gutter and the text
// Fewest character cells a row wraps at, however narrow the view.
constexpr int32_t minWrapWidth = 8;
// Bytes above which a stored line gets spare capacity.
constexpr size_t longLine = 1 << 16;
// The ISO 15924 code for characters of no one script.
constexpr const char* commonScript = "Zyyy";

uint32_t packColor(SDL_Color c) {
    return (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a;
}

// Byte length as a column: columns here count bytes.
int32_t length(const std::string& s) { return static_cast<int32_t>(s.size()); }

// A row ends where the next begins, or at the line's end for the last; starts {0, 40, 80} on a
// 100-byte line give row 1 bytes 40 to 80.
int32_t segmentEnd(const LineLayout& layout, size_t k) {
    return k + 1 < layout.segmentStarts.size() ? layout.segmentStarts[k + 1] : length(layout.line);
}

// An empty start list still counts as one visual row.
int32_t segmentCount(const LineLayout& layout) {
    return std::max<int32_t>(1, static_cast<int32_t>(layout.segmentStarts.size()));
}

// The colour's own alpha is ignored; the caller passes it, opaque for the background and gutter,
// 55 for the selection.
void fillRect(SDL_Renderer* renderer, float x, float y, float w, float h, SDL_Color c,
              uint8_t alpha) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, alpha);
    const SDL_FRect r{x, y, w, h};
    SDL_RenderFillRect(renderer, &r);
}

} // namespace

// Frees every row texture the layouts hold.
EditorView::~EditorView() { resetCache(); }

bool EditorView::loadFont(const std::string& fontsFolder, float pointSize) {
    const std::string path = fontsFolder + "/JetBrainsMonoNerdFont-Regular.ttf";
    // From memory: the shaper loads glyphs as it measures and renders, which from the file
    // would be a seek and a read each.
    font.reset();
    // The old font was closed just above because it reads glyphs from the FontFile memory this
    // assignment frees.
    fontFile = std::make_unique<FontFile>(path);
    font.reset(fontFile->open(pointSize));
    if (!font) {
        SDL_Log("Editor: failed to load font %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    // Source text is shown in the order it is stored, left to right, and each character is
    // shaped alike wherever it stands. Left to itself the shaper takes the direction and script
    // of every string from its first letter of a script: a row starting with Hebrew would be
    // drawn mirrored, and a character measured on its own would not be as wide as in its row.
    TTF_SetFontDirection(font.get(), TTF_DIRECTION_LTR);
    TTF_SetFontScript(font.get(), TTF_StringToTag(commonScript));
    int w = 0, h = 0;
    // The cell width is the shaped width of "0" and turns cells into pixels; below 1 pixel the
    // fallback is used.
    TTF_GetStringSize(font.get(), "0", 1, &w, &h);
    charWidth = w < 1 ? fallbackCharWidth : static_cast<float>(w);
    // glyphWidths measures with the same font, so row breaks and caret positions match what is
    // drawn.
    glyphWidths.setFont(font.get());
    return true;
}

float EditorView::lineHeight() const {
    if (!font) return fallbackLineHeight;
    const int h = TTF_GetFontHeight(font.get());
    // Rows are two pixels taller than the font.
    return h < 1 ? fallbackLineHeight : static_cast<float>(h + 2);
}

float EditorView::characterWidth() const { return charWidth > 0 ? charWidth : fallbackCharWidth; }

// Room for the line count's digits, at least two, plus 20 pixels; 1234 lines at 8-pixel cells give
// 4 × 8 + 20 = 52.
float EditorView::gutterWidth(const TextBuffer& buffer) const {
    int digits = 0;
    for (size_t n = buffer.lines.size(); n > 0; n /= 10) ++digits;
    return static_cast<float>(std::max(digits, 2)) * characterWidth() + 20;
}

float EditorView::maxScroll(const SDL_FRect& rect) const {
    return std::max(0.0f, static_cast<float>(visualLineCount) * lineHeight() - visibleHeight(rect));
}

// Whole rows that fit, at least 1.
int EditorView::linesPerPage(const SDL_FRect& rect) const {
    return std::max(1, static_cast<int>(visibleHeight(rect) / lineHeight()));
}

// Counted in character cells, not pixels: the room right of the gutter gap and left of the
// scrollbar strip divided by the cell width, at least 8.
int32_t EditorView::wrapWidth(const TextBuffer& buffer, const SDL_FRect& rect) const {
    const float room = rect.w - gutterWidth(buffer) - gutterGap - scrollbarHitStrip;
    return std::max(minWrapWidth, static_cast<int32_t>(room / characterWidth()));
}

// The row starts stay; only the textures, their sizes and the held range go.
void EditorView::dropTextures(LineLayout& layout) {
    layout.textures.clear();
    layout.widths.clear();
    layout.heights.clear();
    layout.heldFrom = layout.heldTo = 0;
}

void EditorView::clearLineLayout(LineLayout& layout) {
    dropTextures(layout);
    layout.segmentStarts.clear();
    layout.valid = false;
}

void EditorView::resetCache() {
    for (LineLayout& layout : layouts) clearLineLayout(layout);
    // Emptied with its room: the next buffer may be far shorter than the last.
    std::vector<LineLayout>().swap(layouts);
    cachedRevision = 0;
    // wrapWidth never returns 0, so the next relayout finds no width match and lays out every line
    // anew.
    cachedWrapWidth = 0;
    visualLineCount = 0;
    texturedLinesEnd = 0;
}

// When the line count changes at the same wrap width, keeps each layout with its line: unchanged
// lines at the head and tail are matched by text, and blank layouts go in, or layouts come out,
// just before the tail. Example: 5 lines become 6 with head 2 and tail 3, so one blank layout goes
// in at index 2.
void EditorView::alignLayouts(const std::vector<std::string>& lines) {
    const size_t oldCount = layouts.size(), newCount = lines.size();
    if (oldCount == newCount) return;
    const auto same = [&](size_t layout, size_t line) {
        return layouts[layout].valid && layouts[layout].line == lines[line];
    };
    const size_t common = std::min(oldCount, newCount);
    size_t head = 0;
    while (head < common && same(head, head)) ++head;
    // The tail stops at common - head, so head and tail never count the same line.
    size_t tail = 0;
    while (tail < common - head && same(oldCount - 1 - tail, newCount - 1 - tail)) ++tail;
    // The changed lines between keep their layouts in order, to be compared with the lines now
    // there; the ones added or gone are at their end.
    const auto at = layouts.begin() + static_cast<ptrdiff_t>(oldCount - tail);
    if (newCount > oldCount) {
        std::vector<LineLayout> added(newCount - oldCount);
        layouts.insert(at, std::make_move_iterator(added.begin()),
                       std::make_move_iterator(added.end()));
    } else
        layouts.erase(at - static_cast<ptrdiff_t>(oldCount - newCount), at);
    // Rows may now sit at other visual places, so the next draw walks every line to release
    // textures that moved out of view.
    texturedLinesEnd = static_cast<int32_t>(layouts.size());
}

// Rewraps an edited line in place, keeping the textures of the head and tail rows that rewrapLine
// reports kept and leaving empty slots between. If the textures were never sized to the rows, all
// are dropped and renderLine sizes them when drawn.
void EditorView::rewrapLayout(LineLayout& layout, const std::string& line, int32_t width) {
    const int32_t oldCount = static_cast<int32_t>(layout.segmentStarts.size());
    const KeptRows kept = rewrapLine(layout.line, layout.segmentStarts, line, width, glyphWidths);
    const int32_t newCount = static_cast<int32_t>(layout.segmentStarts.size());
    layout.valid = true;
    if (static_cast<int32_t>(layout.textures.size()) != oldCount) {
        dropTextures(layout);
        return;
    }
    // The rows kept keep their textures, moved in place; the rows between are rendered when drawn.
    const int32_t oldMiddle = oldCount - kept.tail - kept.head;
    const int32_t newMiddle = newCount - kept.tail - kept.head;
    // The old middle rows lose their textures, since their text changed.
    for (int32_t k = kept.head; k < kept.head + oldMiddle; ++k) layout.textures[k].reset();
    const auto at = [&](auto& rows, int32_t k) { return rows.begin() + k; };
    // Example: 10 rows with head 3 and tail 4 becoming 12: the middle grows from 3 to 5, so rows 3
    // to 5 are reset and two empty slots go in at 6, before the tail.
    if (newMiddle > oldMiddle) {
        const size_t more = static_cast<size_t>(newMiddle - oldMiddle);
        std::vector<TextureHandle> empty(more);
        const int32_t k = kept.head + oldMiddle;
        layout.textures.insert(at(layout.textures, k), std::make_move_iterator(empty.begin()),
                               std::make_move_iterator(empty.end()));
        layout.widths.insert(at(layout.widths, k), more, 0);
        layout.heights.insert(at(layout.heights, k), more, 0);
    } else {
        const int32_t from = kept.head + newMiddle, to = kept.head + oldMiddle;
        layout.textures.erase(at(layout.textures, from), at(layout.textures, to));
        layout.widths.erase(at(layout.widths, from), at(layout.widths, to));
        layout.heights.erase(at(layout.heights, from), at(layout.heights, to));
    }
    // The textures still held lie between where the held range begins and ends now.
    const int32_t tailFrom = oldCount - kept.tail, moved = newCount - oldCount;
    const int32_t from = std::min(layout.heldFrom, kept.head);
    const int32_t to = layout.heldTo > tailFrom ? layout.heldTo + moved
                                                : std::min(layout.heldTo, kept.head);
    layout.heldFrom = std::min(from, std::max(to, 0));
    layout.heldTo = std::max(to, layout.heldFrom);
}

// Returns at once when revision, wrap width and line count all match; otherwise keeps layouts of
// unchanged lines at the same width, rewraps edited lines in place and lays out the rest anew.
void EditorView::relayout(const TextBuffer& buffer, const SDL_FRect& rect) {
    const int32_t width = wrapWidth(buffer, rect);
    if (cachedRevision == buffer.revision && cachedWrapWidth == width &&
        layouts.size() == buffer.lines.size())
        return;
    // At a new wrap width every line is laid out anew, so matching layouts to lines would gain
    // nothing.
    if (cachedWrapWidth == width) alignLayouts(buffer.lines);
    layouts.resize(buffer.lines.size());
    visualLineCount = 0;
    for (size_t i = 0; i < layouts.size(); ++i) {
        LineLayout& layout = layouts[i];
        const std::string& line = buffer.lines[i];
        const bool sameWidth = layout.valid && cachedWrapWidth == width;
        // Only a non-empty line is rewrapped; a line emptied by an edit falls through below and
        // gets the single row start {0}.
        if (sameWidth && !line.empty() && layout.line != line) {
            rewrapLayout(layout, line, width);
        } else if (!(sameWidth && layout.line == line)) {
            clearLineLayout(layout);
            // A long line gets room to grow, so that typing on it does not copy it anew.
            if (line.size() > longLine) layout.line.reserve(line.size() + line.size() / 8);
            layout.line = line;
            layout.valid = true;
            layout.segmentStarts =
                line.empty() ? std::vector<int32_t>{0} : wrapLine(line, width, glyphWidths);
        }
        // The running total of rows, which the scroll range and positionAt rely on.
        visualLineCount += segmentCount(layout);
    }
    cachedRevision = buffer.revision;
    cachedWrapWidth = width;
}

// Makes textures for the missing rows from firstSegment to lastSegment, clamped to the line's
// rows, widening the held range over each one. The arrays are first resized to the row count,
// dropping all textures if it changed, even without a font.
void EditorView::renderLine(SDL_Renderer* renderer, int32_t lineIndex, int32_t firstSegment,
                            int32_t lastSegment, const Theme& theme) {
    LineLayout& layout = layouts[lineIndex];
    const int32_t segments = static_cast<int32_t>(layout.segmentStarts.size());
    if (static_cast<int32_t>(layout.textures.size()) != segments) {
        dropTextures(layout);
        layout.textures.resize(segments);
        layout.widths.assign(segments, 0);
        layout.heights.assign(segments, 0);
    }
    if (!font) return;
    for (int32_t k = std::max(firstSegment, 0); k <= std::min(lastSegment, segments - 1); ++k) {
        const int32_t from = layout.segmentStarts[k];
        const int32_t to = segmentEnd(layout, k);
        // Rows already textured are kept; an empty row has nothing to render.
        if (layout.textures[k] || to <= from) continue;
        SurfaceHandle surface(TTF_RenderText_Blended(font.get(), layout.line.data() + from,
                                                     static_cast<size_t>(to - from), theme.text));
        // A row whose surface or texture fails stays empty and is tried again on the next draw.
        if (!surface) continue;
        layout.textures[k].reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
        if (!layout.textures[k]) continue;
        layout.widths[k] = surface->w;
        layout.heights[k] = surface->h;
        // Held [4, 6) with row 8 rendered becomes [4, 9), a range that may take in empty rows
        // between.
        const bool none = layout.heldFrom >= layout.heldTo;
        layout.heldFrom = none ? k : std::min(layout.heldFrom, k);
        layout.heldTo = none ? k + 1 : std::max(layout.heldTo, k + 1);
    }
}

// Frees every held texture outside rows keepFrom to keepTo, both included, and narrows the held
// range to what is left. Held [0, 50) with keep 10 to 30 frees rows 0–9 and 31–49 and leaves [10,
// 31); a window wholly before the line, with keepTo below 0, frees all and resets the range to [0,
// 0).
void EditorView::releaseRows(LineLayout& layout, int32_t keepFrom, int32_t keepTo) {
    const int32_t heldTo = std::min(layout.heldTo, static_cast<int32_t>(layout.textures.size()));
    for (int32_t k = layout.heldFrom; k < heldTo; ++k) {
        if (k >= keepFrom && k <= keepTo) {
            k = keepTo; // the kept ones are skipped at once
            continue;
        }
        layout.textures[k].reset();
    }
    layout.heldFrom = std::max(layout.heldFrom, keepFrom);
    layout.heldTo = std::min(heldTo, keepTo + 1);
    if (layout.heldFrom >= layout.heldTo) layout.heldFrom = layout.heldTo = 0;
}

// Linear in the line count: row totals are not indexed.
int32_t EditorView::visualLinesBefore(int32_t lineIndex) const {
    int32_t count = 0;
    const int32_t end = std::min(lineIndex, static_cast<int32_t>(layouts.size()));
    for (int32_t i = 0; i < end; ++i) count += segmentCount(layouts[i]);
    return count;
}

int32_t EditorView::segmentOf(int32_t line, int32_t column) const {
    const std::vector<int32_t>& starts = layouts[line].segmentStarts;
    if (starts.size() < 2) return 0;
    // The last start at or before the column; a long line has many.
    const auto after = std::upper_bound(starts.begin() + 1, starts.end(), column);
    return static_cast<int32_t>(after - starts.begin()) - 1;
}

int32_t EditorView::visualLineOf(int32_t line, int32_t column) const {
    if (line < 0 || line >= static_cast<int32_t>(layouts.size())) return 0;
    return visualLinesBefore(line) + segmentOf(line, column);
}

// rowSpan is in cells, scaled here to pixels.
float EditorView::xBetween(const LineLayout& layout, int32_t from, int32_t to) const {
    return glyphWidths.rowSpan(layout.line, from, to) * characterWidth();
}

// Takes each line's row count off the visual row until it falls inside one; a negative row counts
// as 0, and past the last row the end of the last line is given.
TextPosition EditorView::positionAt(int32_t visualLine, float x) const {
    if (layouts.empty()) return {};
    int32_t v = std::max(visualLine, 0);
    for (size_t i = 0; i < layouts.size(); ++i) {
        const LineLayout& layout = layouts[i];
        const int32_t segments = segmentCount(layout);
        if (v < segments) {
            if (layout.segmentStarts.empty()) return {static_cast<int32_t>(i), 0};
            const int32_t start = layout.segmentStarts[v];
            return {static_cast<int32_t>(i),
                    glyphWidths.rowColumnAt(layout.line, start, segmentEnd(layout, v),
                                            x / characterWidth())};
        }
        v -= segments;
    }
    return {static_cast<int32_t>(layouts.size()) - 1, length(layouts.back().line)};
}

// Scrolls by the least that brings the caret's row into view, then clamps to the scroll range.
void EditorView::ensureCursorVisible(TextBuffer& buffer, const SDL_FRect& rect) {
    const float height = lineHeight();
    const float y =
        static_cast<float>(visualLineOf(buffer.cursorLine, buffer.cursorColumn)) * height;
    if (buffer.scroll > y)
        buffer.scroll = y;
    else if (y + height > buffer.scroll + visibleHeight(rect))
        buffer.scroll = y + height - visibleHeight(rect);
    buffer.scroll = std::clamp(buffer.scroll, 0.0f, maxScroll(rect));
}

void EditorView::moveVertical(TextBuffer& buffer, bool down, bool extend) {
    buffer.clampCursor();
    const int32_t v = visualLineOf(buffer.cursorLine, buffer.cursorColumn);
    // Both are set only when either is unset, so a run of Up and Down keeps the x it began at,
    // even across shorter rows.
    if (buffer.preferredColumn < 0 || buffer.preferredX < 0) {
        int32_t n = buffer.cursorColumn;
        float x = static_cast<float>(n) * characterWidth();
        if (buffer.cursorLine < static_cast<int32_t>(layouts.size())) {
            const LineLayout& layout = layouts[buffer.cursorLine];
            const int32_t segment = segmentOf(buffer.cursorLine, buffer.cursorColumn);
            const int32_t start = layout.segmentStarts.empty() ? 0 : layout.segmentStarts[segment];
            n = countCodePoints(layout.line, start, buffer.cursorColumn);
            x = xBetween(layout, start, buffer.cursorColumn);
        }
        // Page moves go on keeping a column in code points; Up and Down keep the drawn x.
        if (buffer.preferredColumn < 0) buffer.preferredColumn = n;
        buffer.preferredX = x;
    }
    // Moving above the first row or below the last goes to the start or end of the buffer and
    // forgets the kept column and x.
    const int32_t target = down ? v + 1 : v - 1;
    if (target < 0 || target >= visualLineCount) {
        if (down) {
            buffer.cursorLine = static_cast<int32_t>(buffer.lines.size()) - 1;
            buffer.cursorColumn = length(buffer.lines.back());
        } else {
            buffer.cursorLine = buffer.cursorColumn = 0;
        }
        buffer.preferredColumn = -1;
        buffer.preferredX = -1;
    } else {
        const TextPosition p = positionAt(target, buffer.preferredX);
        buffer.cursorLine = p.line;
        buffer.cursorColumn = p.column;
        buffer.clampCursor();
    }
    // Without extend the selection collapses onto the new caret.
    if (!extend) {
        buffer.anchorLine = buffer.cursorLine;
        buffer.anchorColumn = buffer.cursorColumn;
    }
}

void EditorView::moveWord(TextBuffer& buffer, bool forward, bool extend) {
    buffer.moveWord(forward, extend);
    const std::string& line = buffer.lines[buffer.cursorLine];
    // Words are judged by bytes; the marks and selectors drawn on a punctuation character are
    // not ASCII and would count as a word of their own.
    buffer.cursorColumn = forward ? glyphWidths.glyphEnd(line, buffer.cursorColumn)
                                  : glyphWidths.glyphStart(line, buffer.cursorColumn);
    buffer.finishMove(extend);
}

void EditorView::movePage(TextBuffer& buffer, bool down, const SDL_FRect& rect, bool extend) {
    buffer.moveLines(down, linesPerPage(rect), extend);
    // The kept column counts code points, which can end between a character and its marks.
    buffer.cursorColumn =
        glyphWidths.nearestGlyphBoundary(buffer.lines[buffer.cursorLine], buffer.cursorColumn);
    if (!extend) {
        buffer.anchorLine = buffer.cursorLine;
        buffer.anchorColumn = buffer.cursorColumn;
    }
}

// With no selection, moves a caret that an edit left inside a glyph to where glyphWidths puts it,
// calling shiftCaret only when the column changes.
void EditorView::settleCaret(TextBuffer& buffer) {
    if (buffer.hasSelection()) return;
    const int32_t column =
        glyphWidths.caretAfterEdit(buffer.lines[buffer.cursorLine], buffer.cursorColumn);
    if (column != buffer.cursorColumn) buffer.shiftCaret(column);
}

// Collapsing a selection or crossing a line end is left to the buffer's character move; within a
// line the caret steps over a whole glyph, a character with the marks drawn on it.
void EditorView::moveGlyph(TextBuffer& buffer, bool forward, bool extend) {
    const std::string& line = buffer.lines[buffer.cursorLine];
    const bool collapses = !extend && buffer.hasSelection();
    const bool leavesLine =
        forward ? buffer.cursorColumn >= length(line) : buffer.cursorColumn <= 0;
    if (collapses || leavesLine) {
        buffer.moveChar(forward, extend);
        return;
    }
    buffer.cursorColumn = forward ? glyphWidths.nextGlyph(line, buffer.cursorColumn)
                                  : glyphWidths.previousGlyph(line, buffer.cursorColumn);
    buffer.finishMove(extend);
}

bool EditorView::overScrollbar(const SDL_FRect& rect, float x, float y) const {
    return inScrollbarStrip(rect, x, y);
}

void EditorView::draw(SDL_Renderer* renderer, TextBuffer& buffer, const SDL_FRect& rect,
                      const Theme& theme) {
    if (!font || rect.w <= 0) return;
    // Row textures carry the text colour, so a new theme colour discards them all.
    if (textColor != packColor(theme.text)) {
        resetCache();
        textColor = packColor(theme.text);
    }
    relayout(buffer, rect);

    const SDL_Rect clip{static_cast<int>(rect.x), static_cast<int>(rect.y),
                        static_cast<int>(rect.w), static_cast<int>(rect.h)};
    SDL_SetRenderClipRect(renderer, &clip);
    const float height = lineHeight();
    const float cw = characterWidth();
    const float gutter = gutterWidth(buffer);
    const float textX = rect.x + gutter + gutterGap;
    const auto rowY = [&](int32_t v) {
        return rect.y + textMargin + static_cast<float>(v) * height - buffer.scroll;
    };

    fillRect(renderer, rect.x, rect.y, rect.w, rect.h, theme.background, 255);
    fillRect(renderer, rect.x, rect.y, gutter, rect.h, theme.codeBackground, 255);

    // Rows drawn run from the first the scroll reaches to a page and two more below it, covering
    // rows only partly shown.
    const int32_t firstRow = std::max(0, static_cast<int32_t>(buffer.scroll / height));
    const int32_t lastRow = firstRow + linesPerPage(rect) + 2;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    const bool selecting = buffer.hasSelection();
    // Orders anchor and caret so the selection runs from start to end whichever way it was made.
    const bool anchorFirst =
        buffer.anchorLine < buffer.cursorLine ||
        (buffer.anchorLine == buffer.cursorLine && buffer.anchorColumn < buffer.cursorColumn);
    const int32_t selStartLine = anchorFirst ? buffer.anchorLine : buffer.cursorLine;
    const int32_t selStartColumn = anchorFirst ? buffer.anchorColumn : buffer.cursorColumn;
    const int32_t selEndLine = anchorFirst ? buffer.cursorLine : buffer.anchorLine;
    const int32_t selEndColumn = anchorFirst ? buffer.cursorColumn : buffer.anchorColumn;

    // Rows keep their textures while they are within a screen of the view; beyond it they go,
    // so a long line holds textures for what is on screen, not for its length.
    const int32_t page = linesPerPage(rect);
    const int32_t keepFirst = firstRow - page, keepLast = lastRow + page;
    int32_t textured = 0;
    int32_t v0 = 0; // visual index of the current line's first segment
    for (int32_t i = 0; i < static_cast<int32_t>(layouts.size()); ++i) {
        // Lines past the drawn rows are still walked while an earlier draw may have left textures
        // on them, so releaseRows can free those.
        if (v0 > lastRow && i >= texturedLinesEnd) break;
        LineLayout& layout = layouts[i];
        const int32_t segments = segmentCount(layout);
        const int32_t first = std::max(firstRow - v0, 0);
        // Row indexes local to this line; empty when the line lies wholly above or below the drawn
        // rows.
        const int32_t last = std::min(lastRow - v0, static_cast<int32_t>(layout.segmentStarts.size()) - 1);
        if (first <= last) renderLine(renderer, i, first, last, theme);
        for (int32_t k = first; k <= last; ++k) {
            const int32_t v = v0 + k;
            const float y = rowY(v);
            const int32_t segStart = layout.segmentStarts[k];
            const int32_t segEnd = segmentEnd(layout, k);

            if (selecting && i >= selStartLine && i <= selEndLine) {
                const int32_t a = i == selStartLine ? std::max(segStart, selStartColumn) : segStart;
                const int32_t b = i == selEndLine ? std::min(segEnd, selEndColumn) : segEnd;
                // A row is shaded when it holds part of the selection, lies on a line wholly
                // inside it, or is a start-line row at or after where the selection begins while
                // it runs on to a later line, so selected empty rows show too.
                const bool highlighted =
                    b > a || (i > selStartLine && i < selEndLine) ||
                    (i == selStartLine && selStartColumn <= segStart && selEndLine > i);
                if (highlighted) {
                    const int32_t reach = std::max(a, b);
                    const float x1 = textX + xBetween(layout, segStart, a);
                    float x2 = textX + xBetween(layout, segStart, reach);
                    if (i < selEndLine && reach >= length(layout.line)) x2 += cw; // the line break
                    fillRect(renderer, x1, y, std::max(x2 - x1, 2.0f), height, theme.link, 55);
                }
            }

            if (k == 0) {
                // Line numbers go on each line's first row only and are rendered anew every frame,
                // right-aligned 10 pixels inside the gutter's edge.
                char number[16];
                SDL_snprintf(number, sizeof number, "%d", i + 1);
                SurfaceHandle surface(
                    TTF_RenderText_Blended(font.get(), number, 0, theme.syntaxComment));
                if (surface) {
                    TextureHandle texture(SDL_CreateTextureFromSurface(renderer, surface.get()));
                    if (texture) {
                        const SDL_FRect dst{rect.x + gutter - 10 - static_cast<float>(surface->w),
                                            y, static_cast<float>(surface->w),
                                            static_cast<float>(surface->h)};
                        SDL_RenderTexture(renderer, texture.get(), nullptr, &dst);
                    }
                }
            }

            if (k < static_cast<int32_t>(layout.textures.size()) && layout.textures[k]) {
                const SDL_FRect dst{textX, y, static_cast<float>(layout.widths[k]),
                                    static_cast<float>(layout.heights[k])};
                SDL_RenderTexture(renderer, layout.textures[k].get(), nullptr, &dst);
            }
        }
        // Keeps textures for rows up to a page above and below the drawn rows, converted to this
        // line's own row numbers.
        releaseRows(layout, keepFirst - v0, keepLast - v0);
        // The last line still holding textures bounds the next draw's walk.
        if (layout.heldFrom < layout.heldTo) textured = i + 1;
        v0 += segments;
    }
    texturedLinesEnd = textured;

    // The caret shows for 500 ms, then hides for 500 ms.
    if ((SDL_GetTicks() / 500) % 2 == 0 && buffer.cursorLine >= 0 &&
        buffer.cursorLine < static_cast<int32_t>(layouts.size())) {
        const int32_t v = visualLineOf(buffer.cursorLine, buffer.cursorColumn);
        // The caret is drawn only when its row is among the drawn rows.
        if (v >= firstRow && v <= lastRow) {
            const LineLayout& layout = layouts[buffer.cursorLine];
            const int32_t segment = segmentOf(buffer.cursorLine, buffer.cursorColumn);
            const int32_t start = layout.segmentStarts.empty() ? 0 : layout.segmentStarts[segment];
            const float x = textX + xBetween(layout, start, buffer.cursorColumn);
            fillRect(renderer, x, rowY(v), 2, height - 2, theme.text, 255);
        }
    }

    const float maximum = maxScroll(rect);
    // The scrollbar shows only when the scroll range passes its threshold, and brightens while
    // hovered or dragged.
    if (maximum > scrollbarShownAbove) {
        const bool active = scrollbarHovered || scrollbarDragging;
        const SDL_FRect thumb = scrollbarThumbRect(rect, visibleHeight(rect), maximum, buffer.scroll, active);
        fillRect(renderer, thumb.x, thumb.y, thumb.w, thumb.h, theme.text, active ? 150 : 90);
    }
    SDL_SetRenderClipRect(renderer, nullptr);
}

// y becomes a visual row clamped to the rows there are, and x is taken from the text's left edge.
TextPosition EditorView::positionAtPoint(const TextBuffer& buffer, const SDL_FRect& rect, float x,
                                         float y) const {
    const float textX = rect.x + gutterWidth(buffer) + gutterGap;
    int32_t v = static_cast<int32_t>((y - rect.y - textMargin + buffer.scroll) / lineHeight());
    v = visualLineCount > 0 ? std::clamp(v, 0, visualLineCount - 1) : 0;
    return positionAt(v, x - textX);
}

// A press on a shown scrollbar scrolls or grabs it and starts a thumb drag; any other press moves
// the caret, extending the selection with Shift, and starts a drag selection.
void EditorView::pressAt(TextBuffer& buffer, const SDL_FRect& rect, float x, float y) {
    const float maximum = maxScroll(rect);
    if (maximum > scrollbarShownAbove && overScrollbar(rect, x, y)) {
        buffer.scroll = scrollbarPress(rect, visibleHeight(rect), maximum, buffer.scroll, y, scrollbarGrabOffset);
        scrollbarDragging = true;
        return;
    }
    const TextPosition p = positionAtPoint(buffer, rect, x, y);
    buffer.cursorLine = p.line;
    buffer.cursorColumn = p.column;
    buffer.clampCursor();
    buffer.finishMove((SDL_GetModState() & SDL_KMOD_SHIFT) != 0);
    dragSelecting = true;
}

// Returns true only when the buffer's text changed; moves, selection and copy give false.
bool EditorView::handleKey(const SDL_KeyboardEvent& key, TextBuffer& buffer,
                           const SDL_FRect& rect) {
    const bool ctrl = key.mod & SDL_KMOD_CTRL;
    const bool shift = key.mod & SDL_KMOD_SHIFT;
    switch (key.key) {
    case SDLK_BACKSPACE: buffer.backspace(); return true;
    case SDLK_TAB:
        // Ctrl+Tab is left to the caller; Tab inserts two spaces.
        if (ctrl) return false;
        buffer.insertText("  ");
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: buffer.newLine(); return true;
    case SDLK_DELETE: {
        // A character goes with the zero-width characters drawn on it: Delete takes what
        // Shift+Right would select.
        const std::string& line = buffer.lines[buffer.cursorLine];
        if (!buffer.hasSelection() && buffer.cursorColumn < length(line))
            buffer.anchorColumn = glyphWidths.nextGlyph(line, buffer.cursorColumn);
        buffer.deleteForward();
        return true;
    }
    case SDLK_A:
        if (!ctrl) return false;
        buffer.anchorLine = buffer.anchorColumn = 0;
        buffer.cursorLine = static_cast<int32_t>(buffer.lines.size()) - 1;
        buffer.cursorColumn = length(buffer.lines.back());
        buffer.finishMove(true); // the anchor stays at the start; the kept column goes
        // Selecting all changes no text, so it reports no edit.
        return false;
    case SDLK_C:
        if (ctrl && buffer.hasSelection()) SDL_SetClipboardText(buffer.selectedText().c_str());
        return false;
    case SDLK_X:
        if (!ctrl || !buffer.hasSelection()) return false;
        SDL_SetClipboardText(buffer.selectedText().c_str());
        buffer.backspace();
        return true;
    case SDLK_V: {
        if (!ctrl) return false;
        // The clipboard text is copied before SDL_free frees it; absent or empty text makes no
        // edit.
        char* clip = SDL_GetClipboardText();
        if (!clip) return false;
        const std::string text = clip;
        SDL_free(clip);
        if (text.empty()) return false;
        buffer.insertText(text);
        return true;
    }
    case SDLK_Y:
        if (!ctrl) return false;
        buffer.redo();
        return true;
    case SDLK_Z:
        if (!ctrl) return false;
        // Ctrl+Shift+Z redoes, as Ctrl+Y does.
        if (shift)
            buffer.redo();
        else
            buffer.undo();
        return true;
    case SDLK_HOME:
        // With Ctrl the caret also goes to the first or last line; the column goes to the start or
        // end either way.
        if (ctrl) buffer.cursorLine = 0;
        buffer.cursorColumn = 0;
        buffer.finishMove(shift);
        return false;
    case SDLK_END:
        if (ctrl) buffer.cursorLine = static_cast<int32_t>(buffer.lines.size()) - 1;
        buffer.cursorColumn = length(buffer.lines[buffer.cursorLine]);
        buffer.finishMove(shift);
        return false;
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
        movePage(buffer, key.key == SDLK_PAGEDOWN, rect, shift);
        return false;
    case SDLK_LEFT:
    case SDLK_RIGHT:
        if (ctrl)
            moveWord(buffer, key.key == SDLK_RIGHT, shift);
        else
            moveGlyph(buffer, key.key == SDLK_RIGHT, shift);
        return false;
    case SDLK_UP:
    case SDLK_DOWN: moveVertical(buffer, key.key == SDLK_DOWN, shift); return false;
    default: return false;
    }
}

// Clamps the cursor and refreshes the layouts first, since the buffer may have changed since the
// last draw and the moves below read rows.
bool EditorView::handleEvent(const SDL_Event& event, TextBuffer& buffer, const SDL_FRect& rect) {
    buffer.clampCursor();
    relayout(buffer, rect);
    const auto inside = [&](float x, float y) {
        return x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
    };
    switch (event.type) {
    case SDL_EVENT_KEY_DOWN: {
        const bool edited = handleKey(event.key, buffer, rect);
        if (edited) settleCaret(buffer);
        // Laid out again after an edit, so the caret's visual row is looked up among the new rows
        // before scrolling to it.
        relayout(buffer, rect);
        ensureCursorVisible(buffer, rect);
        return edited;
    }
    case SDL_EVENT_TEXT_INPUT:
        // A null text is inserted as empty.
        buffer.insertText(event.text.text ? event.text.text : "");
        settleCaret(buffer);
        relayout(buffer, rect);
        ensureCursorVisible(buffer, rect);
        return true;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
        if (event.button.button == SDL_BUTTON_LEFT && inside(event.button.x, event.button.y))
            pressAt(buffer, rect, event.button.x, event.button.y);
        return false;
    case SDL_EVENT_MOUSE_MOTION: {
        const float x = event.motion.x, y = event.motion.y;
        // While the thumb is dragged the view follows the pointer, less where the thumb was
        // grabbed, and nothing else happens.
        if (scrollbarDragging) {
            buffer.scroll = scrollForThumbY(rect, visibleHeight(rect), maxScroll(rect),
                                            y - scrollbarGrabOffset);
            return false;
        }
        scrollbarHovered = overScrollbar(rect, x, y);
        if (dragSelecting) {
            // A drag moves only the caret, so the anchor set by the press holds the other end of
            // the selection.
            const TextPosition p = positionAtPoint(buffer, rect, x, y);
            buffer.cursorLine = p.line;
            buffer.cursorColumn = p.column;
            buffer.clampCursor();
            ensureCursorVisible(buffer, rect);
        }
        return false;
    }
    case SDL_EVENT_MOUSE_BUTTON_UP:
        if (event.button.button == SDL_BUTTON_LEFT) dragSelecting = scrollbarDragging = false;
        return false;
    case SDL_EVENT_MOUSE_WHEEL: {
        float x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        if (inside(x, y)) {
            // Each wheel step scrolls three rows; the pointer position is read now to check it
            // lies inside the view.
            buffer.scroll -= lineHeight() * event.wheel.y * 3;
            buffer.scroll = std::clamp(buffer.scroll, 0.0f, maxScroll(rect));
        }
        return false;
    }
    default: return false;
    }
}
