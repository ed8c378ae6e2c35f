// The update checker against fake HTTP clients: shell scripts named curl and wget on a PATH that
// holds nothing else but sh and cat, so the network and the machine's own clients are never used.
#include "update_checker.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The release address the fake clients must be called with, and the exact texts for an up-to-date
// answer and for a check that failed.
const std::string url = "https://updates.corvessa.example/updates/velmo/windows/x86_64/0.8.0";
const std::string upToDate = "quillum 0.8.0 is up to date.\n";
const std::string couldNotCheck = "quillum: could not check for updates\n";

// The two-line notice for a newer version. For example, updateLine("0.9.0") names the step from
// 0.8.0 to 0.9.0 and then the update command.
std::string updateLine(const std::string& latest) {
    return "An update is available: 0.8.0 -> " + latest + "\nRun:  quillum --update\n";
}

// Sets or unsets one environment variable and puts the old value back when it goes.
class ScopedEnv {
public:
    // Only the value present at construction is saved, so any number of set and unset calls in
    // between all end in the same restore.
    explicit ScopedEnv(const char* name) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
    }
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name) { set(value); }
    // Restores the old value with setenv if there was one, and unsets otherwise. A variable that
    // was absent is therefore absent again afterwards, not set to an empty string.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    void set(const std::string& value) { setenv(name_, value.c_str(), 1); }
    void unset() { unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// ASSERT_EQ in a void helper returns only from this helper, so the calling test carries on with
// the file's time unchanged.
void setModifiedTime(const fs::path& path, std::time_t when) {
    utimbuf times{when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

// Looks only in /bin and /usr/bin, never on the test's PATH, so the tools folder gets the real
// programs and never a fake.
std::optional<fs::path> findTool(const char* name) {
    for (const char* dir : {"/bin", "/usr/bin"}) {
        const fs::path candidate = fs::path(dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// exitCode stays -1 when the spawn fails or the child does not exit normally, and no case expects
// -1.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A scratch folder with a `fakes` folder for the clients and a `tools` folder with sh and cat.
class UpdateCheckerTest : public testing::Test {
protected:
    // The root lives under HOME, which test_main points into its own scratch folder. cache is not
    // created here, so tests can check whether the program makes it.
    void SetUp() override {
        std::string pattern = std::string(std::getenv("HOME")) + "/update-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fakes = root / "fakes";
        tools = root / "tools";
        home = root / "home";
        cache = root / "cache";
        for (const fs::path& dir : {fakes, tools, home}) fs::create_directories(dir);
        for (const char* tool : {"sh", "cat"}) {
            const std::optional<fs::path> found = findTool(tool);
            ASSERT_TRUE(found) << tool << " not found";
            // sh runs the fake scripts and cat prints their replies. Linking just these two keeps
            // every other program off the PATH.
            fs::create_symlink(*found, tools / tool);
        }
    }

    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A fake client that records its arguments one a line, prints `reply` and exits with `status`.
    void fakeClient(const std::string& name, const std::string& reply, int status = 0) {
        // The reply is kept in its own file and printed with cat, so any bytes in it, including
        // quotes and escape codes, reach the program unchanged and never pass through shell
        // quoting.
        writeFile(root / (name + ".reply"), reply);
        const fs::path script = fakes / name;
        // Each run overwrites the args file but never removes it. That is why ClientChoice deletes
        // wget.args before checking that wget did not run.
        writeFile(script, "#!/bin/sh\n"
                          "printf '%s\\n' \"$@\" > '" + (root / (name + ".args")).string() + "'\n"
                          "cat '" + (root / (name + ".reply")).string() + "'\n"
                          "exit " + std::to_string(status) + "\n");
        // owner_all replaces the whole mode, so the owner can read, write and execute the script.
        fs::permissions(script, fs::perms::owner_all);
    }

    std::string argsOf(const std::string& name) { return readFile(root / (name + ".args")); }
    bool ran(const std::string& name) { return fs::exists(root / (name + ".args")); }

    // fakes comes first, so a fake curl or wget is found before anything in tools.
    std::string searchPath() const { return fakes.string() + ":" + tools.string(); }

    // Runs the program with `argument` and an environment of PATH, HOME and XDG_CACHE_HOME
    // (each left out when `cacheVariables` is false), stdout and stderr kept apart.
    Outcome run(const char* argument, bool cacheVariables = true) {
        // The child gets only this environment, not the test's own. Sanitizer options are passed
        // on so an instrumented build still reports as configured.
        std::vector<std::string> env{"PATH=" + searchPath()};
        if (cacheVariables) {
            env.push_back("HOME=" + home.string());
            env.push_back("XDG_CACHE_HOME=" + cache.string());
        }
        for (const char* pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (const char* value = std::getenv(pass)) {
                env.push_back(std::string(pass) + "=" + value);
            }
        }
        std::vector<char*> envp;
        // envp points into the strings held by env, so env must outlive the spawn below.
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);

        const std::string outPath = (root / "stdout").string();
        const std::string errPath = (root / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const int flags = O_WRONLY | O_CREAT | O_TRUNC;
        // Descriptors 1 and 2 open onto files that are truncated for each run, so every Outcome
        // holds only that run's output.
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), flags, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), flags, 0600);
        std::string program = QUILLUM_BINARY;
        std::string arg = argument;
        char* argv[] = {program.data(), arg.data(), nullptr};
        pid_t pid = 0;
        Outcome outcome;
        const int spawned =
            posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // If the spawn fails, the Outcome keeps exitCode -1 and empty texts.
        if (spawned != 0) return outcome;
        int status = 0;
        // A child ended by a signal leaves exitCode at -1.
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            outcome.exitCode = WEXITSTATUS(status);
        }
        outcome.out = readFile(outPath);
        outcome.err = readFile(errPath);
        return outcome;
    }

    // root also holds each client's args and reply files and the captured stdout and stderr.
    fs::path root, fakes, tools, home, cache;
};

struct ReplyCase {
    std::string reply;
    int clientStatus;
    int exitCode;
    std::string out;
    std::string err;
};

// Each case gives the reply, the fake curl's exit status, then the program's expected exit code,
// stdout and stderr. The code is 10 for a newer version, 0 for up to date, and 1 when no usable
// answer came.
TEST_F(UpdateCheckerTest, CheckUpdateAnswersEveryKindOfReply) {
    const std::string padded = "{\"version\":\"0.9.0\"}";
    const std::vector<ReplyCase> cases = {
        {"{\"version\":\"v0.9.0\"}", 0, 10, updateLine("0.9.0"), ""},
        {"{\"tag_name\":\"V1.0\"}", 0, 10, updateLine("1.0"), ""},
        {"{\"version\":\"\",\"tag_name\":\"v0.10.0\"}", 0, 10, updateLine("0.10.0"), ""},
        // A value that is no string: the scan takes the next quoted text.
        {"{\"version\": [\"v1.0.0\"]}", 0, 10, updateLine("1.0.0"), ""},
        {"{\"version\":\"0.8.0\"}", 0, 0, upToDate, ""},
        {"{\"version\":\"0.7.5\"}", 0, 0, upToDate, ""},
        {"", 0, 0, upToDate, ""},
        {" \r\n\t\n", 0, 0, upToDate, ""},
        {"", 22, 1, "", couldNotCheck},
        {" \n", 6, 1, "", couldNotCheck},
        // The reply counts whatever the client's exit status.
        {"{\"version\":\"0.9.0\"}", 22, 10, updateLine("0.9.0"), ""},
        {"<html>busy</html>", 0, 1, "", couldNotCheck},
        // Texts that are no plain version are never printed.
        {"{\"version\":\"0.9.0'; rm -rf ~\"}", 0, 1, "", couldNotCheck},
        {"{\"version\":\"9.9\x1b]0;owned\x07\"}", 0, 1, "", couldNotCheck},
        {"{\"version\":\"1.0.0-" + std::string(27, 'a') + "\"}", 0, 1, "", couldNotCheck},
        {"{\"version\":\"1.0.0-" + std::string(26, 'a') + "\"}", 0, 10,
         updateLine("1.0.0-" + std::string(26, 'a')), ""},
        {"{\"version\":\"next release\",\"tag_name\":\"0.9.1+build.7\"}", 0, 10,
         updateLine("0.9.1+build.7"), ""},
        // At most 64 KiB of reply is read; a longer one is no answer.
        {padded + std::string(maxUpdateReplyBytes - padded.size(), ' '), 0, 10,
         updateLine("0.9.0"), ""},
        {padded + std::string(maxUpdateReplyBytes - padded.size() + 1, ' '), 0, 1, "",
         couldNotCheck},
    };
    // The same fake is rewritten for every case, and each case checks that curl received exactly
    // its flags and the release address.
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "reply " << testing::PrintToString(c.reply.substr(0, 80))
                                        << " status " << c.clientStatus);
        fakeClient("curl", c.reply, c.clientStatus);
        const Outcome outcome = run("--check-update");
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(argsOf("curl"), "-fsSL\n" + url + "\n");
    }
    // The check itself records nothing.
    EXPECT_FALSE(fs::exists(cache / "quillum"));
}

