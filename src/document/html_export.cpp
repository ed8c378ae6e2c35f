/*
 * Turns a list of Blocks into one HTML page. exportHtml writes the head (title, the optional
 * generator meta, a style sheet built from the theme's colours and a print script), then walks the
 * blocks in order. Headings, paragraphs and quotes go through runsHtml, code blocks through
 * codeBlockHtml, which colours each line with highlightLine, and tables through tableHtml. A run
 * of neighbouring list items becomes one list. All text and attribute values pass through
 * appendEscaped, and a link whose scheme would run script is written as plain text.
 */
#include "html_export.h"

#include "highlighter.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace {

// The format yields "#" and six hex digits, seven bytes plus the NUL, so eight bytes always fit;
// for example (220, 38, 38) gives "#dc2626".
std::string colorText(uint8_t red, uint8_t green, uint8_t blue) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", red, green, blue);
    return text;
}

// Only r, g and b are written; the alpha of the SDL colour is dropped.
std::string colorText(SDL_Color color) { return colorText(color.r, color.g, color.b); }

// With breakLines a line feed becomes "<br>\n", so the line breaks of a paragraph stay visible.
// Without it the line feed is copied as it is, as attribute values and code text inside pre need.
void appendEscaped(std::string& out, const std::string& text, bool breakLines) {
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '\n':
            if (breakLines) {
                out += "<br>\n";
                break;
            }
            out += c;
            break;
        default: out += c;
        }
    }
}

// Whether following the link would run script: browsers ignore blanks and control characters
// in a scheme and read it in any case, so those are dropped before comparing.
bool runsScript(const std::string& target) {
    // Collects the lowercased scheme up to and including the first colon. A target with no colon
    // collects the whole text, which never ends in ":" and so never matches.
    std::string scheme;
    for (const char c : target) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes up to space and DEL are skipped wherever they stand, so " Java\tScript:x" still
        // yields "javascript:".
        if (u <= 0x20 || u == 0x7F) continue;
        if (c == ':') {
            scheme += c;
            break;
        }
        scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return scheme == "javascript:" || scheme == "vbscript:" || scheme == "data:";
}

// The attribute starts with a space, so it can follow the tag name directly. Left and any other
// value give an empty string and rely on the default alignment.
const char* alignmentAttribute(Alignment alignment) {
    switch (alignment) {
    case Alignment::Center: return " style=\"text-align:center\"";
    case Alignment::Right: return " style=\"text-align:right\"";
    default: return "";
    }
}

std::string styleSheet(const Theme& theme) {
    const std::string monospace = "font-family: 'JetBrains Mono', ui-monospace, Menlo, Consolas, monospace; ";
    std::string css;
    css += "html,body { margin: 0; padding: 0; }\n";
    css += "body { font-family: -apple-system, 'Segoe UI', Cantarell, 'Helvetica Neue', Arial, sans-serif; ";
    css += "background: " + colorText(theme.background) + "; ";
    css += "color: " + colorText(theme.text) + "; ";
    css += "max-width: 48em; margin: 2em auto; padding: 0 1.5em; line-height: 1.55; }\n";
    // Indexed by level minus one, so h1 takes heading1 and h6 takes heading6.
    const SDL_Color headings[] = {theme.heading1, theme.heading2, theme.heading3,
                                  theme.heading4, theme.heading5, theme.heading6};
    for (int level = 1; level <= 6; ++level) {
        css += "h" + std::to_string(level) + " { color: " + colorText(headings[level - 1]) + "; }\n";
    }
    css += "pre { background: " + colorText(theme.codeBackground) + "; ";
    css += "border: 1px solid " + colorText(theme.border) + "; ";
    css += "padding: 0.75em 1em; overflow-x: auto; border-radius: 4px; ";
    css += monospace + "font-size: 0.92em; line-height: 1.45; white-space: pre; }\n";
    css += "code { background: " + colorText(theme.inlineCodeBackground) + "; ";
    css += "color: " + colorText(theme.inlineCodeText) + "; ";
    css += "padding: 1px 4px; border-radius: 3px; ";
    css += monospace + "font-size: 0.92em; }\n";
    css += "pre code { background: none; color: inherit; padding: 0; border-radius: 0; font-size: 1em; }\n";
    css += "blockquote { border-left: 4px solid " + colorText(theme.quoteBar) + "; ";
    css += "color: " + colorText(theme.quoteText) + "; padding: 0.2em 1em; margin: 1em 0; }\n";
    css += "hr { border: none; border-top: 1px solid " + colorText(theme.rule) + "; margin: 2em 0; }\n";
    css += "table { border-collapse: collapse; margin: 1em 0; width: 100%; font-size: 0.95em; }\n";
    css += "th, td { border: 1px solid " + colorText(theme.border) +
           "; padding: 6px 10px; text-align: left; vertical-align: top; }\n";
    css += "thead { background: " + colorText(theme.codeBackground) + "; }\n";
    css += "ul, ol { padding-left: 1.6em; }\n";
    css += "li { margin: 0.2em 0; }\n";
    // When printing, the width limit and margins go away and the background is forced to white,
    // whatever the theme.
    css += "@media print {\n"
           "  body { max-width: none; margin: 0; padding: 0; background: white; }\n"
           "  pre, blockquote, table { page-break-inside: avoid; }\n"
           "  h1, h2, h3 { page-break-after: avoid; }\n"
           "}\n";
    return css;
}

