/*
 * Creates the window, renderer and fonts, runs the frame loop, and works out every pane rectangle
 * from the current output size. init must succeed before run, because it opens the fonts that tab
 * titles and the view draw with before it opens the files. Each loop iteration drains events and
 * fires a due preview refresh. It then draws the tab bar, the document view in its own viewport,
 * the editor and divider in editor mode, and the edit button. The rectangle helpers keep no state:
 * they recompute from output size, document count, mode and splitRatio on every call.
 */
#include "app.h"

#include "heap_trim.h"
#include "update_checker.h"

namespace {
constexpr float tabBarFullHeight = 36;
constexpr float dividerWidth = 6;
constexpr float editButtonSize = 44;
constexpr float editButtonMargin = 18;
} // namespace

App::~App() {
    // Textures and fonts go while the renderer and SDL_ttf still exist; the members declared
    // before them (view, editor, renderer, window) are destroyed after this body, in that order.
    for (Document& document : documents) document.titleTexture.reset();
    uiFont.reset();
}

// Returns false at the first failure. The steps run in dependency order: the renderer exists
// before the view loads fonts through it, and uiFont exists before openDocument renders tab titles
// with it.
bool App::init(const std::vector<std::string>& files) {
    window.reset(SDL_CreateWindow("Velmo", 900, 700, SDL_WINDOW_RESIZABLE));
    if (!window) {
        SDL_Log("Failed to create window: %s", SDL_GetError());
        return false;
    }
    // On for the window's whole life: SDL turns a key into text when it takes the key from the
    // system, not when we dispatch it, so keys taken in one go with the shortcut that enters editor
    // mode would lose their text if input were only started then.
    SDL_StartTextInput(window.get());
    // With no base path the asset paths are relative to the working directory.
    const char* base = SDL_GetBasePath();
    const std::string basePath = base ? base : "";
    // A missing or unreadable icon is not an error; the icon is only set when the bitmap loads.
    if (SurfaceHandle icon{SDL_LoadBMP((basePath + "assets/icon.bmp").c_str())}) {
        SDL_SetWindowIcon(window.get(), icon.get());
    }
    renderer.reset(SDL_CreateRenderer(window.get(), nullptr));
    if (!renderer) {
        SDL_Log("Failed to create renderer: %s", SDL_GetError());
        return false;
    }
    fontsFolder = basePath + "assets/fonts";
    if (!view.loadFonts(renderer.get(), fontsFolder, 18)) {
        SDL_Log("Failed to initialize renderer");
        return false;
    }
    uiFont.reset(TTF_OpenFont((fontsFolder + "/JetBrainsMonoNerdFont-Regular.ttf").c_str(), 13));
    if (!uiFont) {
        SDL_Log("Failed to load UI font: %s", SDL_GetError());
        return false;
    }
    newerVersion = cachedUpdateVersion();
    stampLastCheck();
    if (SDL_Cursor* cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_TEXT)) SDL_SetCursor(cursor);
    if (!editor.loadFont(fontsFolder, 15)) {
        SDL_Log("Failed to initialize the editor view");
        return false;
    }
    // The files are opened before the mode switch below, so activeIndex already names the last
    // opened document when the editor text is loaded.
    for (const std::string& file : files) openDocument(file);
    // setMode returns early when the mode is unchanged. A mode of 1 set before init is therefore
    // dropped to 0 first, so that setMode(1) runs and loads the active document's text into the
    // editor.
    if (mode == 1) {
        mode = 0;
        setMode(1);
    }
    return true;
}

void App::run() {
    running = true;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handleEvent(event);
        // A zero deadline means no preview is armed; otherwise the edited document is reparsed
        // once the tick count reaches the deadline.
        if (previewDeadline != 0 && SDL_GetTicks() >= previewDeadline) refreshPreview();

        SDL_Renderer* r = renderer.get();
        const SDL_Color bg = view.theme.background;
        SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, bg.a);
        SDL_RenderClear(r);
        int w = 0, h = 0;
        SDL_GetCurrentRenderOutputSize(r, &w, &h);
        drawTabBar(w);

        const SDL_FRect viewRect = documentViewRect();
        // The viewport takes whole pixels, so the float pane is truncated; view.draw then works in
        // coordinates local to it.
        const SDL_Rect viewport{static_cast<int>(viewRect.x), static_cast<int>(viewRect.y),
                                static_cast<int>(viewRect.w), static_cast<int>(viewRect.h)};
        SDL_SetRenderViewport(r, &viewport);
        view.draw(viewport.w, viewport.h);
        // Resetting the viewport lets the editor, divider and button below draw in window
        // coordinates.
        SDL_SetRenderViewport(r, nullptr);

        if (mode == 1 && activeIndex >= 0) {
            editor.draw(r, documents[activeIndex].buffer, editorRect(), view.theme);
            const SDL_FRect divider = dividerRect();
            if (divider.w > 0) {
                const SDL_Color c = view.theme.border;
                SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
                SDL_RenderFillRect(r, &divider);
            }
        }
        drawEditButton();
        SDL_RenderPresent(r);
        // The trim runs after the present, once the frame that dropped the memory is done. Both
        // flags are cleared together, so one trim serves both requests.
        if (heapTrimPending || view.releasedCapacity) {
            releaseFreedHeap();
            heapTrimPending = false;
            view.releasedCapacity = false;
        }
        // The loop polls instead of waiting for events, so the preview deadline is checked even
        // without input; the short sleep keeps it from spinning.
        SDL_Delay(4);
    }
}

// --- pane rectangles, recomputed from the output size on every call

void App::outputSize(float& w, float& h) const {
    int iw = 0, ih = 0;
    if (renderer) SDL_GetCurrentRenderOutputSize(renderer.get(), &iw, &ih);
    w = static_cast<float>(iw);
    h = static_cast<float>(ih);
}

// A single open document gets no tab bar, so its content starts at the top of the window.
float App::tabBarHeight() const { return documents.size() >= 2 ? tabBarFullHeight : 0; }

SDL_FRect App::contentRect() const {
    float w, h;
    outputSize(w, h);
    const float t = tabBarHeight();
    return {0, t, w, h - t};
}

SDL_FRect App::editorRect() const {
    const SDL_FRect content = contentRect();
    // With content 906 wide and splitRatio 0.5, the editor gets (906 - 6) * 0.5 = 450. The divider
    // then covers 450 to 456, and the document view takes the remaining 450.
    const float width = mode == 1 ? (content.w - dividerWidth) * splitRatio : 0;
    return {0, content.y, width, content.h};
}

SDL_FRect App::dividerRect() const {
    const SDL_FRect editorPane = editorRect();
    // Outside editor mode the divider has zero width, so the half-open inRect test never hits it.
    if (mode != 1) return {0, editorPane.y, 0, editorPane.h};
    return {editorPane.x + editorPane.w, editorPane.y, dividerWidth, editorPane.h};
}

SDL_FRect App::documentViewRect() const {
    const SDL_FRect content = contentRect();
    const SDL_FRect divider = dividerRect();
    const float x = mode == 1 ? divider.x + divider.w : 0;
    return {x, content.y, content.w - x, content.h};
}

// Anchored to the content's lower right corner: on a 900 by 700 output with no tab bar, the
// 44-pixel square starts at (838, 638).
SDL_FRect App::editButtonRect() const {
    const SDL_FRect content = contentRect();
    return {content.x + content.w - editButtonSize - editButtonMargin,
            content.y + content.h - editButtonSize - editButtonMargin, editButtonSize, editButtonSize};
}
