// Raw inline HTML tags: style changes and emissions through a sink of callbacks.
#pragma once

#include "document_model.h"
#include "html_tag.h"

#include <string>
#include <string_view>

// Leads back to the builder that met the tag; an absent callback makes its emission do nothing.
struct InlineHtmlSink {
    InlineStyle* style = nullptr;
    void* target = nullptr;
    void (*emitText)(void* target, const std::string& text) = nullptr;
    void (*emitImage)(void* target, const std::string& alt, const std::string& source) = nullptr;
    void (*emitLineBreak)(void* target) = nullptr;
};

// Applies the text of one tag: opens or closes a style, a link or a colour, or emits the quote
// marks of q, an image or a line break. Tags it has no meaning for change nothing.
void applyInlineTag(std::string_view tagText, const InlineHtmlSink& sink);
// The same for a tag already parsed.
void applyInlineTag(const HtmlTag& tag, const InlineHtmlSink& sink);

// Whether a lower-case tag name is one of the inline tags an HTML block hands to applyInlineTag.
bool isInlineTagName(std::string_view name);
