#include "print.h"

#include "app.h"
#include "html_export.h"
#include "utf8_step.h"

#include <SDL3/SDL.h>

#include <cstddef>
#include <fstream>

#ifndef _WIN32
#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#endif

namespace {

const char* const generatorText = "Corvessa Velmo 0.8.0";

bool writeFile(const std::string& path, const std::string& page) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(page.data(), static_cast<std::streamsize>(page.size()));
    return true;
}

// Without a preference folder the page goes to the shared temporary folder. A fixed name there
// could be planted by another user as a link, or read by them; a new file created exclusively,
// readable only by its owner, avoids both.
std::string writeTemporaryPage(const std::string& page) {
#ifdef _WIN32
    const std::string path = "/tmp/scrivo-print.html";
    if (!writeFile(path, page)) {
        SDL_Log("Print: failed to open %s for writing", path.c_str());
        return {};
    }
    return path;
#else
    static const char pattern[] = "/tmp/scrivo-print-XXXXXX.html";
    char path[sizeof pattern];
    SDL_memcpy(path, pattern, sizeof pattern);
    const int fd = mkstemps(path, 5); // created 0600, never an existing file or link
    if (fd < 0) {
        SDL_Log("Print: failed to open %s for writing", pattern);
        return {};
    }
    const char* data = page.data();
    std::size_t left = page.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::close(fd);
    return path;
#endif
}

} // namespace

std::string writePrintPage(const std::string& page) {
    char* folder = SDL_GetPrefPath(nullptr, "scrivo");
    if (!folder || !*folder) {
        SDL_free(folder);
        return writeTemporaryPage(page);
    }
    const std::string path = std::string(folder) + "print.html";
    SDL_free(folder);
    if (!writeFile(path, page)) {
        SDL_Log("Print: failed to open %s for writing", validUtf8(path).c_str());
        return {};
    }
    return path;
}

std::string fileUrl(const std::string& path) { return "file://" + path; }

std::string printBlocks(const std::vector<Block>& blocks, const Theme& theme, const std::string& title) {
    const std::string path = writePrintPage(exportHtml(blocks, theme, title, generatorText));
    if (path.empty()) return path;
    if (!SDL_OpenURL(fileUrl(path).c_str())) SDL_Log("Print: SDL_OpenURL failed: %s", SDL_GetError());
    return path;
}

void App::print() {
    if (activeIndex < 0 || activeIndex >= static_cast<int32_t>(documents.size())) return;
    // Edits still waiting for the preview's delay belong on the page: it shows the text as it is.
    if (previewDeadline != 0) refreshPreview();
    const Document& document = documents[static_cast<std::size_t>(activeIndex)];
    // A file name is bytes; the page is UTF-8, titled as the window is.
    printBlocks(document.blocks, view.theme, validUtf8(document.name));
}
