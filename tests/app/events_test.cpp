// The application's event dispatch, driven with synthetic events.
#include "app.h"
#include "input_events.h"
#include "log_capture.h"
#include "sdl_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

SDL_Event mouse(Uint32 type, float x, float y, Uint8 button = SDL_BUTTON_LEFT, Uint8 clicks = 1) {
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    if (type == SDL_EVENT_MOUSE_MOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.x = x;
        event.button.y = y;
        event.button.button = button;
        event.button.clicks = clicks;
        event.button.down = type == SDL_EVENT_MOUSE_BUTTON_DOWN;
    }
    return event;
}

class EventsTest : public testing::Test {
protected:
    void SetUp() override {
        ensureSdl();
        ASSERT_TRUE(app.init({}));
        SDL_SetWindowSize(app.window.get(), 1000, 700);
        SDL_SyncWindow(app.window.get());
        app.running = true;
    }

    void addDocuments(int n) {
        for (int i = 0; i < n; ++i) {
            Document document;
            document.path = "doc" + std::to_string(i);
            document.name = document.path;
            app.documents.push_back(std::move(document));
        }
        app.activateDocument(0);
    }

    App app;
};

TEST_F(EventsTest, ModeShortcuts) {
    struct Step {
        SDL_Keycode key;
        SDL_Keymod mod;
        int32_t mode;
    };
    const Step steps[] = {
        {SDLK_E, SDL_KMOD_LCTRL, 1},  {SDLK_E, SDL_KMOD_LCTRL, 1},
        {SDLK_E, SDL_KMOD_CTRL | SDL_KMOD_SHIFT, 0}, {SDLK_F3, SDL_KMOD_NONE, 0},
        {SDLK_F2, SDL_KMOD_NONE, 1},  {SDLK_F3, SDL_KMOD_NONE, 0},
        {SDLK_E, SDL_KMOD_RCTRL | SDL_KMOD_LALT, 1},
        {SDLK_E, SDL_KMOD_NONE, 1},   // a plain E goes nowhere in editor mode without a document
    };
    for (const Step& step : steps) {
        app.handleEvent(keyDown(step.key, step.mod));
        EXPECT_EQ(app.mode, step.mode) << step.key;
    }
}

TEST_F(EventsTest, EscapeMatrix) {
    // Editor mode with a document: Esc leaves editor mode and keeps running.
    addDocuments(1);
    app.setMode(1);
    app.handleEvent(keyDown(SDLK_ESCAPE));
    EXPECT_EQ(app.mode, 0);
    EXPECT_TRUE(app.running);
    // Viewer mode without a selection: Esc quits.
    app.handleEvent(keyDown(SDLK_ESCAPE));
    EXPECT_FALSE(app.running);

    // Editor mode without a document acts as the viewer: Esc quits.
    app.running = true;
    app.closeDocument(0);
    app.setMode(1);
    app.handleEvent(keyDown(SDLK_ESCAPE));
    EXPECT_EQ(app.mode, 1);
    EXPECT_FALSE(app.running);
}

TEST_F(EventsTest, TabCyclingAndClosingByKey) {
    app.handleEvent(keyDown(SDLK_TAB, SDL_KMOD_LCTRL));  // no documents: nothing
    app.handleEvent(keyDown(SDLK_W, SDL_KMOD_LCTRL));
    EXPECT_EQ(app.activeIndex, -1);

    addDocuments(3);
    app.activateDocument(2);
    app.handleEvent(keyDown(SDLK_TAB, SDL_KMOD_LCTRL));
    EXPECT_EQ(app.activeIndex, 0);  // from the last to the first
    app.handleEvent(keyDown(SDLK_TAB, SDL_KMOD_LCTRL | SDL_KMOD_LSHIFT));
    EXPECT_EQ(app.activeIndex, 2);  // and back
    app.handleEvent(keyDown(SDLK_TAB));  // without Ctrl: nothing
    EXPECT_EQ(app.activeIndex, 2);
    app.handleEvent(keyDown(SDLK_W, SDL_KMOD_LCTRL | SDL_KMOD_LSHIFT));
    EXPECT_EQ(app.documents.size(), 2u);
    EXPECT_EQ(app.activeIndex, 1);
}

TEST_F(EventsTest, TabBarClicks) {
    addDocuments(3);
    app.drawTabBar(1000);
    const TabGeometry second = app.tabGeometry[1];
    app.handleEvent(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, second.x + 2, 20));
    EXPECT_EQ(app.activeIndex, 1);
    // The close cross's click area: 14 pixels from closeX, 11 to 25 high, bounds included.
    app.handleEvent(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, second.closeX + 14, 26));
    EXPECT_EQ(app.documents.size(), 3u);
    app.handleEvent(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, second.closeX + 14, 25));
    EXPECT_EQ(app.documents.size(), 2u);
    app.drawTabBar(1000);
    app.handleEvent(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, app.tabGeometry[0].x + 5, 30, SDL_BUTTON_MIDDLE));
    EXPECT_EQ(app.documents.size(), 1u);
}

