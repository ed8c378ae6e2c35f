// HTML blocks inside Markdown become Blocks: a one-pass interpreter, not an HTML parser. It reads
// one tag at a time and acts on it at once; malformed HTML gives the best Blocks it can.
#pragma once

#include "document_model.h"
#include "html_tag.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Appends the Blocks of one raw HTML block to out. No inline style, list or quote state carries
// over to what follows.
void parseHtmlBlock(const std::string& html, std::vector<Block>& out);

// The state of one parseHtmlBlock call.
class HtmlBuilder {
public:
    explicit HtmlBuilder(std::vector<Block>& output) : out(output) {}

    void addText(std::string_view text);
    void addLineBreak();
    void addImage(const std::string& alt, const std::string& source);
    void addRule();
    void addPreBlock(const std::string& html, size_t start, size_t end, const HtmlTag& preTag);
    void appendRun(Run&& run);
    void startBlock(BlockKind kind, Alignment alignment);
    std::vector<Run>* currentCell();
    std::vector<Run>& currentRuns();
    void flushBlock();

    void openListItem();
    void beginList(bool isOrdered, int32_t startValue);
    void endList();
    void beginTable();
    void endTable();
    void beginRow();
    void beginCell(bool header);
    bool tableUnderConstruction() const { return inTable && tableOpen; }
    Alignment inherited() const { return alignStack.empty() ? Alignment::Left : alignStack.back(); }

    std::vector<Block>& out;
    InlineStyle style;
    Block block;
    bool open = false;
    std::vector<Alignment> alignStack;
    int32_t quoteDepth = 0;
    std::vector<bool> orderedStack;
    // 64 bits, so that a start at the bottom of the 32-bit range minus one, or a long list near
    // its top, stays defined; item numbers saturate at the 32-bit range.
    std::vector<int64_t> numberStack;
    int32_t listDepth = 0;
    bool inTable = false;
    bool inHead = false;
    Block table;
    bool tableOpen = false;
    int32_t row = -1;
    int32_t cell = -1;
    std::string decoded; // addText's buffer, kept for its capacity
};
