#include "update_checker.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <direct.h>
#define popen _popen
#define pclose _pclose
#else
#include <sys/wait.h>
#endif

namespace {

constexpr long long secondsPerDay = 86400;
constexpr std::size_t maxVersionLength = 32;
// Compared versions have at most this many dotted parts; later ones are ignored.
constexpr int comparedVersionParts = 6;

void makeDirectory(const std::string& path) {
#ifdef _WIN32
    _mkdir(path.c_str());
#else
    mkdir(path.c_str(), 0700);
#endif
}

bool exitedWithZero(int status) {
#ifdef _WIN32
    return status == 0;
#else
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

const char* nonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Only texts made of these characters go onto a shell command line, inside single quotes.
bool isShellSafe(const std::string& text, const char* extra) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!isAsciiAlnum(c) && !std::strchr(extra, c)) return false;
    }
    return true;
}

// The whole file, or the empty string when it does not open or holds more than `limit` bytes.
std::string readWholeFile(const std::string& path, std::size_t limit) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    std::string text;
    char buffer[1024];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (text.size() + n > limit) {
            text.clear();
            break;
        }
        text.append(buffer, n);
    }
    std::fclose(file);
    return text;
}

void writeWholeFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

void writeTime(const std::string& path, std::time_t now) {
    writeWholeFile(path, std::to_string(static_cast<long long>(now)));
}

// One dotted part from `pos` on: its leading digits as a number (saturating at the 32-bit
// maximum, so a long digit run cannot overflow), then `pos` moves past the next '.'.
std::int32_t readVersionPart(const std::string& text, std::size_t& pos) {
    std::int64_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = std::min<std::int64_t>(value * 10 + (text[pos] - '0'), INT32_MAX);
        ++pos;
    }
    while (pos < text.size() && text[pos++] != '.') {
    }
    return static_cast<std::int32_t>(value);
}

std::string usableOrEmpty(std::string version) {
    return isUsableVersion(version) ? version : std::string();
}

} // namespace

const char* versionString() { return "0.8.0"; }

std::string updateCacheDir() {
    std::string base;
    if (const char* xdg = nonEmptyEnv("XDG_CACHE_HOME")) {
        base = xdg;
    } else if (const char* home = nonEmptyEnv("HOME")) {
        base = std::string(home) + "/.cache";
    } else if (const char* local = nonEmptyEnv("LOCALAPPDATA")) {
        base = std::string(local) + "/.cache";
    } else {
        return {};
    }
    const std::string dir = base + "/quillum";
    // An existing folder is fine; one that cannot be made lets the file steps fail quietly.
    makeDirectory(base);
    makeDirectory(dir);
    return dir;
}

std::string releaseUrl() {
    return std::string("https://") + updateServiceHost + "/updates/velmo/" + "windows" + "/" +
           "x86_64" + "/" + versionString();
}

bool haveCommand(const std::string& name) {
    if (!isShellSafe(name, "._-")) return false;
    const std::string probe = "command -v " + name + " >/dev/null 2>&1";
    return exitedWithZero(std::system(probe.c_str()));
}

std::string fetchCommand(const std::string& address) {
    // The address is quoted for the shell; refuse anything that could leave the quotes.
    if (!isShellSafe(address, ":/._-~")) return {};
    if (haveCommand("curl")) return "curl -fsSL '" + address + "'";
    if (haveCommand("wget")) return "wget -qO- '" + address + "'";
    return {};
}

std::string fetchLatestVersion() {
    const std::string command = fetchCommand(releaseUrl());
    if (command.empty()) return {};

    std::string reply;
    bool succeeded = false;
    bool tooLong = false;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            if (reply.size() + n > maxUpdateReplyBytes) {
                tooLong = true;
                break;
            }
            reply.append(buffer, n);
        }
        // Closing the pipe early ends a client that is still writing.
        succeeded = exitedWithZero(pclose(pipe));
    }
    if (tooLong) return {};
    // An empty answer from a working service means there is nothing newer.
    if (succeeded && trimSpace(reply).empty()) return versionString();

    // The text is printed, stored and shown in the title: take only a plain version.
    std::string version = usableOrEmpty(jsonStringField(reply, "version"));
    if (version.empty()) version = usableOrEmpty(jsonStringField(reply, "tag_name"));
    return version;
}