TEST_F(EventsTest, EditButtonAndDivider) {
    // The edit button's square enters editor mode even with no document (no button drawn).
    const SDL_FRect button = app.editButtonRect();
    app.handleEvent(mouse(SDL_EVENT_MOUSE_MOTION, button.x + 1, button.y + 1));
    EXPECT_TRUE(app.editButtonHovered);
    app.handleEvent(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, button.x + 1, button.y + 1));
    EXPECT_EQ(app.mode, 1);
    app.handleEvent(mouse(SDL_EVENT_MOUSE_MOTION, button.x + 1, button.y + 1));
    EXPECT_FALSE(app.editButtonHovered);  // only in viewer mode

    const SDL_FRect divider = app.dividerRect();
    app.handleEvent(mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, divider.x + 1, 300));
    EXPECT_TRUE(app.draggingDivider);
    app.handleEvent(mouse(SDL_EVENT_MOUSE_MOTION, 100, 300));
    EXPECT_FLOAT_EQ(app.splitRatio, 0.15f);
    app.handleEvent(mouse(SDL_EVENT_MOUSE_MOTION, 950, 300));
    EXPECT_FLOAT_EQ(app.splitRatio, 0.85f);
    app.handleEvent(mouse(SDL_EVENT_MOUSE_MOTION, 600, 300));
    EXPECT_FLOAT_EQ(app.splitRatio, 0.6f);
    app.handleEvent(mouse(SDL_EVENT_MOUSE_BUTTON_UP, 10, 10));
    EXPECT_FALSE(app.draggingDivider);
}

TEST_F(EventsTest, QuitEvent) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_EVENT_QUIT;
    app.handleEvent(event);
    EXPECT_FALSE(app.running);
}

} // namespace

namespace {

// Typing in one tab and switching to another before the preview is due must re-parse the tab
// that was edited, and leave the one now shown as it is.
TEST_F(EventsTest, PreviewFollowsTheEditedDocument) {
    addDocuments(2);
    app.documents[0].buffer.setText("# A");
    app.documents[1].buffer.setText("# B");
    app.documents[1].blocks.assign(1, Block{});
    app.documents[1].blocks[0].kind = BlockKind::Paragraph;
    app.activateDocument(0);
    app.setMode(1);

    SDL_Event text;
    SDL_zero(text);
    text.type = SDL_EVENT_TEXT_INPUT;
    text.text.text = "x";
    app.documents[0].buffer.cursorColumn = app.documents[0].buffer.anchorColumn = 3;  // after "# A"
    app.handleEvent(text);
    ASSERT_NE(app.previewDeadline, 0u);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(app.window.get())), "Velmo - doc0 *  [editor]");

    app.handleEvent(keyDown(SDLK_TAB, SDL_KMOD_LCTRL));
    ASSERT_EQ(app.activeIndex, 1);
    app.refreshPreview();
    EXPECT_EQ(app.previewDeadline, 0u);
    // The shown document keeps its blocks; the edited one got its edit.
    ASSERT_EQ(app.view.blocks.size(), 1u);
    EXPECT_EQ(app.view.blocks[0].kind, BlockKind::Paragraph);
    ASSERT_EQ(app.documents[0].blocks.size(), 1u);
    EXPECT_EQ(app.documents[0].blocks[0].kind, headingKind(1));
    ASSERT_FALSE(app.documents[0].blocks[0].runs.empty());
    EXPECT_NE(app.documents[0].blocks[0].runs[0].text.find('x'), std::string::npos);
}

