/*
 * Renders deferred pieces when they are drawn and owns their textures, each stored with its
 * piece's index. releaseOutside destroys the ones whose pieces lie outside a rectangle and nulls
 * those pieces' pointers, so the held indices must stay valid for the vector passed in.
 */
#include "chunk_textures.h"

#include "text_measure.h"

#include <algorithm>

void ChunkTextures::show(SDL_Renderer* renderer, std::vector<TextPiece>& pieces, int32_t index) {
    TextPiece& piece = pieces[static_cast<size_t>(index)];
    if (!piece.deferred || piece.texture || !renderer) return;
    InkTexture made;
    if (SurfaceHandle surface = renderSurface(piece.font, piece.text, piece.color, piece.style))
        made = inkTexture(renderer, *surface);
    if (!made.texture) {
        // Clearing deferred is what stops later retries: the early return above skips every piece
        // that is not deferred.
        piece.deferred = false;
        return;
    }
    piece.texture = made.texture.get();
    piece.ink = made.ink;
    held.push_back(Held{index, std::move(made.texture)});
}

void ChunkTextures::releaseOutside(std::vector<TextPiece>& pieces, const SDL_FRect& keep) {
    std::erase_if(held, [&](const Held& h) {
        TextPiece& piece = pieces[static_cast<size_t>(h.piece)];
        const bool outside = !pieceMeets(piece, keep);
        if (outside) piece.texture = nullptr;
        return outside;
    });
}