TEST_F(UpdateCheckerTest, ClientChoice) {
    // With only wget on PATH, wget is used with its own flags.
    fakeClient("wget", "{\"version\":\"0.9.0\"}");
    Outcome outcome = run("--check-update");
    EXPECT_EQ(outcome.exitCode, 10);
    EXPECT_EQ(outcome.out, updateLine("0.9.0"));
    EXPECT_EQ(argsOf("wget"), "-qO-\n" + url + "\n");

    // curl is preferred when both are there.
    fs::remove(root / "wget.args");
    fakeClient("curl", "{\"version\":\"0.8.0\"}");
    outcome = run("--check-update");
    EXPECT_EQ(outcome.out, upToDate);
    EXPECT_TRUE(ran("curl"));
    EXPECT_FALSE(ran("wget"));

    // With neither client on PATH, the check fails with the standard message.
    fs::remove(fakes / "curl");
    fs::remove(fakes / "wget");
    outcome = run("--check-update");
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, couldNotCheck);
}

TEST_F(UpdateCheckerTest, FetchCommandLines) {
    // PATH is set in this process, because these functions are called directly here rather than in
    // a child.
    ScopedEnv path("PATH", searchPath());
    EXPECT_EQ(releaseUrl(), url);
    EXPECT_EQ(fetchCommand(url), "");
    fakeClient("wget", "");
    EXPECT_EQ(fetchCommand(url), "wget -qO- '" + url + "'");
    fakeClient("curl", "");
    EXPECT_EQ(fetchCommand(url), "curl -fsSL '" + url + "'");
    EXPECT_TRUE(haveCommand("sh"));
    EXPECT_FALSE(haveCommand("wget2"));
    // Nothing that could leave the shell's quotes reaches a command line.
    EXPECT_EQ(fetchCommand("https://x.example/'; touch pwned; '"), "");
    EXPECT_EQ(fetchCommand(""), "");
    EXPECT_FALSE(haveCommand("sh; touch pwned"));
    EXPECT_FALSE(haveCommand(""));
}

