// A font file read into memory once, from which fonts of any size are opened. FreeType loads a
// glyph each time the shaper asks for its advance; from memory that is a copy, from the file a
// seek and a read.
#pragma once

#include "sdl_owned.h"

#include <cstddef>
#include <memory>
#include <string>

class FontFile {
public:
    // Reads the whole file; when it cannot, fonts are opened from the path, which then fails
    // with SDL_ttf's own message.
    explicit FontFile(std::string path);

    // A new font at the size, which must be closed before this file is destroyed.
    TTF_Font* open(float pointSize) const;

private:
    struct Free {
        void operator()(void* p) const { SDL_free(p); }
    };
    std::string path;
    std::unique_ptr<void, Free> data;
    size_t size = 0;
};
