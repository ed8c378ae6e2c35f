/*
 * Tests the recent-files log. appendRecentFile adds one JSON line per opened document to a file
 * under LOCALAPPDATA. escapeJson turns a name into JSON string content, with ill-formed UTF-8
 * replaced by U+FFFD. trimHistoryFile cuts a log of more than 200 lines down to its last 50. The
 * fixture points LOCALAPPDATA at a scratch folder and puts it and the working directory back
 * afterwards, while a local strict UTF-8 check and JSON line parser verify what was logged without
 * relying on the code under test.
 */
#include "recent_files.h"
#include "app.h"
#include "sdl_session.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string numberedLines(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// getline drops the feeds and a final feed adds no empty entry, so "a\nb\n" gives two lines,
// matching how the log's lines are counted.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every path below dir, recursively; comparing two snapshots proves a call created nothing.
std::set<fs::path> treeOf(const fs::path& dir) {
    std::set<fs::path> entries;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) entries.insert(entry.path());
    return entries;
}

// True when the bytes are well-formed UTF-8: each character in its shortest form, no encoded
// surrogate, nothing past U+10FFFF.
bool isWellFormedUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        // These bounds apply to the second byte only; every later byte must lie in 0x80..0xBF.
        unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the lead
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // After E0, a second byte below A0 would be overlong; after ED, one above 9F would
            // encode a surrogate in D800..DFFF.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // After F0, a second byte below 90 would be overlong; after F4, one above 8F would go
            // past U+10FFFF. Leads F5..FF fall to the else branch.
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text fails here before any of its bytes are read.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF)) return false;
        }
        i += length;
    }
    return true;
}

