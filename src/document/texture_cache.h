// Rendered text shared across a layout: one texture per distinct text, font, style and colour,
// and one width per distinct text and font, with the cuts of the words too wide for their line.
// A document repeats its words many times over, so the layout renders and measures each of them
// once; a relayout (a new width, or equal blocks set again) finds nearly everything already made.
#pragma once

#include "glyph_trust.h"
#include "sdl_owned.h"
#include "word_breaks.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Rendered text: its size, and a texture the cache owns (null when nothing could be rendered).
// The texture holds only the part with ink, placed at `ink` inside the text's rectangle: most of a
// line's height is clear above and below its letters, and clear pixels draw nothing.
struct CachedText {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    SDL_Rect ink{0, 0, 0, 0};
};

// A chunk of a text cut for its line: the byte where it ends, and its size as rendered.
struct WordChunk {
    uint32_t end = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WordChunk&, const WordChunk&) = default;
};

class TextureCache {
public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The width of the text in the font, as textWidth measures it; a long word made of glyphs
    // that the shaper sets one by one is measured by them.
    int width(TTF_Font* font, std::string_view text);
    // The size of the text rendered in the style, told by its characters' glyphs without shaping;
    // false when they cannot tell it (see characterGlyphs and inkWithinCells).
    bool glyphSize(TTF_Font* font, std::string_view text, int style, SDL_Point& size);
    // The text rendered in one colour with the style bits (underline, strikethrough).
    CachedText render(SDL_Renderer* renderer, TTF_Font* font, std::string_view text, SDL_Color color, int style);
    // The width of a text about to be laid out, with its texture when it is no wider than `room`
    // and so will be placed whole. SDL_ttf renders a text exactly as wide as it measures it, and
    // the layout renders nearly every token it measures, so rendering first spares a second
    // shaping of the text. A text wider than `room` will be cut into chunks: it gets no texture
    // (texture null), and its width is kept so that a relayout need not measure it again. One
    // that looks wider than `room` by its number of characters is measured without rendering.
    CachedText measure(SDL_Renderer* renderer, TTF_Font* font, std::string_view text, SDL_Color color, int style,
                       float room);
    // The width of a text that a later step of the layout places: a texture at hand tells it
    // without being kept for this pass, since that step decides whether it is placed whole.
    int measuredWidth(SDL_Renderer* renderer, TTF_Font* font, std::string_view text, SDL_Color color, int style);
    // Where a word too wide for its line is cut into chunks no wider than chunkWidth pixels, and
    // each chunk's size as rendered in the style. `width` is the word's whole width, as measured
    // here. The chunks are not rendered: nothing shares them, and only those a frame shows are.
    // The cuts of the few chunk widths used last are kept with the word's width.
    std::vector<WordChunk> chunks(TTF_Font* font, const std::string& word, int width, int chunkWidth, int style);
    // The chunks kept for a text (`width` pixels wide) cut at chunkWidth in the style, for a caller
    // that cuts it its own way; null when none are kept.
    const std::vector<WordChunk>* keptChunks(TTF_Font* font, std::string_view text, int chunkWidth, int style);
    void keepChunks(TTF_Font* font, std::string_view text, int width, int chunkWidth, int style,
                    const std::vector<WordChunk>& chunks);

    // A layout pass: whatever the pass did not ask for is destroyed when it ends, so the cache
    // holds what the current layout shows, not every text it ever showed.
    void beginPass();
    void endPass();
    void clear();
    // Gives back the maps' and lists' room once they hold far less than they did; true when it did.
    bool releaseSpareRoom();

    size_t textureCount() const;

    // Off, every request renders and measures anew, every texture holds the whole rendered text,
    // and a word is cut by asking SDL_ttf what fits of each chunk, as if nothing were shared.
    bool sharing = true;

private:
    struct Key {
        std::string text;
        TTF_Font* font = nullptr;
        uint32_t color = 0;
        int style = 0;
    };
    struct KeyView {
        std::string_view text;
        TTF_Font* font = nullptr;
        uint32_t color = 0;
        int style = 0;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const KeyView& k) const;
        size_t operator()(const Key& k) const { return (*this)(KeyView{k.text, k.font, k.color, k.style}); }
    };
    struct KeyEqual {
        using is_transparent = void;
        static KeyView view(const Key& k) { return {k.text, k.font, k.color, k.style}; }
        static const KeyView& view(const KeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const KeyView& x = view(a);
            const KeyView& y = view(b);
            return x.font == y.font && x.color == y.color && x.style == y.style && x.text == y.text;
        }
    };
    struct Texture {
        TextureHandle texture;
        int width = 0;
        int height = 0;
        SDL_Rect ink{0, 0, 0, 0};
        uint32_t pass = 0;
    };
    struct Cuts {
        int chunkWidth = 0;
        int style = 0;
        std::vector<WordChunk> chunks;
    };
    struct Width {
        int width = 0;
        uint32_t pass = 0;
        std::vector<Cuts> cuts; // most recent last
    };
    static void keepInk(Texture& entry, SDL_Renderer* renderer, const SDL_Surface& surface);
    // Reads the text's glyphs into `glyphs`: true when they stand for it.
    bool readGlyphs(TTF_Font* font, std::string_view text);
    int measureWidth(TTF_Font* font, std::string_view text);
    Texture* findTexture(std::string_view text, TTF_Font* font, SDL_Color color, int style);
    Texture& addTexture(std::string_view text, TTF_Font* font, SDL_Color color, int style);
    Width& widthEntry(TTF_Font* font, std::string_view text, int width);

    std::unordered_map<Key, Texture, KeyHash, KeyEqual> textures;
    std::unordered_map<Key, Width, KeyHash, KeyEqual> widths;
    std::vector<Texture> unshared;
    std::vector<WordGlyph> glyphs; // room reused to read a word's glyphs
    GlyphTrust glyphTrust;
    uint32_t pass = 1;
};
