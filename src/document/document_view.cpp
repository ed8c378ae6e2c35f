#include "document_view.h"

#include "spare_capacity.h"

DocumentView::~DocumentView() {
    // The textures go first, while the renderer still exists; the fonts close after them.
    clearLayout();
    textureCache.clear();
}

bool DocumentView::loadFonts(SDL_Renderer* r, const std::string& fontsFolder, float baseSize) {
    renderer = r;
    if (renderer) {
        const Sint64 limit =
            SDL_GetNumberProperty(SDL_GetRendererProperties(renderer), SDL_PROP_RENDERER_MAX_TEXTURE_SIZE_NUMBER, 0);
        if (limit > 0) maxTextureWidth = static_cast<int32_t>(limit);
    }
    const std::string regularPath = fontsFolder + "/JetBrainsMonoNerdFont-Regular.ttf";
    const std::string boldPath = fontsFolder + "/JetBrainsMonoNerdFont-Bold.ttf";
    const std::string italicPath = fontsFolder + "/JetBrainsMonoNerdFont-Italic.ttf";
    const std::string boldItalicPath = fontsFolder + "/JetBrainsMonoNerdFont-BoldItalic.ttf";
    regularFont.reset(TTF_OpenFont(regularPath.c_str(), baseSize));
    boldFont.reset(TTF_OpenFont(boldPath.c_str(), baseSize));
    italicFont.reset(TTF_OpenFont(italicPath.c_str(), baseSize));
    boldItalicFont.reset(TTF_OpenFont(boldItalicPath.c_str(), baseSize));
    heading1Font.reset(TTF_OpenFont(boldPath.c_str(), baseSize * 2.0f));
    heading2Font.reset(TTF_OpenFont(boldPath.c_str(), baseSize * 1.55f));
    heading3Font.reset(TTF_OpenFont(boldPath.c_str(), baseSize * 1.28f));
    minorHeadingFont.reset(TTF_OpenFont(boldPath.c_str(), baseSize * 1.1f));
    codeFont.reset(TTF_OpenFont(regularPath.c_str(), baseSize * 0.95f));
    if (!regularFont) {
        SDL_Log("Failed to load font '%s': %s", regularPath.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

void DocumentView::setBlocks(const std::vector<Block>& newBlocks) {
    if (&newBlocks != &blocks) {
        blocks = newBlocks;
        if (releaseSpareCapacity(blocks)) releasedCapacity = true;
    }
    clearSelection();
    scrollOffset = 0;
    layoutWidth = 0;
}

void DocumentView::clearLayout() {
    pieces.clear();
    boxes.clear();
    bars.clear();
    rules.clear();
    nextLineId = 0;
    clearSelection();
}

void DocumentView::clearSelection() {
    anchor = TextPos{};
    caret = TextPos{};
    mouseSelecting = false;
}
