// Reading one HTML tag at a time, and the small queries the HTML interpreters share.
#pragma once

#include "document_model.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// HTML whitespace: tab, line feed, form feed, carriage return and space (not vertical tab).
inline bool isHtmlSpace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether name equals one of the names. The first byte is compared before the rest, so a miss
// rarely costs a full comparison.
inline bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) {
        if (n.size() == name.size() && !n.empty() && n[0] == name[0] && n == name) return true;
    }
    return false;
}

struct HtmlTag {
    std::string name; // lower case; empty when the text held none
    bool closing = false;
    bool selfClosing = false;
    // In the order written; names lower case and never empty, values with references decoded.
    std::vector<std::pair<std::string, std::string>> attributes;

    // The value of the first attribute of exactly this name, or the empty string.
    std::string attribute(std::string_view attributeName) const;
    bool hasAttribute(std::string_view attributeName) const;
    // The value of the first attribute of exactly this name, or null: a look without a copy.
    const std::string* findAttribute(std::string_view attributeName) const;
    // The alignment asked for by align or a text-align style, else the inherited one.
    Alignment alignment(Alignment inherited) const;
    // The colour of a span or font tag; unset when neither style nor color names a usable one.
    InlineColor color() const;
};

// Parses the text of one tag, from its "<" through its ">". Never fails: malformed text gives the
// best tag it can, possibly one with an empty name.
HtmlTag parseTag(std::string_view text);
// The same into a tag that is reused from one call to the next, so that a long run of tags does
// not allocate the attribute list afresh for each.
void parseTag(std::string_view text, HtmlTag& tag);

// The language named by a "language-x" or "lang-x" class, or the empty string.
std::string codeLanguageFromClass(const std::string& classText);

// Position of the first "</name" at or after start, the text compared case-insensitively (name
// is expected in lower case); std::string::npos when there is none.
size_t findClosingTag(std::string_view text, std::string_view name, size_t start);

std::string toLower(std::string text);
std::string trimHtmlSpace(const std::string& text);
