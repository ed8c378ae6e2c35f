#include "print.h"

#include "app.h"
#include "html_export.h"
#include "input_events.h"
#include "sdl_session.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, which
// openedUrl relies on when nothing arrives.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// SDL's path ends in a separator, so callers append "print.html" directly; an empty result means
// SDL could not make the folder.
std::string prefFolder() {
    char* folder = SDL_GetPrefPath(nullptr, "scrivo");
    std::string text = folder ? folder : "";
    SDL_free(folder);
    return text;
}

// The heading's "&" checks escaping and the code block's tab and language check that preformatted
// text reaches the page; the tests compare the page with exportHtml over the same blocks.
std::vector<Block> sampleBlocks() {
    Block heading;
    heading.kind = BlockKind::Heading;
    heading.runs.push_back(::Run{});
    heading.runs.back().text = "Title & more";
    Block code;
    code.kind = BlockKind::CodeBlock;
    code.codeLanguage = "py";
    code.runs.push_back(::Run{});
    code.runs.back().text = "def f():\n\treturn 'x'\n";
    return {heading, code};
}

// Must equal what printBlocks passes to exportHtml, since every page is compared byte for byte.
const char* const generator = "Corvessa Velmo 0.8.0";

// A scratch folder with a fake xdg-open first on PATH that records the URL it was given, and
// SDL's log captured. SDL reads its own copy of the environment, so changes go through SDL.
class PrintTest : public testing::Test {
protected:
    void SetUp() override {
        ensureSdl();
        // mkdtemp replaces the six X's in place, so pattern becomes the folder's real name.
        std::string pattern = std::string(std::getenv("HOME")) + "/print-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        bin = scratch + "/bin";
        std::filesystem::create_directories(bin);
        {
            std::ofstream script(bin + "/xdg-open");
            // The URL goes to opened.part and is then renamed to opened, so openedUrl never sees a
            // half-written file.
            script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << scratch << "/opened.part' && mv '" << scratch
                   << "/opened.part' '" << scratch << "/opened'\n";
        }
        // owner_all includes execute, without which the script could not be found and run as a
        // command.
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        const char* data = std::getenv("XDG_DATA_HOME");
        savedDataHome = data ? data : "";
        setPath(bin + ":" + savedPath);
        // The previous log output is saved before it is replaced, so TearDown can put it back.
        SDL_GetLogOutputFunction(&savedLog, &savedLogData);
        SDL_SetLogOutputFunction(&PrintTest::capture, this);
    }

