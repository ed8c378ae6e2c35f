/*
 * Keeps the rendered textures and measured widths of text for one layout pass at a time, keyed by
 * text, font pointer, packed colour and style. Width entries use colour 0 and style 0, so one
 * entry serves every colour and style, and chunks keeps a word's cuts inside that entry. measure,
 * render and width look an entry up, make it on a miss and stamp it with the current pass. Each
 * pass runs beginPass, then the requests, then endPass, which erases every entry left unstamped.
 * With sharing off, render appends to an unshared list that endPass trims the same way, and
 * measure only measures.
 */
#include "texture_cache.h"

#include "spare_capacity.h"
#include "text_measure.h"
#include "word_split.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// Red goes in the high byte and alpha in the low byte, so {255, 0, 0, 255} gives 0xFF0000FF; the
// result is only ever compared, as part of a key.
uint32_t packColor(SDL_Color c) {
    return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 | static_cast<uint32_t>(c.b) << 8 | c.a;
}

// Whether a text of as many characters as the text, each as wide as the font's "0", would be wider
// than `room`: a guess of the text's width that costs no shaping.
bool looksWider(TTF_Font* font, std::string_view text, float room) {
    // An infinite room, as measuredWidth passes, never looks exceeded, and neither does a NaN, so
    // the caller goes on to render.
    if (!(room < std::numeric_limits<float>::infinity())) return false;
    int advance = 0;
    // Without a font or a metric for "0" the guess gives false and the text counts as fitting.
    if (!font || !TTF_GetGlyphMetrics(font, '0', nullptr, nullptr, nullptr, nullptr, &advance)) return false;
    // Counts UTF-8 characters by their lead bytes; e.g. 10 characters at an advance of 8 give 80,
    // wider than a room of 60.
    const auto characters = std::count_if(text.begin(), text.end(),
                                          [](char c) { return !isContinuationByte(static_cast<unsigned char>(c)); });
    return static_cast<float>(characters) * static_cast<float>(advance) > room;
}

// Words of more bytes are wider than a line of any window: they are measured, never rendered
// whole to learn their width, which would be slow for a word of many kilobytes.
constexpr size_t renderedMeasureLimit = 256;

// Words of more bytes are measured by their glyphs where they can be, after a probe of their
// first glyphs.
constexpr size_t shapedWordBytes = 4096;
// How many leading glyphs of such a word are shaped, to check them against their metrics.
constexpr size_t probedGlyphs = 512;

// Erases every entry whose stamp is not `pass`; erase returns the next iterator, so the walk stays
// valid while it removes.
template <class Map>
void dropUnused(Map& map, uint32_t pass) {
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.pass != pass) it = map.erase(it);
        else ++it;
    }
}

} // namespace

// Hashes the text, then folds in the font pointer, packed colour and style, shifting the running
// value each time so that the same values in other fields hash apart. Key and KeyView hash alike,
// which lets find take a KeyView without building a string.
size_t TextureCache::KeyHash::operator()(const KeyView& k) const {
    size_t h = std::hash<std::string_view>{}(k.text);
    const auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>{}(k.font));
    mix(k.color);
    mix(static_cast<size_t>(k.style));
    return h;
}

// A width is measured once per text and font, and every lookup stamps it with this pass so endPass
// keeps it. measure and keepChunks use this same colour-0, style-0 entry.
int TextureCache::width(TTF_Font* font, std::string_view text) {
    if (!sharing) return textWidth(font, text);
    const KeyView key{text, font, 0, 0};
    auto it = widths.find(key);
    if (it == widths.end()) {
        // The text is copied into an owned string only on a miss.
        it = widths.emplace(Key{std::string(text), font, 0, 0}, Width{measureWidth(font, text), 0, {}}).first;
    }
    it->second.pass = pass;
    return it->second.width;
}

// Fills the reused `glyphs` vector; they count only if every glyph's ink also stays in its cell,
// since then the advances alone decide widths and fits.
bool TextureCache::readGlyphs(TTF_Font* font, std::string_view text) {
    return characterGlyphs(font, text, glyphs, &glyphTrust) && inkWithinCells(glyphs);
}

int TextureCache::measureWidth(TTF_Font* font, std::string_view text) {
    // Shaping costs microseconds a character: a long word is measured by its glyphs, once a part
    // of it shows that the shaper sets them as their metrics say.
    if (text.size() > shapedWordBytes && readGlyphs(font, text)) {
        // Example: a word of 5000 glyphs probes its first 512 and shapes only the bytes before
        // glyph 512's offset; a word of 300 glyphs is shaped whole here.
        const size_t probe = std::min<size_t>(glyphs.size(), probedGlyphs);
        const size_t probeBytes = probe < glyphs.size() ? glyphs[probe].offset : text.size();
        // On a match the glyph sum of the whole word stands for its shaped width; otherwise the
        // whole word is shaped below.
        if (textWidth(font, text.substr(0, probeBytes)) == glyphsWidth(glyphs, 0, probe)) return glyphsWidth(glyphs);
    }
    return textWidth(font, text);
}

