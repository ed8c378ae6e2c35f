#include "inline_html.h"

// Stand-in until inline HTML is interpreted: tags change nothing.
void applyInlineTag(const std::string&, const InlineHtmlSink&) {}
