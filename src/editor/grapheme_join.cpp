#include "grapheme_join.h"

#include <utf8proc.h>

namespace {

constexpr uint32_t lastCodePoint = 0x10FFFF;

} // namespace

bool joinsCharacterBefore(uint32_t codePoint) {
    if (codePoint > lastCodePoint) return false;
    switch (utf8proc_get_property(static_cast<utf8proc_int32_t>(codePoint))->boundclass) {
    case UTF8PROC_BOUNDCLASS_EXTEND:
    case UTF8PROC_BOUNDCLASS_ZWJ:
    case UTF8PROC_BOUNDCLASS_SPACINGMARK:
    case UTF8PROC_BOUNDCLASS_E_MODIFIER: return true;
    default: return false;
    }
}

bool joinsCharacterBefore(uint32_t previous, uint32_t codePoint) {
    if (!joinsCharacterBefore(codePoint)) return false;
    // Before a character that extends, a cluster ends only after a control or a format character.
    return previous > lastCodePoint ||
           !utf8proc_grapheme_break(static_cast<utf8proc_int32_t>(previous),
                                    static_cast<utf8proc_int32_t>(codePoint));
}