    // Undoes SetUp in reverse order; the error_code overloads keep a failed removal from throwing
    // out of TearDown.
    void TearDown() override {
        SDL_SetLogOutputFunction(savedLog, savedLogData);
        setPath(savedPath);
        SDL_setenv_unsafe("XDG_DATA_HOME", savedDataHome.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
        // The /tmp files lie outside scratch, so remove_all does not reach them.
        for (const std::string& file : temporaryFiles) std::filesystem::remove(file, ec);
    }

    // Only application-category info messages are kept, so messages holds exactly the print log
    // lines and nothing else SDL says.
    static void capture(void* self, int category, SDL_LogPriority priority, const char* message) {
        if (category == SDL_LOG_CATEGORY_APPLICATION && priority == SDL_LOG_PRIORITY_INFO) {
            static_cast<PrintTest*>(self)->messages.push_back(message);
        }
    }

    static void setPath(const std::string& value) { SDL_setenv_unsafe("PATH", value.c_str(), 1); }

    // The URL the fake xdg-open received; it runs detached, so wait for it a little.
    std::string openedUrl() {
        const std::string file = scratch + "/opened";
        // Polls up to 250 times at 20 ms, about five seconds, then reads whatever is there,
        // possibly nothing.
        for (int i = 0; i < 250 && !std::filesystem::exists(file); ++i) SDL_Delay(20);
        return readFile(file);
    }

    std::string scratch;
    std::string bin;
    std::string savedPath;
    std::string savedDataHome;
    SDL_LogOutputFunction savedLog = nullptr;
    void* savedLogData = nullptr;
    std::vector<std::string> messages;
    // Files made in /tmp when there is no preference folder; deleted in TearDown.
    std::vector<std::string> temporaryFiles;
};

TEST_F(PrintTest, WritesThePageToThePreferenceFolderAndOpensIt) {
    const Theme theme;
    const std::vector<Block> blocks = sampleBlocks();
    // The "<" and "&" in the name must come out escaped in the title.
    const std::string path = printBlocks(blocks, theme, "notes <a&b>.md");
    ASSERT_FALSE(prefFolder().empty());
    EXPECT_EQ(path, prefFolder() + "print.html");
    const std::string page = readFile(path);
    EXPECT_EQ(page, exportHtml(blocks, theme, "notes <a&b>.md", generator));
    EXPECT_NE(page.find("<title>notes &lt;a&amp;b&gt;.md</title>"), std::string::npos);
    EXPECT_EQ(page.find('\r'), std::string::npos);
    EXPECT_EQ(openedUrl(), "file://" + path);
    EXPECT_TRUE(messages.empty());

    // A shorter page replaces the longer one whole.
    std::filesystem::remove(scratch + "/opened");
    // The old marker was removed just before, so openedUrl waits for the URL of this second print.
    EXPECT_EQ(printBlocks({}, theme, ""), path);
    EXPECT_EQ(readFile(path), exportHtml({}, theme, "", generator));
    EXPECT_EQ(openedUrl(), "file://" + path);
}

TEST_F(PrintTest, FolderWithSpacesAndNonAsciiGoesIntoTheUrlUnchanged) {
    const std::string dataHome = scratch + "/dätä home";
    // SDL builds the preference folder from XDG_DATA_HOME, so the page lands below dataHome.
    SDL_setenv_unsafe("XDG_DATA_HOME", dataHome.c_str(), 1);
    const std::string path = printBlocks(sampleBlocks(), Theme{}, "x");
    EXPECT_EQ(path, dataHome + "/scrivo/print.html");
    EXPECT_EQ(openedUrl(), "file://" + dataHome + "/scrivo/print.html");
    EXPECT_EQ(fileUrl("/a b/ü.html"), "file:///a b/ü.html");
    EXPECT_EQ(fileUrl("C:\\Users\\me\\print.html"), "file://C:\\Users\\me\\print.html");
}

TEST_F(PrintTest, WithoutABrowserTheFailureIsLoggedAndThePageStays) {
    std::filesystem::create_directories(scratch + "/empty");
    // PATH now holds only an empty folder, so opening fails after the page is already written.
    setPath(scratch + "/empty");
    const std::vector<Block> blocks = sampleBlocks();
    const std::string path = printBlocks(blocks, Theme{}, "doc");
    EXPECT_EQ(path, prefFolder() + "print.html");
    EXPECT_EQ(readFile(path), exportHtml(blocks, Theme{}, "doc", generator));
    ASSERT_EQ(messages.size(), 1u);
    // rfind from position 0 is a prefix test: the error text SDL appends is not fixed.
    EXPECT_EQ(messages[0].rfind("Print: SDL_OpenURL failed: ", 0), 0u) << messages[0];
}

TEST_F(PrintTest, UnwritablePageIsLoggedAndNotOpened) {
    const std::string target = prefFolder() + "print.html";
    std::error_code ec;
    std::filesystem::remove(target, ec);
    std::filesystem::create_directories(target); // a folder in the file's place: even root can't open it
    // An empty path reports that nothing was written.
    EXPECT_EQ(printBlocks(sampleBlocks(), Theme{}, "doc"), "");
    std::filesystem::remove(target, ec);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Print: failed to open " + target + " for writing");
    // Leaves the detached opener time to run if it had been started; no marker must appear.
    SDL_Delay(300);
    EXPECT_FALSE(std::filesystem::exists(scratch + "/opened"));
}

TEST_F(PrintTest, WithoutPreferenceFolderAPrivateFileOfItsOwnInTmp) {
    // A data folder below a plain file can't be created, so SDL has no preference folder.
    std::ofstream(scratch + "/plain") << "x";
    // The folder cannot be created below a plain file, so SDL_GetPrefPath returns null.
    SDL_setenv_unsafe("XDG_DATA_HOME", (scratch + "/plain/data").c_str(), 1);
    ASSERT_TRUE(prefFolder().empty());

    const std::vector<Block> blocks = sampleBlocks();
    const std::string first = printBlocks(blocks, Theme{}, "doc");
    temporaryFiles.push_back(first);
    // Six letters or digits after the prefix; with the 0600 check below this shows a fresh private
    // file.
    EXPECT_TRUE(std::regex_match(first, std::regex("/tmp/scrivo-print-[A-Za-z0-9]{6}\\.html"))) << first;
    EXPECT_EQ(readFile(first), exportHtml(blocks, Theme{}, "doc", generator));
    struct stat info {};
    ASSERT_EQ(stat(first.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(openedUrl(), "file://" + first);

    const std::string second = printBlocks({}, Theme{}, "doc");
    temporaryFiles.push_back(second);
    // Each print without a preference folder makes a new file instead of reusing the first.
    EXPECT_NE(second, first);
    EXPECT_EQ(readFile(second), exportHtml({}, Theme{}, "doc", generator));
    EXPECT_TRUE(messages.empty());
}

TEST_F(PrintTest, AppPrintsTheActiveDocumentOnly) {
    App app;
    // Not even init: print must return early when activeIndex is negative.
    app.print(); // no document: nothing written, nothing logged
    EXPECT_FALSE(std::filesystem::exists(prefFolder() + "print.html"));

    app.documents.emplace_back();
    app.documents.back().name = "a.md";
    app.documents.back().blocks = sampleBlocks();
    app.documents.emplace_back();
    app.documents.back().name = "b.md";
    // Two documents, so index 2 is out of range and nothing may be written or logged.
    app.activeIndex = 2;
    app.print();
    EXPECT_FALSE(std::filesystem::exists(prefFolder() + "print.html"));
    EXPECT_TRUE(messages.empty());

    app.activeIndex = 0;
    app.print();
    // The page uses the view's theme and the document's name as title.
    EXPECT_EQ(readFile(prefFolder() + "print.html"),
              exportHtml(app.documents[0].blocks, app.view.theme, "a.md", generator));
    EXPECT_EQ(openedUrl(), "file://" + prefFolder() + "print.html");
    EXPECT_TRUE(messages.empty());
}

// The page is UTF-8 and titled as the window is: each ill-formed byte of a file name is a U+FFFD,
// and a well-formed name, joiners included, comes through unchanged.
TEST_F(PrintTest, AppTitlesThePageWithTheNameAsText) {
    struct Case {
        std::string name, title;
    };
    const Case cases[] = {
        {"bad\xFF\xFE name.md", "bad\xEF\xBF\xBD\xEF\xBF\xBD name.md"},
        {"cut\xE2\x80.md", "cut\xEF\xBF\xBD\xEF\xBF\xBD.md"},  // a sequence cut short
        {"\xC0\xAF.md", "\xEF\xBF\xBD\xEF\xBF\xBD.md"},        // an overlong "/"
        // A Persian name joined by U+200C, and a woman and a laptop joined by U+200D.
        {"\xDA\xA9\xD8\xAA\xD8\xA7\xD8\xA8\xE2\x80\x8C\xD9\x87\xD8\xA7.md",
         "\xDA\xA9\xD8\xAA\xD8\xA7\xD8\xA8\xE2\x80\x8C\xD9\x87\xD8\xA7.md"},
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB notes.md", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB notes.md"},
    };
    App app;
    app.documents.emplace_back();
    app.activeIndex = 0;
    // One document is renamed and printed again for each case; every print overwrites print.html.
    for (const Case& c : cases) {
        app.documents[0].name = c.name;
        app.print();
        const std::string page = readFile(prefFolder() + "print.html");
        EXPECT_EQ(page, exportHtml({}, app.view.theme, c.title, generator)) << c.title;
        EXPECT_NE(page.find("<title>" + c.title + "</title>"), std::string::npos) << c.title;
    }
    EXPECT_TRUE(messages.empty());
}

// Ctrl+P pressed while the preview still waits for its delay after typing: the page holds what
// was typed, and the shown preview catches up with it too.
TEST_F(PrintTest, PrintRightAfterTypingShowsTheTypedText) {
    App app;
    ASSERT_TRUE(app.init({}));
    Document document;
    document.path = scratch + "/doc.md";
    document.name = "doc.md";
    app.documents.push_back(std::move(document));
    app.activateDocument(0);
    app.documents[0].buffer.setText("# Old\n");
    app.setMode(1);
    // Ctrl+End moves the cursor after "# Old\n", so the typed text becomes a new paragraph at the
    // end.
    app.handleEvent(keyDown(SDLK_END, SDL_KMOD_LCTRL));
    app.handleEvent(textInput("PRINTME"));
    ASSERT_NE(app.previewDeadline, 0u);
    // The preview deadline is still pending here; print must parse the buffer first or the page
    // would lack the typed text.
    app.handleEvent(keyDown(SDLK_P, SDL_KMOD_LCTRL));

    const std::string page = readFile(prefFolder() + "print.html");
    EXPECT_NE(page.find("PRINTME"), std::string::npos) << page;
    EXPECT_EQ(page, exportHtml(app.documents[0].blocks, app.view.theme, "doc.md", generator));
    EXPECT_EQ(app.previewDeadline, 0u);
    ASSERT_FALSE(app.view.blocks.empty());
    // The view shows the same reparsed blocks, and the deadline is cleared so the preview is not
    // parsed again.
    EXPECT_NE(app.view.blocks.back().runs.back().text.find("PRINTME"), std::string::npos);
    EXPECT_EQ(openedUrl(), "file://" + prefFolder() + "print.html");
    EXPECT_TRUE(messages.empty());
}

} // namespace
