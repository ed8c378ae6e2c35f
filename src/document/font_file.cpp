#include "font_file.h"

#include <utility>

FontFile::FontFile(std::string filePath) : path(std::move(filePath)) {
    data.reset(SDL_LoadFile(path.c_str(), &size));
}

TTF_Font* FontFile::open(float pointSize) const {
    if (!data) return TTF_OpenFont(path.c_str(), pointSize);
    // The stream is closed with the font; the memory stays with this file.
    SDL_IOStream* stream = SDL_IOFromConstMem(data.get(), size);
    if (!stream) return nullptr;
    return TTF_OpenFontIO(stream, true, pointSize);
}
