#include "save.h"

#include "app.h"
#include "utf8_step.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fstream>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#endif

namespace fs = std::filesystem;

namespace {

constexpr int maxLinkHops = 40;
constexpr const char* writeFailed = "the write did not finish (disk full or over quota?)";

#ifdef _WIN32
// Paths travel as UTF-8 text; Windows paths are wide, so convert explicitly.
fs::path toPath(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}
std::string fromPath(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
#else
fs::path toPath(const std::string& text) { return fs::path(text); }
std::string fromPath(const fs::path& path) { return path.string(); }
#endif

// The file that `path` names once every symbolic link on the way is followed, so the rename
// replaces that file and leaves the links as they are.
bool resolveLinks(const std::string& path, fs::path& target, std::string& error) {
    target = toPath(path);
    for (int hop = 0;; ++hop) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(target, ec);
        if (ec || !fs::is_symlink(status)) return true;
        if (hop == maxLinkHops) {
            error = std::make_error_code(std::errc::too_many_symbolic_link_levels).message();
            return false;
        }
        const fs::path link = fs::read_symlink(target, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
}

// The temporary beside `target`: its name followed by the suffix, or a shorter name where that
// would be longer than the folder allows.
std::string temporaryPathOf(const fs::path& target) {
    std::size_t nameMax = usualNameMax;
#ifndef _WIN32
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // Never above the usual limit: FAT and exFAT report six bytes for each of their 255 characters.
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit > 0) nameMax = std::min(nameMax, static_cast<std::size_t>(limit));
#endif
    const std::string whole = fromPath(target);
    const std::string name = fromPath(target.filename());
    return whole.substr(0, whole.size() - name.size()) + temporaryName(name, nameMax);
}

#ifndef _WIN32

constexpr const char* saveUnderWay = "another save of this file is under way";
// Saves that keep taking over each other's temporaries this often are under way together.
constexpr int maxClaims = 8;

std::string systemMessage(int code) {
    return std::error_code(code, std::generic_category()).message();
}

// An open file, closed when this goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// A save holds an advisory lock on its temporary from just after creating it until after the
// rename. Another save of the same file, in this program or another, thus tells a temporary being
// written from one left by a killed save: the lock went with the process that held it.
using TemporaryLock = Descriptor;

// Whether the file open as `fd` is still the one at `path`.
bool standsAt(int fd, const std::string& path) {
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

enum class Lock { Taken, Held, Unknown };

// Locks the file open as `fd` without waiting. Unknown where the file system keeps no locks (or
// will not lock this descriptor): then nothing tells whether a save holds the file.
Lock lockWithoutWaiting(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return Lock::Held;
        if (errno != EINTR) return Lock::Unknown;
    }
    return Lock::Taken;
}

// What stands at the temporary's path and cannot be taken over: the message says how to clear it.
std::string inTheWay(const std::string& temporary) {
    return temporary + " was left by another save or program; it can be removed if no other save of this file is running";
}

enum class Found { Removed, Held, InTheWay };

// What stood at the temporary's path. Only a regular file that no save holds is removed: one left
// by a killed save. Anything else (a link, a folder, a FIFO, a file this user cannot open or
// remove, one whose lock cannot be tried) is never opened for writing or written through, and
// never removed.
Found removeLeftover(const std::string& temporary) {
    // Looked at before it is opened: opening a FIFO or a device does something of its own.
    struct stat standing {};
    if (::lstat(temporary.c_str(), &standing) != 0) return errno == ENOENT ? Found::Removed : Found::InTheWay;
    if (!S_ISREG(standing.st_mode)) return Found::InTheWay;
    int fd = -1;
    // Where locks are kept as locks of byte ranges (NFS), only a descriptor open for writing takes
    // one; a read-only leftover is still opened for reading.
    for (const int access : {O_WRONLY, O_RDONLY}) {
        fd = ::open(temporary.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || errno != EACCES) break;
    }
    if (fd < 0) return errno == ENOENT ? Found::Removed : Found::InTheWay;
    const Descriptor found(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return Found::InTheWay;
    switch (lockWithoutWaiting(fd)) {
    case Lock::Held: return Found::Held;
    case Lock::Unknown: return Found::InTheWay;
    case Lock::Taken: break;
    }
    // Removed while locked, and only while it is still the file at the path, so a save that has
    // just created a new temporary there keeps it.
    if (standsAt(fd, temporary) && ::unlink(temporary.c_str()) != 0 && errno != ENOENT) return Found::InTheWay;
    return Found::Removed;
}

// Creates the temporary afresh and locks it; -1 with the error set when that cannot be done.
int claimTemporary(const std::string& temporary, mode_t mode, std::string& error) {
    const auto refuse = [&](std::string message) {
        error = std::move(message);
        return -1;
    };
    for (int claim = 0; claim < maxClaims; ++claim) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            // Between the create and the lock, another save may have taken the new file for a
            // leftover and removed it: then this save starts again. Where nothing can be locked,
            // no other save removes a temporary, and this one goes on with its own.
            if (lockWithoutWaiting(fd) != Lock::Held && standsAt(fd, temporary)) return fd;
            ::close(fd);
            continue;
        }
        if (errno != EEXIST) return refuse("cannot create " + temporary);
        switch (removeLeftover(temporary)) {
        case Found::Removed: break;
        case Found::Held: return refuse(saveUnderWay);
        case Found::InTheWay: return refuse(inTheWay(temporary));
        }
    }
    return refuse(saveUnderWay);
}

// A file of another user or group keeps them where the saver may give them (root; a group the
// saver belongs to). Where the system refuses, the new file stays the saver's, as any new file is.
// Returns the target's mode without the set-id bits of an owner or group that was not carried
// over, so a file never becomes set-id to its saver.
mode_t carryOwner(int fd, const struct stat& target) {
    mode_t mode = target.st_mode & 07777;
    struct stat created {};
    if (::fstat(fd, &created) != 0) return mode & ~(S_ISUID | S_ISGID);
    bool otherUser = created.st_uid != target.st_uid;
    bool otherGroup = created.st_gid != target.st_gid;
    if (!otherUser && !otherGroup) return mode;
    if (::fchown(fd, target.st_uid, target.st_gid) == 0) return mode;
    // Not allowed to give the file away: the group alone, which a member may give.
    if (otherGroup && ::fchown(fd, static_cast<uid_t>(-1), target.st_gid) == 0) otherGroup = false;
    if (otherUser) mode &= ~S_ISUID;
    if (otherGroup) mode &= ~S_ISGID;
    return mode;
}

#ifdef __linux__

constexpr const char* accessAcl = "system.posix_acl_access";
// File capabilities go with any write to a file, as set-id bits go with a write by most savers;
// a text file has no use for them, and they are not carried.
constexpr const char* capabilities = "security.capability";

// Reads a list or a value of extended attributes through `read(buffer, size)`, which returns the
// length or -1: asked for its size first, and again should it grow meanwhile.
template <typename Read>
bool readSized(std::vector<char>& out, Read read) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0) return false;
        out.resize(static_cast<size_t>(size));
        const ssize_t got = read(out.data(), out.size());
        if (got >= 0) {
            out.resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    return false;
}

