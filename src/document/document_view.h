// The rendered Markdown document: fonts, the laid-out blocks as rendered text pieces, boxes, bars
// and rules, drawing with a scrollbar, and selection, caret, copying and scrolling input.
#pragma once

#include "chunk_textures.h"
#include "document_model.h"
#include "font_file.h"
#include "layout_records.h"
#include "sdl_owned.h"
#include "texture_cache.h"
#include "theme.h"
#include "word_split.h"

#include <cstdint>
#include <string>
#include <vector>

class DocumentView {
    // The font files, read once; first, so that they outlive the fonts opened from them.
    std::vector<FontFile> fontFiles;

public:
    DocumentView() = default;
    ~DocumentView();
    DocumentView(const DocumentView&) = delete;
    DocumentView& operator=(const DocumentView&) = delete;

    bool loadFonts(SDL_Renderer* renderer, const std::string& fontsFolder, float baseSize);
    void setBlocks(const std::vector<Block>& newBlocks);
    float scroll() const { return scrollOffset; }
    void setScroll(float value) { scrollOffset = value; }
    void clearLayout();
    void clearSelection();

    // Layout: text blocks, code blocks and tables, and the block pass.
    StyledRun styledRun(const Block& block, const Run& run, SDL_Color defaultColor) const;
    // The colour of a Run's text and the inline-code background, before any highlighting.
    void applyRunColor(const Run& run, SDL_Color defaultColor, StyledRun& styled) const;
    float layoutBlockText(const Block& block, float x, float y, float width);
    float layoutRuns(const std::vector<StyledRun>& runs, float x, float y, float width, Alignment alignment);
    float layoutCodeBlock(const Block& block, float x, float y, float width);
    float layoutTable(const Block& block, float x, float y, float width);
    std::vector<StyledRun> cellRuns(const Cell& cell, bool header) const;
    struct RunWidths {
        float natural = 0;
        float minimum = 0;
    };
    RunWidths measureRuns(const std::vector<StyledRun>& runs);
    void layout(int width);
    void draw(int width, int height);

    // Caret and selection by keyboard.
    void moveChar(bool right, bool extend);
    void moveWord(bool right, bool extend);
    void moveLine(bool down, bool extend);
    void moveToLineEdge(bool end, bool extend);
    void moveToDocumentEdge(bool end, bool extend);
    void selectAll();
    bool hasSelection() const;
    std::string selectedText() const;
    // The selection's rectangles in view coordinates, those of the pieces that show.
    std::vector<SDL_FRect> visibleSelection() const;

    // Mouse, in coordinates relative to the view's top-left corner.
    bool pressScrollbar(float x, float y);
    void selectLineAt(float x, float y);
    void selectPieceAt(float x, float y);
    void extendTo(float x, float y);
    void pressAt(float x, float y);
    void dragScrollbar(float y);
    void hoverScrollbar(float x, float y);
    void dragTo(float x, float y);
    void releaseScrollbar();
    void endMouseSelect();
    void scrollByWheel(float wheelY);

    // Positions in the laid-out text (y in document coordinates).
    TextPos hitTest(float x, float y) const;
    TextPos stepChar(TextPos p, bool right) const;
    void ensureCaret();
    void setCaret(TextPos p, bool extend);
    int32_t firstPieceOfLine(int32_t lineId) const;
    int32_t lastPieceOfLine(int32_t lineId) const;

    SDL_Renderer* renderer = nullptr;
    FontHandle regularFont;
    FontHandle boldFont;
    FontHandle italicFont;
    FontHandle boldItalicFont;
    FontHandle heading1Font;
    FontHandle heading2Font;
    FontHandle heading3Font;
    FontHandle minorHeadingFont;
    FontHandle codeFont;
    Theme theme;
    std::vector<Block> blocks;
    float scrollOffset = 0;
    float contentHeight = 0;
    int32_t layoutWidth = 0;
    std::vector<Box> boxes;
    std::vector<VBar> bars;
    std::vector<HRule> rules;
    std::vector<TextPiece> pieces;
    int32_t nextLineId = 0;
    TextPos anchor;
    TextPos caret;
    bool mouseSelecting = false;
    float viewHeight = 0;
    float viewWidth = 0;
    bool scrollbarDragging = false;
    bool scrollbarHovered = false;
    float scrollbarGrabOffset = 0;
    // The widest texture the renderer takes; wider code tokens are drawn as abutting pieces.
    int32_t maxTextureWidth = 16384;
    // Set when the blocks or the layout gave back the room a much larger one had left; the owner
    // clears it once it has handed the freed memory back to the system.
    bool releasedCapacity = false;
    // The textures and widths of the layout's text; it outlives clearLayout, so a relayout renders
    // only what it has not seen.
    TextureCache textureCache;
    // The textures of the pieces rendered only when drawn: chunks of cut words, parts of over-wide
    // code tokens.
    ChunkTextures chunkTextures;

private:
    struct LineState {
        std::vector<PendingPiece> pending;
        float lineHeight = 0;
        float pen = 0;
        float y = 0;
        float x = 0;
        float width = 0;
        Alignment alignment = Alignment::Left;
    };
    void flushLine(LineState& line, bool forced);
    void placeToken(LineState& line, const StyledRun& run, const CachedText& rendered, const std::string& text,
                    int ascent, float pad, bool withBackground, bool joined, bool deferred = false);
    void breakWord(LineState& line, const StyledRun& run, const std::string& word, int wordWidth, int ascent,
                   float pad);
    void placeCodeToken(const std::string& written, SDL_Color color, TTF_Font* font, float& pen, float top,
                        int32_t lineId, int32_t firstLine, int32_t lastLine);
    float maxScroll() const;
    float pieceWidthTo(const TextPiece& piece, size_t length) const;
    bool hasText(int32_t index) const {
        return index >= 0 && index < static_cast<int32_t>(pieces.size()) && !pieces[index].text.empty();
    }
    bool collapseSelection(bool right);
};