TEST_F(UpdateCheckerTest, BackgroundCheckRecordsAndClears) {
    const fs::path dir = cache / "quillum";
    const fs::path marker = dir / "update-available";
    const fs::path lastCheck = dir / "last-check";

    fakeClient("curl", "{\"version\":\"v0.9.0\"}");
    // before and after bracket the run, so the stamp must be a plain decimal count of seconds
    // between them.
    const long long before = std::time(nullptr);
    Outcome outcome = run("--bg-update-check");
    const long long after = std::time(nullptr);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(readFile(marker), "0.9.0");
    const std::string stamp = readFile(lastCheck);
    ASSERT_FALSE(stamp.empty());
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << stamp;
    EXPECT_GE(std::stoll(stamp), before);
    EXPECT_LE(std::stoll(stamp), after);

    // A failed fetch or an unusable version leaves the record; last-check is stamped anyway.
    for (const auto& [reply, status] : std::vector<std::pair<std::string, int>>{
             {"", 7}, {"{\"version\":\"$(reboot)\"}", 0}}) {
        // A failed fetch with status 7, and a version containing shell text, both count as no
        // answer. The marker keeps 0.9.0, yet last-check is rewritten from "old".
        fakeClient("curl", reply, status);
        writeFile(lastCheck, "old");
        outcome = run("--bg-update-check");
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(readFile(marker), "0.9.0");
        EXPECT_NE(readFile(lastCheck), "old");
    }

    // An empty answer from a working service means up to date: the record goes.
    fakeClient("curl", "");
    outcome = run("--bg-update-check");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_FALSE(fs::exists(marker));
    // Removing a record that is not there is no error.
    fakeClient("curl", "{\"version\":\"0.7.5\"}");
    // A reply older than 0.8.0 also clears the marker, and with the marker already gone the run
    // still exits 0.
    EXPECT_EQ(run("--bg-update-check").exitCode, 0);
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(UpdateCheckerTest, BackgroundCheckWithoutCacheFolderStillFetches) {
    fakeClient("curl", "{\"version\":\"0.9.0\"}");
    // Without HOME and XDG_CACHE_HOME there is nowhere to record, yet curl still runs and the
    // cache folder is never made.
    const Outcome outcome = run("--bg-update-check", false);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out + outcome.err, "");
    EXPECT_TRUE(ran("curl"));
    EXPECT_FALSE(fs::exists(cache));
}

