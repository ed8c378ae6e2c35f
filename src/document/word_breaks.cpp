#include "word_breaks.h"

#include <algorithm>

size_t fittingGlyphBytes(const std::vector<WordGlyph>& glyphs, size_t first, size_t wordSize, int maxWidth) {
    if (first >= glyphs.size()) return 0;
    const int32_t start = static_cast<int32_t>(glyphs[first].offset);
    int64_t pen = 0, left = 0, right = 0;
    for (size_t i = first; i < glyphs.size(); ++i) {
        const WordGlyph& g = glyphs[i];
        left = std::min(left, pen + g.inkLeft);
        right = std::max(right, pen + g.inkRight);
        pen += g.advance;
        if (std::max(right, pen) - left > maxWidth) return g.offset - static_cast<uint32_t>(start);
    }
    return wordSize - static_cast<size_t>(start);
}

bool inkWithinCells(const std::vector<WordGlyph>& glyphs) {
    return std::all_of(glyphs.begin(), glyphs.end(),
                       [](const WordGlyph& g) { return g.inkLeft >= 0 && g.inkRight <= g.advance; });
}

int glyphsWidth(const std::vector<WordGlyph>& glyphs) {
    int64_t pen = 0, left = 0, right = 0;
    for (const WordGlyph& g : glyphs) {
        left = std::min(left, pen + g.inkLeft);
        right = std::max(right, pen + g.inkRight);
        pen += g.advance;
    }
    return static_cast<int>(std::max(right, pen) - left);
}

std::vector<uint32_t> glyphChunkEnds(const std::vector<WordGlyph>& glyphs, size_t wordSize, int chunkWidth) {
    std::vector<uint32_t> ends;
    size_t first = 0;
    while (first < glyphs.size()) {
        const size_t start = glyphs[first].offset;
        const size_t length = fittingGlyphBytes(glyphs, first, wordSize, chunkWidth);
        size_t next = first + 1;
        if (length > 0) {
            while (next < glyphs.size() && glyphs[next].offset < start + length) ++next;
        }
        ends.push_back(next < glyphs.size() ? glyphs[next].offset : static_cast<uint32_t>(wordSize));
        first = next;
    }
    return ends;
}
