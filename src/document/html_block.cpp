#include "html_block.h"

// Stand-in until HTML blocks are interpreted: they yield nothing.
void parseHtmlBlock(const std::string&, std::vector<Block>&) {}
