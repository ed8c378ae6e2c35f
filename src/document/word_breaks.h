// Cutting a word too wide for its line into chunks that each fit. SDL_ttf tells how much of a
// text fits a width by shaping it, which is slow when it is done for every chunk of every such
// word at every layout. A word whose characters the shaper sets one by one is read instead as
// its characters' glyphs (advance and ink), and its cuts for any width are found from those,
// measured as SDL_ttf measures the rest of the word standing on a line of its own.
#pragma once

#include "word_split.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The glyph of one character of a word, in whole pixels.
struct WordGlyph {
    uint32_t offset = 0; // the byte where its character begins in the word
    int32_t advance = 0; // how far it moves the pen
    int32_t inkLeft = 0; // its ink's left and right edges, from the pen
    int32_t inkRight = 0;
    int32_t inkBottom = 0; // its ink's bottom and top, up from the baseline
    int32_t inkTop = 0;
};

// How many bytes of the word, from the glyph `first` on, fit in maxWidth pixels. The text from
// that glyph is measured from a pen at 0: its width is the furthest right of the ink and the pen,
// less any ink left of 0, and the first glyph that makes it wider than maxWidth ends the fit.
size_t fittingGlyphBytes(const std::vector<WordGlyph>& glyphs, size_t first, size_t wordSize, int maxWidth);

// Whether every glyph's ink lies within its own cell, from its pen to the next. Then only the pen
// decides what fits, and a ligature that the shaper draws in place of some of them, whose ink
// stays within their cells, fits as they do.
bool inkWithinCells(const std::vector<WordGlyph>& glyphs);

// The width of the whole word, or of its glyphs from `first` to before `last`, measured the same
// way.
int glyphsWidth(const std::vector<WordGlyph>& glyphs);
int glyphsWidth(const std::vector<WordGlyph>& glyphs, size_t first, size_t last);

// The height of the glyphs from `first` to before `last` on a line of the font's ascent and
// height, as SDL_ttf measures it: the line's height, and more where ink rises above the line's top
// or falls below its bottom.
int glyphsHeight(const std::vector<WordGlyph>& glyphs, size_t first, size_t last, int ascent, int lineHeight);

// The ends of the chunks of a word cut by its glyphs for chunkWidth: each chunk takes what fits,
// or one glyph when nothing does, so the cutting always advances and ends. A glyph of no width
// stays in the chunk before it: alone it would draw nothing, and its character would be lost.
std::vector<uint32_t> glyphChunkEnds(const std::vector<WordGlyph>& glyphs, size_t wordSize, int chunkWidth);

// The same for any way of fitting: `fit(from)` tells how many bytes from `from` fit; when it
// says none, the chunk takes one whole UTF-8 character. `drawn(from, to)` tells whether the
// bytes from `from` to `to` are drawn with any width: a chunk that would not be takes the next
// character too, and the characters of no width after a chunk stay in it, since SDL_ttf renders
// nothing for a text of no width.
template <class Fit, class Drawn>
std::vector<uint32_t> fitChunkEnds(const std::string& word, Fit fit, Drawn drawn) {
    std::vector<uint32_t> ends;
    size_t at = 0;
    while (at < word.size()) {
        const size_t start = at;
        const size_t length = fit(at);
        at = length == 0 ? nextCharBoundary(word, at) : std::min(word.size(), at + length);
        // Only a chunk that begins with a character of no width can be drawn at no width.
        if (!drawn(start, nextCharBoundary(word, start))) {
            while (at < word.size() && !drawn(start, at)) at = nextCharBoundary(word, at);
        }
        while (at < word.size() && !drawn(at, nextCharBoundary(word, at))) at = nextCharBoundary(word, at);
        ends.push_back(static_cast<uint32_t>(at));
    }
    return ends;
}
