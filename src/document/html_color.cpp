#include "html_color.h"

#include "html_tag.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

struct NamedColor {
    const char* name;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// The program's own palette, not the CSS values of these names.
constexpr NamedColor colorNames[] = {
    {"black", 0x00, 0x00, 0x00},   {"white", 0xff, 0xff, 0xff},   {"red", 0xdc, 0x26, 0x26},
    {"green", 0x16, 0x7e, 0x4b},   {"blue", 0x25, 0x63, 0xeb},    {"yellow", 0xca, 0x8a, 0x04},
    {"orange", 0xea, 0x58, 0x0c},  {"purple", 0x93, 0x33, 0xea},  {"gray", 0x6b, 0x72, 0x80},
    {"grey", 0x6b, 0x72, 0x80},    {"silver", 0xc0, 0xc0, 0xc0},  {"maroon", 0x80, 0x00, 0x00},
    {"olive", 0x80, 0x80, 0x00},   {"lime", 0x32, 0xcd, 0x32},    {"aqua", 0x06, 0xb6, 0xd4},
    {"cyan", 0x06, 0xb6, 0xd4},    {"teal", 0x0f, 0x76, 0x6e},    {"navy", 0x1e, 0x3a, 0x8a},
    {"fuchsia", 0xd9, 0x46, 0xef}, {"magenta", 0xd9, 0x46, 0xef}, {"pink", 0xec, 0x48, 0x99},
    {"brown", 0x78, 0x48, 0x28},   {"gold", 0xca, 0x8a, 0x04},    {"indigo", 0x4f, 0x46, 0xe5},
    {"violet", 0x8b, 0x5c, 0xf6},  {"crimson", 0xb9, 0x1c, 0x1c},
};
static_assert(sizeof(colorNames) / sizeof(colorNames[0]) == 26);

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isHtmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isHtmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i) {
        if (lowerAscii(text[i]) != lowerPrefix[i]) return false;
    }
    return true;
}

uint8_t clampComponent(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// Works on a view: styleColor tries the value of every color property it meets, so copies here
// would add up.
bool parseColorView(std::string_view value, InlineColor& color) {
    value = trimmed(value);
    if (value.empty()) return false;
    if (value.front() == '#') return parseHexColor(std::string(value.substr(1)), color);

    if (startsWithNoCase(value, "rgb")) {
        const size_t open = value.find('(');
        if (open == std::string_view::npos) return false;
        const size_t close = value.find(')', open);
        if (close == std::string_view::npos) return false;
        int32_t components[3] = {0, 0, 0};
        int read = 0;
        size_t pieceStart = open + 1;
        for (size_t i = open + 1; i < close && read < 3; ++i) {
            if (value[i] != ',') continue;
            const std::string piece(trimmed(value.substr(pieceStart, i - pieceStart)));
            components[read++] = readNumber32(piece.c_str(), 10);
            pieceStart = i + 1;
        }
        if (read < 3) {
            const std::string piece(trimmed(value.substr(pieceStart, close - pieceStart)));
            if (!piece.empty()) components[read] = readNumber32(piece.c_str(), 10);
        }
        color.red = clampComponent(components[0]);
        color.green = clampComponent(components[1]);
        color.blue = clampComponent(components[2]);
        return true;
    }

    for (const NamedColor& named : colorNames) {
        const std::string_view name = named.name;
        if (value.size() == name.size() && startsWithNoCase(value, name)) {
            color.red = named.red;
            color.green = named.green;
            color.blue = named.blue;
            return true;
        }
    }
    return false;
}

} // namespace

bool parseHexColor(const std::string& digits, InlineColor& color) {
    if (digits.size() != 3 && digits.size() != 6) return false;
    int values[6];
    for (size_t i = 0; i < digits.size(); ++i) {
        values[i] = hexValue(digits[i]);
        if (values[i] < 0) return false;
    }
    if (digits.size() == 3) {
        color.red = static_cast<uint8_t>(values[0] * 17);
        color.green = static_cast<uint8_t>(values[1] * 17);
        color.blue = static_cast<uint8_t>(values[2] * 17);
    } else {
        color.red = static_cast<uint8_t>(values[0] * 16 + values[1]);
        color.green = static_cast<uint8_t>(values[2] * 16 + values[3]);
        color.blue = static_cast<uint8_t>(values[4] * 16 + values[5]);
    }
    return true;
}

bool parseColor(const std::string& value, InlineColor& color) { return parseColorView(value, color); }

bool styleColor(const std::string& style, InlineColor& color) {
    const std::string folded = toLower(style);
    const std::string_view view = style;
    size_t search = 0;
    while (folded.size() >= 5 && search <= folded.size() - 5) {
        const size_t at = folded.find("color", search);
        if (at == std::string::npos) return false;
        const size_t colon = folded.find(':', at + 5);
        // No colon after this occurrence means none after any later one either.
        if (colon == std::string::npos) return false;
        // "background-color" and the like are other properties.
        const bool startsProperty =
            at == 0 || folded[at - 1] == ';' || folded[at - 1] == '{' || isHtmlSpace(folded[at - 1]);
        if (startsProperty) {
            const size_t semicolon = folded.find(';', colon + 1);
            const size_t valueEnd = semicolon == std::string::npos ? folded.size() : semicolon;
            if (parseColorView(view.substr(colon + 1, valueEnd - colon - 1), color)) return true;
        }
        search = at + 5;
    }
    return false;
}

InlineColor HtmlTag::color() const {
    InlineColor result;
    result.unset = 1;
    const std::string style = attribute("style");
    if (!style.empty() && styleColor(style, result)) {
        result.unset = 0;
        return result;
    }
    const std::string colorValue = attribute("color");
    if (!colorValue.empty() && parseColor(colorValue, result)) result.unset = 0;
    return result;
}
