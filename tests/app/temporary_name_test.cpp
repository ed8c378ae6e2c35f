#include "temporary_name.h"

#include "test_text.h"
#include "utf8_step.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const std::string suffix = saveTemporarySuffix;

} // namespace

// Names that leave room for the suffix keep the plain form; longer ones get a name that fits, cut
// between characters, with a digest of the whole name.
TEST(TemporaryNameTest, FitsTheFolderWhateverTheName) {
    const std::string kan = "\xe6\xbc\xa2"; // a CJK character, 3 bytes
    struct Case {
        const char* what;
        std::string name;
        std::size_t nameMax;
        bool plain;
    };
    const Case cases[] = {
        {"short", "notes.md", 255, true},
        {"238 ASCII bytes", repeated("a", 235) + ".md", 255, true},
        {"239 ASCII bytes", repeated("a", 236) + ".md", 255, false},
        {"255 ASCII bytes", repeated("a", 252) + ".md", 255, false},
        {"238 bytes of CJK", repeated(kan, 78) + "a.md", 255, true},
        {"239 bytes of CJK", repeated(kan, 78) + "ab.md", 255, false},
        {"255 bytes of CJK", repeated(kan, 84) + ".md", 255, false},
        {"80 CJK characters", repeated(kan, 80) + ".md", 255, false},
        {"a folder of shorter names", repeated(kan, 45) + ".md", 143, false},
        {"bytes that are not UTF-8", repeated("\xff", 250), 255, false},
    };
    for (const Case& c : cases) {
        const std::string temporary = temporaryName(c.name, c.nameMax);
        EXPECT_LE(temporary.size(), c.nameMax) << c.what;
        if (c.plain) {
            EXPECT_EQ(temporary, c.name + suffix) << c.what;
            continue;
        }
        ASSERT_GT(temporary.size(), suffix.size() + 17) << c.what;
        EXPECT_GE(temporary.size(), c.nameMax - 2) << c.what << ": cut shorter than needed";
        EXPECT_EQ(temporary.compare(temporary.size() - suffix.size(), suffix.size(), suffix), 0) << c.what;
        const std::size_t kept = temporary.size() - suffix.size() - 17;
        EXPECT_EQ(temporary.compare(0, kept, c.name, 0, kept), 0) << c.what;
        EXPECT_EQ(temporary[kept], '~') << c.what;
        if (validUtf8(c.name) == c.name) {
            EXPECT_EQ(validUtf8(temporary), temporary) << c.what;
        }
        EXPECT_EQ(temporaryName(c.name, c.nameMax), temporary) << c.what << ": the same file, another name";
    }
}

// Two long names that differ only past the kept start get temporaries of their own.
TEST(TemporaryNameTest, LongNamesSharingTheirStartDoNotShareATemporary) {
    const std::string start = repeated("x", 250);
    EXPECT_NE(temporaryName(start + "1.md"), temporaryName(start + "2.md"));
    EXPECT_NE(temporaryName(start + "a.md"), temporaryName(start + "b.md"));
}
