// Keyboard and text events as SDL delivers them, for driving the App and the editor in tests.
#pragma once

#include <SDL3/SDL.h>

inline SDL_Event keyDown(SDL_Keycode key, SDL_Keymod mod = SDL_KMOD_NONE) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.key = key;
    event.key.mod = mod;
    event.key.down = true;
    return event;
}

inline SDL_Event textInput(const char* text) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_EVENT_TEXT_INPUT;
    event.text.text = text;
    return event;
}