// A list goes on only while kind, ordered flag and depth all match; a change of depth or kind ends
// it.
bool continuesList(const Block& block, bool ordered, int32_t depth) {
    return block.kind == BlockKind::ListItem && block.ordered == ordered && block.listDepth == depth;
}

} // namespace

std::string escapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text, false);
    return out;
}

std::string escapeHtmlText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text, true);
    return out;
}

std::string runsHtml(const std::vector<Run>& runs) {
    std::string out;
    for (const Run& run : runs) {
        // An image run uses its text as the alt attribute and takes none of the style wrappers
        // below.
        if (run.image) {
            out += "<img src=\"" + escapeHtml(run.imageSource) + "\" alt=\"" + escapeHtml(run.text) + "\">";
            continue;
        }
        // Innermost wrapper first; each encloses everything built before it.
        std::string html = escapeHtmlText(run.text);
        auto wrap = [&html](std::string_view before, std::string_view after) {
            html.insert(0, before);
            html += after;
        };
        // Wrappers go from the inside out, so a bold, italic code run "x" gives
        // "<strong><em><code>x</code></em></strong>"; a colour span encloses all of these, and a
        // link encloses the colour.
        if (run.code) wrap("<code>", "</code>");
        if (run.strikethrough) wrap("<del>", "</del>");
        if (run.underline) wrap("<u>", "</u>");
        if (run.highlight) wrap("<mark>", "</mark>");
        if (run.italic) wrap("<em>", "</em>");
        if (run.bold) wrap("<strong>", "</strong>");
        if (run.hasColor) wrap("<span style=\"color:" + colorText(run.red, run.green, run.blue) + "\">", "</span>");
        // A link that would run script stays as its text.
        if (!run.link.empty() && !runsScript(run.link)) wrap("<a href=\"" + escapeHtml(run.link) + "\">", "</a>");
        out += html;
    }
    return out;
}

