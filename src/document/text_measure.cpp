#include "text_measure.h"

#include "glyph_trust.h"
#include "word_split.h"

#include <algorithm>
#include <cstdint>

namespace {

// SDL_ttf keeps pen positions in 26.6 fixed point and reports about 2^26 pixels for any text of
// some three million characters or more. A width this large or more is measured again by parts.
constexpr int trustedWidthLimit = 1 << 24;
// Parts small enough never to come near that limit.
constexpr size_t measuredPartBytes = 1 << 16;

// The font set to a style (underline, strikethrough) for as long as it lives, then plain again:
// the fonts are shared, and every other user expects them plain.
class StyledFont {
public:
    StyledFont(TTF_Font* font, int style) : font(style != 0 ? font : nullptr) {
        if (this->font) TTF_SetFontStyle(this->font, static_cast<TTF_FontStyleFlags>(style));
    }
    ~StyledFont() {
        if (font) TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
    }
    StyledFont(const StyledFont&) = delete;
    StyledFont& operator=(const StyledFont&) = delete;

private:
    TTF_Font* font;
};

int wholeWidth(TTF_Font* font, const char* text, size_t length) {
    int w = 0, h = 0;
    return TTF_GetStringSize(font, text, length, &w, &h) ? w : 0;
}

} // namespace

int textWidth(TTF_Font* font, std::string_view text, size_t length) {
    length = std::min(length, text.size());
    if (!font || length == 0) return 0;
    const int w = wholeWidth(font, text.data(), length);
    if (w < trustedWidthLimit) return w;
    int64_t sum = 0;
    for (size_t at = 0; at < length;) {
        size_t end = std::min(length, at + measuredPartBytes);
        while (end < length && end > at && isContinuationByte(static_cast<unsigned char>(text[end]))) --end;
        if (end == at) end = length;
        sum += wholeWidth(font, text.data() + at, end - at);
        at = end;
    }
    return static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
}

SDL_Point textSize(TTF_Font* font, std::string_view text, int style) {
    SDL_Point size{0, 0};
    if (!font || text.empty()) return size;
    const StyledFont styled(font, style);
    if (!TTF_GetStringSize(font, text.data(), text.size(), &size.x, &size.y)) size = SDL_Point{0, 0};
    return size;
}

size_t fittingBytes(TTF_Font* font, const std::string& text, size_t from, int maxWidth) {
    if (!font || maxWidth <= 0 || from >= text.size()) return 0;
    const size_t rest = text.size() - from;
    size_t window = 256;
    for (;;) {
        size_t length = std::min(window, rest);
        // Cut the window on a character boundary so the measurement sees whole characters.
        while (length < rest && length > 0 && isContinuationByte(static_cast<unsigned char>(text[from + length])))
            --length;
        if (length == 0) length = std::min(rest, nextCharBoundary(text, from) - from);
        int measuredWidth = 0;
        size_t measured = 0;
        if (!TTF_MeasureString(font, text.data() + from, length, maxWidth, &measuredWidth, &measured)) return 0;
        // Everything in the window fit but more text follows: the answer may lie further on.
        if (measured >= length && length < rest) {
            window *= 2;
            continue;
        }
        return std::min(measured, length);
    }
}

namespace {

// Characters the shaper sets one by one in a left-to-right text, each as its own glyph at the
// font's advance: Latin, Greek, Cyrillic, punctuation, symbols and the wide East Asian letters,
// without the combining marks, format characters and controls among them.
bool takenOneByOne(uint32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD) return false;
    if (c < 0x300) return true;
    if (c >= 0x370 && c <= 0x3FF) return true;
    if ((c >= 0x400 && c <= 0x482) || (c >= 0x48A && c <= 0x52F)) return true;
    if (c >= 0x1E00 && c <= 0x1FFF) return true;
    if ((c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E)) return true;
    if ((c >= 0x2070 && c <= 0x20CF) || (c >= 0x2100 && c <= 0x2BFF)) return true;
    if ((c >= 0x3000 && c <= 0x3029) || (c >= 0x3030 && c <= 0x303F)) return true;
    if ((c >= 0x3041 && c <= 0x3096) || (c >= 0x309B && c <= 0x30FF)) return true;
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xFF01 && c <= 0xFF60)) return true;
    return false;
}

} // namespace

