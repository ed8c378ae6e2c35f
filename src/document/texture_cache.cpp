#include "texture_cache.h"

#include "spare_capacity.h"
#include "text_measure.h"
#include "word_split.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace {

uint32_t packColor(SDL_Color c) {
    return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 | static_cast<uint32_t>(c.b) << 8 | c.a;
}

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

// A rendered text's inked part made into a texture.
void makeInkTexture(SDL_Renderer* renderer, const SDL_Surface& surface, TextureHandle& texture, int& width,
                    int& height, SDL_Rect& ink) {
    ink = inkBounds(surface);
    // A view into the rendered pixels, without copying them.
    SurfaceHandle part{SDL_CreateSurfaceFrom(ink.w, ink.h, surface.format,
                                             static_cast<Uint8*>(surface.pixels) +
                                                 static_cast<size_t>(ink.y) * static_cast<size_t>(surface.pitch) +
                                                 static_cast<size_t>(ink.x) * SDL_BYTESPERPIXEL(surface.format),
                                             surface.pitch)};
    if (!part) return;
    texture.reset(SDL_CreateTextureFromSurface(renderer, part.get()));
    if (texture) {
        width = surface.w;
        height = surface.h;
    }
}

// Whether a text of as many characters as the text, each as wide as the font's "0", would be wider
// than `room`: a guess of the text's width that costs no shaping.
bool looksWider(TTF_Font* font, std::string_view text, float room) {
    if (!(room < std::numeric_limits<float>::infinity())) return false;
    int advance = 0;
    if (!font || !TTF_GetGlyphMetrics(font, '0', nullptr, nullptr, nullptr, nullptr, &advance)) return false;
    const auto characters = std::count_if(text.begin(), text.end(),
                                          [](char c) { return !isContinuationByte(static_cast<unsigned char>(c)); });
    return static_cast<float>(characters) * static_cast<float>(advance) > room;
}

// Words of more bytes are wider than a line of any window: they are measured, never rendered
// whole to learn their width, which would be slow for a word of many kilobytes.
constexpr size_t renderedMeasureLimit = 256;

template <class Map>
void dropUnused(Map& map, uint32_t pass) {
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.pass != pass) it = map.erase(it);
        else ++it;
    }
}

} // namespace

size_t TextureCache::KeyHash::operator()(const KeyView& k) const {
    size_t h = std::hash<std::string_view>{}(k.text);
    const auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>{}(k.font));
    mix(k.color);
    mix(static_cast<size_t>(k.style));
    return h;
}

int TextureCache::width(TTF_Font* font, std::string_view text) {
    if (!sharing) return textWidth(font, text);
    const KeyView key{text, font, 0, 0};
    auto it = widths.find(key);
    if (it == widths.end()) {
        it = widths.emplace(Key{std::string(text), font, 0, 0}, Width{textWidth(font, text), 0, {}}).first;
    }
    it->second.pass = pass;
    return it->second.width;
}

TextureCache::Texture* TextureCache::findTexture(std::string_view text, TTF_Font* font, SDL_Color color,
                                                 int style) {
    const auto it = textures.find(KeyView{text, font, packColor(color), style});
    return it == textures.end() ? nullptr : &it->second;
}

TextureCache::Texture& TextureCache::addTexture(std::string_view text, TTF_Font* font, SDL_Color color, int style) {
    return textures.emplace(Key{std::string(text), font, packColor(color), style}, Texture{}).first->second;
}

TextureCache::Width& TextureCache::widthEntry(TTF_Font* font, std::string_view text, int measured) {
    auto it = widths.find(KeyView{text, font, 0, 0});
    if (it == widths.end()) it = widths.emplace(Key{std::string(text), font, 0, 0}, Width{measured, 0, {}}).first;
    it->second.pass = pass;
    return it->second;
}

CachedText TextureCache::render(SDL_Renderer* renderer, TTF_Font* font, std::string_view text, SDL_Color color,
                                int style) {
    return renderEntry(renderer, font, text, color, style, false);
}

CachedText TextureCache::renderChunk(SDL_Renderer* renderer, TTF_Font* font, std::string_view text, SDL_Color color,
                                     int style) {
    return renderEntry(renderer, font, text, color, style, true);
}

CachedText TextureCache::renderEntry(SDL_Renderer* renderer, TTF_Font* font, std::string_view text, SDL_Color color,
                                     int style, bool chunk) {
    Texture* entry = nullptr;
    if (sharing) {
        entry = findTexture(text, font, color, style);
        if (!entry) {
            entry = &addTexture(text, font, color, style);
            entry->chunk = chunk;
            if (renderer) {
                if (SurfaceHandle surface = renderSurface(font, text, color, style))
                    makeInkTexture(renderer, *surface, entry->texture, entry->width, entry->height, entry->ink);
            }
        } else if (!chunk) {
            entry->chunk = false; // a text drawn whole as well: kept like any other
        }
    } else {
        RenderedText rendered = renderText(renderer, font, text, color, style);
        entry = &unshared.emplace_back(Texture{std::move(rendered.texture), rendered.width, rendered.height,
                                               SDL_Rect{0, 0, rendered.width, rendered.height}, 0, false});
    }
    entry->pass = pass;
    if (!entry->texture) return CachedText{};
    return CachedText{entry->texture.get(), entry->width, entry->height, entry->ink};
}

