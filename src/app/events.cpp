// Event dispatch: quitting, the application shortcuts, the document view's keys, text input and
// the mouse on the tab bar, the edit button, the divider, the editor pane and the document view.
#include "app.h"

#include <cstring>

namespace {

// Half-open on both axes, so a zero-width or zero-height rectangle contains no point.
bool inRect(const SDL_FRect& r, float x, float y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// The open-file dialog's answer travels to the main thread as an event of our own type carrying
// a copy of the path; the callback never touches the App, which may already be gone.
Uint32 openFileEventType() {
    // Registered once on first use and reused by both the dialog callback and handleEvent.
    // SDL_RegisterEvents gives 0 when no event numbers are left, and handleEvent checks for that.
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// The editor keys that change the text (Ctrl+Tab never reaches the editor).
bool changesText(const SDL_KeyboardEvent& key) {
    // Used with editorTakesEdits: on a buffer that takes no edits, these keys are dropped, while
    // cursor and selection keys still reach the editor.
    switch (key.key) {
    case SDLK_BACKSPACE:
    case SDLK_TAB:
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_DELETE:
        return true;
    // Ctrl+V pastes, Ctrl+X cuts, and Ctrl+Y and Ctrl+Z redo and undo; without Ctrl these letters
    // arrive as text input instead.
    case SDLK_V:
    case SDLK_X:
    case SDLK_Y:
    case SDLK_Z:
        return (key.mod & SDL_KMOD_CTRL) != 0;
    default:
        return false;
    }
}

// The cross's click area spans 14 pixels across and rows 11 to 25 of the 36-pixel tab bar.
constexpr float closeCrossWidth = 14;
constexpr float closeCrossTop = 11;
constexpr float closeCrossBottom = 25;
// The divider drag keeps the editor between 15 and 85 percent of the content width.
constexpr float minSplit = 0.15f;
constexpr float maxSplit = 0.85f;

} // namespace

void SDLCALL onOpenFileChosen(void*, const char* const* files, int) {
    // No list means the dialog could not be shown (no portal and no zenity, say); SDL sets the
    // error on this thread before calling. A cancel is an empty list and says nothing.
    if (!files) {
        SDL_Log("Failed to show the open-file dialog: %s", SDL_GetError());
        return;
    }
    // Only the first chosen path is used, since the dialog allows a single selection.
    if (!files[0]) return;
    SDL_Event event;
    SDL_zero(event);
    event.type = openFileEventType();
    // The path is copied because the list belongs to SDL only for the callback's duration;
    // handleEvent frees the copy.
    event.user.data1 = SDL_strdup(files[0]);
    // A push that fails leaves no event to free the copy, so it is freed here.
    if (!SDL_PushEvent(&event)) SDL_free(event.user.data1);
}

void App::showOpenFileDialog() {
    // SDL reads the filters after the call returns: they must outlive it.
    static const SDL_DialogFileFilter filters[] = {
        {"Markdown files", "md;markdown;txt"},
        {"All files", "*"},
    };
    // Two filters, no default location and no multiple selection.
    SDL_ShowOpenFileDialog(onOpenFileChosen, nullptr, window.get(), filters, 2, nullptr, false);
}

void App::handleEvent(const SDL_Event& event) {
    // Tested before the switch because the type is only known at run time.
    if (event.type == openFileEventType() && openFileEventType() != 0) {
        char* path = static_cast<char*>(event.user.data1);
        if (path) {
            // Copied into a string before the free, so openDocument never sees freed memory.
            const std::string chosen = path;
            SDL_free(path);
            openDocument(chosen);
        }
        return;
    }
    switch (event.type) {
    case SDL_EVENT_QUIT:
        running = false;
        break;
    case SDL_EVENT_KEY_DOWN:
        handleKeyDown(event.key);
        break;
    case SDL_EVENT_TEXT_INPUT:
        // Text goes only to the editor, and only when its buffer takes edits; a change arms the
        // preview.
        if (editorTakesEdits() && editor.handleEvent(event, documents[activeIndex].buffer, editorRect()))
            armPreview();
        break;
    case SDL_EVENT_MOUSE_MOTION:
        handleMouseMotion(event.motion, event);
        break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
        handleButtonDown(event.button, event);
        break;
    case SDL_EVENT_MOUSE_BUTTON_UP:
        if (event.button.button == SDL_BUTTON_LEFT) handleButtonUp(event);
        break;
    case SDL_EVENT_MOUSE_WHEEL:
        handleWheel(event);
        break;
    default:
        break;
    }
}

void App::handleKeyDown(const SDL_KeyboardEvent& key) {
    const bool ctrl = (key.mod & SDL_KMOD_CTRL) != 0;
    const bool shift = (key.mod & SDL_KMOD_SHIFT) != 0;
    const int32_t count = static_cast<int32_t>(documents.size());
    // Application shortcuts come before the editor, so Ctrl+S, Ctrl+W and the rest never reach it.
    // Shift tells Ctrl+E (editor) apart from Ctrl+Shift+E (viewer).
    if (key.key == SDLK_E && ctrl && !shift) return setMode(1);
    if (key.key == SDLK_F2) return setMode(1);
    if (key.key == SDLK_E && ctrl && shift) return setMode(0);
    if (key.key == SDLK_F3) return setMode(0);
    if (key.key == SDLK_S && ctrl) return save();
    if (key.key == SDLK_O && ctrl) return showOpenFileDialog();
    if (key.key == SDLK_P && ctrl) return print();
    if (key.key == SDLK_W && ctrl) {
        if (activeIndex >= 0) closeDocument(activeIndex);
        return;
    }
    if (key.key == SDLK_TAB && ctrl) {
        if (count == 0) return;
        // Wraps both ways. With three documents, Ctrl+Shift+Tab from 0 gives (0 - 1 + 3) % 3 = 2,
        // and Ctrl+Tab from 2 gives 0.
        activateDocument(shift ? (activeIndex - 1 + count) % count : (activeIndex + 1) % count);
        return;
    }

    if (editorInUse()) {
        if (key.key == SDLK_ESCAPE) return setMode(0);
        // Editing keys on a buffer that takes no edits are swallowed here, so they reach neither
        // the editor nor the document view.
        if (changesText(key) && !editorTakesEdits()) return;
        SDL_Event event;
        SDL_zero(event);
        // The editor takes a whole SDL_Event, so the key is wrapped in a zeroed one.
        event.key = key;
        if (editor.handleEvent(event, documents[activeIndex].buffer, editorRect())) armPreview();
        return;
    }
    handleDocumentViewKey(key);
}

void App::handleDocumentViewKey(const SDL_KeyboardEvent& key) {
    const bool ctrl = (key.mod & SDL_KMOD_CTRL) != 0;
    const bool extend = (key.mod & SDL_KMOD_SHIFT) != 0;
    // Escape first drops a selection; only with none does it quit. The checks below are not
    // exclusive, so one key can match several of them.
    if (key.key == SDLK_ESCAPE) {
        if (view.hasSelection()) view.clearSelection();
        else running = false;
    }
    if (key.key == SDLK_C && ctrl && view.hasSelection()) {
        const std::string text = view.selectedText();
        if (!text.empty()) SDL_SetClipboardText(text.c_str());
    }
    if (key.key == SDLK_A && ctrl) view.selectAll();
    switch (key.key) {
    case SDLK_HOME:
        if (ctrl) view.moveToDocumentEdge(false, extend);
        else view.moveToLineEdge(false, extend);
        break;
    case SDLK_END:
        if (ctrl) view.moveToDocumentEdge(true, extend);
        else view.moveToLineEdge(true, extend);
        break;
    case SDLK_LEFT:
        if (ctrl) view.moveWord(false, extend);
        else view.moveChar(false, extend);
        break;
    case SDLK_RIGHT:
        if (ctrl) view.moveWord(true, extend);
        else view.moveChar(true, extend);
        break;
    case SDLK_UP:
        view.moveLine(false, extend);
        break;
    case SDLK_DOWN:
        view.moveLine(true, extend);
        break;
    default:
        break;
    }
}

void App::handleMouseMotion(const SDL_MouseMotionEvent& motion, const SDL_Event& event) {
    const float x = motion.x, y = motion.y;
    // The hover flag is only set in viewer mode, so it is always false while the editor is shown.
    editButtonHovered = mode == 0 && inRect(editButtonRect(), x, y);
    if (draggingDivider) {
        const SDL_FRect content = contentRect();
        if (content.w > 0) {
            // The pointer's share of the content width, clamped. With content 900 wide, a pointer
            // at x 90 gives 0.1, which becomes 0.15.
            const float v = (x - content.x) / content.w;
            splitRatio = v < minSplit ? minSplit : (v > maxSplit ? maxSplit : v);
        }
        return;
    }
    // The editor gets every motion while it is shown, even outside its pane, so a drag selection
    // started there keeps following the pointer.
    if (editorInUse()) editor.handleEvent(event, documents[activeIndex].buffer, editorRect());
    const SDL_FRect r = documentViewRect();
    // The document view works in coordinates relative to its own pane.
    const float lx = x - r.x, ly = y - r.y;
    if (view.scrollbarDragging) {
        view.dragScrollbar(ly);
    } else {
        view.hoverScrollbar(lx, ly);
        if (view.mouseSelecting) view.dragTo(lx, ly);
    }
}

void App::handleButtonDown(const SDL_MouseButtonEvent& button, const SDL_Event& event) {
    const float x = button.x, y = button.y;
    // A middle click anywhere on a tab closes it, cross or not.
    if (button.button == SDL_BUTTON_MIDDLE) {
        const int32_t tab = tabAt(x, y);
        if (tab >= 0) closeDocument(tab);
        return;
    }
    if (button.button != SDL_BUTTON_LEFT) return;

    const int32_t tab = tabAt(x, y);
    if (tab >= 0) {
        // The size check guards against a tab index with no geometry recorded yet.
        const bool onCross = tab < static_cast<int32_t>(tabGeometry.size()) && x >= tabGeometry[tab].closeX &&
                             x <= tabGeometry[tab].closeX + closeCrossWidth && y >= closeCrossTop &&
                             y <= closeCrossBottom;
        if (onCross) closeDocument(tab);
        else activateDocument(tab);
        return;
    }
    // Targets are tested in a fixed order: tabs, edit button, divider, editor pane, then document
    // view. The first hit takes the click.
    if (mode == 0 && inRect(editButtonRect(), x, y)) return setMode(1);
    if (mode == 1 && inRect(dividerRect(), x, y)) {
        draggingDivider = true;
        return;
    }
    if (mode == 1 && inRect(editorRect(), x, y)) {
        if (activeIndex >= 0) editor.handleEvent(event, documents[activeIndex].buffer, editorRect());
        return;
    }
    const SDL_FRect r = documentViewRect();
    if (!inRect(r, x, y)) return;
    const float lx = x - r.x, ly = y - r.y;
    // A press on the scrollbar is consumed and starts no selection.
    if (view.pressScrollbar(lx, ly)) return;
    // The click count picks the unit: three or more selects a line and two selects a piece. Shift
    // with a single click extends the selection from where it stood.
    if (button.clicks >= 3) view.selectLineAt(lx, ly);
    else if (button.clicks == 2) view.selectPieceAt(lx, ly);
    else if (SDL_GetModState() & SDL_KMOD_SHIFT) view.extendTo(lx, ly);
    else view.pressAt(lx, ly);
}

void App::handleButtonUp(const SDL_Event& event) {
    // The divider drag and scrollbar drag end on any left release, wherever the pointer is.
    draggingDivider = false;
    view.releaseScrollbar();
    if (editorInUse()) editor.handleEvent(event, documents[activeIndex].buffer, editorRect());
    if (view.mouseSelecting) view.endMouseSelect();
}

void App::handleWheel(const SDL_Event& event) {
    float x = 0, y = 0;
    // The wheel event is routed by the pointer's current position.
    SDL_GetMouseState(&x, &y);
    if (editorInUse() && inRect(editorRect(), x, y)) {
        editor.handleEvent(event, documents[activeIndex].buffer, editorRect());
        return;
    }
    // Outside the editor pane, including over the tab bar, the wheel scrolls the document view.
    view.scrollByWheel(event.wheel.y);
}
