// The editable lines of a document. (Minimal until the editor lands.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TextBuffer {
public:
    void setText(const std::string& text);
    std::string text() const;

    std::vector<std::string> lines{std::string()};
    float scroll = 0;
    bool modified = false;
    bool loaded = false;
    uint64_t revision = 0;
};
