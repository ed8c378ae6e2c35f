/*
 * Measures and cuts a word from its per-glyph metrics: an Extent grows one glyph at a time from a
 * pen at 0, and the width, fit and chunk-end functions walk glyph ranges through it, so they agree
 * on what any run of glyphs measures.
 */
#include "word_breaks.h"

#include <algorithm>

namespace {

// The width of a text growing glyph by glyph from a pen at 0, as SDL_ttf measures it.
struct Extent {
    // Example: a glyph with advance 10 and ink from -2 to 11 leaves left -2, right 11 and pen 10,
    // so width 13.
    int64_t pen = 0, left = 0, right = 0;

    void add(const WordGlyph& g) {
        left = std::min(left, pen + g.inkLeft);
        right = std::max(right, pen + g.inkRight);
        pen += g.advance;
    }
    int64_t width() const { return std::max(right, pen) - left; }
};

// Alone a glyph measures 0 only if neither its advance nor its ink reaches right of 0 and its ink
// reaches no left of 0.
bool withoutWidth(const WordGlyph& g) {
    Extent alone;
    alone.add(g);
    return alone.width() == 0;
}

} // namespace

size_t fittingGlyphBytes(const std::vector<WordGlyph>& glyphs, size_t first, size_t wordSize, int maxWidth) {
    if (first >= glyphs.size()) return 0;
    const uint32_t start = glyphs[first].offset;
    Extent extent;
    for (size_t i = first; i < glyphs.size(); ++i) {
        extent.add(glyphs[i]);
        // The glyph that overflows is left out: advances of 8 and maxWidth 20 fit two glyphs, as
        // the third makes 24; a first glyph already too wide gives 0.
        if (extent.width() > maxWidth) return glyphs[i].offset - start;
    }
    return wordSize - start;
}

bool inkWithinCells(const std::vector<WordGlyph>& glyphs) {
    return std::all_of(glyphs.begin(), glyphs.end(),
                       [](const WordGlyph& g) { return g.inkLeft >= 0 && g.inkRight <= g.advance; });
}

int glyphsWidth(const std::vector<WordGlyph>& glyphs) { return glyphsWidth(glyphs, 0, glyphs.size()); }

int glyphsWidth(const std::vector<WordGlyph>& glyphs, size_t first, size_t last) {
    Extent extent;
    for (size_t i = first; i < last && i < glyphs.size(); ++i) extent.add(glyphs[i]);
    return static_cast<int>(extent.width());
}

// Example: ascent 12, line height 16 and a glyph whose ink top is 14 give top -2, so height 18.
int glyphsHeight(const std::vector<WordGlyph>& glyphs, size_t first, size_t last, int ascent, int lineHeight) {
    int top = 0, bottom = lineHeight; // down from the line's top
    for (size_t i = first; i < last && i < glyphs.size(); ++i) {
        top = std::min(top, ascent - glyphs[i].inkTop);
        bottom = std::max(bottom, ascent - glyphs[i].inkBottom);
    }
    return bottom - top;
}

std::vector<uint32_t> glyphChunkEnds(const std::vector<WordGlyph>& glyphs, size_t wordSize, int chunkWidth) {
    std::vector<uint32_t> ends;
    size_t first = 0;
    while (first < glyphs.size()) {
        const size_t start = glyphs[first].offset;
        const size_t length = fittingGlyphBytes(glyphs, first, wordSize, chunkWidth);
        size_t next = first + 1;
        // On a fit the chunk takes every glyph starting inside the fitted bytes; on none it keeps
        // the single glyph set just above.
        if (length > 0) {
            while (next < glyphs.size() && glyphs[next].offset < start + length) ++next;
        }
        while (next < glyphs.size() && withoutWidth(glyphs[next])) ++next;
        // A chunk ends where the next glyph begins, or at the word's end after the last.
        ends.push_back(next < glyphs.size() ? glyphs[next].offset : static_cast<uint32_t>(wordSize));
        first = next;
    }
    return ends;
}
