#include "recent_files.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string numberedLines(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::set<fs::path> treeOf(const fs::path& dir) {
    std::set<fs::path> entries;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) entries.insert(entry.path());
    return entries;
}

// A scratch folder holding the documents and the LOCALAPPDATA folder of one test; the variable
// and the working directory are put back afterwards.
class RecentFilesTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = std::string(std::getenv("HOME")) + "/recent-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = fs::canonical(pattern);
        local = root / "local";
        docs = root / "docs";
        fs::create_directories(docs);
        if (const char* old = std::getenv("LOCALAPPDATA")) oldLocalAppData = old;
        setenv("LOCALAPPDATA", local.c_str(), 1);
        oldCwd = fs::current_path();
        log = local / "Corvessa" / "recent" / "velmo.jsonl";
    }

    void TearDown() override {
        if (oldLocalAppData) {
            setenv("LOCALAPPDATA", oldLocalAppData->c_str(), 1);
        } else {
            unsetenv("LOCALAPPDATA");
        }
        std::error_code ec;
        fs::current_path(oldCwd, ec);
        fs::remove_all(root, ec);
    }

    fs::path document(const std::string& name) {
        const fs::path path = docs / name;
        writeFile(path, "# " + name + "\n");
        return path;
    }

    fs::path root, local, docs, log, oldCwd;
    std::optional<std::string> oldLocalAppData;
};

TEST(EscapeJsonTest, Table) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"plain/path.md", "plain/path.md"},
        {"C:\\Users\\me", "C:\\\\Users\\\\me"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
        {std::string("\x01\x1b\x1f", 3), "\\u0001\\u001b\\u001f"},
        {std::string(1, '\0'), "\\u0000"},
        {"\x7f", "\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
        {"\xff\x80", "\xff\x80"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(escapeJson(in), out) << testing::PrintToString(in);
    }
}

TEST_F(RecentFilesTest, OneLinePerOpenWithTheCanonicalPath) {
    const fs::path note = document("note.md");
    fs::create_directory(docs / "sub");
    fs::create_symlink(note, docs / "link.md");
    fs::current_path(docs);

    const long long before = std::time(nullptr);
    appendRecentFile("sub/../note.md", "note.md");
    appendRecentFile("link.md", "link.md");
    const long long after = std::time(nullptr);

    const std::vector<std::string> lines = splitLines(readFile(log));
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::string> titles = {"note.md", "link.md"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::regex shape("\\{\"app\":\"velmo\",\"path\":\"" + note.string() +
                               "\",\"title\":\"" + titles[i] +
                               "\",\"opened\":\"(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ)\"\\}");
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, shape)) << lines[i];
        std::tm utc{};
        ASSERT_NE(strptime(match[1].str().c_str(), "%Y-%m-%dT%H:%M:%SZ", &utc), nullptr);
        const long long opened = timegm(&utc);
        EXPECT_GE(opened, before);
        EXPECT_LE(opened, after);
    }
    EXPECT_EQ(readFile(log).back(), '\n');
}

TEST_F(RecentFilesTest, NamesAreEscaped) {
    const std::string odd = std::string("we\"ird\\na\x01me.md");
    document(odd);
    appendRecentFile((docs / odd).string(), "a\\b\"c\x01");
    const std::string expected = "{\"app\":\"velmo\",\"path\":\"" + docs.string() +
                                 "/we\\\"ird\\\\na\\u0001me.md\",\"title\":\"a\\\\b\\\"c\\u0001\",";
    EXPECT_EQ(readFile(log).rfind(expected, 0), 0u) << readFile(log);
}

TEST_F(RecentFilesTest, NothingIsLoggedForWhatCannotBeRecorded) {
    appendRecentFile((docs / "missing.md").string(), "missing.md");
    appendRecentFile(docs.string(), "docs");
    appendRecentFile("", "");
    EXPECT_FALSE(fs::exists(log));

    // Without LOCALAPPDATA nothing is written anywhere: not under the old folder, not here.
    const fs::path note = document("note.md");
    fs::current_path(docs);
    unsetenv("LOCALAPPDATA");
    const std::set<fs::path> before = treeOf(root);
    appendRecentFile(note.string(), "note.md");
    EXPECT_EQ(treeOf(root), before);
}

TEST_F(RecentFilesTest, EmptyLocalAppDataIsTheWorkingDirectory) {
    const fs::path note = document("note.md");
    fs::create_directory(root / "cwd");
    fs::current_path(root / "cwd");
    setenv("LOCALAPPDATA", "", 1);
    appendRecentFile(note.string(), "note.md");
    const fs::path relativeLog = root / "cwd" / "Corvessa" / "recent" / "velmo.jsonl";
    EXPECT_EQ(splitLines(readFile(relativeLog)).size(), 1u);
}

TEST_F(RecentFilesTest, AppendTrimsPastTwoHundredLines) {
    const fs::path note = document("note.md");
    fs::create_directories(log.parent_path());
    writeFile(log, numberedLines(1, 199));

    appendRecentFile(note.string(), "note.md");
    std::vector<std::string> lines = splitLines(readFile(log));
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines[0], "line 1");

    appendRecentFile(note.string(), "again.md");
    lines = splitLines(readFile(log));
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], "line 152");
    EXPECT_EQ(lines[47], "line 199");
    EXPECT_NE(lines[48].find("\"title\":\"note.md\""), std::string::npos);
    EXPECT_NE(lines[49].find("\"title\":\"again.md\""), std::string::npos);
    EXPECT_FALSE(fs::exists(log.string() + ".part"));
}

TEST_F(RecentFilesTest, TrimCountsEveryLine) {
    struct Case {
        std::string content;
        std::string expected;  // empty: left as it was
    };
    const std::string lastWithoutFeed = numberedLines(1, 200) + "line 201";
    const std::vector<Case> cases = {
        {numberedLines(1, 200), ""},
        {numberedLines(1, 199) + "line 200", ""},
        {numberedLines(1, 201), numberedLines(152, 201)},
        // A last line without a line feed counts and gets one.
        {lastWithoutFeed, numberedLines(152, 201)},
        // Empty lines count; the empty rest after the final line feed does not.
        {std::string(201, '\n'), std::string(50, '\n')},
        {std::string(200, '\n'), ""},
        {numberedLines(1, 300), numberedLines(251, 300)},
    };
    fs::create_directories(log.parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.content.substr(c.content.size() - 20)));
        writeFile(log, c.content);
        trimHistoryFile(log);
        EXPECT_EQ(readFile(log), c.expected.empty() ? c.content : c.expected);
    }
}

TEST_F(RecentFilesTest, FailedTemporaryLeavesTheLogWhole) {
    fs::create_directories(log.parent_path());
    const std::string content = numberedLines(1, 201);
    writeFile(log, content);
    // The temporary's place is taken by a folder: it cannot be written.
    fs::create_directory(log.string() + ".part");
    trimHistoryFile(log);
    EXPECT_EQ(readFile(log), content);

    // A stale temporary file from an earlier failure is overwritten, not appended to.
    fs::remove(log.string() + ".part");
    writeFile(log.string() + ".part", numberedLines(1000, 1100));
    trimHistoryFile(log);
    EXPECT_EQ(readFile(log), numberedLines(152, 201));
    EXPECT_FALSE(fs::exists(log.string() + ".part"));

    // A log that is missing is not created.
    fs::remove(log);
    trimHistoryFile(log);
    EXPECT_FALSE(fs::exists(log));
}

} // namespace
