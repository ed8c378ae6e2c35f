// Raw inline HTML tags: style changes and emissions through a sink of callbacks.
#pragma once

#include "document_model.h"

#include <string>

struct InlineHtmlSink {
    InlineStyle* style = nullptr;
    void* target = nullptr;
    void (*emitText)(void* target, const std::string& text) = nullptr;
    void (*emitImage)(void* target, const std::string& alt, const std::string& source) = nullptr;
    void (*emitLineBreak)(void* target) = nullptr;
};

void applyInlineTag(const std::string& tagText, const InlineHtmlSink& sink);
