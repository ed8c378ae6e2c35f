/*
 * Sets up and resets the view's lasting state. loadFonts records the renderer's texture width
 * limit and opens every font from four font files, with the headings and code opened at scaled
 * sizes. setBlocks copies in a new document, then clears the selection and scroll. clearLayout
 * throws away the laid-out records and the selection that indexes into them but keeps
 * textureCache. The destructor clears the layout before the texture cache, and fontFiles, declared
 * first, is destroyed after the fonts opened from it.
 */
#include "document_view.h"

#include "spare_capacity.h"

DocumentView::~DocumentView() {
    // The textures go first, while the renderer still exists; the fonts close after them.
    clearLayout();
    textureCache.clear();
}

bool DocumentView::loadFonts(SDL_Renderer* r, const std::string& fontsFolder, float baseSize) {
    renderer = r;
    // With no renderer, or a limit property of 0, maxTextureWidth keeps its default.
    if (renderer) {
        const Sint64 limit =
            SDL_GetNumberProperty(SDL_GetRendererProperties(renderer), SDL_PROP_RENDERER_MAX_TEXTURE_SIZE_NUMBER, 0);
        if (limit > 0) maxTextureWidth = static_cast<int32_t>(limit);
    }
    const std::string regularPath = fontsFolder + "/JetBrainsMonoNerdFont-Regular.ttf";
    FontFile regular(regularPath);
    FontFile bold(fontsFolder + "/JetBrainsMonoNerdFont-Bold.ttf");
    FontFile italic(fontsFolder + "/JetBrainsMonoNerdFont-Italic.ttf");
    FontFile boldItalic(fontsFolder + "/JetBrainsMonoNerdFont-BoldItalic.ttf");
    // All heading fonts come from the bold file and the code font from the regular one, each
    // scaled from baseSize.
    regularFont.reset(regular.open(baseSize));
    boldFont.reset(bold.open(baseSize));
    italicFont.reset(italic.open(baseSize));
    boldItalicFont.reset(boldItalic.open(baseSize));
    heading1Font.reset(bold.open(baseSize * 2.0f));
    heading2Font.reset(bold.open(baseSize * 1.55f));
    heading3Font.reset(bold.open(baseSize * 1.28f));
    minorHeadingFont.reset(bold.open(baseSize * 1.1f));
    codeFont.reset(regular.open(baseSize * 0.95f));
    // Kept, not replaced: a font opened before still reads from its own file.
    for (FontFile* file : {&regular, &bold, &italic, &boldItalic}) fontFiles.push_back(std::move(*file));
    // Only a missing regular font fails the load, logging SDL's error; the other handles may be
    // left empty.
    if (!regularFont) {
        SDL_Log("Failed to load font '%s': %s", regularPath.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

void DocumentView::setBlocks(const std::vector<Block>& newBlocks) {
    // Passing the view's own blocks skips the self-copy. releasedCapacity is only ever set here;
    // the owner clears it.
    if (&newBlocks != &blocks) {
        blocks = newBlocks;
        if (releaseSpareCapacity(blocks)) releasedCapacity = true;
    }
    clearSelection();
    scrollOffset = 0;
    layoutWidth = 0;
}

void DocumentView::clearLayout() {
    chunkTextures.clear();
    pieces.clear();
    boxes.clear();
    bars.clear();
    rules.clear();
    // Line ids restart at 0 for the next layout. The selection is cleared because its positions
    // index into the discarded pieces.
    nextLineId = 0;
    clearSelection();
}

void DocumentView::clearSelection() {
    anchor = TextPos{};
    caret = TextPos{};
    mouseSelecting = false;
}