// The target's extended attributes, its ACL among them, go to the temporary. One the system will
// not read or set (a namespace this user may not touch, a file system without them) is left out,
// and the save goes on.
void carryAttributes(const fs::path& target, int fd) {
    std::vector<char> names, value;
    bool acl = false;
    if (!readSized(names, [&](char* buffer, size_t size) { return ::listxattr(target.c_str(), buffer, size); }))
        names.clear();
    for (size_t at = 0; at < names.size();) {
        const char* name = names.data() + at;
        const void* end = std::memchr(name, '\0', names.size() - at);
        if (!end) break;
        at = static_cast<size_t>(static_cast<const char*>(end) - names.data()) + 1;
        if (std::strcmp(name, capabilities) == 0) continue;
        const bool set =
            readSized(value, [&](char* buffer, size_t size) { return ::getxattr(target.c_str(), name, buffer, size); }) &&
            ::fsetxattr(fd, name, value.data(), value.size(), 0) == 0;
        if (std::strcmp(name, accessAcl) == 0) acl = set;
    }
    // An ACL the new file took from its folder's default is not the target's: without the
    // target's own, the mode alone says who may read.
    if (!acl) ::fremovexattr(fd, accessAcl);
}

#else

void carryAttributes(const fs::path&, int) {}

#endif