std::string codeBlockHtml(const Block& block, const Theme& theme) {
    std::string text;
    for (const Run& run : block.runs) text += run.text;
    // Only one trailing line feed is dropped, so the block does not end with an empty line.
    if (!text.empty() && text.back() == '\n') text.pop_back();

    std::string out = "<pre";
    if (!block.codeLanguage.empty()) out += " data-lang=\"" + escapeHtml(block.codeLanguage) + "\"";
    out += "><code>";
    std::size_t start = 0;
    // The text is split at line feeds so highlightLine sees one line at a time. Empty text still
    // runs the loop once and gives an empty code element.
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // start is 0 only on the first pass, so line feeds go between lines and never after the
        // last one.
        if (start > 0) out += "\n";
        std::vector<Token> tokens = highlightLine(line, block.codeLanguage, theme);
        // A non-empty line that the highlighter returns no tokens for is kept as one token in the
        // theme's code colour, so its text is not lost.
        if (tokens.empty() && !line.empty()) tokens.push_back(Token{line, theme.codeText});
        for (const Token& token : tokens) {
            out += "<span style=\"color:" + colorText(token.color) + "\">" + escapeHtml(token.text) + "</span>";
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    out += "</code></pre>\n";
    return out;
}

std::string tableHtml(const Block& block) {
    std::string out = "<table>\n";
    bool headOpen = false;
    bool bodyOpen = false;
    for (const Row& row : block.rows) {
        if (row.header) {
            // A section opens whenever the row kind changes, so header rows that follow body rows
            // start a second thead.
            if (bodyOpen) {
                out += "</tbody>\n";
                bodyOpen = false;
            }
            if (!headOpen) {
                out += "<thead>\n";
                headOpen = true;
            }
        } else {
            if (headOpen) {
                out += "</thead>\n";
                headOpen = false;
            }
            if (!bodyOpen) {
                out += "<tbody>\n";
                bodyOpen = true;
            }
        }
        // The whole row uses th or td by its header flag; cell alignment is not written.
        const char* tag = row.header ? "th" : "td";
        out += "<tr>";
        for (const Cell& cell : row.cells) {
            out += std::string("<") + tag + ">" + runsHtml(cell.runs) + "</" + tag + ">";
        }
        out += "</tr>\n";
    }
    if (headOpen) out += "</thead>\n";
    if (bodyOpen) out += "</tbody>\n";
    out += "</table>\n";
    return out;
}

std::string exportHtml(const std::vector<Block>& blocks, const Theme& theme, const std::string& title,
                       const std::string& generator) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n";
    if (!generator.empty()) out += "<meta name=\"generator\" content=\"" + escapeHtml(generator) + "\">\n";
    out += "<title>" + escapeHtml(title) + "</title>\n";
    out += "<style>\n" + styleSheet(theme) + "</style>\n";
    // The page opens the print dialog 250 milliseconds after it has loaded.
    out += "<script>window.addEventListener('load',function(){setTimeout(function(){window.print();},250);});"
           "</script>\n";
    out += "</head><body>\n";

    // The index is advanced by hand because a list consumes several blocks at once.
    std::size_t index = 0;
    while (index < blocks.size()) {
        const Block& block = blocks[index];
        // Headings go first, since headingLevel gives the number of the h tag for each heading
        // kind.
        if (isHeading(block.kind)) {
            const std::string tag = "h" + std::to_string(headingLevel(block.kind));
            out += "<" + tag + alignmentAttribute(block.alignment) + ">" + runsHtml(block.runs) + "</" + tag + ">\n";
            ++index;
            continue;
        }
        switch (block.kind) {
        case BlockKind::Paragraph:
            out += std::string("<p") + alignmentAttribute(block.alignment) + ">" + runsHtml(block.runs) + "</p>\n";
            break;
        case BlockKind::CodeBlock: out += codeBlockHtml(block, theme); break;
        // Quote runs go into the blockquote directly, with no paragraph element around them.
        case BlockKind::Quote: out += "<blockquote>" + runsHtml(block.runs) + "</blockquote>\n"; break;
        case BlockKind::Rule: out += "<hr>\n"; break;
        case BlockKind::Table: out += tableHtml(block); break;
        case BlockKind::ListItem: {
            // Items of one kind and depth form one list; depth never becomes nesting. The list
            // starts at its first item's number, so a list that resumes keeps counting.
            const bool ordered = block.ordered;
            const int32_t depth = block.listDepth;
            if (!ordered) {
                out += "<ul>\n";
            } else if (block.itemNumber != 1) {
                out += "<ol start=\"" + std::to_string(block.itemNumber) + "\">\n";
            } else {
                out += "<ol>\n";
            }
            // The current block always matches itself, so at least one item is written and the
            // index moves forward.
            while (index < blocks.size() && continuesList(blocks[index], ordered, depth)) {
                out += "  <li>" + runsHtml(blocks[index].runs) + "</li>\n";
                ++index;
            }
            out += ordered ? "</ol>\n" : "</ul>\n";
            // continue skips the shared increment below, because the inner loop has already moved
            // past the list.
            continue;
        }
        // Any other block kind writes nothing.
        default: break;
        }
        ++index;
    }
    out += "</body></html>\n";
    return out;
}