bool TextureCache::glyphSize(TTF_Font* font, std::string_view text, int style, SDL_Point& size) {
    // On success `size` is the glyphs' width and the height of their ink on a line of the styled
    // font's height.
    if (!readGlyphs(font, text)) return false;
    size = SDL_Point{glyphsWidth(glyphs), glyphsHeight(glyphs, 0, glyphs.size(), fontAscent(font),
                                                      styledFontHeight(font, style))};
    return true;
}

TextureCache::Texture* TextureCache::findTexture(std::string_view text, TTF_Font* font, SDL_Color color,
                                                 int style) {
    // A hit may hold a null texture left by a render that failed.
    const auto it = textures.find(KeyView{text, font, packColor(color), style});
    return it == textures.end() ? nullptr : &it->second;
}

// emplace keeps any entry already under the key, so a repeated call returns that one untouched.
TextureCache::Texture& TextureCache::addTexture(std::string_view text, TTF_Font* font, SDL_Color color, int style) {
    return textures.emplace(Key{std::string(text), font, packColor(color), style}, Texture{}).first->second;
}

// `measured` is stored only when the entry is new; an existing entry keeps its width and is just
// stamped.
TextureCache::Width& TextureCache::widthEntry(TTF_Font* font, std::string_view text, int measured) {
    auto it = widths.find(KeyView{text, font, 0, 0});
    if (it == widths.end()) it = widths.emplace(Key{std::string(text), font, 0, 0}, Width{measured, 0, {}}).first;
    it->second.pass = pass;
    return it->second;
}

// Keeps only the inked part of the surface, with the full text size and where that ink sits; a
// failed texture leaves entry.texture null.
void TextureCache::keepInk(Texture& entry, SDL_Renderer* renderer, const SDL_Surface& surface) {
    InkTexture made = inkTexture(renderer, surface);
    entry.texture = std::move(made.texture);
    entry.width = made.width;
    entry.height = made.height;
    entry.ink = made.ink;
}

