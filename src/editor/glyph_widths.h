// How wide SDL3_ttf draws each character of a line in the editor font, in cells (the advance of
// "0"), and which characters are drawn as one glyph. Most characters take one cell, but the shaper
// draws combining marks, variation selectors, joiners, tag characters and the invisible format
// characters at no width, and the typographic spaces at widths of their own. Every non-ASCII code
// point is measured once, the first time it is met, and remembered for the font; ASCII, tab, NUL
// and each byte of an ill-formed sequence are one cell without a lookup.
//
// A glyph is a character with the joining characters after it: those drawn at no width that
// Unicode's grapheme clusters join to the character before (marks, selectors, joiners). A format
// character drawn at no width (a zero-width space, a direction mark) is a glyph of its own, with
// a caret stop before and after it, and nothing joins it: a mark or a joiner after one begins a
// glyph of its own, drawn at no width, or on a base of its own where it leads the row.
#pragma once

#include <SDL3_ttf/SDL_ttf.h>

#include <cstdint>
#include <string>
#include <unordered_map>

class GlyphWidths {
public:
    // Forgets every remembered width, which belongs to the font it was measured with. Without a
    // font every character is one cell.
    void setFont(TTF_Font* font);
    // Sets the width of a code point as if it had been measured, so the arithmetic can be tried
    // without a font.
    void remember(uint32_t codePoint, float cells);
    // The number of code points measured or remembered so far.
    size_t rememberedCount() const { return widths.size(); }

    // The width of the character that starts at `offset`; `next` receives the offset after it.
    float widthAt(const std::string& line, int32_t offset, int32_t& next) const;
    // The width of the text from `from` to `to`, both on character boundaries (0 when from >= to).
    float span(const std::string& line, int32_t from, int32_t to) const;
    // The character boundary in [from, end] nearest to `cells` from `from` (an exact half goes
    // right), moved past the joining characters that follow it: they belong to the glyph before,
    // and text typed there must come after them.
    int32_t columnAt(const std::string& line, int32_t from, int32_t end, float cells) const;
    // The stops of Right and Left within a line: the end of the glyph after `offset` and the
    // start of the glyph before it. Joining characters that lead the line are drawn on a base of
    // the shaper's own when they take room there (see rowLead), and are then a glyph of their
    // own; drawn at no width, they go with the first glyph. Each stays at its end of the line.
    int32_t nextGlyph(const std::string& line, int32_t offset) const;
    int32_t previousGlyph(const std::string& line, int32_t offset) const;
    // The start and the end of the glyph that holds `offset`; `offset` itself where one glyph
    // ends and the next begins.
    int32_t glyphStart(const std::string& line, int32_t offset) const;
    int32_t glyphEnd(const std::string& line, int32_t offset) const;
    // Of the start and the end of the glyph that holds `offset`, the one drawn nearer to it.
    int32_t nearestGlyphBoundary(const std::string& line, int32_t offset) const;
    // Where a caret that an edit left at `offset` belongs: the end of the glyph it stands in, so
    // that the next key does not split what is drawn as one. Among joining characters drawn at
    // no width before the line's first glyph nothing is drawn to split, and it stays.
    int32_t caretAfterEdit(const std::string& line, int32_t offset) const;
    // Joining characters that begin a row, also after format characters there, have nothing
    // to be drawn on, so the shaper leaves room for the ink they hang left of the pen. `cells`
    // receives that room (0 when the row does not begin with them); the result is the offset
    // after the characters drawn at no width that begin the row.
    int32_t rowLead(const std::string& line, int32_t rowStart, float& cells) const;
    // The drawn width of a row from its start to `to`: the room of the base drawn for the
    // joining characters that lead it (once `to` is past the first of them), then the widths of
    // its characters.
    float rowSpan(const std::string& line, int32_t rowStart, int32_t to) const;
    // The character boundary of a row nearest to `cells` from its start, as columnAt; a base drawn
    // for joining characters that lead the row is a glyph too, with the caret before or after
    // it (after the format characters ahead of it).
    int32_t rowColumnAt(const std::string& line, int32_t rowStart, int32_t end, float cells) const;

private:
    float widthOf(uint32_t codePoint) const;
    // Whether the character at `offset` is drawn on the glyph before it; `next` receives the
    // offset after it.
    bool joinsAt(const std::string& line, int32_t offset, int32_t& next) const;
    // The first offset from `offset` on (up to `end`) that does not start a joining character.
    int32_t pastJoining(const std::string& line, int32_t offset, int32_t end) const;
    // The first offset from `offset` on (up to `end`) that does not start a character drawn at
    // no width.
    int32_t pastZeroWidth(const std::string& line, int32_t offset, int32_t end) const;
    // The room that the shaper leaves for the characters from `from` to `to` at the start of a
    // row, all drawn at no width, remembered by their bytes.
    float leadRoom(const std::string& line, int32_t from, int32_t to) const;
    float measure(uint32_t codePoint) const;
    // The joining characters that lead a line: the offset after them (0 when there are none),
    // and whether they are drawn with room of their own, which makes them a glyph of their own.
    struct Lead {
        int32_t end = 0;
        bool ownGlyph = false;
    };
    Lead lineLead(const std::string& line) const;
    bool isGlyphBoundary(const std::string& line, int32_t offset, const Lead& lead) const;

    TTF_Font* font = nullptr;
    int cellPixels = 0;
    // Filled lazily by the const queries: a cache of what the font draws.
    mutable std::unordered_map<uint32_t, float> widths;
    // The room of each run of zero-width characters met at the start of a row, by its bytes.
    mutable std::unordered_map<std::string, float> leads;
};
