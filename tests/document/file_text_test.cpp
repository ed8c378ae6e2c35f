// Reading a whole file as text: regular files only, of a size the parser can take; a pipe, a
// device or a huge file is refused without blocking and without being read.
#include "file_text.h"
#include "special_files.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

class FileTextTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(root.empty()); }

    ScratchFolder scratch{"quillum-file-text"};
    const fs::path root = scratch.path();
};

std::string message(std::errc code) { return std::make_error_code(code).message(); }

TEST_F(FileTextTest, ReadsRegularFilesWhole) {
    writeFile(root / "doc.md", "# Title\r\n\r\ntext\0more"s); // the bytes as they stand
    writeFile(root / "empty.md", "");
    std::string big(200000, 'x'); // beyond one read chunk
    big.back() = 'y';
    writeFile(root / "big.md", big);
    fs::create_symlink(root / "doc.md", root / "link.md");
    struct Case {
        const char* name;
        FileTextMode mode;
        std::string expected;
    };
    const Case cases[] = {
        {"doc.md", FileTextMode::Binary, readFile(root / "doc.md")},
        {"empty.md", FileTextMode::Binary, ""},
        {"big.md", FileTextMode::Text, big},
        {"link.md", FileTextMode::Binary, readFile(root / "doc.md")},
    };
    for (const Case& c : cases) {
        std::string text = "stale";
        std::string reason;
        EXPECT_EQ(readFileText((root / c.name).string(), c.mode, text, reason), FileTextResult::Read) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST_F(FileTextTest, AFileThatDoesNotExistIsMissing) {
    fs::create_symlink(root / "gone.md", root / "dangling.md");
    for (const char* name : {"none.md", "no-folder/none.md", "dangling.md"}) {
        std::string text = "stale";
        std::string reason;
        EXPECT_EQ(readFileText((root / name).string(), FileTextMode::Binary, text, reason),
                  FileTextResult::Missing)
            << name;
        EXPECT_EQ(text, "stale") << name;
        EXPECT_EQ(reason, message(std::errc::no_such_file_or_directory)) << name;
    }
}

// Each case runs in a child process that is killed if it blocks, so a reader that waits on a pipe
// or reads a device without end fails instead of hanging the run.
TEST_F(FileTextTest, RefusesWhatIsNotAReadableRegularFileOfAParsableSize) {
    writeFile(root / "plain.md", "x");
    ASSERT_TRUE(makeFifo(root / "pipe.md"));
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {root.string(), "not a regular file"},
        {(root / "pipe.md").string(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {(root / "plain.md" / "inside.md").string(), message(std::errc::not_a_directory)},
    };
    for (const Case& c : cases) {
        const int code = inChildProcess([&] {
            std::string text = "stale";
            std::string reason;
            if (readFileText(c.path, FileTextMode::Text, text, reason) != FileTextResult::Refused) return 1;
            if (text != "stale") return 2;
            return reason == c.reason ? 0 : 3;
        });
        EXPECT_EQ(code, 0) << c.path;
    }
}

// 2^32 + 12 bytes: cut to 32 bits, the size would read as 12. Refused before a byte is read.
TEST_F(FileTextTest, RefusesAFileOf4GiBOrMore) {
    std::string why;
    if (!makeSparseFile(root / "huge.md", "# Big file\n\n", (1ull << 32) + 12, why)) GTEST_SKIP() << why;
    const int code = inChildProcess([&] {
        const long long before = bytesReadSoFar();
        std::string text = "stale";
        std::string reason;
        if (readFileText((root / "huge.md").string(), FileTextMode::Binary, text, reason) != FileTextResult::Refused)
            return 1;
        if (text != "stale") return 2;
        if (reason != "too large (4 GiB or more)") return 3;
        return before >= 0 && bytesReadSoFar() - before > (1 << 20) ? 4 : 0;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(FileTextTest, AFileTheUserMayNotReadIsRefusedWithTheSystemsReason) {
    const fs::path secret = root / "secret.md";
    writeFile(secret, "private");
    fs::permissions(secret, fs::perms::none);
    const bool asRoot = geteuid() == 0;
    if (asRoot) fs::permissions(root, fs::perms(0755)); // nobody may reach the folder, not the file
    const int code = inChildProcess(
        [&] {
            std::string text = "stale";
            std::string reason;
            if (readFileText(secret.string(), FileTextMode::Binary, text, reason) != FileTextResult::Refused)
                return 1;
            if (text != "stale") return 2;
            return reason == message(std::errc::permission_denied) ? 0 : 3;
        },
        asRoot);
    EXPECT_EQ(code, 0);
}

} // namespace
