#include "document_model.h"

// Stand-in until the loader is built.
bool MarkdownLoader::parseText(const std::string&, std::vector<Block>& out) const {
    out.clear();
    return true;
}

bool MarkdownLoader::loadFile(const std::string&, std::vector<Block>&) const { return false; }
