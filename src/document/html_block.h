// HTML blocks inside Markdown become Blocks.
#pragma once

#include "document_model.h"

#include <string>
#include <vector>

void parseHtmlBlock(const std::string& html, std::vector<Block>& out);
