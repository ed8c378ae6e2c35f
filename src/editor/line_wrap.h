// Soft wrap of one editor line into rows (segments) that fit a width in cells, and the re-wrap of
// an edited line that walks only the rows near the change, so an edit of a long line costs what
// the rows around it cost, not the length of the line.
#pragma once

#include "glyph_widths.h"

#include <cstdint>
#include <string>
#include <vector>

// The segment starts of a line wrapped at `width` cells of drawn text, preferring a cut after a
// blank. A cut never comes before a character drawn at no width, which stays with its glyph.
std::vector<int32_t> wrapLine(const std::string& line, int32_t width, const GlyphWidths& widths);

// The rows an edit left as they were: the first `head` rows, and the last `tail` rows, whose
// text is the same but moved by the change in length.
struct KeptRows {
    int32_t head = 0;
    int32_t tail = 0;
};

// The segment starts of `line`, an edit of `old` whose starts at the same width were `oldStarts`:
// exactly what wrapLine gives, found by wrapping again from a row or two before the first changed
// byte until a cut meets one of the old rows after the last changed byte.
std::vector<int32_t> rewrapLine(const std::string& old, const std::vector<int32_t>& oldStarts,
                                const std::string& line, int32_t width,
                                const GlyphWidths& widths, KeptRows& kept);
