#include "file_text.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

FileTextResult readFileText(const std::string& path, FileTextMode mode, std::string& text,
                            std::string& reason) {
    const fs::path file(path);
    // The status is read before the file is opened: a stream cannot tell what it has opened, and
    // opening a named pipe waits for a writer, so a pipe, a device or a folder is refused here
    // without ever being opened. A regular file swapped for a pipe between this check and the
    // open below is not guarded against; the read is bounded all the same.
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec) {
        reason = ec.message();
        return ec == std::errc::no_such_file_or_directory ? FileTextResult::Missing
                                                           : FileTextResult::Refused;
    }
    if (!fs::is_regular_file(status)) {
        reason = "not a regular file";
        return FileTextResult::Refused;
    }
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        reason = ec.message();
        return FileTextResult::Refused;
    }
    const auto tooLarge = [&] {
        reason = "too large (4 GiB or more)";
        return FileTextResult::Refused;
    };
    if (size > maxFileTextSize) return tooLarge();

    errno = 0;
    std::ifstream in(file, mode == FileTextMode::Binary ? std::ios::in | std::ios::binary : std::ios::in);
    if (!in.is_open()) {
        // The streams report no cause; errno, where the library left one, says more than nothing.
        reason = errno != 0 ? std::error_code(errno, std::generic_category()).message()
                            : "cannot be opened";
        return FileTextResult::Refused;
    }
    std::string content;
    content.reserve(static_cast<size_t>(size));
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        const size_t count = static_cast<size_t>(in.gcount());
        // The file may have grown since its size was read.
        if (count > maxFileTextSize - content.size()) return tooLarge();
        content.append(chunk, count);
    }
    if (in.bad()) {
        reason = "the read failed";
        return FileTextResult::Refused;
    }
    text = std::move(content);
    return FileTextResult::Read;
}