TEST_F(UpdateCheckerTest, UpdateNamesTheDownloadPage) {
    // --update only names the download page and exits 1.
    const Outcome outcome = run("--update");
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "Velmo 0.8.0 on Windows updates from its download at "
                           "https://www.corvessa.example/download/\n");
    EXPECT_EQ(outcome.err, "");
}

TEST_F(UpdateCheckerTest, CacheFolderFollowsTheEnvironment) {
    // All three variables are restored afterwards, because updateCacheDir reads this process's
    // environment.
    ScopedEnv xdg("XDG_CACHE_HOME");
    ScopedEnv homeVar("HOME");
    ScopedEnv local("LOCALAPPDATA");
    const std::string base = root.string();

    // A non-empty XDG_CACHE_HOME comes first, and the program's folder is made directly inside it.
    xdg.set(base + "/c");
    homeVar.set(base + "/h");
    local.set(base + "/l");
    EXPECT_EQ(updateCacheDir(), base + "/c/quillum");
    EXPECT_TRUE(fs::is_directory(base + "/c/quillum"));

    // One level each: the base and its "quillum" folder, not the base's parents.
    xdg.set("");
    // An empty XDG_CACHE_HOME counts as unset, so HOME/.cache is used. While HOME's folder is
    // missing, nothing is created.
    EXPECT_EQ(updateCacheDir(), base + "/h/.cache/quillum");
    EXPECT_FALSE(fs::exists(base + "/h"));
    fs::create_directory(base + "/h");
    EXPECT_EQ(updateCacheDir(), base + "/h/.cache/quillum");
    EXPECT_TRUE(fs::is_directory(base + "/h/.cache/quillum"));

    homeVar.set("");
    // Next comes LOCALAPPDATA, with the same .cache subfolder.
    EXPECT_EQ(updateCacheDir(), base + "/l/.cache/quillum");

    xdg.unset();
    homeVar.unset();
    local.set("");
    // With no base at all the result is empty, and reading the version or stamping must then do
    // nothing without failing.
    EXPECT_EQ(updateCacheDir(), "");
    local.unset();
    EXPECT_EQ(updateCacheDir(), "");
    EXPECT_EQ(cachedUpdateVersion(), "");
    stampLastCheck();
}

TEST_F(UpdateCheckerTest, CachedVersionIsShownOnlyWhenNewerAndPlain) {
    ScopedEnv xdg("XDG_CACHE_HOME", cache.string());
    const fs::path marker = cache / "quillum" / "update-available";
    EXPECT_EQ(cachedUpdateVersion(), "");  // creates the folder
    // Each marker text is trimmed of surrounding spaces, tabs and line ends, then shown only if it
    // is a plain version newer than 0.8.0. Reading never deletes the marker.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0.9.0\n", "0.9.0"},
        {" \t0.10.1-rc2\r\n", "0.10.1-rc2"},
        {"0.8.0", ""},
        {"0.7.9", ""},
        {"", ""},
        {"0.9.0 and more", ""},
        {"9.9\x1b[2J", ""},
    };
    for (const auto& [content, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(content));
        writeFile(marker, content);
        EXPECT_EQ(cachedUpdateVersion(), expected);
        EXPECT_TRUE(fs::exists(marker));
    }
}

TEST_F(UpdateCheckerTest, LastCheckIsStampedOnceADay) {
    ScopedEnv xdg("XDG_CACHE_HOME", cache.string());
    const fs::path lastCheck = cache / "quillum" / "last-check";
    // A fixed now makes the ages exact, with 86400 seconds being one day.
    const std::time_t now = 1'700'000'000;

    stampLastCheckAt(now);
    EXPECT_EQ(readFile(lastCheck), "1700000000");

    // One second under a day keeps the file. Exactly a day or more rewrites it. A modification
    // time in the future also keeps it.
    const std::vector<std::pair<std::time_t, bool>> ages = {
        {now - 86399, false}, {now - 86400, true}, {now - 400000, true}, {now + 5000, false}};
    for (const auto& [modified, rewritten] : ages) {
        SCOPED_TRACE(static_cast<long long>(now - modified));
        writeFile(lastCheck, "old");
        setModifiedTime(lastCheck, modified);
        stampLastCheckAt(now);
        EXPECT_EQ(readFile(lastCheck), rewritten ? "1700000000" : "old");
    }
    // Times before 1970 are written with their sign.
    fs::remove(lastCheck);
    // -172800 is two days before the epoch, written as a signed decimal.
    stampLastCheckAt(-86400 * 2);
    EXPECT_EQ(readFile(lastCheck), "-172800");
}

