// Markdown text to Blocks in one pass over md4c's callbacks.
#include "markdown_builder.h"

#include "file_text.h"
#include "html_block.h"
#include "inline_html.h"

#include <md4c.h>

#include <cstring>
#include <limits>
#include <string_view>

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The references md4c reports in text that the loader decodes; every other name stays literal.
struct TextEntity {
    std::string_view reference;
    std::string_view text;
};
constexpr TextEntity textEntities[] = {
    {"&amp;", "&"},
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&quot;", "\""},
    {"&apos;", "'"},
    {"&nbsp;", "\xC2\xA0"},
    {"&copy;", "\xC2\xA9"},
    {"&reg;", "\xC2\xAE"},
    {"&trade;", "\xE2\x84\xA2"},
    {"&hellip;", "\xE2\x80\xA6"},
    {"&mdash;", "\xE2\x80\x94"},
    {"&ndash;", "\xE2\x80\x93"},
};

bool sameStyle(const Run& a, const Run& b) {
    return a.bold == b.bold && a.italic == b.italic && a.code == b.code &&
           a.strikethrough == b.strikethrough && a.underline == b.underline &&
           a.highlight == b.highlight && !a.image && a.link == b.link && a.hasColor == b.hasColor &&
           a.red == b.red && a.green == b.green && a.blue == b.blue;
}

bool anyContainerOpen(const std::vector<uint32_t>& types) {
    for (uint32_t type : types) {
        if (type == MD_BLOCK_QUOTE || type == MD_BLOCK_LI || type == MD_BLOCK_TH ||
            type == MD_BLOCK_TD) {
            return true;
        }
    }
    return false;
}

// The callbacks through which inline HTML reaches the builder.
void inlineText(void* target, const std::string& text) {
    static_cast<MarkdownBuilder*>(target)->appendText(text.data(), text.size());
}
void inlineImage(void* target, const std::string& alt, const std::string& source) {
    static_cast<MarkdownBuilder*>(target)->addImage(alt, source);
}
void inlineLineBreak(void* target) { static_cast<MarkdownBuilder*>(target)->appendText("\n", 1); }

int onEnterBlock(MD_BLOCKTYPE type, void* detail, void* userdata) {
    auto& b = *static_cast<MarkdownBuilder*>(userdata);
    b.flushPendingTag();
    b.blockTypes.push_back(static_cast<uint32_t>(type));
    switch (type) {
    case MD_BLOCK_QUOTE:
        b.flushBlock();
        b.current.kind = BlockKind::Quote;
        b.open = true;
        break;
    case MD_BLOCK_UL:
        ++b.listDepth;
        b.orderedStack.push_back(false);
        b.numberStack.push_back(0);
        break;
    case MD_BLOCK_OL:
        ++b.listDepth;
        b.orderedStack.push_back(true);
        b.numberStack.push_back(
            static_cast<int32_t>(static_cast<const MD_BLOCK_OL_DETAIL*>(detail)->start) - 1);
        break;
    case MD_BLOCK_LI:
        b.flushBlock();
        b.current.kind = BlockKind::ListItem;
        b.current.listDepth = b.listDepth;
        if (!b.orderedStack.empty()) {
            b.current.ordered = b.orderedStack.back();
            if (b.current.ordered && !b.numberStack.empty()) {
                b.current.itemNumber = ++b.numberStack.back();
            }
        }
        b.open = true;
        break;
    case MD_BLOCK_HR:
        b.flushBlock();
        b.out->emplace_back().kind = BlockKind::Rule;
        break;
    case MD_BLOCK_H:
        b.flushBlock();
        b.current.kind = headingKind(static_cast<int>(static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level));
        b.open = true;
        break;
    case MD_BLOCK_CODE: {
        b.flushBlock();
        b.current.kind = BlockKind::CodeBlock;
        const MD_ATTRIBUTE& lang = static_cast<const MD_BLOCK_CODE_DETAIL*>(detail)->lang;
        if (lang.text && lang.size > 0) b.current.codeLanguage.assign(lang.text, lang.size);
        b.open = true;
        break;
    }
    case MD_BLOCK_HTML:
        b.flushBlock();
        b.inHtmlBlock = true;
        b.htmlBuffer.clear();
        break;
    case MD_BLOCK_P:
        if (b.inTable) break;
        if (b.open && (b.current.kind == BlockKind::Quote || b.current.kind == BlockKind::ListItem)) {
            // A further paragraph of the same quote or item: a separator in a Run of its own.
            if (!b.current.runs.empty()) b.current.runs.emplace_back().text = "\n\n";
            break;
        }
        b.flushBlock();
        b.current.kind = BlockKind::Paragraph;
        b.open = true;
        break;
    case MD_BLOCK_TABLE:
        b.flushBlock();
        b.current.kind = BlockKind::Table;
        if (detail != nullptr) {
            // md4c knows the table's size up front: each row and the row list get one allocation.
            const auto* table = static_cast<const MD_BLOCK_TABLE_DETAIL*>(detail);
            b.current.rows.reserve(size_t{table->head_row_count} + table->body_row_count);
            b.tableColumns = table->col_count;
        }
        b.inTable = true;
        b.inTableHead = false;
        b.row = b.cell = -1;
        b.open = true;
        break;
    case MD_BLOCK_THEAD: b.inTableHead = true; break;
    case MD_BLOCK_TBODY: b.inTableHead = false; break;
    case MD_BLOCK_TR:
        if (b.inTable && b.open && b.current.kind == BlockKind::Table) {
            Row& row = b.current.rows.emplace_back();
            row.header = b.inTableHead;
            row.cells.reserve(b.tableColumns);
            b.row = static_cast<int32_t>(b.current.rows.size()) - 1;
            b.cell = -1;
        }
        break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
        if (b.inTable && b.open && b.current.kind == BlockKind::Table && b.row >= 0 &&
            static_cast<size_t>(b.row) < b.current.rows.size()) {
            std::vector<Cell>& cells = b.current.rows[static_cast<size_t>(b.row)].cells;
            cells.emplace_back();
            b.cell = static_cast<int32_t>(cells.size()) - 1;
        }
        break;
    default: break;
    }
    return 0;
}

