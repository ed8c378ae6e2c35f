#include "document_view.h"

bool DocumentView::loadFonts(SDL_Renderer* r, const std::string& fontsFolder, float baseSize) {
    renderer = r;
    const std::string path = fontsFolder + "/JetBrainsMonoNerdFont-Regular.ttf";
    regularFont.reset(TTF_OpenFont(path.c_str(), baseSize));
    if (!regularFont) {
        SDL_Log("Failed to load font '%s': %s", path.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

void DocumentView::setBlocks(const std::vector<Block>& newBlocks) {
    if (&newBlocks != &blocks) blocks = newBlocks;
    scrollOffset = 0;
}

void DocumentView::draw(int, int) {}