// Encodes one code point in its shortest form; U+20AC gives E2 82 AC. Callers pass at most
// U+10FFFF, the largest value a surrogate pair yields.
void appendUtf8(uint32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Reads a JSON string at `i` (on its opening quote) into `value`, strictly: no raw control
// character, only the escapes JSON has, \u surrogates only in pairs.
bool readJsonString(const std::string& text, std::size_t& i, std::string& value) {
    // Reads exactly four hex digits of either case starting at `at`; fails when fewer than four
    // bytes remain.
    const auto hex4 = [&](std::size_t at, uint32_t& c) {
        if (at + 4 > text.size()) return false;
        c = 0;
        for (std::size_t k = at; k < at + 4; ++k) {
            const char h = text[k];
            const int digit = h >= '0' && h <= '9'   ? h - '0'
                              : h >= 'a' && h <= 'f' ? h - 'a' + 10
                              : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                     : -1;
            if (digit < 0) return false;
            c = c * 16 + static_cast<uint32_t>(digit);
        }
        return true;
    };
    // On success `i` is left just past the closing quote, where the caller expects ':' or ',' or
    // '}'.
    if (i >= text.size() || text[i] != '"') return false;
    value.clear();
    for (++i; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"') {
            ++i;
            return true;
        }
        if (byte < 0x20) return false;
        if (byte != '\\') {
            value += text[i];
            continue;
        }
        // A backslash as the last byte fails.
        if (++i >= text.size()) return false;
        switch (text[i]) {
        case '"': value += '"'; break;
        case '\\': value += '\\'; break;
        case '/': value += '/'; break;
        case 'b': value += '\b'; break;
        case 'f': value += '\f'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        case 'u': {
            uint32_t c = 0;
            if (!hex4(i + 1, c)) return false;
            // Leaves `i` on the last hex digit; the loop's ++i steps past it.
            i += 4;
            // A low surrogate with no high one before it fails.
            if (c >= 0xDC00 && c <= 0xDFFF) return false;
            if (c >= 0xD800 && c <= 0xDBFF) {
                uint32_t low = 0;
                if (i + 2 >= text.size() || text[i + 1] != '\\' || text[i + 2] != 'u' || !hex4(i + 3, low) ||
                    low < 0xDC00 || low > 0xDFFF)
                    return false;
                i += 6;
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(c, value);
            break;
        }
        default: return false;
        }
    }
    // The text ended before a closing quote.
    return false;
}

// The members of a line that is one JSON object of string members, valid UTF-8 throughout;
// nothing when the line is anything else.
std::optional<std::vector<std::pair<std::string, std::string>>> parseJsonLine(const std::string& line) {
    // Checked first because readJsonString copies unescaped bytes as they are, so ill-formed UTF-8
    // inside a value would otherwise pass.
    if (!isWellFormedUtf8(line)) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> members;
    std::size_t i = 0;
    // Whitespace is never accepted, so only the compact form the log writes parses; "{}" fails
    // too, since at least one member is required.
    if (line.empty() || line[i++] != '{') return std::nullopt;
    while (true) {
        std::string key, value;
        if (!readJsonString(line, i, key) || i >= line.size() || line[i++] != ':' ||
            !readJsonString(line, i, value) || i >= line.size())
            return std::nullopt;
        members.emplace_back(std::move(key), std::move(value));
        // After each value a byte must follow: ',' starts another member, '}' ends the object,
        // anything else fails.
        const char next = line[i++];
        if (next == '}') break;
        if (next != ',') return std::nullopt;
    }
    // Nothing may follow the closing brace.
    if (i != line.size()) return std::nullopt;
    return members;
}

// A scratch folder holding the documents and the LOCALAPPDATA folder of one test; the variable
// and the working directory are put back afterwards.
class RecentFilesTest : public testing::Test {
protected:
    void SetUp() override {
        // The scratch folder is made canonical so that expected paths built from it match the
        // canonical paths the log records.
        std::string pattern = std::string(std::getenv("HOME")) + "/recent-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = fs::canonical(pattern);
        local = root / "local";
        docs = root / "docs";
        fs::create_directories(docs);
        // The old value is kept only when it was set, so TearDown unsets the variable rather than
        // setting it empty, which would mean the working directory.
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
        // The error_code overloads keep TearDown from throwing when the folder or directory is
        // already gone.
        fs::current_path(oldCwd, ec);
        fs::remove_all(root, ec);
    }

    // Creates a one-heading markdown file in docs and returns its path.
    fs::path document(const std::string& name) {
        const fs::path path = docs / name;
        writeFile(path, "# " + name + "\n");
        return path;
    }

    fs::path root, local, docs, log, oldCwd;
    std::optional<std::string> oldLocalAppData;
};

// n replacement characters, U+FFFD, in UTF-8.
std::string fffd(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "\xef\xbf\xbd";
    return text;
}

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
        // Well-formed at the edges of each form: kept as they are.
        {"\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf",
         "\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf"},
        {"\xf0\x90\x80\x80\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf",
         "\xf0\x90\x80\x80\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"},
        // Ill-formed: one U+FFFD for each longest start of a character, else for each byte.
        {"a\x80" "b", "a" + fffd(1) + "b"},                 // a stray continuation byte
        {"\xbf\xbf", fffd(2)},
        {"bad\xff\xfe.md", "bad" + fffd(2) + ".md"},        // bytes never found in UTF-8
        {"\xff\x80", fffd(2)},
        {"\xc3", fffd(1)},                                   // cut off at the end
        {"\xe2\x82", fffd(1)},
        {"\xe2\x82x", fffd(1) + "x"},                        // cut off before ASCII
        {"\xf0\x9f\x98\"q", fffd(1) + "\\\"q"},              // before an escaped byte
        {"\xf0\x9f\xe2\x82\xac", fffd(1) + "\xe2\x82\xac"},  // before a character
        {"\xe2\xe2\x82", fffd(2)},
        {"sur\xed\xa0\x80.md", "sur" + fffd(3) + ".md"},    // an encoded surrogate
        {"\xed\xbf\xbf", fffd(3)},
        {"\xc0\xaf", fffd(2)},                               // overlong forms of "/"
        {"\xe0\x80\xaf", fffd(3)},
        {"\xf0\x80\x80\xaf", fffd(4)},
        {"\xc1\xbf", fffd(2)},
        {"\xf4\x90\x80\x80", fffd(4)},                       // past U+10FFFF
        {"\xf5\x80", fffd(2)},
        {"\xf8\x88\x80\x80\x80", fffd(5)},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(escapeJson(in), out) << testing::PrintToString(in);
    }
}

