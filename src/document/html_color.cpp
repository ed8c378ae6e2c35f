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

bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i) {
        if (lowerAscii(text[i]) != lowerPrefix[i]) return false;
    }
    return true;
}

uint8_t clampComponent(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

bool hexDigits(std::string_view digits, InlineColor& color) {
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

// Reads colour values that are ranges of one text. A style attribute may hold many color
// properties whose values overlap (a value runs to the next ";"), so the searches that may fail go
// through cursors that remember their last answer: the whole style is read in linear time however
// it is written.
class ColorScan {
public:
    // text must be the contents of a std::string: numbers are read up to its terminating NUL.
    explicit ColorScan(std::string_view scanned) : text(scanned) {}

    // The first c at or after from, or the text's length.
    struct Cursor {
        char c;
        bool valid = false;
        size_t from = 0;
        size_t at = 0;
    };
    size_t next(Cursor& cursor, size_t from) {
        // No c lies in [cursor.from, cursor.at), so the answer for any from in that range holds.
        if (cursor.valid && from >= cursor.from && from <= cursor.at) return cursor.at;
        const size_t found = text.find(cursor.c, from);
        cursor = Cursor{cursor.c, true, from, found == std::string_view::npos ? text.size() : found};
        return cursor.at;
    }

    // The colour value in [begin, end), trimmed of HTML whitespace.
    bool parse(size_t begin, size_t end, InlineColor& color) {
        size_t start = begin;
        while (start < end && isHtmlSpace(text[start])) ++start;
        const size_t stop = std::max(trimmedEnd(end), start);
        if (start == stop) return false;
        const std::string_view value = text.substr(start, stop - start);
        if (value.front() == '#') return hexDigits(value.substr(1), color);
        if (startsWithNoCase(value, "rgb")) return parseRgb(start, stop, color);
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

    std::string_view text;
    Cursor colon{':'};
    Cursor semicolon{';'};

private:
    // A list of three numbers in parentheses; "rgba" with a fourth is read the same way. Once both
    // parentheses are found the value is accepted, so the walk between them runs once per style.
    bool parseRgb(size_t start, size_t stop, InlineColor& color) {
        const size_t open = next(openParen, start);
        if (open >= stop) return false;
        const size_t close = next(closeParen, open);
        if (close >= stop) return false;
        int32_t components[3] = {0, 0, 0};
        int read = 0;
        size_t pieceStart = open + 1;
        for (size_t i = open + 1; i < close && read < 3; ++i) {
            if (text[i] != ',') continue;
            components[read++] = number(pieceStart);
            pieceStart = i + 1;
        }
        // The last piece, up to the ")"; a blank one reads as 0, like a missing one.
        if (read < 3) components[read] = number(pieceStart);
        color.red = clampComponent(components[0]);
        color.green = clampComponent(components[1]);
        color.blue = clampComponent(components[2]);
        return true;
    }

    // The number of one piece of an rgb list: white space, a sign and decimal digits, up to the
    // first other byte. The piece ends in a "," or ")", so reading stops inside it.
    int32_t number(size_t start) const { return readNumber32(text.data() + start, 10); }

    // The end of the text before end without trailing HTML whitespace.
    size_t trimmedEnd(size_t end) {
        if (!endMemo.valid || endMemo.end != end) {
            size_t stop = end;
            while (stop > 0 && isHtmlSpace(text[stop - 1])) --stop;
            endMemo = {true, end, stop};
        }
        return endMemo.stop;
    }

    struct EndMemo {
        bool valid = false;
        size_t end = 0;
        size_t stop = 0;
    };
    Cursor openParen{'('};
    Cursor closeParen{')'};
    EndMemo endMemo;
};

} // namespace

bool parseHexColor(const std::string& digits, InlineColor& color) { return hexDigits(digits, color); }

bool parseColor(const std::string& value, InlineColor& color) {
    ColorScan scan(value);
    return scan.parse(0, value.size(), color);
}

bool styleColor(const std::string& style, InlineColor& color) {
    const std::string folded = toLower(style);
    ColorScan scan(style);
    size_t lastColon = std::string::npos;
    size_t search = 0;
    while (folded.size() >= 5 && search <= folded.size() - 5) {
        const size_t at = folded.find("color", search);
        if (at == std::string::npos) return false;
        const size_t colon = scan.next(scan.colon, at + 5);
        // No colon after this occurrence means none after any later one either.
        if (colon == folded.size()) return false;
        // "background-color" and the like are other properties.
        const bool startsProperty =
            at == 0 || folded[at - 1] == ';' || folded[at - 1] == '{' || isHtmlSpace(folded[at - 1]);
        // Occurrences that share a colon share a value: it has been tried already.
        if (startsProperty && colon != lastColon) {
            lastColon = colon;
            if (scan.parse(colon + 1, scan.next(scan.semicolon, colon + 1), color)) return true;
        }
        search = at + 5;
    }
    return false;
}

InlineColor HtmlTag::color() const {
    InlineColor result;
    result.unset = 1;
    const std::string* style = findAttribute("style");
    if (style != nullptr && !style->empty() && styleColor(*style, result)) {
        result.unset = 0;
        return result;
    }
    const std::string* colorValue = findAttribute("color");
    if (colorValue != nullptr && !colorValue->empty() && parseColor(*colorValue, result)) result.unset = 0;
    return result;
}
