#include "save.h"
#include "test_files.h"
#include "test_text.h"

#include "app.h"
#include "log_capture.h"
#include "input_events.h"
#include "sdl_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uid_t nobody = 65534;

fs::perms permissionsOf(const fs::path& path) { return fs::status(path).permissions(); }

// The error of a save that finds at its temporary's path what it may not take over.
std::string leftThere(const std::string& temporary) {
    return temporary + " was left by another save or program; it can be removed if no other save of this file is running";
}

// Who a child process runs as.
struct User {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;

    bool become() const {
        return setgroups(groups.size(), groups.data()) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
    }
};

// Runs `body` in a child process (dropped to the user nobody when `unprivileged`) and returns
// its exit code; the body returns 0 when all its checks held.
int inChild(const std::function<int()>& body, bool unprivileged = false) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (unprivileged && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(100);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

class SaveTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(root.empty()); }

    static std::string temporaryOf(const fs::path& target) {
        const long limit = ::pathconf(target.parent_path().c_str(), _PC_NAME_MAX);
        const std::size_t nameMax = limit > 0 ? std::min(usualNameMax, static_cast<std::size_t>(limit)) : usualNameMax;
        return (target.parent_path() / temporaryName(target.filename().string(), nameMax)).string();
    }

    // Starts the program's window for a test of its save.
    static bool started(App& app) {
        ensureSdl();
        return app.init({});
    }

    // Adds a tab for `target`, named `name`, without reading the file.
    static void addDocument(App& app, const fs::path& target, const std::string& name) {
        Document document;
        document.path = target.string();
        document.name = name;
        app.documents.push_back(std::move(document));
    }

    ScratchFolder scratch{"quillum-save"};
    const fs::path root = scratch.path();
};

} // namespace

TEST_F(SaveTest, WritesTheBufferTextExactly) {
    struct Case {
        std::string loaded; // as read from the file
        std::string saved;
    };
    const Case cases[] = {
        {"a\nb", "a\nb"},
        {"a\r\nb\r\n", "a\nb\n"},
        {"# Old Mac\rline one\rline two\r", "# Old Mac\nline one\nline two\n"},
        {"a\r\nb\nc\rd\n", "a\nb\nc\nd\n"},
        {"", ""},
        {"no final line feed", "no final line feed"},
        {"\xC3\xA9t\xC3\xA9\n", "\xC3\xA9t\xC3\xA9\n"},
    };
    const fs::path target = root / "notes.md";
    for (const Case& c : cases) {
        writeFile(target, "old content that is longer than the new one");
        TextBuffer buffer;
        buffer.setText(c.loaded);
        std::string error;
        ASSERT_TRUE(writeAtomic(target.string(), buffer.text(), error)) << error;
        EXPECT_EQ(readFile(target), c.saved);
        EXPECT_TRUE(error.empty());
        EXPECT_FALSE(fs::exists(temporaryOf(target)));
    }
}

TEST_F(SaveTest, CreatesAMissingFileWithTheUsualPermissions) {
    const fs::path target = root / "new.md";
    std::string error;
    ASSERT_TRUE(writeAtomic(target.string(), "fresh", error)) << error;
    EXPECT_EQ(readFile(target), "fresh");
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(static_cast<mode_t>(permissionsOf(target)), 0666 & ~mask);
}

TEST_F(SaveTest, KeepsPermissions) {
    const fs::path target = root / "private.md";
    for (const fs::perms mode : {fs::perms(0640), fs::perms(0600), fs::perms(0444)}) {
        writeFile(target, "old");
        fs::permissions(target, mode);
        std::string error;
        ASSERT_TRUE(writeAtomic(target.string(), "new", error)) << error;
        EXPECT_EQ(readFile(target), "new");
        EXPECT_EQ(permissionsOf(target), mode);
        fs::permissions(target, fs::perms(0644));
    }
}

