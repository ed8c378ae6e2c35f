// The textures of the pieces rendered when a frame first shows them: the chunks of words cut for
// their line and the parts of code tokens wider than a texture. Nothing shares them, and together
// they can be far larger than a screen (a line of base64 cut into thousands of chunks), so each is
// made when drawn and let go once far from view: memory follows the screen, not the document.
#pragma once

#include "layout_records.h"
#include "sdl_owned.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ChunkTextures {
public:
    // Renders the piece (pieces[index], deferred) when it has no texture yet. A piece that cannot
    // be rendered stays without one and is not tried again.
    void show(SDL_Renderer* renderer, std::vector<TextPiece>& pieces, int32_t index);
    // Lets go of the textures of the pieces that lie wholly outside `keep`.
    void releaseOutside(std::vector<TextPiece>& pieces, const SDL_FRect& keep);
    // Destroys every texture; the pieces that pointed at them are being cleared.
    void clear() { held.clear(); }
    size_t count() const { return held.size(); }

private:
    struct Held {
        int32_t piece = 0;
        TextureHandle texture;
    };
    std::vector<Held> held;
};