int onLeaveBlock(MD_BLOCKTYPE type, void*, void* userdata) {
    auto& b = *static_cast<MarkdownBuilder*>(userdata);
    b.flushPendingTag();
    if (!b.blockTypes.empty()) b.blockTypes.pop_back();
    switch (type) {
    case MD_BLOCK_QUOTE:
    case MD_BLOCK_LI:
    case MD_BLOCK_H:
    case MD_BLOCK_CODE: b.flushBlock(); break;
    case MD_BLOCK_UL:
    case MD_BLOCK_OL:
        --b.listDepth;
        if (!b.orderedStack.empty()) b.orderedStack.pop_back();
        if (!b.numberStack.empty()) b.numberStack.pop_back();
        break;
    case MD_BLOCK_HTML:
        parseHtmlBlock(b.htmlBuffer, *b.out);
        b.inHtmlBlock = false;
        b.htmlBuffer.clear();
        break;
    case MD_BLOCK_P:
        // Inside a quote, item or cell the Block stays open for the container's further content.
        if (!anyContainerOpen(b.blockTypes)) b.flushBlock();
        break;
    case MD_BLOCK_TABLE:
        b.inTable = false;
        b.row = b.cell = -1;
        b.flushBlock();
        break;
    case MD_BLOCK_THEAD:
    case MD_BLOCK_TBODY: b.inTableHead = false; break;
    case MD_BLOCK_TR: b.row = b.cell = -1; break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD: b.cell = -1; break;
    default: break;
    }
    return 0;
}

void decrement(int32_t& counter) {
    if (counter > 0) --counter;
}

int onEnterSpan(MD_SPANTYPE type, void* detail, void* userdata) {
    auto& b = *static_cast<MarkdownBuilder*>(userdata);
    b.flushPendingTag();
    b.styledValid = false;
    switch (type) {
    case MD_SPAN_EM: ++b.style.em; break;
    case MD_SPAN_STRONG: ++b.style.strong; break;
    case MD_SPAN_CODE: ++b.style.code; break;
    case MD_SPAN_DEL: ++b.style.del; break;
    case MD_SPAN_A:
        b.style.pushLink(attributeText(static_cast<const MD_SPAN_A_DETAIL*>(detail)->href));
        break;
    case MD_SPAN_IMG:
        b.inImage = true;
        b.imageAlt.clear();
        b.imageSource = attributeText(static_cast<const MD_SPAN_IMG_DETAIL*>(detail)->src);
        break;
    default: break;
    }
    return 0;
}