TEST_F(SaveTest, FollowsLinksAndKeepsThem) {
    fs::create_directories(root / "a" / "b");
    fs::create_directories(root / "a" / "c");
    const fs::path real = root / "a" / "c" / "x.md";
    writeFile(real, "old");
    // A relative link, and a chain of two links ending in it.
    const fs::path link = root / "a" / "b" / "link.md";
    fs::create_symlink("../c/x.md", link);
    const fs::path outer = root / "outer.md";
    fs::create_symlink(link, outer);

    std::string error;
    ASSERT_TRUE(writeAtomic(link.string(), "through the link", error)) << error;
    EXPECT_EQ(readFile(real), "through the link");
    EXPECT_TRUE(fs::is_symlink(link));
    ASSERT_TRUE(writeAtomic(outer.string(), "through the chain", error)) << error;
    EXPECT_EQ(readFile(real), "through the chain");
    EXPECT_TRUE(fs::is_symlink(outer));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(fs::exists(temporaryOf(real)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temporaryOf(link))));
}

TEST_F(SaveTest, LinkLoopFailsWithoutCreatingAnything) {
    fs::create_symlink(root / "two", root / "one");
    fs::create_symlink(root / "one", root / "two");
    std::string error;
    EXPECT_FALSE(writeAtomic((root / "one").string(), "x", error));
    EXPECT_EQ(error, std::make_error_code(std::errc::too_many_symbolic_link_levels).message());
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 2);
}

TEST_F(SaveTest, ReplacesALeftoverTemporaryFile) {
    const fs::path target = root / "notes.md";
    writeFile(target, "old");
    writeFile(temporaryOf(target), "left by a killed save, and longer than the text");
    std::string error;
    ASSERT_TRUE(writeAtomic(target.string(), "new", error)) << error;
    EXPECT_EQ(readFile(target), "new");
    EXPECT_FALSE(fs::exists(temporaryOf(target)));
}

