// The source editor pane. (Minimal until the editor lands: the font.)
#pragma once

#include "sdl_owned.h"
#include "text_buffer.h"
#include "theme.h"

#include <string>

class EditorView {
public:
    EditorView() = default;
    EditorView(const EditorView&) = delete;
    EditorView& operator=(const EditorView&) = delete;

    bool loadFont(const std::string& fontsFolder, float pointSize);
    void draw(SDL_Renderer* renderer, TextBuffer& buffer, const SDL_FRect& rect, const Theme& theme);
    bool handleEvent(const SDL_Event&, TextBuffer&, const SDL_FRect&) { return false; }
    void resetCache() {}

    FontHandle font;
    float charWidth = 0;
};
