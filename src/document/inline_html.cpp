#include "inline_html.h"

#include <cstdint>
#include <string_view>

namespace {

void step(int32_t& counter, bool closing) {
    if (!closing) {
        ++counter;
    } else if (counter > 0) {
        --counter;
    }
}

} // namespace

bool isInlineTagName(std::string_view name) {
    // The 31 names, by their first letter: every tag of an HTML block is looked up here.
    if (name.empty()) return false;
    switch (name[0]) {
    case 'a': return isOneOf(name, {"a", "abbr"});
    case 'b': return isOneOf(name, {"b", "big", "bdi", "bdo"});
    case 'c': return isOneOf(name, {"code", "cite"});
    case 'd': return isOneOf(name, {"del", "dfn"});
    case 'e': return name == "em";
    case 'f': return name == "font";
    case 'i': return isOneOf(name, {"i", "ins", "img"});
    case 'k': return name == "kbd";
    case 'm': return name == "mark";
    case 'q': return name == "q";
    case 's': return isOneOf(name, {"strong", "s", "strike", "samp", "sub", "sup", "small", "span"});
    case 't': return isOneOf(name, {"tt", "time"});
    case 'u': return name == "u";
    case 'v': return name == "var";
    case 'w': return name == "wbr";
    default: return false;
    }
}

void applyInlineTag(std::string_view tagText, const InlineHtmlSink& sink) {
    applyInlineTag(parseTag(tagText), sink);
}

void applyInlineTag(const HtmlTag& tag, const InlineHtmlSink& sink) {
    // A comment or declaration parses to a name such as "!--", which matches nothing below.
    const std::string_view name = tag.name;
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
            style.pushLink(tag.attribute("href"));
        } else {
            style.popLink();
        }
    } else if (isOneOf(name, {"span", "font"})) {
        // A tag without a usable colour still pushes an unset entry, so that its closing tag
        // removes that entry and not an outer colour.
        if (!closing) {
            style.pushColor(tag.color());
        } else {
            style.popColor();
        }
    }
}