// A save in progress holds its temporary locked until its rename; here the test holds it. Another
// save of the same file then fails at once, touching neither the file nor that temporary and
// leaving nothing of its own. Once the holder is gone the temporary is a leftover, taken over.
TEST_F(SaveTest, ATemporaryAnotherSaveHoldsIsLeftAlone) {
    const fs::path target = root / "notes.md";
    writeFile(target, "old");
    const std::string temporary = temporaryOf(target);
    writeFile(temporary, "half written by the other save");
    const int held = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    struct stat before {}, after {};
    ASSERT_EQ(::stat(temporary.c_str(), &before), 0);

    std::string error;
    EXPECT_FALSE(writeAtomic(target.string(), "new", error));
    EXPECT_EQ(error, "another save of this file is under way");
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(readFile(temporary), "half written by the other save");
    ASSERT_EQ(::stat(temporary.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 2);

    ::close(held);
    error.clear();
    ASSERT_TRUE(writeAtomic(target.string(), "new", error)) << error;
    EXPECT_EQ(readFile(target), "new");
    EXPECT_FALSE(fs::exists(temporary));
}

// Two processes saving one file over and over: a save either puts its whole text in place or fails
// because the other's save is under way; none fails for a temporary taken from under it, and the
// file ends holding one whole text with no temporary left.
TEST_F(SaveTest, TwoProcessesSavingOneFile) {
    const fs::path target = root / "shared.md";
    writeFile(target, "old");
    constexpr int saves = 150;
    const auto textOf = [](int process, int save) {
        return "process " + std::to_string(process) + ", save " + std::to_string(save) + "\n" +
               std::string(64 * 1024, static_cast<char>('a' + process));
    };
    const auto saver = [&](int process) {
        return [&, process] {
            int saved = 0;
            for (int k = 0; k < saves; ++k) {
                std::string error;
                if (writeAtomic(target.string(), textOf(process, k), error))
                    ++saved;
                else if (error != "another save of this file is under way")
                    return 1;
            }
            return saved > 0 ? 0 : 2;
        };
    };
    const pid_t first = fork();
    if (first == 0) _exit(saver(0)());
    const int second = inChild(saver(1));
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(second, 0);
    const std::string text = readFile(target);
    const size_t header = text.find('\n');
    ASSERT_NE(header, std::string::npos);
    const int process = text.compare(0, 9, "process 1") == 0 ? 1 : 0;
    const int save = std::atoi(text.c_str() + text.find("save ") + 5);
    EXPECT_EQ(text, textOf(process, save));
    EXPECT_FALSE(fs::exists(temporaryOf(target)));
}

// Root saving a file of another user and group keeps them, and the mode with its set-id bits.
TEST_F(SaveTest, RootKeepsTheOwnerOfAnotherUsersFile) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    const fs::path target = root / "theirs.md";
    for (const mode_t mode : {0664, 0640, 06755}) {
        writeFile(target, "old");
        ASSERT_EQ(::chown(target.c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        std::string error;
        ASSERT_TRUE(writeAtomic(target.string(), "new", error)) << error;
        struct stat saved {};
        ASSERT_EQ(::stat(target.c_str(), &saved), 0);
        EXPECT_EQ(saved.st_uid, nobody) << std::oct << mode;
        EXPECT_EQ(saved.st_gid, nobody) << std::oct << mode;
        EXPECT_EQ(saved.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(readFile(target), "new");
    }
}

// A user keeps a file's group when they belong to it, also when the file is another user's; a file
// of another user and group, in a folder the user may write, becomes theirs as any new file does,
// and the save goes on. A set-id bit stays only with the owner or group it was given for.
TEST_F(SaveTest, AUserKeepsAGroupTheyBelongTo) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make a user of two groups";
    constexpr gid_t users = 100;
    struct Case {
        const char* name;
        uid_t uid;
        gid_t gid;
        mode_t mode;
        uid_t savedUid;
        gid_t savedGid;
        mode_t savedMode;
    };
    const Case cases[] = {
        {"own file, shared group", nobody, users, 0660, nobody, users, 0660},
        {"root's file, shared group", 0, users, 0664, nobody, users, 0664},
        {"root's set-id file, shared group", 0, users, 06775, nobody, users, 02775},
        {"root's file and group", 0, 0, 0666, nobody, nobody, 0666},
        {"root's set-id file and group", 0, 0, 06777, nobody, nobody, 0777},
    };
    fs::permissions(root, fs::perms(0755));
    const fs::path folder = root / "shared";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms(0777));
    for (const Case& c : cases) {
        const fs::path target = folder / c.name;
        writeFile(target, "old");
        ASSERT_EQ(::chown(target.c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    }
    const int code = inChild([&] {
        if (setgroups(1, &users) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) return 10;
        for (const Case& c : cases) {
            std::string error;
            if (!writeAtomic((folder / c.name).string(), c.name, error)) return 11;
        }
        return 0;
    });
    ASSERT_EQ(code, 0);
    for (const Case& c : cases) {
        const fs::path target = folder / c.name;
        struct stat saved {};
        ASSERT_EQ(::stat(target.c_str(), &saved), 0);
        EXPECT_EQ(saved.st_uid, c.savedUid) << c.name;
        EXPECT_EQ(saved.st_gid, c.savedGid) << c.name;
        EXPECT_EQ(saved.st_mode & 07777, c.savedMode) << c.name;
        EXPECT_EQ(readFile(target), c.name);
    }
}

// A leftover this user can neither open nor remove belongs to someone else, who may be saving:
// the save fails, saying what is in the way, and touches nothing.
TEST_F(SaveTest, ALeftoverThisUserCannotTakeOverIsLeftAlone) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to leave a file another user cannot take over";
    fs::permissions(root, fs::perms(0755));
    struct Case {
        const char* name;
        fs::perms folderMode, leftoverMode;
    };
    const Case cases[] = {
        {"unreadable", fs::perms(0777), fs::perms(0600)},
        {"in a sticky folder", fs::perms(01777), fs::perms(0644)},
    };
    for (const Case& c : cases) {
        const fs::path folder = root / c.name;
        fs::create_directory(folder);
        fs::permissions(folder, c.folderMode);
        const fs::path target = folder / "notes.md";
        writeFile(target, "old");
        fs::permissions(target, fs::perms(0666));
        writeFile(temporaryOf(target), "root's");
        fs::permissions(temporaryOf(target), c.leftoverMode);
        const int code = inChild(
            [&] {
                std::string error;
                if (writeAtomic(target.string(), "new", error)) return 11;
                return error == leftThere(temporaryOf(target)) ? 0 : 12;
            },
            true);
        EXPECT_EQ(code, 0) << c.name;
        EXPECT_EQ(readFile(target), "old") << c.name;
        EXPECT_EQ(readFile(temporaryOf(target)), "root's") << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << c.name;
    }
}

namespace {

// An access ACL as the kernel stores it: a version, then (tag, permissions, id) entries in order.
std::string aclOf(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
    std::string acl;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int k = 0; k < bytes; ++k) acl += static_cast<char>((value >> (8 * k)) & 0xff);
    };
    put(2, 4);
    for (const auto& entry : entries) {
        put(entry[0], 2);
        put(entry[1], 2);
        put(entry[2], 4);
    }
    return acl;
}

constexpr std::uint32_t userObj = 0x01, namedUser = 0x02, groupObj = 0x04, mask = 0x10, other = 0x20;
constexpr std::uint32_t noId = 0xffffffff;
constexpr const char* accessAcl = "system.posix_acl_access";
constexpr const char* defaultAcl = "system.posix_acl_default";

// An extended attribute of `path`, or nothing when it has none.
std::string attributeOf(const fs::path& path, const char* name) {
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string() : std::string(value, static_cast<size_t>(size));
}

} // namespace

