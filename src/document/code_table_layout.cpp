// Code blocks (lines as written, syntax-coloured, on a bordered background) and tables (columns
// sized from their content, cells wrapped, header fill, row rules, outline and column lines).
#include "column_widths.h"
#include "document_view.h"
#include "highlighter.h"
#include "text_measure.h"

#include <algorithm>

namespace {

constexpr float codeInsetLeft = 14;
constexpr float codeInsetTop = 10;
// 20 is codeInsetTop above the first line plus 10 below the last.
constexpr float codeExtraHeight = 20;
constexpr float fallbackLineHeight = 20;
constexpr float cellInsetLeft = 10;
constexpr float cellInsetTop = 6;
constexpr float rowExtraHeight = 12;
// Added on each side of a highlighted word: a word 40 px wide measures 46.
constexpr float backgroundPad = 3;

// Each tab becomes four spaces whatever its column; sourceBytesFor charges a tab the same 4 bytes,
// which keeps the two in step.
std::string expandTabs(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\t') out += "    ";
        else out += c;
    }
    return out;
}

// Source bytes of `written` from `from` on whose drawn form (tabs as four spaces) fits in
// `drawnBytes` bytes of drawn text.
size_t sourceBytesFor(const std::string& written, size_t from, size_t drawnBytes) {
    // Counts whole characters, with a tab costing 4 drawn bytes and never split. For "\tab" with
    // drawnBytes 5: the tab makes 4, 'a' makes 5, 'b' would make 6 and stops it, so the result is
    // 2.
    size_t drawn = 0, at = from;
    while (at < written.size()) {
        const size_t next = nextCharBoundary(written, at);
        const size_t cost = written[at] == '\t' ? 4 : next - at;
        if (drawn + cost > drawnBytes) break;
        drawn += cost;
        at = next;
    }
    return at - from;
}

} // namespace

// Appends one or more pieces for the token at pen and moves pen past their widths, so the next
// token abuts. Every piece carries the line's id and the block's first and last line ids.
void DocumentView::placeCodeToken(const std::string& written, SDL_Color color, TTF_Font* font, float& pen,
                                  float top, int32_t lineId, int32_t firstLine, int32_t lastLine) {
    const auto place = [&](const std::string& shownText, const std::string& source, const CachedText& shown,
                           bool deferred) {
        TextPiece piece;
        piece.texture = shown.texture;
        piece.ink = shown.ink;
        piece.x = pen;
        piece.y = top;
        piece.width = shown.width;
        piece.height = shown.height;
        // The written bytes are stored only when tab expansion changed them; otherwise text serves
        // as both.
        if (shownText != source) piece.source = source;
        piece.text = shownText;
        piece.font = font;
        piece.lineId = lineId;
        piece.codeFirstLine = firstLine;
        piece.codeLastLine = lastLine;
        piece.deferred = deferred;
        piece.color = color;
        pieces.push_back(std::move(piece));
        pen += static_cast<float>(shown.width);
    };
    const std::string drawn = expandTabs(written);
    // A token that starts past the view's right edge shows only in a wider window, which lays the
    // line out again: it is sized now and rendered when a frame shows it.
    if (pen >= static_cast<float>(layoutWidth)) {
        SDL_Point size{0, 0};
        if (!textureCache.glyphSize(font, drawn, 0, size)) size = textSize(font, drawn);
        if (size.x > 0) place(drawn, written, CachedText{nullptr, size.x, size.y, {}}, true);
        return;
    }
    // A token wider than the renderer's largest texture would vanish: it is drawn as abutting
    // parts, each rendered when a frame shows it, since most lie past the view's right edge.
    const size_t roughLimit = static_cast<size_t>(std::max(1, maxTextureWidth / 256));
    int width = 0;
    if (written.size() > roughLimit) width = textureCache.width(font, drawn);
    // A failed render places nothing and leaves pen where it was.
    if (width <= maxTextureWidth) {
        const CachedText rendered = textureCache.render(renderer, font, drawn, color, 0);
        if (rendered.texture) place(drawn, written, rendered, false);
        return;
    }
    std::vector<WordChunk> parts;
    // Text without tabs is cut by the cache directly. Text with tabs reuses parts kept from an
    // earlier layout, or else is cut below and the parts are kept under the same font, text and
    // limit.
    if (written.find('\t') == std::string::npos) {
        parts = textureCache.chunks(font, written, width, maxTextureWidth, 0);
    } else if (const std::vector<WordChunk>* kept = textureCache.keptChunks(font, written, maxTextureWidth, 0)) {
        parts = *kept;
    } else {
        // Cut where the drawn text (tabs as four spaces) fills a texture, never inside a tab.
        size_t at = 0;
        while (at < written.size()) {
            // Only up to 65536 bytes of the rest are expanded and fitted per step. fittingBytes
            // gives the drawn bytes that fit a texture, and sourceBytesFor turns them back into
            // source bytes.
            const std::string drawnRest = expandTabs(written.substr(at, std::min<size_t>(written.size() - at, 65536)));
            size_t length = sourceBytesFor(written, at, fittingBytes(font, drawnRest, 0, maxTextureWidth));
            // When not even one character fits, one whole character is taken anyway, so the loop
            // always advances.
            if (length == 0) length = nextCharBoundary(written, at) - at;
            const SDL_Point size = textSize(font, expandTabs(written.substr(at, length)));
            at += length;
            // end is the source offset where the part stops, not its length; the loop below
            // rebuilds each part's bytes from the previous end.
            parts.push_back(WordChunk{static_cast<uint32_t>(at), size.x, size.y});
        }
        textureCache.keepChunks(font, written, width, maxTextureWidth, 0, parts);
    }
    // Each part becomes a deferred piece with no texture; parts of zero width are dropped.
    size_t at = 0;
    for (const WordChunk& part : parts) {
        const std::string source = written.substr(at, part.end - at);
        at = part.end;
        if (part.width > 0) place(expandTabs(source), source, CachedText{nullptr, part.width, part.height, {}}, true);
    }
}

