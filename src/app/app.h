// The application record: the window, the renderer, the open documents and the main loop.
#pragma once

#include "document_model.h"
#include "document_view.h"
#include "editor_view.h"
#include "sdl_owned.h"
#include "text_buffer.h"

#include <SDL3/SDL.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <cstdint>
#include <string>
#include <vector>

// One open file, shown as a tab.
struct Document {
    std::string path;
    std::string name;
    std::vector<Block> blocks;
    float scroll = 0;
    TextureHandle titleTexture;
    int32_t titleWidth = 0;
    int32_t titleHeight = 0;
    TextBuffer buffer;
    // The file exists but could not be read into the editor: the buffer stays not loaded, takes
    // no edits and is never saved over the file.
    bool unreadable = false;
};

// Where a tab was drawn in the last frame.
struct TabGeometry {
    float x = 0;
    float width = 0;
    float closeX = 0; // left edge of the close cross's 14-pixel click area
};

class App {
public:
    App() = default;
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool init(const std::vector<std::string>& files);
    void run();

    SDL_FRect contentRect() const;
    SDL_FRect editorRect() const;
    SDL_FRect dividerRect() const;
    SDL_FRect documentViewRect() const;
    SDL_FRect editButtonRect() const;

    void handleEvent(const SDL_Event& event);

    void openDocument(const std::string& path);
    void activateDocument(int32_t index);
    void closeDocument(int32_t index);
    int32_t tabAt(float x, float y) const;
    void setMode(int32_t newMode);
    void loadEditorText(int32_t index);
    void refreshPreview();

    void drawTabBar(int width);
    void drawEditButton();
    void updateTitle();

    void save();
    void print();

    WindowHandle window;
    RendererHandle renderer;
    bool running = false;
    std::string fontsFolder;
    DocumentView view;
    MarkdownLoader loader;
    EditorView editor;
    int32_t mode = 0;
    float splitRatio = 0.5f;
    bool draggingDivider = false;
    bool editButtonHovered = false;
    uint64_t previewDeadline = 0;
    std::vector<Document> documents;
    int32_t activeIndex = -1;
    FontHandle uiFont;
    std::vector<TabGeometry> tabGeometry;
    std::string newerVersion;
    // The document whose edit armed the preview deadline; -1 when none is armed.
    int32_t previewIndex = -1;
    // A closed document freed its memory: the loop hands it back to the system after the next
    // frame, once the view has dropped that document's layout too.
    bool heapTrimPending = false;

private:
    bool editorInUse() const { return mode == 1 && activeIndex >= 0; }
    // A buffer whose file could not be read takes no edits: they could be neither saved nor kept.
    bool editorTakesEdits() const { return editorInUse() && documents[activeIndex].buffer.loaded; }
    void armPreview();
    void handleKeyDown(const SDL_KeyboardEvent& key);
    void handleDocumentViewKey(const SDL_KeyboardEvent& key);
    void handleMouseMotion(const SDL_MouseMotionEvent& motion, const SDL_Event& event);
    void handleButtonDown(const SDL_MouseButtonEvent& button, const SDL_Event& event);
    void handleButtonUp(const SDL_Event& event);
    void handleWheel(const SDL_Event& event);
    void showOpenFileDialog();
    void showDocument(int32_t index);
    float tabBarHeight() const;
    void outputSize(float& w, float& h) const;
};

// The open-file dialog's completion, which SDL may run on a thread of its own: it logs a dialog
// that failed and hands a chosen path to the main thread as an event for App::handleEvent.
void SDLCALL onOpenFileChosen(void* userdata, const char* const* files, int filter);
