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