// Returns the block's height. One trailing newline is dropped so that it makes no empty last line.
// Each line takes one nextLineId: three lines starting at 10 get 10, 11 and 12, and every piece
// records 10 to 12.
float DocumentView::layoutCodeBlock(const Block& block, float x, float y, float width) {
    std::string text;
    for (const Run& run : block.runs) text += run.text;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const std::vector<std::string> lines = splitLines(text);

    TTF_Font* font = codeFont ? codeFont.get() : regularFont.get();
    const int height = fontHeight(font);
    // When the font reports a height below 1, lines are 20 px apart.
    const float lineHeight = height < 1 ? fallbackLineHeight : static_cast<float>(height);
    const int32_t firstLine = nextLineId;
    const int32_t lastLine = firstLine + static_cast<int32_t>(lines.size()) - 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<Token> tokens = highlightLine(lines[i], block.codeLanguage, theme);
        const int32_t lineId = nextLineId++;
        float pen = x + codeInsetLeft;
        const float top = y + codeInsetTop + static_cast<float>(i) * lineHeight;
        for (const Token& token : tokens) {
            if (!token.text.empty()) placeCodeToken(token.text, token.color, font, pen, top, lineId, firstLine, lastLine);
        }
    }
    // Three 18 px lines give 54 + 20 = 74.
    const float total = static_cast<float>(lines.size()) * lineHeight + codeExtraHeight;
    Box box;
    box.x = x;
    box.y = y;
    box.width = width;
    box.height = total;
    box.fillColor = theme.codeBackground;
    box.borderColor = theme.border;
    box.hasFill = true;
    box.hasBorder = true;
    boxes.push_back(box);
    return total;
}

// Code runs take codeFont. In a header row, or when bold, a run takes the bold or bold-italic
// font, so every header run is bold. Highlighted runs get theme.highlight behind them.
std::vector<StyledRun> DocumentView::cellRuns(const Cell& cell, bool header) const {
    std::vector<StyledRun> runs;
    runs.reserve(cell.runs.size());
    for (const Run& run : cell.runs) {
        StyledRun styled;
        styled.text = run.text;
        styled.underline = run.underline;
        styled.strikethrough = run.strikethrough;
        TTF_Font* font = nullptr;
        if (run.code) font = codeFont.get();
        else if (run.bold || header) font = run.italic ? boldItalicFont.get() : boldFont.get();
        else font = run.italic ? italicFont.get() : regularFont.get();
        // A missing font variant falls back to the regular font.
        styled.font = font ? font : regularFont.get();
        applyRunColor(run, theme.text, styled);
        if (run.highlight) {
            styled.hasBackground = true;
            styled.background = theme.highlight;
        }
        runs.push_back(std::move(styled));
    }
    return runs;
}

