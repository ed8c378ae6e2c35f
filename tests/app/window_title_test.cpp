#include "window_title.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowTitleTest, Table) {
    const std::string name = "notes.md";
    const std::string empty;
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
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowTitle(c.name, c.modified, c.editor, c.newer), c.expected);
    }
}

} // namespace
