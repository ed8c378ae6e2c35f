/*
 * Builds the window title from the program's name, the active document's name with a star when it
 * is modified, an editor-mode tag and a notice of a newer release, and hands it to the window.
 * App::updateTitle counts a document as active only when activeIndex lies inside documents, and
 * treats mode 1 as editor mode.
 */
#include "window_title.h"

#include "app.h"
#include "utf8_step.h"

std::string windowTitle(const std::string* name, bool modified, bool editorMode, const std::string& newerVersion) {
    std::string title = "Velmo";
    if (name) {
        title += " - " + validUtf8(*name);
        if (modified) title += " *";
    }
    if (editorMode) title += "  [editor]";
    if (!newerVersion.empty()) title += "  (update " + newerVersion + " available, run: quillum --update)";
    return title;
}

void setWindowTitle(SDL_Window* window, const std::string& title) {
    if (!SDL_SetWindowTitle(window, title.c_str())) {
        SDL_Log("Failed to set the window title \"%s\": %s", title.c_str(), SDL_GetError());
    }
}

void App::updateTitle() {
    const bool active = activeIndex >= 0 && activeIndex < static_cast<int32_t>(documents.size());
    const Document* document = active ? &documents[activeIndex] : nullptr;
    const std::string title = windowTitle(document ? &document->name : nullptr,
                                          document && document->buffer.modified, mode == 1, newerVersion);
    setWindowTitle(window.get(), title);
}
