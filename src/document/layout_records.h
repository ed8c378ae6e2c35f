// The records of a laid-out document: positions, rendered text fragments, boxes, bars and rules,
// all in document coordinates (x from the view's left edge, y from the document's top).
#pragma once

#include "sdl_owned.h"

#include <cstdint>
#include <string>

// A place in the laid-out text: a piece index and a byte offset into its text; {-1, 0} is none.
struct TextPos {
    int32_t piece = -1;
    int32_t offset = 0;

    bool valid() const { return piece >= 0; }
    friend bool operator==(const TextPos&, const TextPos&) = default;
    friend bool operator<(const TextPos& a, const TextPos& b) {
        return a.piece != b.piece ? a.piece < b.piece : a.offset < b.offset;
    }
};

// One rendered fragment: a word, a blank, a chunk of a broken word, a code token or a list marker.
// Pieces showing the same text alike share one texture, owned by the view's texture cache.
struct TextPiece {
    SDL_Texture* texture = nullptr;
    SDL_Rect ink{0, 0, 0, 0}; // where the texture goes inside the piece
    float x = 0;
    float y = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string text; // empty for a list marker, which is never selected
    TTF_Font* font = nullptr;
    int32_t lineId = 0;
    bool joined = false; // a later chunk of a broken word: copied without a gap
    // A chunk of a word cut for its line, or a part of a code token wider than a texture: rendered
    // in this colour and style when a frame first shows it, its texture null until then.
    bool deferred = false;
    SDL_Color color{0, 0, 0, 0};
    int style = 0;
    // Code pieces only: the line ids of their block's first and last lines (-1 elsewhere), and the
    // code as written when it differs from the drawn text (tabs are drawn as spaces).
    int32_t codeFirstLine = -1;
    int32_t codeLastLine = -1;
    std::string source;
};

// Whether the piece reaches into the area (an edge on its edge counts), both in document
// coordinates: what lies wholly outside the view is neither drawn nor measured.
inline bool pieceMeets(const TextPiece& piece, const SDL_FRect& area) {
    return piece.y + static_cast<float>(piece.height) >= area.y && piece.y <= area.y + area.h &&
           piece.x + static_cast<float>(piece.width) >= area.x && piece.x <= area.x + area.w;
}

struct Box {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    SDL_Color fillColor{0, 0, 0, 0};
    SDL_Color borderColor{0, 0, 0, 0};
    bool hasFill = false;
    bool hasBorder = false;
};

struct VBar {
    float x = 0;
    float y = 0;
    float height = 0;
    float width = 0;
    SDL_Color color{0, 0, 0, 0};
};

// Always drawn 2 pixels high.
struct HRule {
    float x = 0;
    float y = 0;
    float width = 0;
    SDL_Color color{0, 0, 0, 0};
};

// A run of text resolved for layout; a run without a font is not laid out.
struct StyledRun {
    std::string text;
    TTF_Font* font = nullptr;
    SDL_Color color{0, 0, 0, 255};
    bool hasBackground = false;
    SDL_Color background{0, 0, 0, 0};
    bool underline = false;
    bool strikethrough = false;

    // The SDL_ttf style the run's text is rendered with.
    int styleBits() const {
        return (underline ? TTF_STYLE_UNDERLINE : 0) | (strikethrough ? TTF_STYLE_STRIKETHROUGH : 0);
    }
};

// A rendered fragment waiting in the line being built.
struct PendingPiece {
    SDL_Texture* texture = nullptr;
    SDL_Rect ink{0, 0, 0, 0};
    float x = 0; // relative to the line's start
    int32_t width = 0;
    int32_t height = 0;
    int32_t ascent = 0;
    bool hasBackground = false;
    SDL_Color background{0, 0, 0, 0};
    float pad = 0;
    std::string text;
    TTF_Font* font = nullptr;
    bool joined = false;
    bool deferred = false;
    SDL_Color color{0, 0, 0, 0};
    int style = 0;
};