namespace {

int stalledSaveReady = -1;

// A save stopped for good part way through its text: writing past the file size limit raises
// SIGXFSZ, whose handler says so on `stalledSaveReady` and waits to be killed.
extern "C" void stallTheSave(int) {
    const char ready = 1;
    if (::write(stalledSaveReady, &ready, 1) != 1) _exit(30);
    for (;;) ::pause();
}

} // namespace

// A save of another user's file, killed while it writes, leaves a temporary that already has the
// file's owner, group and permissions (set-id bits aside, which writing clears): the file's owner,
// or a member of its group, may then take it over. While the save is still alive, theirs fails at
// once as one under way.
TEST_F(SaveTest, ASaveKilledWhileWritingIsTakenOverByAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to save as several users";
    constexpr gid_t team = 1234;
    constexpr uid_t daemonUser = 1;
    struct Case {
        const char* name;
        uid_t folderUid;
        gid_t folderGid;
        mode_t folderMode;
        uid_t uid;
        gid_t gid;
        mode_t mode;
        User first, second;
        uid_t temporaryUid;
        gid_t temporaryGid;
        mode_t temporaryMode; // while the first save writes
        std::string acl = {}, folderDefaultAcl = {};
    };
    // daemon may read and write; the mode shows the mask in place of the group's bits.
    const std::string daemonMayWrite = aclOf({{userObj, 6, noId}, {namedUser, 6, daemonUser}, {groupObj, 0, noId},
                                              {mask, 6, noId}, {other, 0, noId}});
    const Case cases[] = {
        {"a user's file saved by root", nobody, nobody, 0755, nobody, nobody, 0644, {0, 0, {}},
         {nobody, nobody, {}}, nobody, nobody, 0644},
        {"a user's private set-id file saved by root", nobody, nobody, 0755, nobody, nobody, 06700, {0, 0, {}},
         {nobody, nobody, {}}, nobody, nobody, 0700},
        {"a file in a folder of a group both savers belong to", 0, team, 02775, nobody, team, 0664,
         {daemonUser, daemonUser, {team}}, {nobody, nobody, {team}}, daemonUser, team, 0664},
        {"a user's file shared through an ACL, saved by root", nobody, nobody, 0755, nobody, nobody, 0660, {0, 0, {}},
         {nobody, nobody, {}}, nobody, nobody, 0660, daemonMayWrite},
        {"a user's private file in a folder whose default ACL names another user", nobody, nobody, 0755, nobody,
         nobody, 0600, {0, 0, {}}, {nobody, nobody, {}}, nobody, nobody, 0600, "", daemonMayWrite},
    };
    fs::permissions(root, fs::perms(0755));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root / c.name;
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), c.folderUid, c.folderGid), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const fs::path target = folder / "notes.md";
        const std::string temporary = temporaryOf(target);
        writeFile(target, "old");
        ASSERT_EQ(::chown(target.c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        const auto setAcl = [](const fs::path& path, const char* name, const std::string& acl) {
            return acl.empty() || ::setxattr(path.c_str(), name, acl.data(), acl.size(), 0) == 0;
        };
        if (!setAcl(target, accessAcl, c.acl) || !setAcl(folder, defaultAcl, c.folderDefaultAcl)) {
            std::cout << "skipped: this file system keeps no ACL\n";
            continue;
        }

        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t first = fork();
        if (first == 0) {
            ::close(ready[0]);
            stalledSaveReady = ready[1];
            struct sigaction stall {};
            stall.sa_handler = stallTheSave;
            const rlimit limit{4096, 4096};
            if (!c.first.become() || sigaction(SIGXFSZ, &stall, nullptr) != 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(10);
            std::string error;
            writeAtomic(target.string(), "first\n" + std::string(64 * 1024, 'f'), error);
            _exit(11);
        }
        ::close(ready[1]);
        pollfd stalled{ready[0], POLLIN, 0};
        ASSERT_EQ(::poll(&stalled, 1, 10000), 1) << "the first save did not stall";
        ::close(ready[0]);

        // What a file has besides its text.
        const auto expectCarries = [&](const fs::path& path, uid_t uid, gid_t gid, mode_t mode) {
            struct stat status {};
            ASSERT_EQ(::stat(path.c_str(), &status), 0) << path;
            EXPECT_EQ(status.st_uid, uid) << path;
            EXPECT_EQ(status.st_gid, gid) << path;
            EXPECT_EQ(status.st_mode & 07777, mode) << path;
            EXPECT_EQ(attributeOf(path, accessAcl), c.acl) << path;
        };
        expectCarries(temporary, c.temporaryUid, c.temporaryGid, c.temporaryMode);
        EXPECT_EQ(fs::file_size(temporary), 4096u);

        const auto secondSaves = [&](const std::string& expectedError) {
            return inChild([&] {
                if (!c.second.become()) return 20;
                std::string error;
                const bool saved = writeAtomic(target.string(), "second", error);
                if (saved != expectedError.empty()) return 21;
                return error == expectedError ? 0 : 22;
            });
        };
        EXPECT_EQ(secondSaves("another save of this file is under way"), 0);
        EXPECT_EQ(readFile(target), "old");

        ::kill(first, SIGKILL);
        int status = 0;
        ::waitpid(first, &status, 0);
        ASSERT_TRUE(fs::exists(temporary)) << "nothing was left to take over";
        EXPECT_EQ(secondSaves(""), 0);
        EXPECT_EQ(readFile(target), "second");
        expectCarries(target, c.uid, c.gid, c.mode);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

// A name too long for the suffix to fit saves through a shorter temporary, the same one each
// time, so a leftover under it is taken over like any other.
TEST_F(SaveTest, LongNamesSave) {
    const std::string kan = "\xe6\xbc\xa2"; // a CJK character, 3 bytes
    const std::string names[] = {
        repeated("a", 235) + ".md",   repeated("a", 236) + ".md",     repeated("a", 247) + ".md",
        repeated("a", 252) + ".md",   repeated(kan, 78) + "a.md",     repeated(kan, 78) + "ab.md",
        repeated(kan, 80) + ".md",    repeated(kan, 84) + ".md",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes");
        const fs::path folder = root / std::to_string(&name - names);
        fs::create_directory(folder);
        const fs::path target = folder / name;
        writeFile(target, "old");
        for (const char* text : {"once", "twice"}) {
            std::string error;
            ASSERT_TRUE(writeAtomic(target.string(), text, error)) << error;
            EXPECT_EQ(readFile(target), text);
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        }
        writeFile(temporaryOf(target), "left by a killed save");
        std::string error;
        ASSERT_TRUE(writeAtomic(target.string(), "after a killed save", error)) << error;
        EXPECT_EQ(readFile(target), "after a killed save");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
}

// A file shared through an ACL keeps it, and its other extended attributes, and its mode; a file
// without one does not take one from its folder's default.
TEST_F(SaveTest, KeepsTheAclAndExtendedAttributes) {
    // 0640, and nobody may read and write: the mode shows the mask in place of the group's bits.
    const std::string shared = aclOf({{userObj, 6, noId}, {namedUser, 6, nobody}, {groupObj, 4, noId},
                                      {mask, 6, noId}, {other, 0, noId}});
    const fs::path target = root / "shared.md";
    writeFile(target, "old");
    if (::setxattr(target.c_str(), "user.note", "draft", 5, 0) != 0 ||
        ::setxattr(target.c_str(), accessAcl, shared.data(), shared.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no ACL or user attribute: " << std::strerror(errno);
    std::string error;
    ASSERT_TRUE(writeAtomic(target.string(), "new", error)) << error;
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(attributeOf(target, accessAcl), shared);
    EXPECT_EQ(attributeOf(target, "user.note"), "draft");
    EXPECT_EQ(permissionsOf(target), fs::perms(0660));

    const fs::path folder = root / "defaults";
    fs::create_directory(folder);
    const fs::path plain = folder / "plain.md";
    writeFile(plain, "old");
    fs::permissions(plain, fs::perms(0640));
    ASSERT_EQ(::setxattr(folder.c_str(), defaultAcl, shared.data(), shared.size(), 0), 0);
    ASSERT_TRUE(writeAtomic(plain.string(), "new", error)) << error;
    EXPECT_EQ(attributeOf(plain, accessAcl), "");
    EXPECT_EQ(permissionsOf(plain), fs::perms(0640));
}

// What stands at the temporary's path and is not a regular file is never opened, written through
// or removed: the save fails, saying what is in the way. A program reading a FIFO there never sees
// a writer come and go.
TEST_F(SaveTest, NeverOpensWhatStandsAtTheTemporaryPath) {
    const fs::path target = root / "notes.md";
    const fs::path victim = root / "victim";
    const std::string temporary = temporaryOf(target);
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"a folder", [&] { fs::create_directory(temporary); }},
        {"a link", [&] { fs::create_symlink(victim, temporary); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(temporary.c_str(), 0666), 0); }},
    };
    for (const Case& c : cases) {
        writeFile(target, "old");
        writeFile(victim, "precious");
        c.plant();
        // A reader that has seen no writer yet: poll reports a hang-up once one came and went.
        const int reader = ::open(temporary.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        std::string error;
        EXPECT_FALSE(writeAtomic(target.string(), "new", error)) << c.what;
        EXPECT_EQ(error, leftThere(temporary)) << c.what;
        EXPECT_EQ(readFile(target), "old") << c.what;
        EXPECT_EQ(readFile(victim), "precious") << c.what;
        EXPECT_TRUE(fs::exists(fs::symlink_status(temporary))) << c.what;
        if (fs::is_fifo(fs::symlink_status(temporary))) {
            pollfd hangUp{reader, POLLIN, 0};
            EXPECT_EQ(::poll(&hangUp, 1, 0), 0) << c.what << ": a writer opened the FIFO";
        }
        if (reader >= 0) ::close(reader);
        fs::remove(temporary);
    }
}

TEST_F(SaveTest, RenameFailureRemovesTheTemporary) {
    // The path names a folder that is not empty: the rename cannot replace it.
    const fs::path target = root / "folder.md";
    fs::create_directory(target);
    writeFile(target / "inside", "x");
    std::string error;
    EXPECT_FALSE(writeAtomic(target.string(), "text", error));
    EXPECT_EQ(error, std::make_error_code(std::errc::is_a_directory).message());
    EXPECT_FALSE(fs::exists(temporaryOf(target)));
    EXPECT_TRUE(fs::is_directory(target));
}

TEST_F(SaveTest, AWriteThatFailsPartWayLeavesTheTargetAlone) {
    const fs::path target = root / "big.md";
    writeFile(target, "old");
    const std::string text(64 * 1024, 'x');
    const int code = inChild([&] {
        const rlimit limit{4096, 4096};
        std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        std::string error;
        if (writeAtomic(target.string(), text, error)) return 11;
        if (error != "the write did not finish (disk full or over quota?)") return 12;
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readFile(target), "old");
    EXPECT_FALSE(fs::exists(temporaryOf(target)));
}

TEST_F(SaveTest, AFolderThatRefusesNewFiles) {
    const fs::path folder = root / "locked";
    fs::create_directory(folder);
    const fs::path target = folder / "notes.md";
    writeFile(target, "old");
    fs::permissions(target, fs::perms(0666));
    fs::permissions(folder, fs::perms(0555));
    const bool root_user = geteuid() == 0;
    if (root_user) fs::permissions(root, fs::perms(0755)); // let nobody reach the folder
    const int code = inChild(
        [&] {
            std::string error;
            if (writeAtomic(target.string(), "new", error)) return 11;
            if (error != "cannot create " + temporaryOf(target)) return 12;
            return 0;
        },
        root_user);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readFile(target), "old");
    EXPECT_FALSE(fs::exists(temporaryOf(target)));
}

TEST_F(SaveTest, AppSaveActsOnlyOnLoadedText) {
    App app;
    ASSERT_TRUE(started(app));
    const fs::path target = root / "doc.md";
    writeFile(target, "on disk\r\n");
    addDocument(app, target, "doc.md");
    app.activeIndex = 0;
    Document& doc = app.documents[0];

    // Never read into the editor: the empty buffer must not replace the file.
    app.save();
    EXPECT_EQ(readFile(target), "on disk\r\n");

    doc.buffer.setText(readFile(target));
    doc.buffer.cursorLine = doc.buffer.anchorLine = 0;
    doc.buffer.insertText("edited ");
    ASSERT_TRUE(doc.buffer.modified);
    app.save();
    EXPECT_EQ(readFile(target), "edited on disk\n");
    EXPECT_FALSE(doc.buffer.modified);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(app.window.get())), "Velmo - doc.md");

    // Without a path nothing happens.
    doc.path.clear();
    doc.buffer.insertText("more ");
    app.save();
    EXPECT_TRUE(doc.buffer.modified);
}

// A file that begins with a byte-order mark keeps it, once, through an edit at its top and a save
// with no edit; a file without one gets none.
TEST_F(SaveTest, AppSaveKeepsAByteOrderMarkAndAddsNone) {
    App app;
    ASSERT_TRUE(started(app));
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        std::string file;
        bool edit; // Return at the very top
        std::string saved;
    };
    const Case cases[] = {
        {mark + "# Title\n\nText.\n", true, mark + "\n# Title\n\nText.\n"},
        {mark + "# Title\n\nText.\n", false, mark + "# Title\n\nText.\n"},
        {"# Title\n\nText.\n", true, "\n# Title\n\nText.\n"},
        {"# Title\n\nText.\n", false, "# Title\n\nText.\n"},
    };
    const fs::path target = root / "doc.md";
    for (const Case& c : cases) {
        writeFile(target, c.file);
        app.documents.clear();
        addDocument(app, target, "doc.md");
        app.activeIndex = 0;
        app.loadEditorText(0);
        Document& doc = app.documents[0];
        ASSERT_TRUE(doc.buffer.loaded);
        if (c.edit) doc.buffer.newLine();
        app.save();
        EXPECT_EQ(readFile(target), c.saved) << c.file << (c.edit ? ", edited" : "");
    }
}

// A file that exists but could not be read into the editor is never saved over: Ctrl+S reports
// it (the log line beside the message box) and the file keeps its bytes. Root cannot be refused a
// read, so there the program drops to the user nobody.
TEST_F(SaveTest, AppSaveReportsAFileThatCouldNotBeRead) {
    App app;
    ASSERT_TRUE(started(app));
    const fs::path target = root / "secret.md";
    writeFile(target, "private");
    fs::permissions(target, fs::perms::none);
    const bool asRoot = geteuid() == 0;
    if (asRoot) fs::permissions(root, fs::perms(0755));
    addDocument(app, target, "secret.md");
    app.activateDocument(0);
    const int code = inChild(
        [&] {
            const LogCapture log;
            app.setMode(1);
            if (app.documents[0].buffer.loaded) return 1;
            app.handleEvent(keyDown(SDLK_S, SDL_KMOD_LCTRL));
            const std::string expected =
                "Failed to read file for editing: " + target.string() + ": " +
                std::make_error_code(std::errc::permission_denied).message() + "\n" + "Could not write " +
                target.string() + ": the file could not be read, so it is not saved over\n";
            if (log.text() != expected) return 2;
            return fs::exists(temporaryOf(target)) ? 3 : 0;
        },
        asRoot);
    EXPECT_EQ(code, 0);
    fs::permissions(target, fs::perms::owner_read);
    EXPECT_EQ(readFile(target), "private");

    // Here the document was never shown in the editor: Ctrl+S in the viewer stays silent.
    const LogCapture log;
    app.handleEvent(keyDown(SDLK_S, SDL_KMOD_LCTRL));
    EXPECT_EQ(log.text(), "");
}

// A file gone when the editor opened it: the empty text is loaded and the save creates the file.
TEST_F(SaveTest, AppSaveCreatesAFileThatWasGone) {
    App app;
    ASSERT_TRUE(started(app));
    const fs::path target = root / "gone.md";
    addDocument(app, target, "gone.md");
    app.activateDocument(0);
    app.setMode(1);
    TextBuffer& buffer = app.documents[0].buffer;
    ASSERT_TRUE(buffer.loaded);
    buffer.insertText("typed\n");
    app.handleEvent(keyDown(SDLK_S, SDL_KMOD_LCTRL));
    EXPECT_EQ(readFile(target), "typed\n");
    EXPECT_FALSE(buffer.modified);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(app.window.get())), "Velmo - gone.md  [editor]");
}