TEST(UpdateVersionTest, CompareVersions) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Each pair is also checked reversed, so the sign must flip. The cases expect numeric parts
    // compared as numbers (2 below 10) and missing parts as 0. They also expect a dash suffix to
    // be ignored, non-digits read as 0, and only six parts counted, so a seventh that differs
    // leaves two versions equal.
    const Case cases[] = {
        {"0.10.0", "0.8.0", 1},
        {"0.8.0", "0.10.0", -1},
        {"0.8", "0.8.0", 0},
        {"0.8.0-beta", "0.8.0", 0},
        {"0.8.1-beta", "0.8.0", 1},
        {"1.2.3.4.5.6.7", "1.2.3.4.5.6.9", 0},
        {"1.2.3.4.5.7", "1.2.3.4.5.6", 1},
        {"", "0.0.0", 0},
        {"x", "0", 0},
        {"1", "", 1},
        {"1..2", "1.0.2", 0},
        {"2.0", "10.0", -1},
        {"\xb9.0", "0", 0},  // a byte above 0x7F is no digit
        // Long digit runs saturate at the 32-bit maximum instead of overflowing.
        {"99999999999999999999999", "2147483647", 0},
        {"4294967296", "1", 1},
        {"2147483646", "99999999999", -1},
        {"1.4294967297", "1.2", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(compareVersions(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(UpdateVersionTest, JsonStringFieldScan) {
    struct Case {
        std::string text;
        const char* key;
        std::string expected;
    };
    // The cases expect the first quoted text after the key and a colon, with one leading v or V
    // removed and escapes kept as written. For the name case, the match is the value "version";
    // the scan moves to the colon after "size", takes "version", drops its v and gives ersion.
    const Case cases[] = {
        {"{\"version\":\"v0.9.0\"}", "version", "0.9.0"},
        {"{\"version\" : \"V1.0\"}", "version", "1.0"},
        {"{\"version\":\"vv2\"}", "version", "v2"},
        {"{\"version\":\"\"}", "version", ""},
        {"{\"version\":\"v\"}", "version", ""},
        {"{\"tag_name\":\"1.0\"}", "version", ""},
        {"{\"version\": 5, \"name\": \"x\"}", "version", "name"},
        {"{\"version\": null}", "version", ""},
        {"{\"version\" \"1.0\"}", "version", ""},
        {"{\"version\": \"1.0", "version", ""},
        {"{\"version\":\"1\\\"2\"}", "version", "1\\"},          // escapes are not decoded
        {"{\"version\":\"1\\u00e9\"}", "version", "1\\u00e9"},
        {"{\"subversion\":\"3\",\"version\":\"4\"}", "version", "4"},
        // The key found as a value: the scan runs on to the next colon and quoted text.
        {"{\"name\":\"version\",\"size\":12,\"version\":\"4\"}", "version", "ersion"},
        {"{\"version\":\"1.0\",\"version\":\"2.0\"}", "version", "1.0"},
        {"", "version", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jsonStringField(c.text, c.key), c.expected) << c.text;
    }
}

TEST(UpdateVersionTest, TrimSpaceAndUsableVersions) {
    EXPECT_EQ(trimSpace(" \t\r\n0.9.0 \n"), "0.9.0");
    EXPECT_EQ(trimSpace("a b"), "a b");
    EXPECT_EQ(trimSpace(" \n\t\r"), "");
    // Only space, tab, CR and LF are trimmed, so \v and \f stay.
    EXPECT_EQ(trimSpace("\v1\f"), "\v1\f");

    for (const char* good :
         {"1", "0.9.0", "1.0.0-rc.1+build.5", "ABC", "12345678901234567890123456789012"}) {
        EXPECT_TRUE(isUsableVersion(good)) << good;
    }
    // By these cases, a usable version has 1 to 32 characters. A space, slash, semicolon, quote,
    // underscore, non-ASCII byte or line end makes it unusable, as does a 33rd character.
    for (const char* bad : {"", "0.9.0 ", "1/2", "1;2", "1'2", "1_2", "\xc3\xa9", "1\n",
                            "123456789012345678901234567890123"}) {
        EXPECT_FALSE(isUsableVersion(bad)) << testing::PrintToString(std::string(bad));
    }
}

} // namespace
