// How the editor steps through a line of UTF-8: one character per glyph that SDL3_ttf draws.
// Its shaper decodes a well-formed sequence as one code point and every byte of an ill-formed
// sequence (a stray continuation byte, a lone or truncated lead, an overlong form, an encoded
// surrogate, a form above U+10FFFF) as a U+FFFD of its own, and draws a NUL byte as a glyph too.
// Stepping the same way keeps the caret, the selection and clicks on the cells the user sees.
#pragma once

#include <cstdint>
#include <string>

// True for the bytes 0x80 to 0xBF, which continue a UTF-8 sequence.
inline bool isUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The number of bytes of the character that starts at `offset` (0 at or past the end).
int32_t characterLength(const std::string& line, int32_t offset);
// The code point of the well-formed character of `count` bytes (2 to 4, as characterLength gives
// it) that starts at `offset`.
uint32_t codePointAt(const std::string& line, int32_t offset, int32_t count);
// The start of the character after the one at `offset` (the line's length at its end).
int32_t nextCharacter(const std::string& line, int32_t offset);
// The start of the character before `offset` (0 at the start): exactly the stop that forward
// steps from the start of the line make before `offset`.
int32_t previousCharacter(const std::string& line, int32_t offset);
// The start of the character that holds `offset`: `offset` itself when a character starts there.
int32_t characterStart(const std::string& line, int32_t offset);

// The byte offset reached by stepping `count` characters forward from `from`, stopping at the end.
int32_t advanceCodePoints(const std::string& line, int32_t from, int32_t count);
// The number of characters between two byte offsets (0 when from >= to).
int32_t countCodePoints(const std::string& line, int32_t from, int32_t to);

// U+FFFD, which stands for bytes that are not a well-formed character.
inline constexpr char replacementCharacter[] = "\xEF\xBF\xBD";

// `text` as well-formed UTF-8, each byte of an ill-formed sequence replaced by a U+FFFD of its own,
// the way the shaper draws it. SDL refuses a window title that is not UTF-8, and a file name is
// bytes; well-formed text comes back unchanged.
std::string validUtf8(const std::string& text);
