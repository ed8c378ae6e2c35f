// The window title: the program, the active document, its state, the mode and a newer release.
#pragma once

#include <string>

// name is null when no document is active.
std::string windowTitle(const std::string* name, bool modified, bool editorMode, const std::string& newerVersion);
