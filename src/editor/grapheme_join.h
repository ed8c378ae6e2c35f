// Which characters belong to the glyph before them, by Unicode's grapheme cluster rules: marks,
// variation selectors, emoji modifiers, tag characters and the joiners extend the character before
// them, while invisible format characters (the zero-width space, direction marks, embeddings and
// isolates, the word joiner, a byte-order mark in the text) stand alone between their neighbours.
#pragma once

#include <cstdint>

bool joinsCharacterBefore(uint32_t codePoint);
