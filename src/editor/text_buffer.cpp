#include "text_buffer.h"

void TextBuffer::setText(const std::string& text) {
    lines.assign(1, std::string());
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else if (c != '\r') lines.back().push_back(c);
    }
    ++revision;
}

std::string TextBuffer::text() const {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out.push_back('\n');
        out += lines[i];
    }
    return out;
}