// natural is the widest line when nothing wraps; minimum is the widest single word with its
// padding. Leading blanks are skipped, and lineWidth moves only on a word, so trailing blanks are
// not counted. Widths "ab" 20, " " 5, "cd" 20 give 45; a further blank leaves it at 45.
DocumentView::RunWidths DocumentView::measureRuns(const std::vector<StyledRun>& runs) {
    RunWidths result;
    float running = 0, lineWidth = 0, widestLine = 0, widestWord = 0;
    bool atLineStart = true;
    for (const StyledRun& run : runs) {
        // A run without a font adds nothing to either width.
        if (!run.font) continue;
        const float pad = run.hasBackground ? backgroundPad : 0;
        for (const std::string& token : splitWords(run.text)) {
            if (token == "\n") {
                widestLine = std::max(widestLine, lineWidth);
                running = 0;
                lineWidth = 0;
                atLineStart = true;
                continue;
            }
            const bool blank = token == " ";
            if (blank && atLineStart) continue;
            // Measured as the cell's layout will render it, so that layout finds the texture made.
            const float w =
                static_cast<float>(textureCache.measuredWidth(renderer, run.font, token, run.color, run.styleBits())) +
                2 * pad;
            running += w;
            if (!blank) {
                lineWidth = running;
                // With its padding, as the inline layout places it: a column this wide holds the word.
                widestWord = std::max(widestWord, w);
                atLineStart = false;
            }
        }
    }
    // The last line ends without a "\n", so it is compared here.
    result.natural = std::max(widestLine, lineWidth);
    result.minimum = widestWord;
    return result;
}

// The column count is that of the longest row; shorter rows leave their last columns empty. A
// table without cells adds nothing and has height 0.
float DocumentView::layoutTable(const Block& block, float x, float y, float width) {
    size_t columns = 0;
    for (const Row& row : block.rows) columns = std::max(columns, row.cells.size());
    if (columns == 0) return 0;

    // Measure every cell once and keep its styled runs for the layout below.
    std::vector<float> natural(columns, 0), minimum(columns, 0);
    // Empty cells keep empty runs here, and the layout below skips them by that emptiness.
    std::vector<std::vector<std::vector<StyledRun>>> styled(block.rows.size());
    for (size_t r = 0; r < block.rows.size(); ++r) {
        const Row& row = block.rows[r];
        styled[r].resize(row.cells.size());
        for (size_t c = 0; c < row.cells.size(); ++c) {
            if (row.cells[c].runs.empty()) continue;
            styled[r][c] = cellRuns(row.cells[c], row.header);
            const RunWidths measured = measureRuns(styled[r][c]);
            natural[c] = std::max(natural[c], measured.natural);
            minimum[c] = std::max(minimum[c], measured.minimum);
        }
    }
    // The widths include tableColumnMargin. Offsets accumulate: widths 100 and 60 give offsets 0
    // and 100 and a table 160 wide.
    const std::vector<float> widths = columnWidths(natural, minimum, width);
    std::vector<float> offsets(columns, 0);
    float tableWidth = 0;
    for (size_t c = 0; c < columns; ++c) {
        offsets[c] = tableWidth;
        tableWidth += widths[c];
    }

    float rowTop = y;
    for (size_t r = 0; r < block.rows.size(); ++r) {
        const Row& row = block.rows[r];
        float content = 0;
        for (size_t c = 0; c < columns && c < row.cells.size(); ++c) {
            if (styled[r][c].empty()) continue;
            const float textTop = rowTop + cellInsetTop;
            const float bottom = layoutRuns(styled[r][c], x + offsets[c] + cellInsetLeft, textTop,
                                            std::max(1.0f, widths[c] - tableColumnMargin), Alignment::Left);
            content = std::max(content, bottom - textTop);
        }
        // The negated test also catches NaN. A row without text is one regular line tall.
        if (!(content > 0)) content = static_cast<float>(fontHeight(regularFont.get()));
        // The 12 extra is cellInsetTop (6) above the text and 6 below it.
        const float rowHeight = content + rowExtraHeight;
        if (row.header) {
            Box fill;
            fill.x = x;
            fill.y = rowTop;
            fill.width = tableWidth;
            fill.height = rowHeight;
            fill.fillColor = theme.codeBackground;
            fill.hasFill = true;
            // At the front: beneath every other box, the backgrounds of this row's cells included.
            boxes.insert(boxes.begin(), fill);
        }
        rowTop += rowHeight;
        // Each row ends with a rule on its last pixel row: border colour under the header, code
        // background colour elsewhere.
        rules.push_back(HRule{x, rowTop - 1, tableWidth, row.header ? theme.border : theme.codeBackground});
    }
    const float height = rowTop - y;
    Box outline;
    outline.x = x;
    outline.y = y;
    outline.width = tableWidth;
    outline.height = height;
    outline.borderColor = theme.border;
    outline.hasBorder = true;
    boxes.push_back(outline);
    // Lines go only between columns, from the second column's offset on; the outline gives the
    // outer edges.
    for (size_t c = 1; c < columns; ++c) bars.push_back(VBar{x + offsets[c], y, height, 1, theme.border});
    return height;
}
