#include "html_tag.h"

std::string HtmlTag::attribute(const std::string& attributeName) const {
    for (const auto& [key, value] : attributes) {
        if (key == attributeName) return value;
    }
    return {};
}

bool HtmlTag::hasAttribute(const std::string& attributeName) const {
    for (const auto& attr : attributes) {
        if (attr.first == attributeName) return true;
    }
    return false;
}

Alignment HtmlTag::alignment(Alignment inherited) const {
    const std::string align = toLower(trimHtmlSpace(attribute("align")));
    if (align == "center") return Alignment::Center;
    if (align == "right") return Alignment::Right;
    if (align == "left") return Alignment::Left;
    // The keywords are looked for in the whole style text, not only in its text-align value.
    const std::string style = toLower(attribute("style"));
    if (style.find("text-align") != std::string::npos) {
        if (style.find("center") != std::string::npos) return Alignment::Center;
        if (style.find("right") != std::string::npos) return Alignment::Right;
        if (style.find("left") != std::string::npos) return Alignment::Left;
    }
    return inherited;
}

HtmlTag parseTag(const std::string& text) {
    HtmlTag tag;
    if (text.size() < 2 || text[0] != '<') return tag;
    const size_t end = text.back() == '>' ? text.size() - 1 : text.size();
    size_t pos = 1;
    if (text[1] == '/') {
        tag.closing = true;
        pos = 2;
    }

    const size_t nameStart = pos;
    while (pos < end && !isHtmlSpace(text[pos]) && text[pos] != '/' && text[pos] != '>') ++pos;
    tag.name = toLower(text.substr(nameStart, pos - nameStart));

    while (pos < end) {
        while (pos < end && isHtmlSpace(text[pos])) ++pos;
        if (pos >= end) break;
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
        std::string key = toLower(text.substr(keyStart, pos - keyStart));

        std::string value;
        while (pos < end && isHtmlSpace(text[pos])) ++pos;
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
        if (!key.empty()) tag.attributes.emplace_back(std::move(key), decodeEntities(value));
    }
    return tag;
}

std::string codeLanguageFromClass(const std::string& classText) {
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

size_t findClosingTag(const std::string& text, const std::string& name, size_t start) {
    // Compared in place: folding a copy of the whole text on every call would make a block with
    // many pre or script elements quadratic.
    const std::string pattern = "</" + name;
    if (start > text.size() || pattern.size() > text.size() - start) return std::string::npos;
    const size_t last = text.size() - pattern.size();
    for (size_t pos = text.find('<', start); pos != std::string::npos && pos <= last;
         pos = text.find('<', pos + 1)) {
        size_t i = 1;
        while (i < pattern.size() && lowerAscii(text[pos + i]) == pattern[i]) ++i;
        if (i == pattern.size()) return pos;
    }
    return std::string::npos;
}

std::string toLower(std::string text) {
    for (char& c : text) c = lowerAscii(c);
    return text;
}

std::string trimHtmlSpace(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isHtmlSpace(text[begin])) ++begin;
    while (end > begin && isHtmlSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}
