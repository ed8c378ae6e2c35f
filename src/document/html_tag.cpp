/*
 * Turns the text of one HTML tag into an HtmlTag with a lower-cased name, closing and self-closing
 * flags, and attributes in written order with lower-cased names and decoded values. Every
 * attribute query goes through findAttribute's scan, and alignment reads align before style. The
 * rest are text helpers: a case-insensitive closing-tag search, a language from a class list,
 * lower-casing and trimming.
 */
#include "html_tag.h"

namespace {

// text folded to lower case equals the lower-case word.
bool equalsNoCase(std::string_view text, std::string_view lowerWord) {
    // Only text is folded, so lowerWord must already be lower case; a length mismatch fails before
    // any byte is compared.
    if (text.size() != lowerWord.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (lowerAscii(text[i]) != lowerWord[i]) return false;
    }
    return true;
}

// Returns a view into text, valid only while text lives; all-space input makes begin meet end and
// gives an empty view.
std::string_view trimmed(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isHtmlSpace(text[begin])) ++begin;
    while (end > begin && isHtmlSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

void assignLower(std::string& out, std::string_view text) {
    out.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) out[i] = lowerAscii(text[i]);
}

} // namespace

// Stored names are lower case, so an attributeName with capitals never matches; with duplicates
// the first written wins.
const std::string* HtmlTag::findAttribute(std::string_view attributeName) const {
    for (const auto& [key, value] : attributes) {
        if (key == attributeName) return &value;
    }
    return nullptr;
}

std::string HtmlTag::attribute(std::string_view attributeName) const {
    const std::string* value = findAttribute(attributeName);
    return value != nullptr ? *value : std::string();
}

bool HtmlTag::hasAttribute(std::string_view attributeName) const {
    return findAttribute(attributeName) != nullptr;
}

Alignment HtmlTag::alignment(Alignment inherited) const {
    // The align value is trimmed and folded before matching, so align=" Right " gives Right; any
    // other value falls through to the style check.
    if (const std::string* value = findAttribute("align")) {
        const std::string_view align = trimmed(*value);
        if (equalsNoCase(align, "center")) return Alignment::Center;
        if (equalsNoCase(align, "right")) return Alignment::Right;
        if (equalsNoCase(align, "left")) return Alignment::Left;
    }
    // The keywords are looked for in the whole style text, not only in its text-align value.
    const std::string* styleValue = findAttribute("style");
    if (styleValue == nullptr) return inherited;
    const std::string style = toLower(*styleValue);
    if (style.find("text-align") != std::string::npos) {
        if (style.find("center") != std::string::npos) return Alignment::Center;
        if (style.find("right") != std::string::npos) return Alignment::Right;
        if (style.find("left") != std::string::npos) return Alignment::Left;
    }
    return inherited;
}

HtmlTag parseTag(std::string_view text) {
    HtmlTag tag;
    parseTag(text, tag);
    return tag;
}

void parseTag(std::string_view text, HtmlTag& tag) {
    // Every field is reset first, so a reused tag keeps nothing of the previous one, even when the
    // text is rejected just below.
    tag.name.clear();
    tag.closing = false;
    tag.selfClosing = false;
    tag.attributes.clear();
    if (text.size() < 2 || text[0] != '<') return;
    const size_t end = text.back() == '>' ? text.size() - 1 : text.size();
    size_t pos = 1;
    if (text[1] == '/') {
        tag.closing = true;
        pos = 2;
    }

    const size_t nameStart = pos;
    while (pos < end && !isHtmlSpace(text[pos]) && text[pos] != '/' && text[pos] != '>') ++pos;
    assignLower(tag.name, text.substr(nameStart, pos - nameStart));

    while (pos < end) {
        while (pos < end && isHtmlSpace(text[pos])) ++pos;
        if (pos >= end) break;
        // A slash anywhere between attributes marks the tag self-closing, not only one just before
        // the end.
        if (text[pos] == '/') {
            tag.selfClosing = true;
            ++pos;
            continue;
        }
        // A ">" before the end only comes from malformed text; the rest is ignored.
        if (text[pos] == '>') break;

        const size_t keyStart = pos;
        while (pos < end && !isHtmlSpace(text[pos]) && text[pos] != '=' && text[pos] != '/' &&
               text[pos] != '>') {
            ++pos;
        }
        // The key can only be empty when it starts at "="; that "=" is consumed below, so the loop
        // always advances, and the keyless value is dropped at the end.
        const std::string_view key = text.substr(keyStart, pos - keyStart);

        std::string_view value;
        while (pos < end && isHtmlSpace(text[pos])) ++pos;
        // An attribute without "=", as in <input disabled>, is kept with an empty value.
        if (pos < end && text[pos] == '=') {
            ++pos;
            while (pos < end && isHtmlSpace(text[pos])) ++pos;
            if (pos < end && (text[pos] == '"' || text[pos] == '\'')) {
                const char quote = text[pos++];
                const size_t valueStart = pos;
                while (pos < end && text[pos] != quote) ++pos;
                value = text.substr(valueStart, pos - valueStart);
                if (pos < end) ++pos; // past the closing quote
            } else {
                // A "/" does not end an unquoted value: src=a.png/> keeps the slash.
                const size_t valueStart = pos;
                while (pos < end && !isHtmlSpace(text[pos]) && text[pos] != '>') ++pos;
                value = text.substr(valueStart, pos - valueStart);
            }
        }
        if (!key.empty()) {
            auto& [name, decoded] = tag.attributes.emplace_back();
            assignLower(name, key);
            appendDecodedEntities(value, decoded);
        }
    }
}

std::string codeLanguageFromClass(const std::string& classText) {
    // The prefix is found in a folded copy, but the language is cut from the original, which has
    // the same length, so its case is kept: "hljs Lang-CPP" gives prefixEnd 10 and returns "CPP".
    const std::string folded = toLower(classText);
    size_t prefixEnd = std::string::npos;
    if (const size_t at = folded.find("language-"); at != std::string::npos) {
        prefixEnd = at + 9;
    } else if (const size_t lang = folded.find("lang-"); lang != std::string::npos) {
        prefixEnd = lang + 5;
    }
    if (prefixEnd == std::string::npos) return {};
    size_t end = prefixEnd;
    while (end < classText.size() && !isHtmlSpace(classText[end])) ++end;
    return classText.substr(prefixEnd, end - prefixEnd);
}

size_t findClosingTag(std::string_view text, std::string_view name, size_t start) {
    // Compared in place: folding a copy of the whole text on every call would make a block with
    // many pre or script elements quadratic.
    const size_t patternSize = name.size() + 2; // "</" and the name
    // Compared against the remaining length so that text.size() - start cannot wrap: with 10
    // bytes, name "pre" (pattern 5) and start 6, 5 > 4 gives npos.
    if (start > text.size() || patternSize > text.size() - start) return std::string::npos;
    // No match can begin after last, which keeps pos + 1 and pos + 2 + i inside the text.
    const size_t last = text.size() - patternSize;
    for (size_t pos = text.find('<', start); pos != std::string_view::npos && pos <= last;
         pos = text.find('<', pos + 1)) {
        if (text[pos + 1] != '/') continue;
        size_t i = 0;
        while (i < name.size() && lowerAscii(text[pos + 2 + i]) == name[i]) ++i;
        if (i == name.size()) return pos;
    }
    return std::string::npos;
}

std::string toLower(std::string text) {
    for (char& c : text) c = lowerAscii(c);
    return text;
}

std::string trimHtmlSpace(const std::string& text) { return std::string(trimmed(text)); }
