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
};

// Where a tab was drawn in the last frame.
struct TabGeometry {
    SDL_FRect rect{};
    SDL_FRect closeRect{};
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
    void setMode(int32_t newMode);
    void refreshPreview();
    void drawTabBar(int width);
    void drawEditButton();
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

private:
    float tabBarHeight() const;
    void outputSize(float& w, float& h) const;
};
