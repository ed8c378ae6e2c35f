// Character references: the named table, numeric references, and the strtol-style number reader
// both decoders share.
#include "document_model.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// name is the reference without '&' and ';'; text is its UTF-8 replacement.
struct NamedEntity {
    std::string_view name;
    std::string_view text;
};

constexpr NamedEntity namedEntities[] = {
    {"amp", "&"},           {"lt", "<"},            {"gt", ">"},
    {"quot", "\""},         {"apos", "'"},          {"nbsp", "\xC2\xA0"},
    {"copy", "\xC2\xA9"},   {"reg", "\xC2\xAE"},    {"trade", "\xE2\x84\xA2"},
    {"hellip", "\xE2\x80\xA6"}, {"mdash", "\xE2\x80\x94"}, {"ndash", "\xE2\x80\x93"},
    {"lsquo", "\xE2\x80\x98"}, {"rsquo", "\xE2\x80\x99"}, {"ldquo", "\xE2\x80\x9C"},
    {"rdquo", "\xE2\x80\x9D"}, {"bull", "\xE2\x80\xA2"}, {"middot", "\xC2\xB7"},
    {"times", "\xC3\x97"},  {"divide", "\xC3\xB7"}, {"deg", "\xC2\xB0"},
    {"plusmn", "\xC2\xB1"}, {"larr", "\xE2\x86\x90"}, {"rarr", "\xE2\x86\x92"},
    {"uarr", "\xE2\x86\x91"}, {"darr", "\xE2\x86\x93"}, {"harr", "\xE2\x86\x94"},
    {"check", "\xE2\x9C\x93"}, {"cross", "\xE2\x9C\x97"}, {"laquo", "\xC2\xAB"},
    {"raquo", "\xC2\xBB"},  {"sect", "\xC2\xA7"},   {"para", "\xC2\xB6"},
    {"dagger", "\xE2\x80\xA0"}, {"Dagger", "\xE2\x80\xA1"}, {"euro", "\xE2\x82\xAC"},
    {"pound", "\xC2\xA3"},  {"cent", "\xC2\xA2"},   {"yen", "\xC2\xA5"},
};
// Ties the table's length to the count the header states.
static_assert(sizeof(namedEntities) / sizeof(namedEntities[0]) == 39);

// The C-locale whitespace set that strtol skips, with no locale lookup.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Letters give 10 to 35 in either case. Any other byte gives 99, which fails `< base` for every
// base up to 36 and ends the digit run.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

} // namespace

int32_t readNumber32(const char* text, int base) {
    const char* p = text;
    while (isSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // The prefix is skipped only in base 16 and only when a hex digit follows, so "0x" alone reads
    // as 0, stopping at 'x'.
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digitValue(p[2]) < 16) p += 2;
    // Accumulate in 64 bits and stop growing once past the 32-bit range: long digit runs saturate.
    int64_t value = 0;
    // Once past 2^31, the value stops growing but digits are still consumed, and the int64 product
    // cannot overflow. The limit is INT32_MAX + 1 so that "-2147483648" negates to exactly
    // INT32_MIN.
    const int64_t limit = int64_t{INT32_MAX} + 1;
    for (; digitValue(*p) < base; ++p) {
        if (value <= limit) value = value * base + digitValue(*p);
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// v must be at least 1; the branches pick 1 to 4 bytes by range. For example, 0xE9 gives 0xC3
// 0xA9.
std::string encodeUtf8(long v) {
    if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return "\xEF\xBF\xBD";
    std::string out;
    const auto byte = [&out](long b) { out.push_back(static_cast<char>(b)); };
    if (v < 0x80) {
        byte(v);
    } else if (v < 0x800) {
        byte(0xC0 | (v >> 6));
        byte(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        byte(0xE0 | (v >> 12));
        byte(0x80 | ((v >> 6) & 0x3F));
        byte(0x80 | (v & 0x3F));
    } else {
        byte(0xF0 | (v >> 18));
        byte(0x80 | ((v >> 12) & 0x3F));
        byte(0x80 | ((v >> 6) & 0x3F));
        byte(0x80 | (v & 0x3F));
    }
    return out;
}

void appendDecodedEntities(std::string_view text, std::string& out) {
    // Most texts hold no reference at all: copy them whole.
    size_t i = text.find('&');
    if (i == std::string_view::npos) {
        out.append(text);
        return;
    }
    out.reserve(out.size() + text.size());
    out.append(text.substr(0, i));
    while (i < text.size()) {
        if (text[i] != '&') {
            const size_t next = std::min(text.find('&', i), text.size());
            out.append(text.substr(i, next - i));
            i = next;
            continue;
        }
        // Look no further than a reference can reach, so a text full of "&" stays linear.
        const size_t semi = text.substr(i, 13).find(';');
        // With no ';' in reach, the '&' is copied alone and scanning resumes at the next byte.
        if (semi == std::string_view::npos) {
            out.push_back(text[i++]);
            continue;
        }
        const std::string_view name = text.substr(i + 1, semi - 1);
        bool decoded = false;
        // After '#', an 'x' or 'X' selects hex: "&#x41;" reads "41" in base 16, giving 65. Values
        // below 1, including empty digits, are left undecoded.
        if (!name.empty() && name[0] == '#') {
            const bool hex = name.size() >= 2 && (name[1] == 'x' || name[1] == 'X');
            // The number is read from a terminated copy; a reference is at most 11 bytes long.
            const std::string digits(name.substr(hex ? 2 : 1));
            const int32_t v = readNumber32(digits.c_str(), hex ? 16 : 10);
            if (v >= 1) {
                out += encodeUtf8(v);
                decoded = true;
            }
        } else {
            // Names match case-sensitively, so "dagger" and "Dagger" are distinct entries.
            for (const NamedEntity& e : namedEntities) {
                if (name == e.name) {
                    out += e.text;
                    decoded = true;
                    break;
                }
            }
        }
        // A decoded reference is skipped through its ';'. Otherwise only the '&' is copied, and
        // the bytes after it are read again as text.
        if (decoded) {
            i += semi + 1;
        } else {
            out.push_back(text[i++]);
        }
    }
}

std::string decodeEntities(const std::string& text) {
    std::string out;
    appendDecodedEntities(text, out);
    return out;
}
