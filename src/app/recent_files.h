// The recent-files log: one JSON line per opened file in the Corvessa suite's "recent" folder,
// under "LOCALAPPDATA", for the suite's recent-files list. Written only, never read back.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// Once the log holds more than this many lines it is cut to its newest `recentLogKeptLines`.
constexpr std::size_t recentLogMaxLines = 200;
constexpr std::size_t recentLogKeptLines = 50;

// Appends the record of an opened file (its path as opened, UTF-8) and trims the log. Every
// failure is silent; nothing is logged when "LOCALAPPDATA" is not set.
void appendRecentFile(const std::string& path, const std::string& displayName);
// The text as the body of a JSON string: quotes, backslashes and control bytes escaped, and each
// ill-formed UTF-8 sequence replaced by U+FFFD, so that the line is valid UTF-8.
std::string escapeJson(const std::string& text);
// Cuts the line file at `logPath` to its newest lines when it holds too many; the file is only
// replaced, by a rename, once the shortened copy was written and closed without error.
void trimHistoryFile(const std::filesystem::path& logPath);
