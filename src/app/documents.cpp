// Documents as tabs: opening, activating, closing, modes, the editor text and the live preview.
#include "app.h"

#include "file_text.h"
#include "recent_files.h"
#include "text_measure.h"
#include "utf8_step.h"
#include "window_title.h"

namespace {

// Where folders end: only Windows takes a backslash for one; elsewhere it can be part of a name.
#ifdef _WIN32
const char* const folderSeparators = "/\\";
#else
const char* const folderSeparators = "/";
#endif

// The part after the last folder separator; the whole path when it has none.
std::string displayName(const std::string& path) {
    const size_t cut = path.find_last_of(folderSeparators);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

const SDL_Color tabTitleColor{60, 60, 60, 255};

} // namespace

void App::openDocument(const std::string& path) {
    for (size_t i = 0; i < documents.size(); ++i) {
        if (documents[i].path == path) {
            activateDocument(static_cast<int32_t>(i));
            return;
        }
    }
    std::vector<Block> blocks;
    if (!loader.loadFile(path, blocks)) {
        SDL_Log("Failed to parse file: %s", validUtf8(path).c_str());
        return;
    }
    Document document;
    document.path = path;
    document.name = displayName(path);
    document.blocks = std::move(blocks);
    // Rendered once; an empty name has no width and gets no texture.
    RenderedText title = renderText(renderer.get(), uiFont.get(), document.name, tabTitleColor);
    document.titleTexture = std::move(title.texture);
    document.titleWidth = title.width;
    document.titleHeight = title.height;
    documents.push_back(std::move(document));
    appendRecentFile(path, documents.back().name);
    activateDocument(static_cast<int32_t>(documents.size()) - 1);
}

void App::activateDocument(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(documents.size())) return;
    if (activeIndex >= 0 && activeIndex < static_cast<int32_t>(documents.size())) {
        documents[activeIndex].scroll = view.scroll();
    }
    showDocument(index);
}

// Shows a document at its own saved scroll, with a fresh editor cache.
void App::showDocument(int32_t index) {
    activeIndex = index;
    Document& document = documents[index];
    view.setBlocks(document.blocks);
    view.setScroll(document.scroll);
    editor.resetCache();
    if (mode == 1) loadEditorText(index);
    updateTitle();
}

void App::closeDocument(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(documents.size())) return;
    const int32_t previous = activeIndex;
    documents.erase(documents.begin() + index);
    heapTrimPending = true;
    // A pending preview follows its document, or dies with it.
    if (previewIndex == index) {
        previewIndex = -1;
        previewDeadline = 0;
    } else if (previewIndex > index) {
        --previewIndex;
    }
    if (documents.empty()) {
        activeIndex = -1;
        view.setBlocks({});
        setWindowTitle(window.get(), "Velmo");
        return;
    }
    const int32_t last = static_cast<int32_t>(documents.size()) - 1;
    const int32_t show = previous > last ? last : previous;
    if (previous != index) {
        // The shown document stays open; it now sits one place left when the closed tab was left of it.
        const int32_t stillOpen = previous > index ? previous - 1 : previous;
        documents[stillOpen].scroll = view.scroll();
    }
    showDocument(show < 0 ? 0 : show);
}

int32_t App::tabAt(float x, float y) const {
    const float t = documents.size() >= 2 ? 36.0f : 0.0f;
    if (y < 0 || y >= t) return -1;
    for (size_t i = 0; i < tabGeometry.size(); ++i) {
        if (x >= tabGeometry[i].x && x < tabGeometry[i].x + tabGeometry[i].width) return static_cast<int32_t>(i);
    }
    return -1;
}

void App::setMode(int32_t newMode) {
    if (newMode == mode) return;
    mode = newMode;
    editor.resetCache();
    // Text input stays on in both modes (see App::init); the dispatch gives text only to the editor.
    if (mode == 1) loadEditorText(activeIndex);
    updateTitle();
}

void App::loadEditorText(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(documents.size())) return;
    Document& document = documents[index];
    // Read once; edits are never replaced by a reload.
    if (document.buffer.loaded || document.buffer.modified) return;
    std::string text;
    std::string reason;
    switch (readFileText(document.path, FileTextMode::Binary, text, reason)) {
    case FileTextResult::Read:
        document.buffer.setText(text);
        break;
    case FileTextResult::Missing:
        // Nothing on disk to lose: an empty text, and saving creates the file.
        document.buffer.setText("");
        break;
    case FileTextResult::Refused:
        // Left not loaded, so no edit can be typed that would vanish or replace the real file;
        // the next activation tries again.
        SDL_Log("Failed to read file for editing: %s: %s", validUtf8(document.path).c_str(), reason.c_str());
        document.unreadable = true;
        return;
    }
    document.unreadable = false;
}

void App::armPreview() {
    previewDeadline = SDL_GetTicks() + 120;
    previewIndex = activeIndex;
    updateTitle();
}

void App::refreshPreview() {
    previewDeadline = 0;
    // The edit that armed the deadline belongs to previewIndex, which need not be shown any more.
    const int32_t index = previewIndex;
    previewIndex = -1;
    if (index < 0 || index >= static_cast<int32_t>(documents.size())) return;
    Document& document = documents[index];
    std::vector<Block> blocks;
    if (!loader.parseText(document.buffer.text(), blocks)) return;
    document.blocks = std::move(blocks);
    if (index == activeIndex) {
        const float kept = view.scroll();
        view.setBlocks(document.blocks);
        view.setScroll(kept);
    }
}
