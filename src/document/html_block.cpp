/*
 * Turns a block of raw HTML into document Blocks in one forward scan. parseHtmlBlock gives the
 * text between tags to HtmlBuilder::addText, skips comments and doctypes, and hands each parsed
 * tag to handleTag. handleTag either moves the scan past skipped or preformatted content or
 * changes the builder's state. The builder holds one open block, at most one table under
 * construction with a current row and cell, and stacks for alignment, list kinds and item numbers.
 * Text goes to the current cell when there is one, otherwise to the open block, which is opened on
 * demand; a table still open at the end is output before the last block.
 */
#include "html_block.h"

#include "inline_html.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// True for empty text as well; flushBlock drops the trailing runs for which it holds.
bool isBlankText(const std::string& text) {
    return std::all_of(text.begin(), text.end(), isHtmlSpace);
}

// Image runs never count as the same style, so each image stays a run of its own.
bool sameStyle(const Run& a, const Run& b) {
    return a.bold == b.bold && a.italic == b.italic && a.code == b.code &&
           a.strikethrough == b.strikethrough && a.underline == b.underline &&
           a.highlight == b.highlight && !a.image && !b.image && a.link == b.link &&
           a.hasColor == b.hasColor && a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// False when there are no runs, or when the last run is empty or ends in whitespace. addText keeps
// a leading space only when this is true, which collapses spaces across calls.
bool endsVisible(const std::vector<Run>* runs) {
    if (runs == nullptr || runs->empty()) return false;
    const std::string& text = runs->back().text;
    return !text.empty() && !isHtmlSpace(text.back());
}

// Whether text holds the lower-case needle at pos, compared case-insensitively.
bool startsWithNoCase(std::string_view text, size_t pos, std::string_view needle) {
    // The bound is tested by subtraction so that pos plus the needle length cannot overflow.
    if (pos > text.size() || needle.size() > text.size() - pos) return false;
    for (size_t i = 0; i < needle.size(); ++i) {
        if (lowerAscii(text[pos + i]) != needle[i]) return false;
    }
    return true;
}

// The last case-insensitive occurrence of a lower-case needle.
size_t rfindNoCase(std::string_view text, std::string_view needle) {
    if (needle.size() > text.size()) return std::string::npos;
    // The decrement in the condition lets pos reach 0 without wrapping: for a text of 9 bytes and
    // a needle of 7 it tries 2, 1 and 0.
    for (size_t pos = text.size() - needle.size() + 1; pos-- > 0;) {
        if (startsWithNoCase(text, pos, needle)) return pos;
    }
    return std::string::npos;
}

int32_t saturate32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// From "<" at pos: the position after the first ">" outside quotes, or the end of the text.
size_t tagEnd(const std::string& html, size_t pos) {
    // A quote opens only after the tag start and hides ">" until it closes, so "<a title="x>y">"
    // ends after the last ">". An unclosed quote runs to the end of the text.
    char quote = 0;
    for (size_t i = pos + 1; i < html.size(); ++i) {
        const char c = html[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return html.size();
}

void htmlText(void* target, const std::string& text) {
    static_cast<HtmlBuilder*>(target)->addText(text);
}

void htmlImage(void* target, const std::string& alt, const std::string& source) {
    static_cast<HtmlBuilder*>(target)->addImage(alt, source);
}

void htmlLineBreak(void* target) { static_cast<HtmlBuilder*>(target)->addLineBreak(); }

// The position after the first ">" at or after from, or npos.
size_t afterNextGreater(const std::string& html, size_t from) {
    if (from == std::string::npos) return std::string::npos;
    const size_t gt = html.find('>', from);
    return gt == std::string::npos ? std::string::npos : gt + 1;
}

// Acts on one tag; gives where scanning goes on, npos to stop.
size_t handleTag(HtmlBuilder& b, const HtmlTag& tag, const std::string& html, size_t next,
                 const InlineHtmlSink& sink) {
    const std::string_view name = tag.name;
    const bool start = !tag.closing;

    // For these tags, when findClosingTag gives npos, afterNextGreater gives npos as well, so the
    // scan stops and the rest of the block is dropped.
    if (start && isOneOf(name, {"script", "style", "head", "title", "template", "noscript"})) {
        // Skipped with their content; quotes and comments inside are not looked at.
        return afterNextGreater(html, findClosingTag(html, name, next));
    }
    if (start && name == "pre") {
        const size_t close = findClosingTag(html, "pre", next);
        // Without a closing tag the preformatted content runs to the end of the block, and the
        // scan stops after it.
        b.addPreBlock(html, next, close == std::string::npos ? html.size() : close, tag);
        return afterNextGreater(html, close);
    }
    // Inline tags change the shared style through the sink and leave the open block open.
    if (isInlineTagName(name)) {
        applyInlineTag(tag, sink);
        return next;
    }
    // h1 to h6: the digit gives the level, so "h3" gives 3. Any closing heading tag flushes
    // whatever block is open.
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
        if (start) {
            b.startBlock(headingKind(name[1] - '0'), tag.alignment(b.inherited()));
        } else {
            b.flushBlock();
        }
    } else if (name == "p") {
        if (start) {
            b.startBlock(BlockKind::Paragraph, tag.alignment(b.inherited()));
        } else {
            b.flushBlock();
        }
    } else if (name == "br") {
        b.addLineBreak();
    } else if (name == "hr") {
        b.addRule();
    } else if (isOneOf(name, {"center", "div", "figure"})) {
        // Both tags end the open block; a closing tag with nothing on the stack changes nothing
        // more.
        b.flushBlock();
        if (start) {
            // A container without an alignment of its own pushes the inherited one, so that its
            // end tag restores the previous state.
            b.alignStack.push_back(name == "center" ? Alignment::Center : tag.alignment(b.inherited()));
        } else if (!b.alignStack.empty()) {
            b.alignStack.pop_back();
        }
    } else if (name == "summary") {
        // summary is bold through the strong counter, which never goes below zero.
        b.flushBlock();
        if (start) {
            ++b.style.strong;
        } else if (b.style.strong > 0) {
            --b.style.strong;
        }
    } else if (name == "blockquote") {
        b.flushBlock();
        if (start) {
            ++b.quoteDepth;
        } else if (b.quoteDepth > 0) {
            --b.quoteDepth;
        }
    } else if (name == "ul" || name == "ol") {
        b.flushBlock();
        if (start) {
            // Without a start attribute, an ordered list counts from 1.
            const int32_t startValue =
                tag.hasAttribute("start") ? readNumber32(tag.attribute("start").c_str(), 10) : 1;
            b.beginList(name == "ol", startValue);
        } else {
            b.endList();
        }
    } else if (name == "li") {
        b.flushBlock();
        // An item is opened on its start tag and ended by the flush at the next block boundary;
        // its end tag only flushes.
        if (start) b.openListItem();
    } else if (name == "table") {
        if (start) {
            b.flushBlock();
            b.beginTable();
        } else {
            b.endTable();
        }
    } else if (name == "thead") {
        // Rows begun after a thead start tag, and before its end tag or a tbody or tfoot, are
        // header rows.
        b.inHead = start;
    } else if (name == "tbody" || name == "tfoot") {
        b.inHead = false;
    } else if (name == "tr") {
        if (start) {
            b.beginRow();
        } else {
            // With no current cell, text between cells goes to a block outside the table.
            b.cell = -1;
        }
    } else if (name == "th" || name == "td") {
        if (start) {
            b.beginCell(name == "th");
        } else {
            b.cell = -1;
        }
    } else {
        // section, article, details, dl and every tag without a meaning of its own: a boundary.
        b.flushBlock();
    }
    return next;
}

} // namespace

// Example: after "x", the text "  a  b " becomes " a b ": one space for the leading whitespace,
// inner runs collapsed, and one trailing space. Text that follows it gets no second leading space,
// since the last run ends in one.
void HtmlBuilder::addText(std::string_view text) {
    // Decoding first: a numeric reference to a space collapses like a typed one, &nbsp; stays.
    std::string_view source = text;
    if (text.find('&') != std::string_view::npos) {
        // decoded is a member buffer reused between calls; source points into it only until the
        // run is built.
        decoded.clear();
        appendDecodedEntities(text, decoded);
        source = decoded;
    }
    if (source.empty()) return;
    const bool leading = isHtmlSpace(source.front());
    const bool trailing = isHtmlSpace(source.back());

    std::vector<Run>* cellRuns = currentCell();
    // These are the cell's runs when a cell is current, otherwise the open block's. With neither,
    // nothing counts as visible before.
    const bool visibleBefore = endsVisible(cellRuns != nullptr ? cellRuns : open ? &block.runs : nullptr);
    Run run;
    style.applyTo(run);
    std::string& piece = run.text;
    piece.reserve(source.size() + 1);
    if (leading && visibleBefore) piece.push_back(' ');
    // Runs of whitespace collapse to one space; leading and trailing ones are handled above.
    bool wroteVisible = false;
    bool pendingSpace = false;
    for (const char c : source) {
        if (isHtmlSpace(c)) {
            pendingSpace = wroteVisible;
            continue;
        }
        if (pendingSpace) piece.push_back(' ');
        pendingSpace = false;
        piece.push_back(c);
        wroteVisible = true;
    }
    if (!wroteVisible) {
        // Whitespace only: one space, and only after something visible.
        if (!visibleBefore) return;
        piece.assign(" ");
    } else if (trailing) {
        piece.push_back(' ');
    }
    appendRun(std::move(run));
}

void HtmlBuilder::addLineBreak() {
    Run run;
    style.applyTo(run);
    run.text = "\n";
    appendRun(std::move(run));
}

void HtmlBuilder::addImage(const std::string& alt, const std::string& source) {
    appendRun(imageRun(style, alt, source));
}

// A rule inside a table reaches out before the table, which is output only at its end.
void HtmlBuilder::addRule() {
    flushBlock();
    Block rule;
    rule.kind = BlockKind::Rule;
    out.push_back(std::move(rule));
}

void HtmlBuilder::addPreBlock(const std::string& html, size_t start, size_t end, const HtmlTag& preTag) {
    std::string content = html.substr(start, end - start);
    std::string language = codeLanguageFromClass(preTag.attribute("class"));

    // A code element that opens the content may name the language and is not part of the code.
    size_t first = 0;
    while (first < content.size() && isHtmlSpace(content[first])) ++first;
    if (startsWithNoCase(content, first, "<code")) {
        const size_t gt = content.find('>', first);
        if (gt != std::string::npos) {
            const HtmlTag codeTag = parseTag(content.substr(first, gt - first + 1));
            // The pre tag's class wins; the code element's class is used only when the pre tag
            // names no language.
            if (language.empty()) language = codeLanguageFromClass(codeTag.attribute("class"));
            content.erase(0, gt + 1);
            // Everything from the last "</code>" on is cut, so any text after it inside the pre is
            // dropped.
            const size_t close = rfindNoCase(content, "</code>");
            if (close != std::string::npos) content.resize(close);
        }
    }
    // One leading line end is dropped, as HTML does right after a pre start tag.
    if (content.starts_with('\n')) {
        content.erase(0, 1);
    } else if (content.starts_with("\r\n")) {
        content.erase(0, 2);
    }

    flushBlock();
    Block code;
    code.kind = BlockKind::CodeBlock;
    code.codeLanguage = std::move(language);
    Run run;
    // Entities are decoded, but other tags inside are not parsed: they stay in the code as text.
    run.text = decodeEntities(content);
    code.runs.push_back(std::move(run));
    out.push_back(std::move(code));
}

void HtmlBuilder::appendRun(Run&& run) {
    std::vector<Run>& runs = currentRuns();
    if (!runs.empty() && sameStyle(runs.back(), run)) {
        runs.back().text += run.text;
    } else {
        runs.push_back(std::move(run));
    }
}

void HtmlBuilder::startBlock(BlockKind kind, Alignment alignment) {
    // The open block is flushed first, so a heading met inside an open paragraph ends the
    // paragraph.
    flushBlock();
    block = Block{};
    block.kind = kind;
    block.alignment = alignment;
    open = true;
}

std::vector<Run>* HtmlBuilder::currentCell() {
    if (!tableUnderConstruction() || row < 0 || cell < 0) return nullptr;
    if (static_cast<size_t>(row) >= table.rows.size()) return nullptr;
    Row& current = table.rows[static_cast<size_t>(row)];
    if (static_cast<size_t>(cell) >= current.cells.size()) return nullptr;
    return &current.cells[static_cast<size_t>(cell)].runs;
}

std::vector<Run>& HtmlBuilder::currentRuns() {
    if (std::vector<Run>* runs = currentCell()) return *runs;
    // Text with no block open opens one: a quote inside a blockquote, otherwise a paragraph, with
    // the inherited alignment.
    if (!open) {
        block = Block{};
        block.kind = quoteDepth > 0 ? BlockKind::Quote : BlockKind::Paragraph;
        block.alignment = inherited();
        open = true;
    }
    return block.runs;
}

void HtmlBuilder::flushBlock() {
    if (!open) return;
    // Whole trailing Runs of whitespace go; empty paragraphs, headings and items are never output.
    while (!block.runs.empty() && !block.runs.back().image && isBlankText(block.runs.back().text)) {
        block.runs.pop_back();
    }
    if (!block.runs.empty()) out.push_back(std::move(block));
    block = Block{};
    open = false;
}

void HtmlBuilder::openListItem() {
    block = Block{};
    block.kind = BlockKind::ListItem;
    block.alignment = inherited();
    // An item outside any list gets depth 1, and no number is assigned.
    block.listDepth = std::max(listDepth, int32_t{1});
    if (!orderedStack.empty()) {
        block.ordered = orderedStack.back();
        // The stack holds the last number given: for start 5 it holds 4, so the items are numbered
        // 5, 6, 7.
        if (block.ordered) block.itemNumber = saturate32(++numberStack.back());
    }
    open = true;
}

void HtmlBuilder::beginList(bool isOrdered, int32_t startValue) {
    if (listDepth < INT32_MAX) ++listDepth;
    orderedStack.push_back(isOrdered);
    // Held in 64 bits so that a start of INT32_MIN minus one cannot overflow.
    numberStack.push_back(int64_t{startValue} - 1);
}

void HtmlBuilder::endList() {
    if (listDepth <= 0) return;
    --listDepth;
    if (!orderedStack.empty()) orderedStack.pop_back();
    if (!numberStack.empty()) numberStack.pop_back();
}

void HtmlBuilder::beginTable() {
    // A table inside a cell: only one table can be under construction, so the inner start tag is
    // ignored; its rows join the outer table and its end tag ends the whole table.
    if (tableUnderConstruction()) return;
    table = Block{};
    table.kind = BlockKind::Table;
    inTable = true;
    tableOpen = true;
    inHead = false;
    row = -1;
    cell = -1;
}

void HtmlBuilder::endTable() {
    // Does not flush: text written between cells is output after the table.
    if (tableUnderConstruction()) out.push_back(std::move(table));
    inTable = false;
    tableOpen = false;
    table = Block{};
    inHead = false;
    row = -1;
    cell = -1;
}

void HtmlBuilder::beginRow() {
    // A row outside a table is ignored, and the row index is clamped to the 32-bit range.
    if (!tableUnderConstruction()) return;
    Row newRow;
    newRow.header = inHead;
    table.rows.push_back(std::move(newRow));
    row = static_cast<int32_t>(std::min<size_t>(table.rows.size() - 1, INT32_MAX));
    cell = -1;
}

void HtmlBuilder::beginCell(bool header) {
    // A cell before any row of the table is ignored, and its text goes to the block outside.
    if (!tableUnderConstruction() || row < 0 || static_cast<size_t>(row) >= table.rows.size()) return;
    Row& current = table.rows[static_cast<size_t>(row)];
    if (header) current.header = true;
    current.cells.emplace_back();
    cell = static_cast<int32_t>(std::min<size_t>(current.cells.size() - 1, INT32_MAX));
}

void parseHtmlBlock(const std::string& html, std::vector<Block>& out) {
    HtmlBuilder builder(out);
    const InlineHtmlSink sink{&builder.style, &builder, htmlText, htmlImage, htmlLineBreak};
    const size_t length = html.size();
    HtmlTag tag; // reused for every tag of the block
    size_t pos = 0;
    while (pos < length) {
        if (html[pos] != '<') {
            // Text runs up to the next '<' or the end of the block.
            const size_t next = std::min(html.find('<', pos), length);
            builder.addText(std::string_view(html).substr(pos, next - pos));
            pos = next;
            continue;
        }
        if (pos + 1 < length && html[pos + 1] == '!' && html.compare(pos, 4, "<!--") == 0) {
            // An unterminated comment drops the rest of the block.
            const size_t close = html.find("-->", pos + 4);
            if (close == std::string::npos) break;
            pos = close + 3;
            continue;
        }
        if (pos + 1 == length) {
            builder.addText("<");
            ++pos;
            continue;
        }
        const char after = html[pos + 1];
        if (after == '!') {
            pos = afterNextGreater(html, pos + 1); // a doctype or a CDATA section
            if (pos == std::string::npos) break;
            continue;
        }
        if (!isAsciiLetter(after) && after != '/') {
            builder.addText("<"); // "a < b" is text
            ++pos;
            continue;
        }
        // A tag is read up to the first '>' outside quotes. A tag that parses with no name is
        // skipped whole.
        const size_t end = tagEnd(html, pos);
        parseTag(std::string_view(html).substr(pos, end - pos), tag);
        pos = tag.name.empty() ? end : handleTag(builder, tag, html, end, sink);
        if (pos == std::string::npos) break;
    }
    builder.endTable(); // outputs a table left under construction
    // The last open block is flushed after the table, so text written after an unclosed table
    // follows it.
    builder.flushBlock();
}
