#include "glyph_widths.h"

#include "document_model.h"
#include "grapheme_join.h"
#include "utf8_step.h"

#include <algorithm>

namespace {

int32_t length(const std::string& s) { return static_cast<int32_t>(s.size()); }

// Spaces that the font lacks and the shaper draws at a fraction of the em, in 1/64 pixel.
bool isTypographicSpace(uint32_t c) {
    return (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

// A fractional advance is known exactly from this many copies in a row, whose total the measured
// width (whole pixels) then holds without rounding.
constexpr int typographicSpaceRun = 64;

} // namespace

void GlyphWidths::setFont(TTF_Font* newFont) {
    font = newFont;
    widths.clear();
    leads.clear();
    cellPixels = 0;
    int h = 0;
    if (font) TTF_GetStringSize(font, "0", 1, &cellPixels, &h);
}

void GlyphWidths::remember(uint32_t codePoint, float cells) { widths[codePoint] = cells; }

float GlyphWidths::measure(uint32_t codePoint) const {
    if (!font || cellPixels < 1) return 1;
    // Between zeros the character is shaped as in running text, and what it adds to their width
    // is its advance. Two zeros on each side hold the ink of a mark that reaches past the
    // character it is drawn on (a long stroke), which would otherwise widen the text though the
    // pen does not move.
    const int copies = isTypographicSpace(codePoint) ? typographicSpaceRun : 1;
    std::string text = "00";
    const std::string character = encodeUtf8(codePoint);
    for (int i = 0; i < copies; ++i) text += character;
    text += "00";
    int w = 0, h = 0;
    if (!TTF_GetStringSize(font, text.data(), text.size(), &w, &h)) return 1;
    const int added = std::max(0, w - 4 * cellPixels);
    return static_cast<float>(added) / static_cast<float>(copies * cellPixels);
}

float GlyphWidths::widthOf(uint32_t codePoint) const {
    const auto known = widths.find(codePoint);
    if (known != widths.end()) return known->second;
    const float cells = measure(codePoint);
    widths.emplace(codePoint, cells);
    return cells;
}

float GlyphWidths::widthAt(const std::string& line, int32_t offset, int32_t& next) const {
    const unsigned char lead = static_cast<unsigned char>(line[offset]);
    if (lead < 0x80) {
        next = offset + 1;
        return 1;
    }
    const int32_t count = characterLength(line, offset);
    next = offset + std::max(count, 1);
    // Each byte of an ill-formed sequence is a replacement glyph of one cell.
    return count > 1 ? widthOf(codePointAt(line, offset, count)) : 1;
}

float GlyphWidths::span(const std::string& line, int32_t from, int32_t to) const {
    to = std::min(to, length(line));
    float cells = 0;
    int32_t offset = std::max(from, 0);
    while (offset < to) {
        // Runs of ASCII, the common case, are counted without a call.
        if (static_cast<unsigned char>(line[offset]) < 0x80) {
            cells += 1;
            ++offset;
            continue;
        }
        int32_t next = offset;
        cells += widthAt(line, offset, next);
        offset = next;
    }
    return cells;
}

int32_t GlyphWidths::columnAt(const std::string& line, int32_t from, int32_t end,
                              float cells) const {
    end = std::min(end, length(line));
    int32_t offset = std::max(from, 0);
    float x = 0;
    while (offset < end) {
        int32_t next = offset;
        const float w = widthAt(line, offset, next);
        if (cells < x + w / 2) break;
        x += w;
        offset = next;
    }
    return std::min(pastJoining(line, offset, end), end);
}

bool GlyphWidths::joinsAt(const std::string& line, int32_t offset, int32_t& next) const {
    if (static_cast<unsigned char>(line[offset]) < 0x80) {
        next = offset + 1;
        return false;
    }
    const int32_t count = characterLength(line, offset);
    next = offset + std::max(count, 1);
    if (count < 2) return false;
    const uint32_t codePoint = codePointAt(line, offset, count);
    if (widthOf(codePoint) != 0 || !joinsCharacterBefore(codePoint)) return false;
    // Nothing joins a format character drawn at no width: what would extend one begins a glyph
    // of its own. A control that the font draws (a tab, a NUL, as a box) keeps what is drawn on
    // it, and the joining characters that start the line, with nothing before them, are its lead.
    if (offset == 0) return true;
    const int32_t before = previousCharacter(line, offset);
    const int32_t size = characterLength(line, before);
    if (size < 2) return true;
    const uint32_t previous = codePointAt(line, before, size);
    return widthOf(previous) != 0 || joinsCharacterBefore(previous, codePoint);
}

int32_t GlyphWidths::pastJoining(const std::string& line, int32_t offset, int32_t end) const {
    while (offset < end) {
        int32_t next = offset;
        if (!joinsAt(line, offset, next)) break;
        offset = next;
    }
    return offset;
}

int32_t GlyphWidths::pastZeroWidth(const std::string& line, int32_t offset, int32_t end) const {
    while (offset < end) {
        int32_t next = offset;
        if (widthAt(line, offset, next) != 0) break;
        offset = next;
    }
    return offset;
}

float GlyphWidths::leadRoom(const std::string& line, int32_t from, int32_t to) const {
    if (to <= from || !font || cellPixels < 1) return 0;
    std::string run = line.substr(from, to - from);
    const auto known = leads.find(run);
    if (known != leads.end()) return known->second;
    // Measured before a "0", as the row goes on with a glyph of its own.
    const std::string text = run + "0";
    int w = 0, h = 0;
    float cells = 0;
    if (TTF_GetStringSize(font, text.data(), text.size(), &w, &h))
        cells = static_cast<float>(std::max(0, w - cellPixels)) / static_cast<float>(cellPixels);
    leads.emplace(std::move(run), cells);
    return cells;
}

GlyphWidths::Lead GlyphWidths::lineLead(const std::string& line) const {
    const int32_t end = pastJoining(line, 0, length(line));
    return {end, leadRoom(line, 0, end) > 0};
}

int32_t GlyphWidths::nextGlyph(const std::string& line, int32_t offset) const {
    const int32_t end = length(line);
    offset = std::clamp(offset, 0, end);
    const Lead lead = lineLead(line);
    if (lead.ownGlyph && offset < lead.end) return lead.end;
    // Joining characters before the glyph (at the start of the line, taking no room there, or
    // where a word move stopped) are drawn on it, and stepping over them alone would not move
    // the caret.
    int32_t i = pastJoining(line, offset, end);
    if (i < end) i = nextCharacter(line, i);
    return pastJoining(line, i, end);
}

int32_t GlyphWidths::previousGlyph(const std::string& line, int32_t offset) const {
    int32_t i = std::clamp(offset, 0, length(line));
    const Lead lead = lineLead(line);
    if (i <= lead.end) return 0;
    int32_t next = 0;
    // Back over the characters drawn on the glyph, then over the one they are drawn on.
    while (i > 0) {
        i = previousCharacter(line, i);
        if (!joinsAt(line, i, next)) break;
    }
    // Joining characters drawn at no width before it go with it.
    return i == lead.end && !lead.ownGlyph ? 0 : i;
}

bool GlyphWidths::isGlyphBoundary(const std::string& line, int32_t offset,
                                  const Lead& lead) const {
    if (offset <= 0 || offset >= length(line)) return true;
    if (offset <= lead.end) return offset == lead.end && lead.ownGlyph;
    int32_t next = offset;
    return !joinsAt(line, offset, next);
}

int32_t GlyphWidths::glyphStart(const std::string& line, int32_t offset) const {
    offset = std::clamp(offset, 0, length(line));
    return isGlyphBoundary(line, offset, lineLead(line)) ? offset : previousGlyph(line, offset);
}

int32_t GlyphWidths::glyphEnd(const std::string& line, int32_t offset) const {
    const int32_t end = length(line);
    offset = std::clamp(offset, 0, end);
    const Lead lead = lineLead(line);
    if (isGlyphBoundary(line, offset, lead)) return offset;
    // Inside the first glyph the offset may lie before its drawn character; elsewhere only
    // joining characters are left of the glyph.
    return offset <= lead.end ? nextGlyph(line, offset) : pastJoining(line, offset, end);
}

int32_t GlyphWidths::nearestGlyphBoundary(const std::string& line, int32_t offset) const {
    const int32_t start = glyphStart(line, offset);
    const int32_t end = glyphEnd(line, offset);
    if (start == end) return start;
    return span(line, start, offset) <= span(line, offset, end) ? start : end;
}

int32_t GlyphWidths::caretAfterEdit(const std::string& line, int32_t offset) const {
    offset = std::clamp(offset, 0, length(line));
    const Lead lead = lineLead(line);
    if (offset <= lead.end && !lead.ownGlyph) return offset;
    return glyphEnd(line, offset);
}

int32_t GlyphWidths::rowLead(const std::string& line, int32_t rowStart, float& cells) const {
    const int32_t end = length(line);
    rowStart = std::clamp(rowStart, 0, end);
    const int32_t after = pastZeroWidth(line, rowStart, end);
    cells = leadRoom(line, rowStart, after);
    return after;
}

float GlyphWidths::rowSpan(const std::string& line, int32_t rowStart, int32_t to) const {
    rowStart = std::clamp(rowStart, 0, length(line));
    to = std::min(to, length(line));
    // The zero-width characters that lead the row up to `to` are measured as the shaper draws
    // them: format characters take no room, the first mark takes it for those after it.
    const int32_t lead = pastZeroWidth(line, rowStart, to);
    return leadRoom(line, rowStart, lead) + span(line, rowStart, to);
}

int32_t GlyphWidths::rowColumnAt(const std::string& line, int32_t rowStart, int32_t end,
                                 float cells) const {
    float lead = 0;
    const int32_t afterLead = rowLead(line, rowStart, lead);
    if (lead <= 0) return columnAt(line, rowStart, end, cells);
    if (cells >= lead / 2) return columnAt(line, afterLead, end, cells - lead);
    // Short of the middle of the room: before the glyph drawn in it, after the format
    // characters ahead of it, which are drawn at no width where the row starts.
    int32_t offset = std::clamp(rowStart, 0, afterLead);
    const int32_t stop = std::min(afterLead, end);
    while (offset < stop) {
        const int32_t count = characterLength(line, offset);
        if (joinsCharacterBefore(codePointAt(line, offset, count))) break;
        offset += count;
    }
    return offset;
}
