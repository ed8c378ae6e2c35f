// Syntax colouring of one line of code.
#pragma once

#include "theme.h"

#include <string>
#include <vector>

struct Token {
    std::string text;
    SDL_Color color;
};

// The line's tokens, one per change of colour; their texts joined give the line back.
std::vector<Token> highlightLine(const std::string& line, const std::string& language, const Theme& theme);
