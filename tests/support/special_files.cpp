/*
 * Makes the unusual files that loading tests need, and runs checks in a forked child. In the
 * child, an alarm ends a read that blocks or never stops, and a dropped privilege stays confined
 * to that child. bytesReadSoFar lets a test compare read counts before and after an attempt.
 */
#include "special_files.h"

#include "test_files.h"

#include <csignal>
#include <fstream>
#include <system_error>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

bool makeFifo(const fs::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

bool makeSparseFile(const fs::path& path, const std::string& head, std::uintmax_t size, std::string& why) {
    writeFile(path, head);
    std::error_code ec;
    fs::resize_file(path, size, ec);
    if (ec) {
        why = "the file system refuses a file of " + std::to_string(size) + " bytes: " + ec.message();
        return false;
    }
    struct stat info {};
    // st_blocks counts 512-byte units. More than 1 MiB actually allocated means the file system
    // filled the hole instead of keeping the file sparse.
    if (::stat(path.c_str(), &info) != 0 || static_cast<std::uintmax_t>(info.st_blocks) * 512 > (1u << 20)) {
        why = "the file system keeps no sparse files";
        return false;
    }
    return true;
}

int inChildProcess(const std::function<int()>& body, bool unprivileged, unsigned seconds) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(seconds);
        if (unprivileged && (::setgid(nobodyId) != 0 || ::setuid(nobodyId) != 0)) ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long long bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return -1;
}
