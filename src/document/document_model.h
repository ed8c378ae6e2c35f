// The parsed document: a flat vector of Block in reading order, and the loader that builds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class BlockKind : int32_t {
    Paragraph = 0,
    Heading = 1, // 1 to 6: the value is the heading level
    CodeBlock = 7,
    Quote = 8,
    ListItem = 9,
    Rule = 10,
    Table = 11,
};

// A heading of the given level (1 to 6); levels outside become 6.
inline BlockKind headingKind(int level) {
    return static_cast<BlockKind>(level >= 1 && level <= 6 ? level : 6);
}
inline bool isHeading(BlockKind kind) {
    return static_cast<int32_t>(kind) >= 1 && static_cast<int32_t>(kind) <= 6;
}
inline int headingLevel(BlockKind kind) { return static_cast<int32_t>(kind); }

enum class Alignment : int32_t { Left = 0, Center = 1, Right = 2 };

struct Run {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool code = false;
    bool strikethrough = false;
    bool underline = false;
    bool highlight = false;
    bool image = false;
    std::string link;
    std::string imageSource;
    bool hasColor = false;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

struct Cell {
    std::vector<Run> runs;
};

struct Row {
    std::vector<Cell> cells;
    bool header = false;
};

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    std::vector<Run> runs;
    Alignment alignment = Alignment::Left;
    std::string codeLanguage;
    int32_t listDepth = 0;
    bool ordered = false;
    int32_t itemNumber = 0;
    std::vector<Row> rows;
};

// One entry of the inline colour stack; unset entries name no usable colour but give their
// closing tag something to remove.
struct InlineColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t unset = 0;
};

// The inline style state shared by the Markdown path and the HTML interpreter.
class InlineStyle {
public:
    int32_t strong = 0;
    int32_t em = 0;
    int32_t code = 0;
    int32_t del = 0;
    int32_t underline = 0;
    int32_t mark = 0;

    // The link stack, innermost last. An empty target (an anchor without href) is pushed all the
    // same, so that its closing tag removes it and not an outer link.
    void pushLink(std::string target);
    // Removes the innermost link, when there is one.
    void popLink();
    // The colour stack, innermost last; unset entries are pushed like the others.
    void pushColor(InlineColor color);
    // Removes the innermost colour, when there is one.
    void popColor();
    const std::vector<std::string>& linkStack() const { return links; }
    const std::vector<InlineColor>& colorStack() const { return colors; }

    // Sets the Run's flags from the counters, and its link and colour from the innermost usable
    // entries: constant time however many unusable entries lie above them.
    void applyTo(Run& run) const;

private:
    std::vector<std::string> links;
    std::vector<InlineColor> colors;
    // The positions of the non-empty links and of the set colours, innermost last. Unclosed
    // anchors and spans can pile up without bound, so the innermost usable entry is kept at hand
    // rather than searched for on every Run.
    std::vector<size_t> usableLinks;
    std::vector<size_t> usableColors;
};

// An image Run styled from the inline style. Its label is the alternative text, else the source's
// file name without a query, else "image": an image Run's text is never empty.
Run imageRun(const InlineStyle& style, const std::string& alt, const std::string& source);

// Decodes named (the 39 of the table) and numeric character references in one pass.
std::string decodeEntities(const std::string& text);
// The same, appending the decoded text to out.
void appendDecodedEntities(std::string_view text, std::string& out);

// The UTF-8 form of a code point v >= 1; values with no valid form (surrogates, beyond U+10FFFF)
// give U+FFFD.
std::string encodeUtf8(long v);

// Reads an integer as strtol does in the given base, saturating at the signed 32-bit range.
int32_t readNumber32(const char* text, int base);

class MarkdownLoader {
public:
    bool parseText(const std::string& text, std::vector<Block>& out) const;
    bool loadFile(const std::string& path, std::vector<Block>& out) const;
};
