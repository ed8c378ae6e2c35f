#include "window_title.h"

#include "app.h"
#include "log_capture.h"
#include "sdl_session.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowTitleTest, Table) {
    const std::string name = "notes.md";
    const std::string empty;
    const std::string bytes = "bad\xFF\xFE name.md";
    const std::string accented = "\xC3\xA9t\xC3\xA9.md";
    struct Case {
        const std::string* name;
        bool modified, editor;
        std::string newer, expected;
    };
    const Case cases[] = {
        {nullptr, false, false, "", "Velmo"},
        {&name, false, false, "", "Velmo - notes.md"},
        {&name, true, true, "", "Velmo - notes.md *  [editor]"},
        {&name, false, false, "0.9.0", "Velmo - notes.md  (update 0.9.0 available, run: quillum --update)"},
        {nullptr, false, true, "", "Velmo  [editor]"},
        {nullptr, true, true, "1.0", "Velmo  [editor]  (update 1.0 available, run: quillum --update)"},
        {&empty, false, false, "", "Velmo - "},
        // A file name is bytes; the title is text, each ill-formed byte a U+FFFD.
        {&bytes, true, true, "", "Velmo - bad\xEF\xBF\xBD\xEF\xBF\xBD name.md *  [editor]"},
        {&accented, false, false, "", "Velmo - \xC3\xA9t\xC3\xA9.md"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowTitle(c.name, c.modified, c.editor, c.newer), c.expected);
    }
}

// A title that SDL refuses is logged with its reason, where the title is rebuilt and where the last
// tab closes. Without a window SDL refuses every title.
TEST(WindowTitleTest, RefusedTitleIsLogged) {
    ensureSdl();
    LogCapture log;
    App app;
    app.updateTitle();
    app.documents.emplace_back();
    app.closeDocument(0);
    EXPECT_EQ(log.text(), "Failed to set the window title \"Velmo\": Invalid window\n"
                          "Failed to set the window title \"Velmo\": Invalid window\n");
}

} // namespace
