// Measuring and rendering text with SDL_ttf, guarded against the library's special meaning of 0
// (a length of 0 reads to the NUL byte, a maximum width of 0 means no limit).
#pragma once

#include "sdl_owned.h"
#include "word_breaks.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Width of the first `length` bytes of the text (limited to its size); 0 for no bytes, no font
// or a failed measurement. SDL_ttf's width saturates for a text of millions of characters; such a
// text is measured as the sum of its parts.
int textWidth(TTF_Font* font, std::string_view text, size_t length);
inline int textWidth(TTF_Font* font, std::string_view text) { return textWidth(font, text, text.size()); }

// The size of the surface SDL_ttf renders for the text in the style (underline, strikethrough),
// without rendering it; {0, 0} for an empty text, no font or a failed measurement.
SDL_Point textSize(TTF_Font* font, std::string_view text, int style = 0);

// How many bytes of the text from `from` on fit in maxWidth pixels: 0 for a width of 0 or less,
// no font or a failed measurement. Measures a bounded, growing prefix so that fitting chunk after
// chunk of a long text stays linear.
size_t fittingBytes(TTF_Font* font, const std::string& text, size_t from, int maxWidth);

// The glyphs of a word as the shaper sets a text of characters that it takes one by one: one
// glyph for each character, with the font's advance and ink for it. False, with no glyphs, when
// the word holds a character that shaping may join, move, reorder or hide (marks, joiners and
// other format characters, controls, right-to-left and complex scripts), ill-formed UTF-8, a
// character the font has no metrics for, or, given a trust, one whose metrics it does not trust.
class GlyphTrust;
bool characterGlyphs(TTF_Font* font, std::string_view word, std::vector<WordGlyph>& glyphs,
                     GlyphTrust* trust = nullptr);

// Height and ascent of a font, 0 without one.
int fontHeight(TTF_Font* font);
int fontAscent(TTF_Font* font);
// The height of the font's lines in the style: an underline may reach below them.
int styledFontHeight(TTF_Font* font, int style);

// One line of text rendered in one colour (style bits: underline, strikethrough); the font's
// style is reset at once, since the font is shared. An empty handle when nothing was rendered.
SurfaceHandle renderSurface(TTF_Font* font, std::string_view text, SDL_Color color, int style = 0);

// A rendered text's inked part made into a texture, placed at `ink` inside the text's rectangle
// (width × height, the surface's size): most of a line's height is clear above and below its
// letters, and clear pixels draw nothing. An empty handle when no texture could be made.
struct InkTexture {
    TextureHandle texture;
    int width = 0;
    int height = 0;
    SDL_Rect ink{0, 0, 0, 0};
};
InkTexture inkTexture(SDL_Renderer* renderer, const SDL_Surface& surface);

// The same made into a texture.
struct RenderedText {
    TextureHandle texture;
    int width = 0;
    int height = 0;
};
RenderedText renderText(SDL_Renderer* renderer, TTF_Font* font, std::string_view text, SDL_Color color,
                        int style = 0);