CachedText TextureCache::measure(SDL_Renderer* renderer, TTF_Font* font, std::string_view text, SDL_Color color,
                                 int style, float room) {
    CachedText measured;
    if (!sharing) {
        measured.width = width(font, text);
        return measured;
    }
    if (Texture* found = findTexture(text, font, color, style); found && found->texture) {
        measured.width = found->width;
        if (static_cast<float>(found->width) > room) {
            widthEntry(font, text, found->width);
            return measured;
        }
        found->pass = pass;
        found->chunk = false;
        return CachedText{found->texture.get(), found->width, found->height, found->ink};
    }
    if (const auto it = widths.find(KeyView{text, font, 0, 0}); it != widths.end()) {
        it->second.pass = pass;
        measured.width = it->second.width;
        return measured;
    }
    if (text.size() <= renderedMeasureLimit && renderer && !looksWider(font, text, room)) {
        if (SurfaceHandle surface = renderSurface(font, text, color, style)) {
            if (static_cast<float>(surface->w) > room) {
                measured.width = widthEntry(font, text, surface->w).width;
                return measured;
            }
            Texture& made = addTexture(text, font, color, style);
            made.pass = pass;
            makeInkTexture(renderer, *surface, made.texture, made.width, made.height, made.ink);
            if (made.texture) return CachedText{made.texture.get(), made.width, made.height, made.ink};
        }
    }
    measured.width = width(font, text);
    return measured;
}

int TextureCache::measuredWidth(SDL_Renderer* renderer, TTF_Font* font, std::string_view text, SDL_Color color,
                                int style) {
    if (sharing) {
        if (const Texture* found = findTexture(text, font, color, style); found && found->texture) return found->width;
    }
    return measure(renderer, font, text, color, style, std::numeric_limits<float>::infinity()).width;
}

std::vector<uint32_t> TextureCache::chunkEnds(TTF_Font* font, const std::string& word, int wordWidth,
                                              int chunkWidth) {
    Width* entry = nullptr;
    if (sharing) {
        entry = &widthEntry(font, word, wordWidth);
        for (const Cuts& cuts : entry->cuts) {
            if (cuts.chunkWidth == chunkWidth) return cuts.ends;
        }
    }
    // The glyphs stand for the shaped word when their ink keeps to their cells, so that the
    // shaper's ligatures change no fit, and they measure it as wide as SDL_ttf does.
    std::vector<uint32_t> ends;
    if (sharing && characterGlyphs(font, word, glyphs) && inkWithinCells(glyphs) &&
        glyphsWidth(glyphs) == wordWidth) {
        ends = glyphChunkEnds(glyphs, word.size(), chunkWidth);
    } else {
        ends = fitChunkEnds(word, [&](size_t from) { return fittingBytes(font, word, from, chunkWidth); });
    }
    if (entry) {
        // A document lays a word out at a few widths at most (paragraph, list, quote, cell).
        constexpr size_t keptChunkWidths = 4;
        if (entry->cuts.size() >= keptChunkWidths) entry->cuts.erase(entry->cuts.begin());
        entry->cuts.push_back(Cuts{chunkWidth, ends});
    }
    return ends;
}

void TextureCache::beginPass(int width) {
    ++pass;
    // At a new width the words are cut elsewhere, and the chunks of the last width are seldom
    // drawn again. Dropped now, before the new ones are rendered, their memory serves the new
    // ones, instead of the two sets living side by side until the pass ends.
    if (width != passWidth) std::erase_if(textures, [](const auto& entry) { return entry.second.chunk; });
    passWidth = width;
}

void TextureCache::endPass() {
    dropUnused(textures, pass);
    dropUnused(widths, pass);
    std::erase_if(unshared, [this](const Texture& t) { return t.pass != pass; });
}

bool TextureCache::releaseSpareRoom() {
    bool released = releaseSpareBuckets(textures);
    released |= releaseSpareBuckets(widths);
    released |= releaseSpareCapacity(unshared);
    return released;
}

void TextureCache::clear() {
    textures.clear();
    widths.clear();
    unshared.clear();
}

size_t TextureCache::textureCount() const {
    size_t count = 0;
    for (const auto& [key, entry] : textures) count += entry.texture ? 1 : 0;
    for (const Texture& entry : unshared) count += entry.texture ? 1 : 0;
    return count;
}
