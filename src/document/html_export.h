// The document as one self-contained HTML page that prints itself once the browser has loaded it.
#pragma once

#include "document_model.h"
#include "theme.h"

#include <string>
#include <vector>

// The whole page: head with title, optional generator note, style sheet from the theme and the
// print script, then one element per block.
std::string exportHtml(const std::vector<Block>& blocks, const Theme& theme, const std::string& title,
                       const std::string& generator);

// The text with & < > " and ' replaced by their references.
std::string escapeHtml(const std::string& text);

// As escapeHtml, with every line feed written as "<br>\n".
std::string escapeHtmlText(const std::string& text);

// The inline HTML of the runs, each wrapped in the elements of its own style.
std::string runsHtml(const std::vector<Run>& runs);

// The pre element of a code block, one coloured span per highlighted token.
std::string codeBlockHtml(const Block& block, const Theme& theme);

// The table element, header rows in thead and the others in tbody.
std::string tableHtml(const Block& block);