int onLeaveSpan(MD_SPANTYPE type, void*, void* userdata) {
    auto& b = *static_cast<MarkdownBuilder*>(userdata);
    b.flushPendingTag();
    b.styledValid = false;
    switch (type) {
    case MD_SPAN_EM: decrement(b.style.em); break;
    case MD_SPAN_STRONG: decrement(b.style.strong); break;
    case MD_SPAN_CODE: decrement(b.style.code); break;
    case MD_SPAN_DEL: decrement(b.style.del); break;
    case MD_SPAN_A: b.style.popLink(); break;
    case MD_SPAN_IMG:
        b.inImage = false;
        b.addImage(b.imageAlt, b.imageSource);
        b.imageAlt.clear();
        b.imageSource.clear();
        break;
    default: break;
    }
    return 0;
}

int onText(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* userdata) {
    auto& b = *static_cast<MarkdownBuilder*>(userdata);
    if (b.inHtmlBlock) {
        b.htmlBuffer.append(text, size);
        return 0;
    }
    if (type == MD_TEXT_HTML) {
        if (b.pendingTag.add(text, size)) b.applyHeldTag();
        return 0;
    }
    b.flushPendingTag();
    switch (type) {
    case MD_TEXT_NULLCHAR:
        b.appendText(replacementCharacter.data(), replacementCharacter.size());
        break;
    case MD_TEXT_BR: b.appendText("\n", 1); break;
    case MD_TEXT_SOFTBR: b.appendText(" ", 1); break;
    case MD_TEXT_ENTITY: {
        const std::string decoded = decodeEntity(text, size);
        b.appendText(decoded.data(), decoded.size());
        break;
    }
    default: b.appendText(text, size); break;
    }
    return 0;
}

// What ends a piece of raw HTML other than an element tag, as md4c's grammar has it: comments,
// processing instructions, CDATA sections and declarations may hold quotes and ">" freely.
std::string_view terminator(std::string_view text) {
    if (text.size() < 2 || (text[1] != '!' && text[1] != '?')) return {}; // an element tag
    if (text.starts_with("<!--")) return "-->";
    if (text.starts_with("<?")) return "?>";
    if (text.starts_with("<![CDATA[")) return "]]>";
    if (text.starts_with("<!")) return ">";
    return {};
}

} // namespace

bool InlineTagJoiner::add(const char* data, size_t size) {
    pending.append(data, size);
    const std::string_view end = terminator(pending);
    if (!end.empty()) {
        // Resume where a terminator could first be complete, so a long tag is scanned once.
        const size_t from = scanned >= end.size() ? scanned - end.size() + 1 : 0;
        scanned = pending.size();
        return pending.find(end, from) != std::string::npos;
    }
    // An element tag ends at the first ">" outside a quoted attribute value. An unquoted value
    // cannot hold a quote, so every quote opens or closes one.
    for (; scanned < pending.size(); ++scanned) {
        const char c = pending[scanned];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            ++scanned;
            return true;
        }
    }
    return false;
}

std::string InlineTagJoiner::take() {
    std::string tag = std::move(pending);
    pending.clear();
    scanned = 0;
    quote = 0;
    return tag;
}

void InlineTagJoiner::clear() {
    pending.clear();
    scanned = 0;
    quote = 0;
}

void MarkdownBuilder::applyHeldTag() {
    // Nothing that applying a tag does reaches the joiner, so the held text stays valid.
    applyTag(pendingTag.held());
    pendingTag.clear();
}

void MarkdownBuilder::applyTag(std::string_view text) {
    InlineHtmlSink sink;
    sink.style = &style;
    sink.target = this;
    sink.emitText = inlineText;
    sink.emitImage = inlineImage;
    sink.emitLineBreak = inlineLineBreak;
    inTag = true;
    styledValid = false;
    parseTag(text, tag);
    applyInlineTag(tag, sink);
    inTag = false;
    styledValid = false;
}

