// The whole text of a file, read only from a regular file of a size the parser can take: a pipe
// or a device may never end, and md4c counts sizes in 32 bits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The largest text md4c's unsigned 32-bit sizes can describe.
inline constexpr std::uintmax_t maxFileTextSize = 0xFFFFFFFFu;

// The UTF-8 byte-order mark that some programs write at the head of a text file. It belongs to
// the file, not to its text.
inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// The text after a byte-order mark that heads it; the whole text when none does.
inline std::string_view withoutByteOrderMark(std::string_view text) {
    return text.substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark
               ? text.substr(utf8ByteOrderMark.size())
               : text;
}

enum class FileTextResult {
    Read,
    Missing, // the system says the file does not exist
    Refused, // it exists but cannot be had as text: not a regular file, too large, unreadable
};

// Text: the platform's line-end translation applies (CR LF reads as LF on Windows). Binary: the
// bytes as they are.
enum class FileTextMode { Text, Binary };

// Reads the whole file at `path` into `text`. `text` changes only on Read; otherwise `reason`
// says why in a few words.
FileTextResult readFileText(const std::string& path, FileTextMode mode, std::string& text,
                            std::string& reason);
