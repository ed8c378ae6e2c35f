/*
 * Maps between a pane's scroll offset and its scrollbar thumb. The thumb's length is its visible
 * share of a track inset at both ends, and its top moves along the track's leftover travel in
 * proportion to scroll over maxScroll. scrollForThumbY inverts that mapping, clamped to the track.
 * scrollbarPress uses both: it keeps the scroll when the thumb is hit, or jumps so the thumb
 * centres on the pointer.
 */
#include "scrollbar.h"

#include <algorithm>

namespace {

float trackLength(const SDL_FRect& pane) { return std::max(0.0f, pane.h - 2 * scrollbarTrackInset); }

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

} // namespace

float scrollbarThumbLength(const SDL_FRect& pane, float visible, float maxScroll) {
    const float track = trackLength(pane);
    // For example, a pane height of 206 gives a 200 track, and visible 100 with maxScroll 300
    // gives 100/400*200 = 50.
    const float proportional = visible / (visible + maxScroll) * track;
    // Written so that a NaN quotient (nothing visible, nothing to scroll) gives the minimum.
    const float length = proportional > scrollbarMinThumb ? proportional : scrollbarMinThumb;
    return std::min(length, track);
}

float scrollbarThumbY(const SDL_FRect& pane, float visible, float maxScroll, float scroll) {
    const float travel = trackLength(pane) - scrollbarThumbLength(pane, visible, maxScroll);
    // In the same example, travel is 150, and scroll 150 gives fraction 0.5, placing the top 75
    // below the track's start.
    const float fraction = maxScroll > 0 ? clamp01(scroll / maxScroll) : 0;
    return fraction * travel + (pane.y + scrollbarTrackInset);
}

float scrollForThumbY(const SDL_FRect& pane, float visible, float maxScroll, float thumbTop) {
    const float travel = trackLength(pane) - scrollbarThumbLength(pane, visible, maxScroll);
    // With no travel the thumb fills the track, so every thumb place maps to scroll 0; this also
    // avoids dividing by zero.
    if (!(travel > 0)) return 0;
    const float fraction = clamp01((thumbTop - (pane.y + scrollbarTrackInset)) / travel);
    return maxScroll * fraction;
}

bool inScrollbarStrip(const SDL_FRect& pane, float x, float y) {
    const float right = pane.x + pane.w;
    return x >= right - scrollbarHitStrip && x <= right && y >= pane.y && y <= pane.y + pane.h;
}

SDL_FRect scrollbarThumbRect(const SDL_FRect& pane, float visible, float maxScroll, float scroll, bool active) {
    const float width = active ? scrollbarThumbWidthActive : scrollbarThumbWidth;
    return {pane.x + pane.w - scrollbarRightMargin - width, scrollbarThumbY(pane, visible, maxScroll, scroll),
            width, scrollbarThumbLength(pane, visible, maxScroll)};
}

float scrollbarPress(const SDL_FRect& pane, float visible, float maxScroll, float scroll, float y,
                     float& grabOffset) {
    const float top = scrollbarThumbY(pane, visible, maxScroll, scroll);
    const float length = scrollbarThumbLength(pane, visible, maxScroll);
    if (y >= top && y <= top + length) {
        grabOffset = y - top;
        return scroll;
    }
    // Half the length keeps the thumb centred under the pointer for the drag that follows.
    grabOffset = length / 2;
    return scrollForThumbY(pane, visible, maxScroll, y - length / 2);
}
