// Syntax colouring of one line of code, for the code blocks of the view and of the print page.
#pragma once

#include "theme.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct Token {
    std::string text;
    SDL_Color color;
};

// Hashes string views too, so a word can be looked up without copying it out of the line.
struct WordHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
};
using WordSet = std::unordered_set<std::string, WordHash, std::equal_to<>>;

// The rules of one language. Word lookups are exact and case-sensitive.
struct LanguageSpec {
    WordSet keywords;
    WordSet builtins;
    WordSet types;
    bool hashComments = false;  // "#" to the end of the line
    bool slashComments = false; // "//" to the end of the line
    bool dashComments = false;  // "--" to the end of the line
    bool tripleQuotes = false;  // a quote written three times opens a string only the same three close
};

// The rules for a language name in any case; names outside the alias table get the fallback.
const LanguageSpec& languageFor(const std::string& language);

// Appends a fragment, merging it into the last Token when that has the same colour.
void pushToken(std::vector<Token>& tokens, std::string_view text, SDL_Color color);

// The line's tokens, one per change of colour; their texts joined give the line back.
std::vector<Token> highlightLine(const std::string& line, const std::string& language, const Theme& theme);