// A path through "sub/.." and a symlink both resolve to note.md's canonical path, while each line
// keeps the title it was given.
TEST_F(RecentFilesTest, OneLinePerOpenWithTheCanonicalPath) {
    const fs::path note = document("note.md");
    fs::create_directory(docs / "sub");
    fs::create_symlink(note, docs / "link.md");
    fs::current_path(docs);

    // The timestamps have one-second resolution, so each must fall between these two readings.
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
        // The time is parsed as UTC, so timegm rather than mktime converts it.
        ASSERT_NE(strptime(match[1].str().c_str(), "%Y-%m-%dT%H:%M:%SZ", &utc), nullptr);
        const long long opened = timegm(&utc);
        EXPECT_GE(opened, before);
        EXPECT_LE(opened, after);
    }
    // Even the last line ends with a line feed.
    EXPECT_EQ(readFile(log).back(), '\n');
}

TEST_F(RecentFilesTest, NamesAreEscaped) {
    // A quote, a backslash followed by the letter n, and a 0x01 byte: each must be escaped in both
    // path and title.
    const std::string odd = std::string("we\"ird\\na\x01me.md");
    document(odd);
    appendRecentFile((docs / odd).string(), "a\\b\"c\x01");
    const std::string expected = "{\"app\":\"velmo\",\"path\":\"" + docs.string() +
                                 "/we\\\"ird\\\\na\\u0001me.md\",\"title\":\"a\\\\b\\\"c\\u0001\",";
    EXPECT_EQ(readFile(log).rfind(expected, 0), 0u) << readFile(log);
}

// On Linux a file name is bytes, not necessarily UTF-8; opening such a file still logs a line
// that is JSON and UTF-8, its bad bytes replaced.
TEST_F(RecentFilesTest, NamesThatAreNotUtf8GiveJsonLines) {
    // App needs SDL running, and openDocument is what writes the log line here.
    ensureSdl();
    App app;
    ASSERT_TRUE(app.init({}));
    // C0 AF is an overlong "/", so the folder itself is logged as two U+FFFD.
    const fs::path folder = docs / "d\xc0\xaf";
    fs::create_directory(folder);
    struct Case {
        std::string name;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"bad\xff\xfe.md", "bad" + fffd(2) + ".md"},
        {"sur\xed\xa0\x80.md", "sur" + fffd(3) + ".md"},
        {"cut\xe2\x82.md", "cut" + fffd(1) + ".md"},
        {"caf\xc3\xa9 \"\x01.md", "caf\xc3\xa9 \"\x01.md"},
    };
    for (const Case& c : cases) {
        writeFile(folder / c.name, "# x\n");
        app.openDocument((folder / c.name).string());
    }
    ASSERT_EQ(app.documents.size(), cases.size());

    const std::vector<std::string> lines = splitLines(readFile(log));
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(lines[i]));
        const auto members = parseJsonLine(lines[i]);
        ASSERT_TRUE(members.has_value());
        ASSERT_EQ(members->size(), 4u);
        EXPECT_EQ((*members)[0], std::make_pair(std::string("app"), std::string("velmo")));
        EXPECT_EQ((*members)[1].first, "path");
        // The bad bytes are replaced only in the log; the file was opened through its real bytes.
        EXPECT_EQ((*members)[1].second, docs.string() + "/d" + fffd(2) + "/" + cases[i].logged);
        EXPECT_EQ((*members)[2], std::make_pair(std::string("title"), cases[i].logged));
        EXPECT_EQ((*members)[3].first, "opened");
    }
}