// Writes every byte, going on after short writes and interrupted calls.
bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a finished rename survive a crash; the save has already succeeded, so a failure here
// is not reported.
void syncFolder(const fs::path& target) {
    const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes the text into a new temporary, closed, with the target's owner and permissions; `lock`
// holds it until the caller has renamed or removed it.
bool writeTemporary(const fs::path& target, const std::string& temporary, const std::string& text,
                    TemporaryLock& lock, std::string& error) {
    // A temporary for an existing target starts private, until it carries the target's owner and
    // permissions; a new file gets the usual permissions of a newly created one (the umask applies).
    struct stat current {};
    const bool targetExists = ::stat(target.c_str(), &current) == 0;
    const int fd = claimTemporary(temporary, targetExists ? 0600 : 0666, error);
    if (fd < 0) return false;
    const auto fail = [&](const std::string& message) {
        // Removed before the lock goes, so no other save can have claimed it meanwhile.
        ::unlink(temporary.c_str());
        ::close(fd);
        error = message;
        return false;
    };
    // Before any text, the temporary becomes what the saved file will be: whoever may save the
    // file may then take it over should this save be killed, and nobody reads the text whom the
    // saved file would not let read it. The owner first: changing it clears set-id bits.
    mode_t mode = 0;
    if (targetExists) {
        mode = carryOwner(fd, current);
        carryAttributes(target, fd);
        if (::fchmod(fd, mode & ~(S_ISUID | S_ISGID)) != 0) return fail(systemMessage(errno));
    }
    if (!writeAll(fd, text)) return fail(writeFailed);
    // Writing clears set-id bits, so they go on last.
    if ((mode & (S_ISUID | S_ISGID)) != 0 && ::fchmod(fd, mode) != 0) return fail(systemMessage(errno));
    // On stable storage before the rename, so a crash cannot leave an empty file in the target's
    // place. A file system that cannot sync (EINVAL) keeps what the close makes of it.
    if (::fsync(fd) != 0 && errno != EINVAL) return fail(writeFailed);
    // The lock belongs to the open file, not to one descriptor: a duplicate keeps it while the
    // descriptor written through is closed and its close checked.
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (held < 0) return fail(systemMessage(errno));
    lock.reset(held);
    if (::close(fd) != 0) {
        ::unlink(temporary.c_str());
        error = writeFailed;
        return false;
    }
    // Removed meanwhile (by hand, say, or by a save that could not see it was this one's), its
    // path may now name another save's temporary: that is never renamed or removed.
    if (!standsAt(held, temporary)) {
        error = temporary + " was removed or replaced during the save";
        return false;
    }
    return true;
}

#else

// The Windows save holds no lock on its temporary.
struct TemporaryLock {};

bool writeTemporary(const fs::path& target, const std::string& temporary, const std::string& text,
                    TemporaryLock&, std::string& error) {
    const fs::path temporaryPath = toPath(temporary);
    {
        std::ofstream out(temporaryPath, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot create " + temporary;
            return false;
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporaryPath, ignored);
            error = writeFailed;
            return false;
        }
    }
    // Windows keeps only a read-only attribute: carry it over.
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (!ec && fs::exists(status)) {
        const bool readOnly = (status.permissions() & fs::perms::owner_write) == fs::perms::none;
        if (readOnly)
            fs::permissions(temporaryPath,
                            fs::perms::all & ~fs::perms::owner_write & ~fs::perms::group_write &
                                ~fs::perms::others_write,
                            ec);
        if (ec) {
            std::error_code ignored;
            fs::remove(temporaryPath, ignored);
            error = ec.message();
            return false;
        }
    }
    return true;
}

#endif

} // namespace

bool writeAtomic(const std::string& path, const std::string& text, std::string& error) {
    fs::path target;
    if (!resolveLinks(path, target, error)) return false;
    const std::string temporary = temporaryPathOf(target);
    // Released when the save ends, after the rename or the removal of the temporary.
    TemporaryLock lock;
    if (!writeTemporary(target, temporary, text, lock, error)) return false;

    std::error_code ec;
    fs::rename(toPath(temporary), target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(toPath(temporary), ignored);
        error = ec.message();
        return false;
    }
#ifndef _WIN32
    syncFolder(target);
#endif
    return true;
}

void App::save() {
    if (activeIndex < 0 || activeIndex >= static_cast<int32_t>(documents.size())) return;
    Document& document = documents[activeIndex];
    if (document.path.empty()) return;
    std::string error;
    if (!document.buffer.loaded) {
        // Never read into the editor: there is nothing to save.
        if (!document.unreadable) return;
        // The editor holds no text of the file, so writing would destroy it.
        error = "the file could not be read, so it is not saved over";
    } else if (writeAtomic(document.path, document.buffer.fileText(), error)) {
        document.buffer.modified = false;
        updateTitle();
        return;
    }
    // A path is bytes, and SDL takes text: a name that is not UTF-8 is shown as the tab shows it.
    const std::string path = validUtf8(document.path);
    error = validUtf8(error);
    SDL_Log("Could not write %s: %s", path.c_str(), error.c_str());
    const std::string message = "Could not save " + path + ":\n" + error +
                                "\n\nThe file on disk is unchanged and your edits are still open.";
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Save failed", message.c_str(), window.get());
}
