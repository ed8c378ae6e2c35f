/*
 * Renders Blocks and their Runs as text, one line per Block in the form the header describes, so
 * parser tests can compare whole documents as strings. dumpBlocks joins the lines from dumpBlock.
 * dumpBlock writes the kind name, then only the attributes that differ from their defaults, then
 * the Runs through dumpRuns, and adds one indented line per table Row. Each Run goes through
 * dumpRun, which puts its flags in braces in front, and through quoted, which escapes its text.
 */
#include "block_dump.h"

#include <cstdio>

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            // Bytes below 0x20, and 0x7f, have no visible form, so they print as \xNN with two
            // upper-case hex digits: a byte 0x1b gives \x1B. Bytes 0x80 and above pass through
            // unchanged, which keeps UTF-8 text readable.
            if (c < 0x20 || c == 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", c);
                out += buf;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    return out + "\"";
}

std::string dumpRun(const Run& run) {
    std::string flags;
    const auto add = [&flags](const std::string& f) {
        if (!flags.empty()) flags += ' ';
        flags += f;
    };
    if (run.bold) add("b");
    if (run.italic) add("i");
    if (run.code) add("code");
    if (run.strikethrough) add("s");
    if (run.underline) add("u");
    if (run.highlight) add("mark");
    if (run.image) add("img");
    if (!run.link.empty()) add("link=" + run.link);
    if (!run.imageSource.empty()) add("src=" + run.imageSource);
    // Colour bytes without hasColor print as stray-color instead of being dropped, so the dump of
    // such a Run still differs from a plain one.
    if (run.hasColor) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", run.red, run.green, run.blue);
        add(buf);
    } else if (run.red || run.green || run.blue) {
        add("stray-color");
    }
    return (flags.empty() ? "" : "{" + flags + "}") + quoted(run.text);
}

const char* kindName(BlockKind kind) {
    switch (kind) {
    case BlockKind::Paragraph: return "P";
    case BlockKind::CodeBlock: return "CODE";
    case BlockKind::Quote: return "QUOTE";
    case BlockKind::ListItem: return "LI";
    case BlockKind::Rule: return "HR";
    case BlockKind::Table: return "TABLE";
    default: break;
    }
    // A kind not named above is read by its numeric value. Values 1 to 6 give H1 to H6, and any
    // other value prints as ?.
    static const char* headings[] = {"H?", "H1", "H2", "H3", "H4", "H5", "H6"};
    const int level = static_cast<int>(kind);
    return level >= 1 && level <= 6 ? headings[level] : "?";
}

} // namespace

std::string dumpRuns(const std::vector<Run>& runs) {
    std::string out;
    for (const Run& run : runs) {
        if (!out.empty()) out += ' ';
        out += dumpRun(run);
    }
    return out;
}

std::string dumpBlock(const Block& block) {
    std::string out = kindName(block.kind);
    if (block.alignment == Alignment::Center) out += " align=center";
    if (block.alignment == Alignment::Right) out += " align=right";
    if (!block.codeLanguage.empty()) out += " lang=" + block.codeLanguage;
    if (block.listDepth != 0) out += " depth=" + std::to_string(block.listDepth);
    if (block.ordered) out += " ol";
    if (block.itemNumber != 0) out += " n=" + std::to_string(block.itemNumber);
    out += ':';
    if (!block.runs.empty()) out += ' ' + dumpRuns(block.runs);
    for (const Row& row : block.rows) {
        out += row.header ? "\n  row h:" : "\n  row:";
        out += " |";
        for (const Cell& cell : row.cells) {
            if (!cell.runs.empty()) out += ' ' + dumpRuns(cell.runs);
            out += " |";
        }
    }
    return out;
}

std::string dumpBlocks(const std::vector<Block>& blocks) {
    std::string out;
    for (const Block& block : blocks) out += dumpBlock(block) + '\n';
    return out;
}
