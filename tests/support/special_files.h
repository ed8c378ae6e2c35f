// Files that are no ordinary documents (a named pipe, a sparse file of 4 GiB and more, a file only
// root may read) and a child process to try them in, for the tests of what refuses them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// A named pipe at `path`; false when the system refuses one.
bool makeFifo(const std::filesystem::path& path);

// A file that starts with `head` and is `size` bytes long, the rest a hole that takes no disk
// space. False, with the reason in `why`, when the file system will not keep such a file.
bool makeSparseFile(const std::filesystem::path& path, const std::string& head, std::uintmax_t size,
                    std::string& why);

// Runs `body` in a child process, dropped to the user nobody when `unprivileged`, and returns its
// exit code (the body returns 0 when its checks held). A child still running after `seconds`
// (blocked on a pipe, reading without end) is killed and gives -1, so a fault shows as a failure
// instead of a test that never ends.
int inChildProcess(const std::function<int()>& body, bool unprivileged = false, unsigned seconds = 20);

// Bytes this process has read through read calls so far (Linux's /proc/self/io), or -1 where the
// system does not tell. Shows that a file was refused without being read.
long long bytesReadSoFar();

// The user nobody, which root drops to where a test needs a permission refused.
constexpr unsigned nobodyId = 65534;
