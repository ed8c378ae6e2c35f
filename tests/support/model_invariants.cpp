/*
 * Walks a list of Blocks and stops at the first broken rule, returning a message that says where
 * it is, such as "Block 2: Row 0 Cell 1, Run 3: link Run not underlined". An empty string means
 * every check passed. checkModelInvariants adds the Block index. checkBlock tests the Block's own
 * fields, then its Runs, then each table Cell's Runs. checkRuns adds the Run index to the message
 * from checkRun.
 */
#include "model_invariants.h"

namespace {

std::string checkRun(const Run& run) {
    if (run.image && run.text.empty()) return "image Run without a label";
    if (!run.image && !run.imageSource.empty()) return "image source on a Run that is no image";
    if (!run.link.empty() && !run.underline) return "link Run not underlined";
    if (!run.hasColor && (run.red || run.green || run.blue)) return "colour bytes without hasColor";
    return {};
}

std::string checkRuns(const std::vector<Run>& runs, const std::string& where) {
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string fault = checkRun(runs[i]);
        if (!fault.empty()) return where + ", Run " + std::to_string(i) + ": " + fault;
    }
    return {};
}

std::string checkBlock(const Block& block) {
    const int32_t kind = static_cast<int32_t>(block.kind);
    // Kind and alignment are checked as integers, so a value outside 0..11 or 0..2 is reported
    // before any comparison with the named values.
    if (kind < 0 || kind > 11) return "kind " + std::to_string(kind) + " out of range";
    const int32_t alignment = static_cast<int32_t>(block.alignment);
    if (alignment < 0 || alignment > 2) return "alignment " + std::to_string(alignment) + " out of range";
    if (block.kind == BlockKind::Table && !block.runs.empty()) return "table with Runs of its own";
    if (block.kind != BlockKind::Table && !block.rows.empty()) return "Rows on a Block that is no table";
    if (block.kind == BlockKind::Rule && !block.runs.empty()) return "rule with Runs";
    if (block.kind != BlockKind::CodeBlock && !block.codeLanguage.empty()) {
        return "code language on a Block that is no code block";
    }
    // A list item needs depth 1 or more, and only an ordered item may carry a number. Every other
    // kind must leave all three list fields at zero.
    if (block.kind == BlockKind::ListItem) {
        if (block.listDepth < 1) return "list item of depth " + std::to_string(block.listDepth);
        if (!block.ordered && block.itemNumber != 0) return "bullet item with a number";
    } else if (block.listDepth != 0 || block.ordered || block.itemNumber != 0) {
        return "list attributes on a Block that is no list item";
    }
    std::string fault = checkRuns(block.runs, "Runs");
    if (!fault.empty()) return fault;
    // Rows and Cells are counted from zero. Only the first faulty Run of the first faulty Cell is
    // reported.
    for (size_t r = 0; r < block.rows.size(); ++r) {
        const std::vector<Cell>& cells = block.rows[r].cells;
        for (size_t c = 0; c < cells.size(); ++c) {
            fault = checkRuns(cells[c].runs, "Row " + std::to_string(r) + " Cell " + std::to_string(c));
            if (!fault.empty()) return fault;
        }
    }
    return {};
}

} // namespace

std::string checkModelInvariants(const std::vector<Block>& blocks) {
    for (size_t i = 0; i < blocks.size(); ++i) {
        const std::string fault = checkBlock(blocks[i]);
        if (!fault.empty()) return "Block " + std::to_string(i) + ": " + fault;
    }
    return {};
}
