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

// Brings `text` and `starts`, a line and its segment starts at `width`, up to `line`, an edit of
// it: afterwards `text` is `line` and `starts` what wrapLine gives for it. Only the bytes that
// differ are written, and the line is wrapped again only from a row or two before the first
// changed byte until a cut meets one of the old rows after the last changed byte.
KeptRows rewrapLine(std::string& text, std::vector<int32_t>& starts, const std::string& line,
                    int32_t width, const GlyphWidths& widths);
