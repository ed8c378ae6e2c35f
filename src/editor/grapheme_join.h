// Which characters belong to the glyph before them, by Unicode's grapheme cluster rules: marks,
// variation selectors, emoji modifiers, tag characters and the joiners extend the character before
// them, while invisible format characters (the zero-width space, direction marks, embeddings and
// isolates, the word joiner, a byte-order mark in the text) stand alone between their neighbours:
// nothing extends one, so a mark or a joiner after it begins a cluster of its own.
#pragma once

#include <cstdint>

// Whether `codePoint` is of the kinds that extend the character before them.
bool joinsCharacterBefore(uint32_t codePoint);
// Whether `codePoint` extends `previous`: it is of those kinds, and `previous` is none of the
// controls and format characters after which every cluster ends.
bool joinsCharacterBefore(uint32_t previous, uint32_t codePoint);
