// Tabs without files: documents are made by hand so that the close, activate and tab-bar rules
// can be checked on their own.
#include "app.h"
#include "log_capture.h"
#include "sdl_session.h"
#include "special_files.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class TabsTest : public testing::Test {
protected:
    void SetUp() override {
        ensureSdl();
        ASSERT_TRUE(app.init({}));
    }

    // Adds a document named NAME with one paragraph, as opening a file would, without a file.
    void addDocument(const std::string& name, float scroll) {
        Document document;
        document.path = "/docs/" + name;
        document.name = name;
        Block block;
        block.runs.emplace_back();
        block.runs.back().text = name;
        document.blocks.push_back(block);
        document.scroll = scroll;
        app.documents.push_back(std::move(document));
    }

    std::string title() const { return SDL_GetWindowTitle(app.window.get()); }

    App app;
};

TEST_F(TabsTest, ClosingPicksTheNextTabAndItsScroll) {
    struct Case {
        int active, close;
        std::string shown;
        float shownScroll;
    };
    // Three tabs a, b, c with saved scrolls 10, 20, 30; the view shows the active one at 99.
    const Case cases[] = {
        {1, 1, "c", 30},  // closing the active tab shows its right neighbour
        {1, 0, "c", 30},  // closing a tab left of the active keeps the index
        {1, 2, "b", 99},  // closing a tab right of it keeps the active one, scroll kept
        {2, 2, "b", 20},  // closing the last, active tab shows the new last
    };
    for (const Case& c : cases) {
        app.documents.clear();
        addDocument("a", 10);
        addDocument("b", 20);
        addDocument("c", 30);
        app.activeIndex = -1;
        app.activateDocument(c.active);
        app.view.setScroll(99);
        app.closeDocument(c.close);
        ASSERT_EQ(app.documents.size(), 2u);
        ASSERT_GE(app.activeIndex, 0);
        EXPECT_EQ(app.documents[app.activeIndex].name, c.shown) << c.active << " " << c.close;
        EXPECT_FLOAT_EQ(app.view.scroll(), c.shownScroll) << c.active << " " << c.close;
        EXPECT_EQ(title(), "Velmo - " + c.shown);
    }
}

TEST_F(TabsTest, ClosingLeftOfActiveSavesTheActiveScroll) {
    addDocument("a", 10);
    addDocument("b", 20);
    addDocument("c", 30);
    app.activateDocument(1);
    app.view.setScroll(55);
    app.closeDocument(0);
    // "c" is shown now; "b" keeps the scroll it had when the view changed.
    EXPECT_EQ(app.documents[0].name, "b");
    EXPECT_FLOAT_EQ(app.documents[0].scroll, 55);
}

TEST_F(TabsTest, ClosingTheLastTabResetsTitleAndKeepsMode) {
    addDocument("a", 0);
    app.newerVersion = "0.9.0";
    app.activateDocument(0);
    app.setMode(1);
    EXPECT_EQ(title(), "Velmo - a  [editor]  (update 0.9.0 available, run: quillum --update)");
    app.closeDocument(0);
    EXPECT_EQ(app.activeIndex, -1);
    EXPECT_EQ(title(), "Velmo");
    EXPECT_EQ(app.mode, 1);
    app.closeDocument(0); // nothing left: no effect
    EXPECT_EQ(app.activeIndex, -1);
}

// Closing a tab frees its memory: the editor's per-line room goes with the closed buffer, and the
// loop is asked to hand the freed heap back to the system, also when a tab in the background closes.
TEST_F(TabsTest, ClosingATabReleasesItsMemory) {
    addDocument("a", 0);
    addDocument("big", 0);
    app.activateDocument(1);
    app.setMode(1);
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\n";
    app.documents[1].buffer.setText(text);
    SDL_SetWindowSize(app.window.get(), 1000, 700);
    app.editor.draw(app.renderer.get(), app.documents[1].buffer, app.editorRect(), app.view.theme);
    ASSERT_GT(app.editor.layouts.capacity(), 5000u);

    app.closeDocument(1);
    EXPECT_EQ(app.editor.layouts.capacity(), 0u);
    EXPECT_TRUE(app.heapTrimPending);

    app.heapTrimPending = false;
    addDocument("c", 0);
    app.closeDocument(1);
    EXPECT_TRUE(app.heapTrimPending);
}

TEST_F(TabsTest, TabGeometryAndHitTest) {
    addDocument("a", 0);
    EXPECT_EQ(app.tabAt(10, 0), -1);  // one document: no bar
    app.drawTabBar(900);
    EXPECT_TRUE(app.tabGeometry.empty());

    addDocument("b", 0);
    addDocument("c", 0);
    app.documents[0].titleWidth = 40;
    app.documents[1].titleWidth = 100;
    app.documents[2].titleWidth = 10;
    app.activateDocument(0);
    app.drawTabBar(900);
    ASSERT_EQ(app.tabGeometry.size(), 3u);
    EXPECT_FLOAT_EQ(app.tabGeometry[0].x, 4);
    EXPECT_FLOAT_EQ(app.tabGeometry[0].width, 96);
    EXPECT_FLOAT_EQ(app.tabGeometry[0].closeX, 72);
    EXPECT_FLOAT_EQ(app.tabGeometry[1].x, 101);
    EXPECT_FLOAT_EQ(app.tabGeometry[1].width, 156);
    EXPECT_FLOAT_EQ(app.tabGeometry[1].closeX, 229);
    EXPECT_FLOAT_EQ(app.tabGeometry[2].width, 80);  // never narrower than 80

    EXPECT_EQ(app.tabAt(4, 0), 0);
    EXPECT_EQ(app.tabAt(99.9f, 35.9f), 0);
    EXPECT_EQ(app.tabAt(100.5f, 10), -1);  // the gap between tabs
    EXPECT_EQ(app.tabAt(101, 10), 1);
    EXPECT_EQ(app.tabAt(101, 36), -1);  // below the bar
    EXPECT_EQ(app.tabAt(2000, 10), -1);
}