std::string jsonStringField(const std::string& text, const std::string& key) {
    const std::string quotedKey = "\"" + key + "\"";
    const std::size_t keyAt = text.find(quotedKey);
    if (keyAt == std::string::npos) return {};
    const std::size_t colon = text.find(':', keyAt + quotedKey.size());
    if (colon == std::string::npos) return {};
    const std::size_t open = text.find('"', colon);
    if (open == std::string::npos) return {};
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string::npos) return {};
    std::string value = text.substr(open + 1, close - open - 1);
    if (!value.empty() && (value[0] == 'v' || value[0] == 'V')) value.erase(0, 1);
    return value;
}

std::string trimSpace(const std::string& text) {
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

int compareVersions(const std::string& a, const std::string& b) {
    std::size_t posA = 0;
    std::size_t posB = 0;
    for (int part = 0; part < comparedVersionParts; ++part) {
        if (posA >= a.size() && posB >= b.size()) break;
        const std::int32_t valueA = readVersionPart(a, posA);
        const std::int32_t valueB = readVersionPart(b, posB);
        if (valueA != valueB) return valueA < valueB ? -1 : 1;
    }
    return 0;
}

bool isUsableVersion(const std::string& version) {
    if (version.empty() || version.size() > maxVersionLength) return false;
    return std::all_of(version.begin(), version.end(), [](char c) {
        return isAsciiAlnum(c) || c == '.' || c == '+' || c == '-';
    });
}

int runUpdate() {
    std::printf("Velmo %s on Windows updates from its download at %s\n", versionString(),
                downloadPageUrl);
    return 1;
}

int runCheckUpdate() {
    const std::string latest = fetchLatestVersion();
    if (latest.empty()) {
        std::fputs("quillum: could not check for updates\n", stderr);
        return 1;
    }
    if (compareVersions(latest, versionString()) <= 0) {
        std::printf("quillum %s is up to date.\n", versionString());
        return 0;
    }
    std::printf("An update is available: %s -> %s\n", versionString(), latest.c_str());
    std::printf("Run:  quillum --update\n");
    return 10;
}

int runBackgroundUpdateCheck() {
    const std::string dir = updateCacheDir();
    if (!dir.empty()) writeTime(dir + "/last-check", std::time(nullptr));
    const std::string latest = fetchLatestVersion();
    if (!latest.empty() && !dir.empty()) {
        const std::string marker = dir + "/update-available";
        if (compareVersions(latest, versionString()) > 0) {
            writeWholeFile(marker, latest);
        } else {
            std::remove(marker.c_str());
        }
    }
    return 0;
}

std::string cachedUpdateVersion() {
    const std::string dir = updateCacheDir();
    if (dir.empty()) return {};
    // Shown in the window title: a file that holds anything but a plain version is ignored.
    const std::string recorded =
        usableOrEmpty(trimSpace(readWholeFile(dir + "/update-available", maxUpdateReplyBytes)));
    if (recorded.empty() || compareVersions(recorded, versionString()) <= 0) return {};
    return recorded;
}

void stampLastCheck() { stampLastCheckAt(std::time(nullptr)); }

void stampLastCheckAt(std::time_t now) {
    const std::string dir = updateCacheDir();
    if (dir.empty()) return;
    const std::string path = dir + "/last-check";
    struct stat status {};
    // A signed difference: a modification time in the future never counts as a day old.
    if (stat(path.c_str(), &status) != 0 ||
        static_cast<long long>(now) - static_cast<long long>(status.st_mtime) >= secondsPerDay) {
        writeTime(path, now);
    }
}
