// Whole-file reads and writes for tests, in binary mode.
#pragma once

#include <filesystem>
#include <string>

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);