// A buffer whose file exists but could not be read takes no edits: nothing typed into it could be
// saved, and it would vanish when the file is read later. Moving and copying still reach it.
TEST_F(EventsTest, AnUnreadableFileTakesNoEdits) {
    Document document;
    document.path = fs::temp_directory_path().string();  // a folder: exists, cannot be read
    document.name = "folder";
    app.documents.push_back(std::move(document));
    app.activateDocument(0);
    app.setMode(1);
    const TextBuffer& buffer = app.documents[0].buffer;
    ASSERT_FALSE(buffer.loaded);
    SDL_SetClipboardText("pasted");

    struct Key {
        SDL_Keycode key;
        SDL_Keymod mod;
    };
    const Key editing[] = {
        {SDLK_BACKSPACE, SDL_KMOD_NONE}, {SDLK_TAB, SDL_KMOD_NONE},    {SDLK_RETURN, SDL_KMOD_NONE},
        {SDLK_KP_ENTER, SDL_KMOD_NONE},  {SDLK_DELETE, SDL_KMOD_NONE}, {SDLK_V, SDL_KMOD_LCTRL},
        {SDLK_X, SDL_KMOD_LCTRL},        {SDLK_Y, SDL_KMOD_LCTRL},     {SDLK_Z, SDL_KMOD_LCTRL},
        {SDLK_Z, SDL_KMOD_LCTRL | SDL_KMOD_LSHIFT},
    };
    const Key moving[] = {{SDLK_RIGHT, SDL_KMOD_LSHIFT}, {SDLK_END, SDL_KMOD_NONE}, {SDLK_A, SDL_KMOD_LCTRL},
                          {SDLK_C, SDL_KMOD_LCTRL}};
    for (const Key& key : editing) {
        app.handleEvent(keyDown(key.key, key.mod));
        EXPECT_EQ(app.previewDeadline, 0u) << SDL_GetKeyName(key.key);  // not even an empty edit
    }
    for (const Key& key : moving) app.handleEvent(keyDown(key.key, key.mod));
    app.handleEvent(textInput("typed"));

    EXPECT_FALSE(buffer.loaded);
    EXPECT_FALSE(buffer.modified);
    EXPECT_EQ(buffer.text(), "");
    EXPECT_EQ(app.previewDeadline, 0u);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(app.window.get())), "Velmo - folder  [editor]");
}

// The same keys edit a buffer that was loaded, here that of a file that does not exist yet.
TEST_F(EventsTest, AMissingFileTakesEdits) {
    Document document;
    document.path = (fs::temp_directory_path() / "quillum-no-such-file.md").string();
    document.name = "new.md";
    app.documents.push_back(std::move(document));
    app.activateDocument(0);
    app.setMode(1);
    const TextBuffer& buffer = app.documents[0].buffer;
    ASSERT_TRUE(buffer.loaded);
    app.handleEvent(textInput("ab"));
    app.handleEvent(keyDown(SDLK_RETURN));
    app.handleEvent(keyDown(SDLK_TAB));
    EXPECT_EQ(buffer.text(), "ab\n  ");
    EXPECT_NE(app.previewDeadline, 0u);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(app.window.get())), "Velmo - new.md *  [editor]");
}

// The dialog's three answers: a failure is logged and opens nothing, a cancel opens nothing and
// says nothing, a chosen path reaches the main thread as an event that opens it.
TEST_F(EventsTest, OpenFileDialogAnswers) {
    const fs::path file = fs::temp_directory_path() / "quillum-chosen.md";
    {
        FILE* out = std::fopen(file.string().c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs("# Chosen\n", out);
        std::fclose(out);
    }
    auto dispatchQueued = [&] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) app.handleEvent(event);
    };
    dispatchQueued();

    {
        LogCapture log;
        SDL_SetError("no portal and no zenity");
        onOpenFileChosen(nullptr, nullptr, -1);
        dispatchQueued();
        EXPECT_NE(log.text().find("Failed to show the open-file dialog: no portal and no zenity"),
                  std::string::npos)
            << log.text();
        EXPECT_TRUE(app.documents.empty());
    }
    {
        LogCapture log;
        const char* const cancelled[] = {nullptr};
        onOpenFileChosen(nullptr, cancelled, -1);
        dispatchQueued();
        EXPECT_EQ(log.text(), "");
        EXPECT_TRUE(app.documents.empty());
    }
    {
        const std::string path = file.string();
        const char* const chosen[] = {path.c_str(), nullptr};
        onOpenFileChosen(nullptr, chosen, 0);
        EXPECT_TRUE(app.documents.empty());  // not opened on the callback's thread
        dispatchQueued();
        ASSERT_EQ(app.documents.size(), 1u);
        EXPECT_EQ(app.documents[0].path, path);
        EXPECT_EQ(std::string(SDL_GetWindowTitle(app.window.get())), "Velmo - quillum-chosen.md");
    }
    std::error_code ignored;
    fs::remove(file, ignored);
}

// Text input stays on in viewer mode, so text arrives there too; only the editor takes it.
TEST_F(EventsTest, TextOutsideTheEditorEditsNothing) {
    addDocuments(1);
    app.documents[0].buffer.setText("kept");
    app.setMode(1);
    app.setMode(0);
    app.handleEvent(textInput("typed"));
    EXPECT_EQ(app.documents[0].buffer.text(), "kept");
    EXPECT_FALSE(app.documents[0].buffer.modified);
    EXPECT_EQ(app.previewDeadline, 0u);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(app.window.get())), "Velmo - doc0");
}

} // namespace
