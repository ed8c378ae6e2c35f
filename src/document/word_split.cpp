/*
 * Cuts text into the blank, line-feed and word tokens the inline layout places, and into lines at
 * each line feed.
 */
#include "word_split.h"

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> tokens;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        // A run such as " \t " becomes one " " token; every other byte, carriage returns included,
        // stays in a word.
        if (c == ' ' || c == '\t') {
            while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
            tokens.emplace_back(" ");
        } else if (c == '\n') {
            tokens.emplace_back("\n");
            ++i;
        } else {
            const size_t start = i;
            while (i < n && text[i] != ' ' && text[i] != '\t' && text[i] != '\n') ++i;
            tokens.emplace_back(text, start, i - start);
        }
    }
    return tokens;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            lines.emplace_back(text, start, i - start);
            start = i + 1;
        }
    }
    // The last piece is always added, so empty text gives one empty line and a trailing line feed
    // an empty last line.
    lines.emplace_back(text, start, text.size() - start);
    return lines;
}
