#include "utf8_step.h"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>

namespace {

int32_t length(const std::string& s) { return static_cast<int32_t>(s.size()); }

// A well-formed sequence is at most this long, so a character never starts further back.
constexpr int32_t maxSequence = 4;
constexpr unsigned char lastFourByteLead = 0xF4;
constexpr Uint32 firstFourByteCodePoint = 0x10000;
constexpr Uint32 lastCodePoint = 0x10FFFF;

} // namespace

int32_t characterLength(const std::string& line, int32_t offset) {
    if (offset < 0 || offset >= length(line)) return 0;
    const auto byte = [&](int32_t i) { return static_cast<unsigned char>(line[i]); };
    const unsigned char lead = byte(offset);
    if (lead > 0 && lead < 0x80) return 1; // ASCII, the common case, without a call
    if (lead >= 0xF0) {
        // SDL_StepUTF8 (3.2) masks the second byte of a four-byte form with 0x1F, which rejects
        // U+20000 to U+2FFFF and accepts forms above U+10FFFF, so these are decoded here.
        if (lead > lastFourByteLead || offset + maxSequence > length(line)) return 1;
        Uint32 c = lead & 0x07;
        for (int32_t i = 1; i < maxSequence; ++i) {
            if (!isUtf8Continuation(byte(offset + i))) return 1;
            c = (c << 6) | (byte(offset + i) & 0x3F);
        }
        return c >= firstFourByteCodePoint && c <= lastCodePoint ? maxSequence : 1;
    }
    const char* start = line.data() + offset;
    const char* p = start;
    size_t left = line.size() - static_cast<size_t>(offset);
    SDL_StepUTF8(&p, &left);
    // SDL stops at a NUL byte, which the shaper draws as a glyph of its own.
    return p == start ? 1 : static_cast<int32_t>(p - start);
}

uint32_t codePointAt(const std::string& line, int32_t offset, int32_t count) {
    const auto byte = [&](int32_t i) { return static_cast<unsigned char>(line[offset + i]); };
    uint32_t c = byte(0) & (0x7F >> count);
    for (int32_t i = 1; i < count; ++i) c = (c << 6) | (byte(i) & 0x3F);
    return c;
}

int32_t nextCharacter(const std::string& line, int32_t offset) {
    if (offset >= length(line)) return length(line);
    return offset + characterLength(line, std::max(offset, 0));
}

int32_t characterStart(const std::string& line, int32_t offset) {
    if (offset <= 0) return 0;
    if (offset >= length(line)) return length(line);
    if (!isUtf8Continuation(static_cast<unsigned char>(line[offset]))) return offset;
    // Every byte that is not a continuation byte starts a character, and a continuation byte
    // belongs to the nearest such byte before it only when that one's sequence reaches it.
    for (int32_t lead = offset - 1; lead >= std::max(0, offset - maxSequence + 1); --lead) {
        if (!isUtf8Continuation(static_cast<unsigned char>(line[lead])))
            return lead + characterLength(line, lead) > offset ? lead : offset;
    }
    return offset;
}

int32_t previousCharacter(const std::string& line, int32_t offset) {
    // SDL_StepBackUTF8 goes back over a whole run of continuation bytes at once, which forward
    // steps from the line start take one by one; the start of the character holding the byte
    // before `offset` is the stop they make.
    if (offset <= 0) return 0;
    return characterStart(line, std::min(offset, length(line)) - 1);
}

int32_t advanceCodePoints(const std::string& line, int32_t from, int32_t count) {
    int32_t offset = std::clamp(from, 0, length(line));
    for (int32_t i = 0; i < count && offset < length(line); ++i) offset = nextCharacter(line, offset);
    return offset;
}

int32_t countCodePoints(const std::string& line, int32_t from, int32_t to) {
    int32_t count = 0;
    to = std::min(to, length(line));
    for (int32_t offset = std::max(from, 0); offset < to; offset = nextCharacter(line, offset))
        ++count;
    return count;
}

std::string validUtf8(const std::string& text) {
    std::string valid;
    valid.reserve(text.size());
    for (int32_t i = 0; i < length(text);) {
        const int32_t count = characterLength(text, i);
        if (count == 1 && static_cast<unsigned char>(text[i]) >= 0x80)
            valid += replacementCharacter;
        else
            valid.append(text, static_cast<size_t>(i), static_cast<size_t>(count));
        i += count;
    }
    return valid;
}
