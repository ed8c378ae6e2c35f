#include "inline_html.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace {

constexpr std::string_view inlineTagNames[] = {
    "b",   "strong", "i",    "em",   "u",    "ins", "s",    "strike", "del", "code", "kbd",
    "samp", "tt",    "var",  "mark", "sub",  "sup", "small", "big",   "a",   "span", "font",
    "q",   "cite",   "abbr", "dfn",  "img",  "wbr", "time", "bdi",    "bdo",
};
static_assert(sizeof(inlineTagNames) / sizeof(inlineTagNames[0]) == 31);

bool isOneOf(const std::string& name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) {
        if (name == n) return true;
    }
    return false;
}

void step(int32_t& counter, bool closing) {
    if (!closing) {
        ++counter;
    } else if (counter > 0) {
        --counter;
    }
}

} // namespace

bool isInlineTagName(const std::string& name) {
    for (std::string_view n : inlineTagNames) {
        if (name == n) return true;
    }
    return false;
}

void applyInlineTag(const std::string& tagText, const InlineHtmlSink& sink) {
    applyInlineTag(parseTag(tagText), sink);
}

void applyInlineTag(const HtmlTag& tag, const InlineHtmlSink& sink) {
    // A comment or declaration parses to a name such as "!--", which matches nothing below.
    const std::string& name = tag.name;
    if (name.empty()) return;
    const bool closing = tag.closing; // a self-closing tag acts as an opening one

    if (name == "br") {
        if (sink.emitLineBreak) sink.emitLineBreak(sink.target);
        return;
    }
    if (name == "q") {
        if (sink.emitText) sink.emitText(sink.target, closing ? "\xE2\x80\x9D" : "\xE2\x80\x9C");
        return;
    }
    if (name == "img") {
        if (sink.emitImage) {
            std::string alt = tag.attribute("alt");
            if (alt.empty()) alt = tag.attribute("title");
            sink.emitImage(sink.target, alt, tag.attribute("src"));
        }
        return;
    }
    if (sink.style == nullptr) return;
    InlineStyle& style = *sink.style;
    if (isOneOf(name, {"b", "strong"})) {
        step(style.strong, closing);
    } else if (isOneOf(name, {"i", "em", "cite", "var", "dfn"})) {
        step(style.em, closing);
    } else if (isOneOf(name, {"code", "kbd", "samp", "tt"})) {
        step(style.code, closing);
    } else if (isOneOf(name, {"s", "strike", "del"})) {
        step(style.del, closing);
    } else if (isOneOf(name, {"u", "ins"})) {
        step(style.underline, closing);
    } else if (name == "mark") {
        step(style.mark, closing);
    } else if (name == "a") {
        if (!closing) {
            style.links.push_back(tag.attribute("href"));
        } else if (!style.links.empty()) {
            style.links.pop_back();
        }
    } else if (isOneOf(name, {"span", "font"})) {
        // A tag without a usable colour still pushes an unset entry, so that its closing tag
        // removes that entry and not an outer colour.
        if (!closing) {
            style.colors.push_back(tag.color());
        } else if (!style.colors.empty()) {
            style.colors.pop_back();
        }
    }
}
