// The window title: the program, the active document, its state, the mode and a newer release.
#pragma once

#include <string>

struct SDL_Window;

// name is null when no document is active. A name that is not UTF-8 shows a U+FFFD for each byte
// that is not part of a well-formed character.
std::string windowTitle(const std::string* name, bool modified, bool editorMode, const std::string& newerVersion);
// Sets the title of the window; a title the system refused is logged, and the window keeps its
// previous one.
void setWindowTitle(SDL_Window* window, const std::string& title);