CachedText TextureCache::render(SDL_Renderer* renderer, TTF_Font* font, std::string_view text, SDL_Color color,
                                int style) {
    Texture* entry = nullptr;
    // The entry is added even with no renderer or a failed render; later calls this pass find it,
    // do not render again, and get an empty CachedText.
    if (sharing) {
        entry = findTexture(text, font, color, style);
        if (!entry) {
            entry = &addTexture(text, font, color, style);
            if (renderer) {
                if (SurfaceHandle surface = renderSurface(font, text, color, style)) keepInk(*entry, renderer, *surface);
            }
        }
    } else {
        // Each call renders anew and appends its own entry, whose ink is the whole text rectangle.
        RenderedText rendered = renderText(renderer, font, text, color, style);
        entry = &unshared.emplace_back(Texture{std::move(rendered.texture), rendered.width, rendered.height,
                                               SDL_Rect{0, 0, rendered.width, rendered.height}, 0});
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
    // Tried in order: a texture already made, a width already kept, a render of a short text that
    // looks as if it fits, and last width(), which never renders.
    if (Texture* found = findTexture(text, font, color, style); found && found->texture) {
        measured.width = found->width;
        // Only the width entry is stamped, not the texture, so endPass frees a texture too wide
        // for this room unless another call uses it this pass.
        if (static_cast<float>(found->width) > room) {
            widthEntry(font, text, found->width);
            return measured;
        }
        found->pass = pass;
        return CachedText{found->texture.get(), found->width, found->height, found->ink};
    }
    // A kept width is returned without a texture, even when the text would fit this room.
    if (const auto it = widths.find(KeyView{text, font, 0, 0}); it != widths.end()) {
        it->second.pass = pass;
        measured.width = it->second.width;
        return measured;
    }
    // Only texts of at most 256 bytes are rendered to be measured; e.g. room 60 and ten characters
    // at an advance of 8 look 80 wide and go straight to width().
    if (text.size() <= renderedMeasureLimit && renderer && !looksWider(font, text, room)) {
        if (SurfaceHandle surface = renderSurface(font, text, color, style)) {
            // The surface is exactly as wide as the text, so a too-wide render still gives the
            // width, kept for the next pass; the surface is then freed.
            if (static_cast<float>(surface->w) > room) {
                measured.width = widthEntry(font, text, surface->w).width;
                return measured;
            }
            Texture& made = addTexture(text, font, color, style);
            made.pass = pass;
            keepInk(made, renderer, *surface);
            // If no texture could be made, the entry stays with a null texture and the text is
            // measured below.
            if (made.texture) return CachedText{made.texture.get(), made.width, made.height, made.ink};
        }
    }
    measured.width = width(font, text);
    return measured;
}

// A kept texture gives its width without being stamped; otherwise measure runs with infinite room,
// so the text is never treated as too wide.
int TextureCache::measuredWidth(SDL_Renderer* renderer, TTF_Font* font, std::string_view text, SDL_Color color,
                                int style) {
    if (sharing) {
        if (const Texture* found = findTexture(text, font, color, style); found && found->texture) return found->width;
    }
    return measure(renderer, font, text, color, style, std::numeric_limits<float>::infinity()).width;
}

const std::vector<WordChunk>* TextureCache::keptChunks(TTF_Font* font, std::string_view text, int chunkWidth,
                                                       int style) {
    // Null with sharing off or no width entry; a found entry is stamped even when no cuts match.
    if (!sharing) return nullptr;
    const auto it = widths.find(KeyView{text, font, 0, 0});
    if (it == widths.end()) return nullptr;
    it->second.pass = pass;
    for (const Cuts& cuts : it->second.cuts) {
        if (cuts.chunkWidth == chunkWidth && cuts.style == style) return &cuts.chunks;
    }
    return nullptr;
}

void TextureCache::keepChunks(TTF_Font* font, std::string_view text, int width, int chunkWidth, int style,
                              const std::vector<WordChunk>& chunks) {
    if (!sharing) return;
    Width& entry = widthEntry(font, text, width);
    // A document lays a word out at a few widths at most (paragraph, list, quote, cell).
    constexpr size_t keptChunkWidths = 4;
    // Past four kept chunkWidth and style pairs the oldest, at the front, goes; chunks calls this
    // only after keptChunks found none for the pair.
    if (entry.cuts.size() >= keptChunkWidths) entry.cuts.erase(entry.cuts.begin());
    entry.cuts.push_back(Cuts{chunkWidth, style, chunks});
}

std::vector<WordChunk> TextureCache::chunks(TTF_Font* font, const std::string& word, int wordWidth, int chunkWidth,
                                            int style) {
    // A hit returns a copy of the kept chunks.
    if (const std::vector<WordChunk>* kept = keptChunks(font, word, chunkWidth, style)) return *kept;
    std::vector<WordChunk> made;
    // The glyphs stand for the shaped word when their ink keeps to their cells, so that the
    // shaper's ligatures change no fit, and they measure it as wide as SDL_ttf does: they cut it
    // and size its chunks without shaping.
    if (sharing && readGlyphs(font, word) && glyphsWidth(glyphs) == wordWidth) {
        const int ascent = fontAscent(font);
        const int lineHeight = styledFontHeight(font, style);
        size_t first = 0;
        // Each chunk spans the glyphs up to the first that starts at or after its end byte; e.g.
        // ends {12, 20} over glyphs at offsets 0, 4, 8, 12, 16 give glyph ranges [0, 3) and [3,
        // 5).
        for (const uint32_t end : glyphChunkEnds(glyphs, word.size(), chunkWidth)) {
            size_t last = first;
            while (last < glyphs.size() && glyphs[last].offset < end) ++last;
            made.push_back(WordChunk{end, glyphsWidth(glyphs, first, last),
                                     glyphsHeight(glyphs, first, last, ascent, lineHeight)});
            first = last;
        }
    } else {
        // Otherwise SDL_ttf tells how many bytes fit from each start, a span counts as drawn when
        // its shaped width is above 0, and each chunk is sized by shaping it.
        const std::string_view all(word);
        uint32_t at = 0;
        for (const uint32_t end : fitChunkEnds(
                 word, [&](size_t from) { return fittingBytes(font, word, from, chunkWidth); },
                 [&](size_t from, size_t to) { return textWidth(font, all.substr(from, to - from)) > 0; })) {
            const SDL_Point size = textSize(font, all.substr(at, end - at), style);
            made.push_back(WordChunk{end, size.x, size.y});
            at = end;
        }
    }
    // The width entry is created at wordWidth when missing; with sharing off nothing is kept.
    keepChunks(font, word, wordWidth, chunkWidth, style, made);
    return made;
}

void TextureCache::beginPass() { ++pass; }

// Anything not stamped since beginPass is erased, freeing its texture; a second call without
// beginPass finds nothing more to erase.
void TextureCache::endPass() {
    dropUnused(textures, pass);
    dropUnused(widths, pass);
    std::erase_if(unshared, [this](const Texture& t) { return t.pass != pass; });
}

// |= rather than || so all three containers are shrunk, not only up to the first that gives room
// back.
bool TextureCache::releaseSpareRoom() {
    bool released = releaseSpareBuckets(textures);
    released |= releaseSpareBuckets(widths);
    released |= releaseSpareCapacity(unshared);
    return released;
}

void TextureCache::clear() {
    // glyphTrust is emptied only here; endPass leaves it across passes.
    glyphTrust.clear();
    textures.clear();
    widths.clear();
    unshared.clear();
}

// Counts only entries that hold a texture; failed renders kept as null entries are left out.
size_t TextureCache::textureCount() const {
    size_t count = 0;
    for (const auto& [key, entry] : textures) count += entry.texture ? 1 : 0;
    for (const Texture& entry : unshared) count += entry.texture ? 1 : 0;
    return count;
}
