/*
 * Whole-file helpers and a temporary folder that removes itself. readFile returns an empty string
 * for a file it cannot open.
 */
#include "test_files.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <stdlib.h>

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    if (path_.empty()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    // Owner permissions are restored first, because remove_all cannot empty a folder a test took
    // them from. Links are skipped so their targets keep their modes.
    for (const auto& entry : fs::recursive_directory_iterator(path_, ec)) {
        if (!entry.is_symlink(ec)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}
