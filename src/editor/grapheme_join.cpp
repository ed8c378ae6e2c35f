#include "grapheme_join.h"

#include <utf8proc.h>

bool joinsCharacterBefore(uint32_t codePoint) {
    if (codePoint > 0x10FFFF) return false;
    switch (utf8proc_get_property(static_cast<utf8proc_int32_t>(codePoint))->boundclass) {
    case UTF8PROC_BOUNDCLASS_EXTEND:
    case UTF8PROC_BOUNDCLASS_ZWJ:
    case UTF8PROC_BOUNDCLASS_SPACINGMARK:
    case UTF8PROC_BOUNDCLASS_E_MODIFIER: return true;
    default: return false;
    }
}
