// Test support: SDL started once per test binary with the offscreen video driver, a window with a
// software renderer, and the fonts folder beside the test executable.
#pragma once

#include <SDL3/SDL.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <string>

// Starts SDL video and SDL_ttf once (offscreen, software) and keeps them for the whole run.
void ensureSdl();

// The "assets/fonts" folder next to the test executable.
std::string testFontsFolder();

// A window with a software renderer of the given output size; released in the destructor.
class OffscreenRenderer {
public:
    explicit OffscreenRenderer(int width = 900, int height = 700);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    // The colour of one pixel of what has been drawn so far (before present).
    SDL_Color pixel(int x, int y) const;

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};
