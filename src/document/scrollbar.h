// Scrollbar arithmetic shared by the document view and the editor pane: the thumb's place for a
// scroll offset and the scroll offset for a thumb place.
#pragma once

#include <SDL3/SDL_rect.h>

constexpr float scrollbarTrackInset = 3;
constexpr float scrollbarMinThumb = 28;
constexpr float scrollbarHitStrip = 14;
constexpr float scrollbarThumbWidth = 6;
constexpr float scrollbarThumbWidthActive = 9;
constexpr float scrollbarRightMargin = 3;
constexpr float scrollbarShownAbove = 0.5f;

// The thumb's length: its share of the track, at least 28 pixels, never longer than the track.
float scrollbarThumbLength(const SDL_FRect& pane, float visible, float maxScroll);
float scrollbarThumbY(const SDL_FRect& pane, float visible, float maxScroll, float scroll);
float scrollForThumbY(const SDL_FRect& pane, float visible, float maxScroll, float thumbTop);

// The rules both panes follow.
// The hit strip: the 14 pixels at the pane's right edge, full height, bounds included.
bool inScrollbarStrip(const SDL_FRect& pane, float x, float y);
// Where the thumb is drawn; wider while hovered or dragged.
SDL_FRect scrollbarThumbRect(const SDL_FRect& pane, float visible, float maxScroll, float scroll, bool active);
// A left press in the strip (the caller checks the strip and that there is something to scroll):
// on the thumb it keeps the scroll and grabs where it was hit; elsewhere it centres the thumb on
// the pointer. Returns the new scroll and sets the grab offset for the drag that follows.
float scrollbarPress(const SDL_FRect& pane, float visible, float maxScroll, float scroll, float y,
                     float& grabOffset);
