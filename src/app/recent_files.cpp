#include "recent_files.h"

#include "utf8_step.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path pathFromUtf8(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string utf8FromPath(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string utcTimestamp(std::time_t now) {
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text, length);
}

// The bytes that one U+FFFD stands for where no well-formed character starts at `offset`: the
// longest start of a well-formed sequence found there, else the one byte. A cut-off character
// thus gives one replacement, and each byte that can begin no character gives one of its own,
// as decoders commonly replace. Whether a start can still be completed depends on its lead and
// second byte only, so completing it with the lowest continuation bytes and asking whether that
// makes one character tells.
std::size_t illFormedLength(const std::string& text, std::size_t offset) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    const std::size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    std::size_t length = 1;
    for (std::size_t start = 2; start < wanted && offset + start <= text.size(); ++start) {
        const std::string completed = text.substr(offset, start) + std::string(wanted - start, '\x80');
        if (characterLength(completed, 0) != static_cast<int32_t>(wanted)) break;
        length = start;
    }
    return length;
}

} // namespace

void appendRecentFile(const std::string& path, const std::string& displayName) {
    const char* localAppData = std::getenv("LOCALAPPDATA");
    if (!localAppData) return;
    const fs::path logPath = fs::path(localAppData) / "Corvessa" / "recent" / "velmo.jsonl";

    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(pathFromUtf8(path), ec);
    if (ec) return;
    const fs::file_status status = fs::status(canonical, ec);
    if (ec || !fs::is_regular_file(status)) return;
    if (logPath.has_parent_path()) {
        fs::create_directories(logPath.parent_path(), ec);
        if (ec) return;
    }

    {
        std::ofstream log(logPath, std::ios::out | std::ios::app);
        if (!log) return;
        log << "{\"app\":\"velmo\",\"path\":\"" << escapeJson(utf8FromPath(canonical))
            << "\",\"title\":\"" << escapeJson(displayName) << "\",\"opened\":\""
            << utcTimestamp(std::time(nullptr)) << "\"}\n";
    }
    trimHistoryFile(logPath);
}

std::string escapeJson(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            // A file name is bytes: only well-formed UTF-8 may go into the line as it is.
            const auto length = static_cast<std::size_t>(characterLength(text, static_cast<int32_t>(i)));
            if (length > 1) {
                escaped.append(text, i, length);
                i += length - 1;
            } else {
                escaped += replacementCharacter;
                i += illFormedLength(text, i) - 1;
            }
            continue;
        }
        switch (c) {
        case '\t': escaped += "\\t"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        case '"': escaped += "\\\""; break;
        case '\\': escaped += "\\\\"; break;
        default:
            if (byte < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04x", byte);
                escaped += code;
            } else {
                escaped += c;
            }
        }
    }
    return escaped;
}

void trimHistoryFile(const fs::path& logPath) {
    std::deque<std::string> newest;
    std::size_t count = 0;
    {
        std::ifstream log(logPath);
        if (!log) return;
        std::string line;
        while (std::getline(log, line)) {
            ++count;
            newest.push_back(std::move(line));
            if (newest.size() > recentLogKeptLines) newest.pop_front();
        }
        if (log.bad()) return;
    }
    if (count <= recentLogMaxLines) return;

    fs::path temporary = logPath;
    temporary += ".part";
    std::ofstream out(temporary, std::ios::out | std::ios::trunc);
    if (!out) return;
    for (const std::string& line : newest) out << line << '\n';
    out.close();
    // A short or failed write leaves the log whole; the temporary is truncated next time.
    if (!out) return;
    std::error_code ec;
    fs::rename(temporary, logPath, ec);
}
