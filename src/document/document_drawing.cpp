// One frame of the document: background, boxes, bars, rules, selection, text and scrollbar, all
// records outside the visible band skipped.
#include "document_view.h"
#include "scrollbar.h"
#include "text_measure.h"

#include <algorithm>

namespace {

void setColor(SDL_Renderer* renderer, SDL_Color c) { SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a); }

} // namespace

float DocumentView::maxScroll() const { return std::max(0.0f, contentHeight - viewHeight); }

float DocumentView::pieceWidthTo(const TextPiece& piece, size_t length) const {
    return static_cast<float>(textWidth(piece.font, piece.text, length));
}

// A frame costs what shows: a selected code line may run a thousand pieces past the right edge,
// and measuring a piece means shaping its text, so only the pieces in view are visited and only
// a piece the selection begins or ends inside is measured.
std::vector<SDL_FRect> DocumentView::visibleSelection() const {
    std::vector<SDL_FRect> rects;
    if (!hasSelection()) return rects;
    const TextPos start = std::min(anchor, caret);
    const TextPos end = std::max(anchor, caret);
    const float top = scrollOffset;
    const SDL_FRect view{0, top, viewWidth, viewHeight};
    const int32_t last = std::min(end.piece, static_cast<int32_t>(pieces.size()) - 1);
    for (int32_t i = start.piece; i <= last; ++i) {
        const TextPiece& piece = pieces[i];
        if (piece.text.empty() || !pieceMeets(piece, view)) continue;
        const float width = static_cast<float>(piece.width);
        const float height = static_cast<float>(piece.height);
        const size_t from = i == start.piece ? static_cast<size_t>(start.offset) : 0;
        const size_t to = i == end.piece ? static_cast<size_t>(end.offset) : piece.text.size();
        if (to <= from) continue;
        const float x0 = from == 0 ? 0 : pieceWidthTo(piece, from);
        const float x1 = to >= piece.text.size() ? width : pieceWidthTo(piece, to);
        if (x1 - x0 > 0) rects.push_back(SDL_FRect{piece.x + x0, piece.y - top, x1 - x0, height});
    }
    return rects;
}

void DocumentView::draw(int width, int height) {
    viewHeight = static_cast<float>(height);
    viewWidth = static_cast<float>(width);
    layout(width);
    if (!renderer) return;

    const SDL_FRect whole{0, 0, viewWidth, viewHeight};
    setColor(renderer, theme.background);
    SDL_RenderFillRect(renderer, &whole);
    if (blocks.empty()) return;

    const float limit = maxScroll();
    if (scrollOffset > limit) scrollOffset = limit;
    const float top = scrollOffset;
    const float bottom = scrollOffset + viewHeight;
    auto outside = [&](float y, float h) { return top > y + h || y > bottom; };

    for (const Box& box : boxes) {
        if (outside(box.y, box.height)) continue;
        const SDL_FRect rect{box.x, box.y - top, box.width, box.height};
        if (box.hasFill) {
            setColor(renderer, box.fillColor);
            SDL_RenderFillRect(renderer, &rect);
        }
        if (box.hasBorder) {
            setColor(renderer, box.borderColor);
            SDL_RenderRect(renderer, &rect);
        }
    }
    for (const VBar& bar : bars) {
        if (outside(bar.y, bar.height)) continue;
        const SDL_FRect rect{bar.x, bar.y - top, bar.width, bar.height};
        setColor(renderer, bar.color);
        SDL_RenderFillRect(renderer, &rect);
    }
    for (const HRule& rule : rules) {
        if (outside(rule.y, 2)) continue;
        const SDL_FRect rect{rule.x, rule.y - top, rule.width, 2};
        setColor(renderer, rule.color);
        SDL_RenderFillRect(renderer, &rect);
    }

    if (hasSelection()) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 150, 180, 240, 120);
        for (const SDL_FRect& rect : visibleSelection()) SDL_RenderFillRect(renderer, &rect);
    }

    // Only what can show is handed to the renderer: a code line may run far past the right edge.
    const SDL_FRect view{0, top, viewWidth, viewHeight};
    for (size_t i = 0; i < pieces.size(); ++i) {
        TextPiece& piece = pieces[i];
        if (!pieceMeets(piece, view)) continue;
        if (piece.deferred) chunkTextures.show(renderer, pieces, static_cast<int32_t>(i));
        if (!piece.texture) continue;
        const SDL_FRect rect{piece.x + static_cast<float>(piece.ink.x), piece.y - top + static_cast<float>(piece.ink.y),
                             static_cast<float>(piece.ink.w), static_cast<float>(piece.ink.h)};
        SDL_RenderTexture(renderer, piece.texture, nullptr, &rect);
    }
    // Rendered chunks stay while within a screen of the view, so that scrolling back and forth
    // renders them once.
    chunkTextures.releaseOutside(pieces, SDL_FRect{-viewWidth, top - viewHeight, 3 * viewWidth, 3 * viewHeight});

    if (limit > scrollbarShownAbove) {
        const bool active = scrollbarHovered || scrollbarDragging;
        const SDL_FRect thumb = scrollbarThumbRect(whole, viewHeight, limit, scrollOffset, active);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, theme.text.r, theme.text.g, theme.text.b, active ? 150 : 90);
        SDL_RenderFillRect(renderer, &thumb);
    }
}
