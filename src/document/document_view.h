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

    void clearSelection() {}
    bool hasSelection() const { return false; }
    std::string selectedText() const { return {}; }
    void selectAll() {}
    void moveChar(bool, bool) {}
    void moveWord(bool, bool) {}
    void moveLine(bool, bool) {}
    void moveToLineEdge(bool, bool) {}
    void moveToDocumentEdge(bool, bool) {}
    bool pressScrollbar(float, float) { return false; }
    void selectLineAt(float, float) {}
    void selectPieceAt(float, float) {}
    void extendTo(float, float) {}
    void pressAt(float, float) {}
    void dragScrollbar(float) {}
    void hoverScrollbar(float, float) {}
    void dragTo(float, float) {}
    void releaseScrollbar() {}
    void endMouseSelect() {}
    void scrollByWheel(float) {}
    bool mouseSelecting = false;
    bool scrollbarDragging = false;

    SDL_Renderer* renderer = nullptr;
    FontHandle regularFont;
    Theme theme;
    std::vector<Block> blocks;
    float scrollOffset = 0;
};
