/*
 * Tests the plain document model: the defaults of Block, Run, Row and Cell, the fixed integer
 * values of the kind and alignment enumerations and of headingKind, that copying a vector of
 * nested Blocks leaves the copy owning its Rows, Cells and Runs, and that checkModelInvariants
 * passes well-formed Blocks while reporting each malformed one. Its report names the Block index
 * and, inside a Block, the Row, Cell and Run where the fault lies. The helpers in the anonymous
 * namespace build the Blocks and Runs these cases share.
 */
#include "block_dump.h"
#include "document_model.h"
#include "model_invariants.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DocumentModelTest, DefaultsAreEmptyAndZero) {
    const Block block;
    EXPECT_EQ(block.kind, BlockKind::Paragraph);
    EXPECT_EQ(block.alignment, Alignment::Left);
    EXPECT_TRUE(block.runs.empty());
    EXPECT_TRUE(block.rows.empty());
    EXPECT_TRUE(block.codeLanguage.empty());
    EXPECT_EQ(block.listDepth, 0);
    EXPECT_FALSE(block.ordered);
    EXPECT_EQ(block.itemNumber, 0);

    const ::Run run;
    EXPECT_TRUE(run.text.empty() && run.link.empty() && run.imageSource.empty());
    EXPECT_FALSE(run.bold || run.italic || run.code || run.strikethrough || run.underline ||
                 run.highlight || run.image || run.hasColor);
    EXPECT_EQ(run.red + run.green + run.blue, 0);
    EXPECT_FALSE(Row().header);
    EXPECT_TRUE(Row().cells.empty());
    EXPECT_TRUE(Cell().runs.empty());
    // A default Block passes the checker; an empty report is how it says no fault was found.
    EXPECT_EQ(checkModelInvariants({block}), "");
}

TEST(DocumentModelTest, EnumerationValuesAreFixed) {
    EXPECT_EQ(static_cast<int>(BlockKind::CodeBlock), 7);
    EXPECT_EQ(static_cast<int>(BlockKind::Quote), 8);
    EXPECT_EQ(static_cast<int>(BlockKind::ListItem), 9);
    EXPECT_EQ(static_cast<int>(BlockKind::Rule), 10);
    EXPECT_EQ(static_cast<int>(BlockKind::Table), 11);
    EXPECT_EQ(static_cast<int>(Alignment::Center), 1);
    EXPECT_EQ(static_cast<int>(Alignment::Right), 2);
    // Levels outside the heading range fall back to kind 6, whether below it (0) or above it (9).
    EXPECT_EQ(headingKind(4), static_cast<BlockKind>(4));
    EXPECT_EQ(headingKind(0), static_cast<BlockKind>(6));
    EXPECT_EQ(headingKind(9), static_cast<BlockKind>(6));
}

namespace {

Block blockOf(BlockKind kind) {
    Block block;
    block.kind = kind;
    return block;
}

::Run textRun(const char* text, const char* link = "") {
    ::Run run;
    run.text = text;
    run.link = link;
    return run;
}

Block tableOf(std::vector<size_t> cellCounts) {
    Block table = blockOf(BlockKind::Table);
    // emplace_back returns the new Row, so each count gives one Row with that many default Cells;
    // an empty list gives a Table with no Rows.
    for (size_t count : cellCounts) table.rows.emplace_back().cells.resize(count);
    return table;
}

} // namespace

TEST(DocumentModelTest, CopiesAreIndependent) {
    std::vector<Block> blocks{tableOf({1})};
    blocks[0].rows[0].header = true;
    blocks[0].rows[0].cells[0].runs.push_back(textRun("c"));
    // The copy is taken, then the source is cleared and refilled, so the dump can only come from
    // data the copy holds itself: a header row with one cell holding "c".
    const std::vector<Block> copy = blocks;
    blocks.clear();
    blocks.push_back(blockOf(BlockKind::Rule));
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(dumpBlock(copy[0]), "TABLE:\n  row h: | \"c\" |");
}

TEST(DocumentModelTest, InvariantCheckerAcceptsRaggedAndEmptyTablesAndCatchesFaults) {
    // Rows of 3, 2 and 4 cells and a Table with no Rows are both valid.
    EXPECT_EQ(checkModelInvariants({tableOf({3, 2, 4}), tableOf({})}), "");
    Block item = blockOf(BlockKind::ListItem);
    item.listDepth = 2;
    item.ordered = true;
    item.itemNumber = 3;
    EXPECT_EQ(checkModelInvariants({item}), "");

    struct Fault {
        Block block;
        const char* message;
    };
    std::vector<Fault> faults;
    const auto add = [&faults](Block block, const char* message) { faults.push_back({std::move(block), message}); };
    // 12 is one past Table, the highest kind value fixed above.
    add(blockOf(static_cast<BlockKind>(12)), "kind 12 out of range");
    Block block = tableOf({});
    block.runs.push_back(textRun("x"));
    add(block, "table with Runs of its own");
    block = blockOf(BlockKind::Rule);
    block.runs.push_back(textRun("x"));
    add(block, "rule with Runs");
    add(blockOf(BlockKind::ListItem), "list item of depth 0");
    block = blockOf(BlockKind::ListItem);
    block.listDepth = 1;
    block.itemNumber = 2;
    add(block, "bullet item with a number");
    // Each case starts again from a default Block so that it carries just the one fault its
    // message names.
    block = Block{};
    block.listDepth = 1;
    add(block, "list attributes on a Block that is no list item");
    block = Block{};
    block.codeLanguage = "c";
    add(block, "code language on a Block that is no code block");
    block = Block{};
    // An empty-text image Run is the fault; the image source alone does not count as a label.
    block.runs.push_back(textRun(""));
    block.runs.back().image = true;
    block.runs.back().imageSource = "a.png";
    add(block, "Runs, Run 0: image Run without a label");
    block = Block{};
    // A Run with a link is expected to be underlined as well.
    block.runs.push_back(textRun("x", "t"));
    add(block, "Runs, Run 0: link Run not underlined");
    block = Block{};
    block.runs.push_back(textRun("x"));
    block.runs.back().red = 3;
    add(block, "Runs, Run 0: colour bytes without hasColor");
    block = tableOf({1});
    block.rows[0].cells[0].runs.push_back(textRun("x", "t"));
    // Faults inside table cells are located by Row and Cell before the Run index.
    add(block, "Row 0 Cell 0, Run 0: link Run not underlined");
    for (const Fault& f : faults) {
        // Each faulty Block sits behind a valid default Block, so the prefix shows that indices
        // count from zero and that the valid Block 0 adds nothing to the report.
        EXPECT_EQ(checkModelInvariants({Block{}, f.block}), std::string("Block 1: ") + f.message);
    }
}
