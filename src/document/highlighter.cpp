#include "highlighter.h"

// Stand-in until the highlighter is built: the whole line in the code colour.
std::vector<Token> highlightLine(const std::string& line, const std::string&, const Theme& theme) {
    if (line.empty()) return {};
    return {Token{line, theme.codeText}};
}
