/*
 * Brings up SDL video and SDL_ttf once for the whole test binary, with the offscreen driver and
 * software rendering. It also gives tests a hidden window whose renderer they can draw into and
 * read back one pixel at a time. Every entry point calls ensureSdl first, so the order in which
 * tests run does not matter.
 */
#include "sdl_session.h"

#include <cstdlib>

void ensureSdl() {
    // A function-local static runs this lambda only on the first call. A failed start aborts,
    // because no test can run without SDL.
    static const bool started = [] {
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        if (!SDL_Init(SDL_INIT_VIDEO)) {
            SDL_Log("SDL_Init failed: %s", SDL_GetError());
            std::abort();
        }
        if (!TTF_Init()) {
            SDL_Log("TTF_Init failed: %s", SDL_GetError());
            std::abort();
        }
        std::atexit([] {
            TTF_Quit();
            SDL_Quit();
        });
        return true;
    }();
    (void)started;
}

std::string testFontsFolder() {
    ensureSdl();
    const char* base = SDL_GetBasePath();
    return std::string(base ? base : "") + "assets/fonts";
}

OffscreenRenderer::OffscreenRenderer(int width, int height) {
    ensureSdl();
    window_ = SDL_CreateWindow("test", width, height, SDL_WINDOW_HIDDEN);
    if (!window_) {
        SDL_Log("SDL_CreateWindow failed: %s", SDL_GetError());
        std::abort();
    }
    renderer_ = SDL_CreateRenderer(window_, "software");
    if (!renderer_) {
        SDL_Log("SDL_CreateRenderer failed: %s", SDL_GetError());
        std::abort();
    }
}

OffscreenRenderer::~OffscreenRenderer() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

SDL_Color OffscreenRenderer::pixel(int x, int y) const {
    const SDL_Rect rect{x, y, 1, 1};
    SDL_Surface* surface = SDL_RenderReadPixels(renderer_, &rect);
    SDL_Color c{0, 0, 0, 0};
    if (surface) {
        SDL_ReadSurfacePixel(surface, 0, 0, &c.r, &c.g, &c.b, &c.a);
        SDL_DestroySurface(surface);
    }
    return c;
}