// Only the slash separates folders here: a backslash is part of the file's name, in the title
// and in the log.
TEST_F(RecentFilesTest, ABackslashIsPartOfTheName) {
    ensureSdl();
    App app;
    ASSERT_TRUE(app.init({}));
    // Leading, middle and trailing backslashes all stay in the document's name, the window title
    // and the logged title.
    for (const std::string name : {"a\\b.md", "\\lead.md", "end\\"}) {
        writeFile(docs / name, "# x\n");
        app.openDocument((docs / name).string());
        ASSERT_FALSE(app.documents.empty());
        EXPECT_EQ(app.documents.back().name, name);
        EXPECT_EQ(std::string(SDL_GetWindowTitle(app.window.get())), "Velmo - " + name);
        const std::vector<std::string> lines = splitLines(readFile(log));
        ASSERT_FALSE(lines.empty());
        const auto members = parseJsonLine(lines.back());
        ASSERT_TRUE(members.has_value());
        ASSERT_EQ(members->size(), 4u);
        EXPECT_EQ((*members)[2], std::make_pair(std::string("title"), name));
    }
}

TEST_F(RecentFilesTest, NothingIsLoggedForWhatCannotBeRecorded) {
    // A missing file, a folder and an empty path each log nothing, and the log is not even
    // created.
    appendRecentFile((docs / "missing.md").string(), "missing.md");
    appendRecentFile(docs.string(), "docs");
    appendRecentFile("", "");
    EXPECT_FALSE(fs::exists(log));

    // Without LOCALAPPDATA nothing is written anywhere: not under the old folder, not here.
    const fs::path note = document("note.md");
    fs::current_path(docs);
    unsetenv("LOCALAPPDATA");
    // Snapshot taken after LOCALAPPDATA is unset, so any file the append made anywhere under root
    // would show up.
    const std::set<fs::path> before = treeOf(root);
    appendRecentFile(note.string(), "note.md");
    EXPECT_EQ(treeOf(root), before);
}

TEST_F(RecentFilesTest, EmptyLocalAppDataIsTheWorkingDirectory) {
    const fs::path note = document("note.md");
    fs::create_directory(root / "cwd");
    fs::current_path(root / "cwd");
    // An empty value places the log relative to the working directory.
    setenv("LOCALAPPDATA", "", 1);
    appendRecentFile(note.string(), "note.md");
    const fs::path relativeLog = root / "cwd" / "Corvessa" / "recent" / "velmo.jsonl";
    EXPECT_EQ(splitLines(readFile(relativeLog)).size(), 1u);
}

TEST_F(RecentFilesTest, AppendTrimsPastTwoHundredLines) {
    const fs::path note = document("note.md");
    fs::create_directories(log.parent_path());
    // 199 lines plus one append gives exactly 200, which is still left whole.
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
    // The trim's temporary file is gone once it has replaced the log.
    EXPECT_FALSE(fs::exists(log.string() + ".part"));
}

TEST_F(RecentFilesTest, TrimCountsEveryLine) {
    struct Case {
        std::string content;
        std::string expected;  // empty: left as it was
    };
    const std::string lastWithoutFeed = numberedLines(1, 200) + "line 201";
    // Each case's content is longer than 20 bytes, so the trace's substr stays in range.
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

// When the temporary cannot be written, the trim gives up and the log keeps every byte.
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
    // The stale .part has 101 lines of its own; the result shows none of them.
    writeFile(log.string() + ".part", numberedLines(1000, 1100));
    trimHistoryFile(log);
    EXPECT_EQ(readFile(log), numberedLines(152, 201));
    EXPECT_FALSE(fs::exists(log.string() + ".part"));

    // A log that is missing is not created.
    fs::remove(log);
    // Trimming a missing log is a no-op.
    trimHistoryFile(log);
    EXPECT_FALSE(fs::exists(log));
}

} // namespace
