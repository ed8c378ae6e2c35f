// Cutting text into the tokens the inline layout places and into lines, and stepping over
// whole UTF-8 characters.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Words, one " " per run of blanks and tabs, and one "\n" per line feed.
std::vector<std::string> splitWords(const std::string& text);

// The text cut at every line feed: n line feeds give n + 1 lines.
std::vector<std::string> splitLines(const std::string& text);

inline bool isContinuationByte(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

// The character boundary after offset k (never past the end).
inline size_t nextCharBoundary(const std::string& text, size_t k) {
    if (k >= text.size()) return text.size();
    ++k;
    while (k < text.size() && isContinuationByte(static_cast<unsigned char>(text[k]))) ++k;
    return k;
}

// The character boundary before offset k (never below 0).
inline size_t previousCharBoundary(const std::string& text, size_t k) {
    if (k == 0) return 0;
    if (k > text.size()) k = text.size();
    --k;
    while (k > 0 && isContinuationByte(static_cast<unsigned char>(text[k]))) --k;
    return k;
}
