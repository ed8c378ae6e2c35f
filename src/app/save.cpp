#include "save.h"

#include "app.h"
#include "utf8_step.h"

#include <SDL3/SDL.h>

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fstream>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

#ifndef _WIN32

std::string systemMessage(int code) {
    return std::error_code(code, std::generic_category()).message();
}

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

bool writeTemporary(const fs::path& target, const std::string& temporary, const std::string& text,
                    std::string& error) {
    // The temporary's name is predictable: never write through whatever stands there. A file
    // left by an earlier, killed save is removed; anything else (a link, a folder) makes the
    // exclusive create below fail.
    struct stat leftover {};
    if (::lstat(temporary.c_str(), &leftover) == 0 && S_ISREG(leftover.st_mode))
        ::unlink(temporary.c_str());
    // An existing target's text stays private until the temporary carries its permissions; a
    // new file gets the usual permissions of a newly created one (the umask applies).
    struct stat current {};
    const bool targetExists = ::stat(target.c_str(), &current) == 0;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          targetExists ? 0600 : 0666);
    if (fd < 0) {
        error = "cannot create " + temporary;
        return false;
    }
    const auto fail = [&](const std::string& message) {
        ::close(fd);
        ::unlink(temporary.c_str());
        error = message;
        return false;
    };
    if (!writeAll(fd, text)) return fail(writeFailed);
    // On stable storage before the rename, so a crash cannot leave an empty file in the target's
    // place. A file system that cannot sync (EINVAL) keeps what the close makes of it.
    if (::fsync(fd) != 0 && errno != EINVAL) return fail(writeFailed);

    if (targetExists && ::fchmod(fd, current.st_mode & 07777) != 0)
        return fail(systemMessage(errno));
    if (::close(fd) != 0) {
        ::unlink(temporary.c_str());
        error = writeFailed;
        return false;
    }
    return true;
}

#else

bool writeTemporary(const fs::path& target, const std::string& temporary, const std::string& text,
                    std::string& error) {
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
    const std::string temporary = fromPath(target) + saveTemporarySuffix;
    if (!writeTemporary(target, temporary, text, error)) return false;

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