// Text input is on from start-up in both modes: keys that SDL takes from the system together with
// the shortcut entering editor mode were turned into text (or not) before the shortcut is handled.
TEST_F(TabsTest, ModesRebuildTheTitleWithoutDocuments) {
    EXPECT_TRUE(SDL_TextInputActive(app.window.get()));
    app.setMode(1);
    EXPECT_EQ(title(), "Velmo  [editor]");
    EXPECT_TRUE(SDL_TextInputActive(app.window.get()));
    app.setMode(1);  // same mode: nothing
    app.setMode(0);
    EXPECT_EQ(title(), "Velmo");
    EXPECT_TRUE(SDL_TextInputActive(app.window.get()));
}

TEST_F(TabsTest, EditorTextOfAMissingFileIsEmptyAndLoaded) {
    // Nothing on disk to lose: the editor starts empty and saving creates the file.
    addDocument("missing.md", 0);
    app.activateDocument(0);
    app.setMode(1);
    const TextBuffer& buffer = app.documents[0].buffer;
    EXPECT_TRUE(buffer.loaded);
    EXPECT_FALSE(buffer.modified);
    EXPECT_EQ(buffer.text(), "");
    EXPECT_FALSE(app.documents[0].unreadable);
}

// Documents whose files are made in a scratch folder.
class EditorTextTest : public TabsTest {
protected:
    void SetUp() override {
        TabsTest::SetUp();
        ASSERT_FALSE(root.empty());
    }

    // Adds a document for the file at `path` and shows it in editor mode.
    void openInEditor(const fs::path& path) {
        Document document;
        document.path = path.string();
        document.name = path.filename().string();
        app.documents.push_back(std::move(document));
        app.activateDocument(static_cast<int32_t>(app.documents.size()) - 1);
        app.setMode(1);
    }

    // Opens `path` in the editor in a child process: 0 when the buffer was left not loaded, with
    // the log line giving `reason`, and the file was not read.
    int refusedInChild(const fs::path& path, const std::string& reason) {
        return inChildProcess([&] {
            const LogCapture log;
            const long long before = bytesReadSoFar();
            openInEditor(path);
            const Document& document = app.documents.back();
            if (document.buffer.loaded || !document.unreadable) return 1;
            if (log.text() != "Failed to read file for editing: " + path.string() + ": " + reason + "\n") return 2;
            return before >= 0 && bytesReadSoFar() - before > (1 << 20) ? 3 : 0;
        });
    }

    ScratchFolder scratch{"quillum-editor-text"};
    const fs::path root = scratch.path();
};

// A file that exists but cannot be had as text leaves the buffer not loaded, and the log says
// why. Each case runs in a child process that is killed if the read blocks or never ends.
TEST_F(EditorTextTest, AFileThatCannotBeReadLeavesTheBufferNotLoaded) {
    ASSERT_TRUE(makeFifo(root / "pipe.md"));
    for (const fs::path& path : {root, root / "pipe.md", fs::path("/dev/zero")})
        EXPECT_EQ(refusedInChild(path, "not a regular file"), 0) << path;
}

TEST_F(EditorTextTest, AFileOf4GiBOrMoreLeavesTheBufferNotLoaded) {
    std::string why;
    if (!makeSparseFile(root / "huge.md", "# Big file\n\n", (1ull << 32) + 12, why)) GTEST_SKIP() << why;
    EXPECT_EQ(refusedInChild(root / "huge.md", "too large (4 GiB or more)"), 0);
}

TEST_F(EditorTextTest, AFileThatBecomesReadableIsReadOnTheNextActivation) {
    const fs::path path = root / "later.md";
    fs::create_directory(path);
    openInEditor(path);
    ASSERT_FALSE(app.documents[0].buffer.loaded);
    fs::remove(path);
    writeFile(path, "now\r\nreadable");
    app.activateDocument(0);
    EXPECT_TRUE(app.documents[0].buffer.loaded);
    EXPECT_FALSE(app.documents[0].unreadable);
    EXPECT_EQ(app.documents[0].buffer.text(), "now\nreadable");
}

// Neither switching tabs nor switching modes may put the file's text over edits.
TEST_F(EditorTextTest, AReloadNeverReplacesEdits) {
    const fs::path path = root / "doc.md";
    writeFile(path, "on disk");
    Document document;
    document.path = path.string();
    document.name = "doc.md";
    document.buffer.insertText("typed");  // edits in a buffer that was never loaded
    app.documents.push_back(std::move(document));
    addDocument("other.md", 0);
    app.activateDocument(0);
    app.setMode(1);
    EXPECT_EQ(app.documents[0].buffer.text(), "typed");
    app.activateDocument(1);
    app.activateDocument(0);
    app.setMode(0);
    app.setMode(1);
    EXPECT_EQ(app.documents[0].buffer.text(), "typed");
    EXPECT_TRUE(app.documents[0].buffer.modified);
}

} // namespace
