#include "texture_cache.h"

#include "text_measure.h"

#include <functional>

namespace {

uint32_t packColor(SDL_Color c) {
    return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 | static_cast<uint32_t>(c.b) << 8 | c.a;
}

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
        it = widths.emplace(Key{std::string(text), font, 0, 0}, Width{textWidth(font, text), 0}).first;
    }
    it->second.pass = pass;
    return it->second.width;
}

CachedText TextureCache::render(SDL_Renderer* renderer, TTF_Font* font, std::string_view text, SDL_Color color,
                                int style) {
    Texture* entry = nullptr;
    if (sharing) {
        const KeyView key{text, font, packColor(color), style};
        auto it = textures.find(key);
        if (it == textures.end()) {
            RenderedText rendered = renderText(renderer, font, text, color, style);
            it = textures
                     .emplace(Key{std::string(text), font, key.color, style},
                              Texture{std::move(rendered.texture), rendered.width, rendered.height, 0})
                     .first;
        }
        entry = &it->second;
    } else {
        RenderedText rendered = renderText(renderer, font, text, color, style);
        entry = &unshared.emplace_back(Texture{std::move(rendered.texture), rendered.width, rendered.height, 0});
    }
    entry->pass = pass;
    return CachedText{entry->texture.get(), entry->width, entry->height};
}

void TextureCache::beginPass() { ++pass; }

void TextureCache::endPass() {
    dropUnused(textures, pass);
    dropUnused(widths, pass);
    std::erase_if(unshared, [this](const Texture& t) { return t.pass != pass; });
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
