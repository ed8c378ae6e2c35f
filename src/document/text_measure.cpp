#include "text_measure.h"

#include "word_split.h"

#include <algorithm>

int textWidth(TTF_Font* font, std::string_view text, size_t length) {
    length = std::min(length, text.size());
    if (!font || length == 0) return 0;
    int w = 0, h = 0;
    if (!TTF_GetStringSize(font, text.data(), length, &w, &h)) return 0;
    return w;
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

bool characterGlyphs(TTF_Font* font, std::string_view word, std::vector<WordGlyph>& glyphs) {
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
        int minx = 0, maxx = 0, advance = 0;
        if (left == before || !takenOneByOne(c) ||
            !TTF_GetGlyphMetrics(font, c, &minx, &maxx, nullptr, nullptr, &advance)) {
            glyphs.clear();
            return false;
        }
        glyphs.push_back(WordGlyph{offset, advance, minx, maxx});
    }
    return true;
}

int fontHeight(TTF_Font* font) { return font ? TTF_GetFontHeight(font) : 0; }

int fontAscent(TTF_Font* font) { return font ? TTF_GetFontAscent(font) : 0; }

SurfaceHandle renderSurface(TTF_Font* font, std::string_view text, SDL_Color color, int style) {
    if (!font || text.empty()) return nullptr;
    if (style != 0) TTF_SetFontStyle(font, static_cast<TTF_FontStyleFlags>(style));
    SurfaceHandle surface{TTF_RenderText_Blended(font, text.data(), text.size(), color)};
    if (style != 0) TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
    return surface;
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