bool characterGlyphs(TTF_Font* font, std::string_view word, std::vector<WordGlyph>& glyphs, GlyphTrust* trust) {
    glyphs.clear();
    if (!font) return false;
    const char* at = word.data();
    size_t left = word.size();
    while (left > 0) {
        const uint32_t offset = static_cast<uint32_t>(at - word.data());
        const size_t before = left;
        const uint32_t c = SDL_StepUTF8(&at, &left);
        // SDL reads an ill-formed sequence as U+FFFD, which takenOneByOne refuses; a real U+FFFD
        // is refused with it.
        WordGlyph glyph;
        bool known = left != before && takenOneByOne(c);
        if (known && trust) {
            known = trust->glyph(font, c, glyph);
        } else if (known) {
            known = TTF_GetGlyphMetrics(font, c, &glyph.inkLeft, &glyph.inkRight, &glyph.inkBottom, &glyph.inkTop,
                                        &glyph.advance);
        }
        if (!known) {
            glyphs.clear();
            return false;
        }
        glyph.offset = offset;
        glyphs.push_back(glyph);
    }
    return true;
}

int fontHeight(TTF_Font* font) { return font ? TTF_GetFontHeight(font) : 0; }

int fontAscent(TTF_Font* font) { return font ? TTF_GetFontAscent(font) : 0; }

int styledFontHeight(TTF_Font* font, int style) {
    if (!font) return 0;
    const StyledFont styled(font, style);
    return TTF_GetFontHeight(font);
}

SurfaceHandle renderSurface(TTF_Font* font, std::string_view text, SDL_Color color, int style) {
    if (!font || text.empty()) return nullptr;
    const StyledFont styled(font, style);
    return SurfaceHandle{TTF_RenderText_Blended(font, text.data(), text.size(), color)};
}

namespace {

// The part of a rendered text with any ink, and one clear pixel around it where there is room, so
// that a texture filtered at a fractional position blends its edges as the whole one would. A text
// without ink keeps one clear pixel, which draws nothing.
SDL_Rect inkBounds(const SDL_Surface& surface) {
    const SDL_Rect whole{0, 0, surface.w, surface.h};
    const SDL_PixelFormatDetails* details = SDL_GetPixelFormatDetails(surface.format);
    if (!details || details->bits_per_pixel != 32 || details->Amask == 0 || SDL_MUSTLOCK(&surface)) return whole;
    int left = surface.w, right = -1, top = surface.h, bottom = -1;
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                                          static_cast<size_t>(y) * static_cast<size_t>(surface.pitch));
        // From each end to the first ink: the middle of a row with ink need not be looked at.
        int first = 0;
        while (first < surface.w && !(row[first] & details->Amask)) ++first;
        if (first == surface.w) continue;
        int last = surface.w - 1;
        while (!(row[last] & details->Amask)) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0) return SDL_Rect{0, 0, 1, 1};
    left = std::max(0, left - 1);
    top = std::max(0, top - 1);
    right = std::min(surface.w - 1, right + 1);
    bottom = std::min(surface.h - 1, bottom + 1);
    return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

} // namespace

InkTexture inkTexture(SDL_Renderer* renderer, const SDL_Surface& surface) {
    InkTexture made;
    const SDL_Rect ink = inkBounds(surface);
    // A view into the rendered pixels, without copying them.
    SurfaceHandle part{SDL_CreateSurfaceFrom(ink.w, ink.h, surface.format,
                                             static_cast<Uint8*>(surface.pixels) +
                                                 static_cast<size_t>(ink.y) * static_cast<size_t>(surface.pitch) +
                                                 static_cast<size_t>(ink.x) * SDL_BYTESPERPIXEL(surface.format),
                                             surface.pitch)};
    if (!part) return made;
    made.texture.reset(SDL_CreateTextureFromSurface(renderer, part.get()));
    if (made.texture) {
        made.width = surface.w;
        made.height = surface.h;
        made.ink = ink;
    }
    return made;
}

RenderedText renderText(SDL_Renderer* renderer, TTF_Font* font, std::string_view text, SDL_Color color,
                        int style) {
    RenderedText result;
    if (!renderer) return result;
    SurfaceHandle surface = renderSurface(font, text, color, style);
    if (!surface) return result;
    result.texture.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
    if (result.texture) {
        result.width = surface->w;
        result.height = surface->h;
    }
    return result;
}
