// The rendered document. (Minimal until the layout engine lands: fonts and the background.)
#pragma once

#include "document_model.h"
#include "sdl_owned.h"
#include "theme.h"

#include <string>
#include <vector>

class DocumentView {
public:
    DocumentView() = default;
    DocumentView(const DocumentView&) = delete;
    DocumentView& operator=(const DocumentView&) = delete;

    bool loadFonts(SDL_Renderer* renderer, const std::string& fontsFolder, float baseSize);
    void setBlocks(const std::vector<Block>& blocks);
    float scroll() const { return scrollOffset; }
    void setScroll(float value) { scrollOffset = value; }
    void draw(int width, int height);

    SDL_Renderer* renderer = nullptr;
    FontHandle regularFont;
    Theme theme;
    std::vector<Block> blocks;
    float scrollOffset = 0;
};