// A path that is not UTF-8 reaches the log and the message box as text, each ill-formed byte a
// U+FFFD; the file is still the one with the real bytes, and a failed save changes nothing.
TEST_F(SaveTest, AppSaveReportsAPathThatIsNotUtf8AsText) {
    App app;
    ASSERT_TRUE(started(app));
    const fs::path target = root / "bad\xFF\xFE name.md";
    writeFile(target, "old");
    addDocument(app, target, "bad\xFF\xFE name.md");
    app.activateDocument(0);
    app.setMode(1);
    TextBuffer& buffer = app.documents[0].buffer;
    ASSERT_TRUE(buffer.loaded);
    buffer.insertText("typed ");
    app.updateTitle();
    const std::string shown = "bad\xEF\xBF\xBD\xEF\xBF\xBD name.md";
    EXPECT_EQ(std::string(SDL_GetWindowTitle(app.window.get())), "Velmo - " + shown + " *  [editor]");

    const std::string temporary = temporaryOf(target);
    writeFile(temporary, "");
    const int held = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    {
        const LogCapture log;
        app.save();
        EXPECT_EQ(log.text(), "Could not write " + (root / shown).string() +
                                  ": another save of this file is under way\n");
    }
    EXPECT_EQ(readFile(target), "old");
    EXPECT_TRUE(buffer.modified);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(app.window.get())), "Velmo - " + shown + " *  [editor]");

    ::close(held);
    app.save();
    EXPECT_EQ(readFile(target), "typed old");
    EXPECT_FALSE(buffer.modified);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(app.window.get())), "Velmo - " + shown + "  [editor]");
    EXPECT_FALSE(fs::exists(temporary));
}