std::vector<Run>& MarkdownBuilder::currentRuns() {
    if (inTable && open && row >= 0 && static_cast<size_t>(row) < current.rows.size()) {
        std::vector<Cell>& cells = current.rows[static_cast<size_t>(row)].cells;
        if (cell >= 0 && static_cast<size_t>(cell) < cells.size()) {
            return cells[static_cast<size_t>(cell)].runs;
        }
    }
    if (!open) open = true; // a closed `current` is always a default Block: a paragraph
    return current.runs;
}

void MarkdownBuilder::appendText(const char* text, size_t size) {
    if (inImage) {
        imageAlt.append(text, size);
        return;
    }
    std::vector<Run>& runs = currentRuns();
    if (!styledValid) {
        styled = Run{};
        style.applyTo(styled);
        styledValid = !inTag;
    }
    if (!runs.empty() && sameStyle(runs.back(), styled)) {
        runs.back().text.append(text, size);
        return;
    }
    Run& run = runs.emplace_back(styled);
    run.text.assign(text, size);
}

void MarkdownBuilder::addImage(const std::string& alt, const std::string& source) {
    // The target is taken first: it may open a paragraph, which resets nothing of the style.
    std::vector<Run>& runs = currentRuns();
    runs.push_back(imageRun(style, alt, source));
}

void MarkdownBuilder::flushBlock() {
    if (!open) return;
    // The Runs grew one by one in `current`: the pushed Block gets them in a vector of their exact
    // size, and the grown vector stays behind for the next Block, so most Blocks cost one
    // allocation for their Runs instead of one per doubling.
    std::vector<Run> runs = std::move(current.runs);
    Block& pushed = out->emplace_back(std::move(current));
    pushed.runs.reserve(runs.size());
    for (Run& run : runs) pushed.runs.push_back(std::move(run));
    runs.clear();
    current = Block{};
    current.runs = std::move(runs);
    open = false;
}

std::string decodeEntity(const char* text, size_t size) {
    const std::string_view reference(text, size);
    for (const TextEntity& entity : textEntities) {
        if (reference == entity.reference) return std::string(entity.text);
    }
    if (size >= 4 && reference.starts_with("&#") && reference.ends_with(';')) {
        const bool hex = text[2] == 'x' || text[2] == 'X';
        // md4c's text is not terminated: read the number from a copy that is.
        const std::string digits(reference.substr(hex ? 3 : 2));
        const int32_t value = readNumber32(digits.c_str(), hex ? 16 : 10);
        if (value >= 1) return encodeUtf8(value);
    }
    return std::string(reference);
}

std::string attributeText(const MD_ATTRIBUTE& attribute) {
    std::string decoded;
    if (attribute.text && attribute.size > 0) {
        appendDecodedEntities(std::string_view(attribute.text, attribute.size), decoded);
    }
    return decoded;
}

bool MarkdownLoader::parseText(const std::string& text, std::vector<Block>& out) const {
    out.clear();
    // md4c takes the size as its 32-bit MD_SIZE: a longer text would be cut without a word.
    if (text.size() > std::numeric_limits<MD_SIZE>::max()) return false;
    MarkdownBuilder builder(out);
    MD_PARSER parser{};
    parser.abi_version = 0;
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS;
    parser.enter_block = onEnterBlock;
    parser.leave_block = onLeaveBlock;
    parser.enter_span = onEnterSpan;
    parser.leave_span = onLeaveSpan;
    parser.text = onText;
    // md4c reads a byte-order mark as text, which would turn a first heading into a paragraph.
    const std::string_view body = withoutByteOrderMark(text);
    const int result = md_parse(body.data(), static_cast<MD_SIZE>(body.size()), &parser, &builder);
    builder.flushPendingTag();
    builder.flushBlock();
    return result == 0;
}

bool MarkdownLoader::loadFile(const std::string& path, std::vector<Block>& out) const {
    static_assert(maxFileTextSize == std::numeric_limits<MD_SIZE>::max());
    std::string text;
    std::string reason;
    if (readFileText(path, FileTextMode::Text, text, reason) != FileTextResult::Read) return false;
    return parseText(text, out);
}
