#include "editor_view.h"

bool EditorView::loadFont(const std::string& fontsFolder, float pointSize) {
    const std::string path = fontsFolder + "/JetBrainsMonoNerdFont-Regular.ttf";
    font.reset(TTF_OpenFont(path.c_str(), pointSize));
    if (!font) {
        SDL_Log("Editor: failed to load font %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    int w = 0, h = 0;
    TTF_GetStringSize(font.get(), "0", 1, &w, &h);
    charWidth = w < 1 ? 8.0f : static_cast<float>(w);
    return true;
}

void EditorView::draw(SDL_Renderer*, TextBuffer&, const SDL_FRect&, const Theme&) {}
