// The glyph metrics of characters, read once per font and character, and whether they tell how
// SDL_ttf draws the character. For a character the font lacks, the shaper may draw an equivalent
// that it has (a letter and a combining mark in place of the precomposed letter, say), and the
// metrics of the missing glyph then say nothing of what is drawn. A character is trusted when the
// size its metrics give it alone is the size SDL_ttf measures for it alone.
#pragma once

#include "sdl_owned.h"
#include "word_breaks.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

class GlyphTrust {
public:
    // The character's glyph metrics (offset left 0); false when the font has none for it or they
    // are not trusted.
    bool glyph(TTF_Font* font, uint32_t character, WordGlyph& metrics);
    // Forgets every answer: the fonts they were given for may be closed.
    void clear() { fonts.clear(); }

private:
    struct Answer {
        bool known = false;
        bool trusted = false;
        WordGlyph metrics;
    };
    struct FontAnswers {
        TTF_Font* font = nullptr;
        std::array<Answer, 128> ascii{}; // most text: looked up without hashing
        std::unordered_map<uint32_t, Answer> others;
    };
    FontAnswers& answersFor(TTF_Font* font);

    std::vector<FontAnswers> fonts;
    size_t last = 0; // the font asked last: a word asks about one font over and over
};
