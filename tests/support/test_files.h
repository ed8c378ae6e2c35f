// Whole-file reads and writes for tests, in binary mode.
#pragma once

#include <filesystem>
#include <string>

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);

// A new, empty folder of its own under the system's temporary folder ("PREFIX-XXXXXX"), removed
// with all it holds when the object goes; the owner's permissions are given back first, so what a
// test locked away goes too. The path is empty when the folder could not be made.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
