// Word wrap: styled runs become rendered words and blanks on lines that share a baseline.
#include "document_view.h"
#include "text_measure.h"

#include <algorithm>
#include <limits>

namespace {

// Horizontal padding on each side of a token whose run has a background, so such a token takes 2 ×
// 3 = 6 pixels beyond its text.
constexpr float backgroundPad = 3;
// Used as the line height when the regular font reports a height of 0 or less.
constexpr float fallbackLineHeight = 20;
// A line whose pieces measure shorter than this advances by the line height instead.
constexpr float smallestAdvance = 4;

} // namespace

// Font priority: code, then heading level (levels 1 to 3 have their own fonts, deeper levels share
// one, and the bold font stands in when that font is missing), then bold and italic; a null choice
// falls back to the regular font.
StyledRun DocumentView::styledRun(const Block& block, const Run& run, SDL_Color defaultColor) const {
    StyledRun styled;
    styled.text = run.text;
    styled.underline = run.underline;
    styled.strikethrough = run.strikethrough;

    TTF_Font* font = nullptr;
    if (run.code) {
        font = codeFont.get();
    } else if (isHeading(block.kind)) {
        const int level = headingLevel(block.kind);
        font = level == 1 ? heading1Font.get()
               : level == 2 ? heading2Font.get()
               : level == 3 ? heading3Font.get()
                            : minorHeadingFont.get();
        if (!font) font = boldFont.get();
    } else if (run.bold && run.italic) {
        font = boldItalicFont ? boldItalicFont.get() : boldFont.get();
    } else if (run.bold) {
        font = boldFont.get();
    } else if (run.italic) {
        font = italicFont.get();
    } else {
        font = regularFont.get();
    }
    styled.font = font ? font : regularFont.get();

    applyRunColor(run, defaultColor, styled);
    // A highlight replaces any code background; its text keeps an explicit or link colour and
    // otherwise takes theme.text, inline code included.
    if (run.highlight) {
        styled.hasBackground = true;
        styled.background = theme.highlight;
        if (!run.hasColor && run.link.empty()) styled.color = theme.text;
    }
    return styled;
}

// Colour priority: inline code (which also gets its background), then an explicit colour, then a
// link or image, then the block's default.
void DocumentView::applyRunColor(const Run& run, SDL_Color defaultColor, StyledRun& styled) const {
    if (run.code) {
        styled.color = theme.inlineCodeText;
        styled.hasBackground = true;
        styled.background = theme.inlineCodeBackground;
    } else if (run.hasColor) {
        styled.color = SDL_Color{run.red, run.green, run.blue, 255};
    } else if (!run.link.empty() || run.image) {
        styled.color = theme.link;
    } else {
        styled.color = defaultColor;
    }
}

float DocumentView::layoutBlockText(const Block& block, float x, float y, float width) {
    SDL_Color color = theme.text;
    // Kinds whose integer value is 1 to 6 take the heading colour of that number; every other kind
    // but Quote keeps theme.text.
    switch (static_cast<int32_t>(block.kind)) {
    case 1: color = theme.heading1; break;
    case 2: color = theme.heading2; break;
    case 3: color = theme.heading3; break;
    case 4: color = theme.heading4; break;
    case 5: color = theme.heading5; break;
    case 6: color = theme.heading6; break;
    case static_cast<int32_t>(BlockKind::Quote): color = theme.quoteText; break;
    default: break;
    }
    std::vector<StyledRun> runs;
    runs.reserve(block.runs.size());
    for (const Run& run : block.runs) runs.push_back(styledRun(block, run, color));
    return layoutRuns(runs, x, y, width, block.alignment) - y;
}

float DocumentView::layoutRuns(const std::vector<StyledRun>& runs, float x, float y, float width,
                               Alignment alignment) {
    if (runs.empty()) return y;
    LineState line;
    const int regularHeight = fontHeight(regularFont.get());
    line.lineHeight = regularHeight > 0 ? static_cast<float>(regularHeight) : fallbackLineHeight;
    line.y = y;
    line.x = x;
    line.width = width;
    line.alignment = alignment;

    for (const StyledRun& run : runs) {
        if (!run.font) continue;
        int ascent = TTF_GetFontAscent(run.font);
        // A font reporting no ascent gets four fifths of its height: 20 pixels give 16.
        if (ascent <= 0) ascent = 4 * TTF_GetFontHeight(run.font) / 5;
        const float pad = run.hasBackground ? backgroundPad : 0;
        const float margin = 2 * pad;
        for (const std::string& token : splitWords(run.text)) {
            if (token == "\n") {
                // Forced, so a line feed on an empty line still advances by lineHeight and leaves
                // a blank line.
                flushLine(line, true);
                continue;
            }
            const bool blank = token == " ";
            if (blank && line.pending.empty()) continue; // blanks never start a line
            // A blank is placed whatever its width; a word wider than the line is cut.
            const float room = blank ? std::numeric_limits<float>::infinity() : width - margin;
            CachedText shown = textureCache.measure(renderer, run.font, token, run.color, run.styleBits(), room);
            const float tokenWidth = static_cast<float>(shown.width);
            // Only a word too wide for an empty line is broken: with width 300 and pad 3, a
            // 298-pixel word needs 304.
            if (!blank && margin + tokenWidth > width) {
                breakWord(line, run, token, shown.width, ascent, pad);
                continue;
            }
            // The first piece of a line is always placed, and a blank never wraps, so a blank may
            // hang past the width; the next word then wraps.
            if (!line.pending.empty() && line.pen + tokenWidth + margin > width && !blank) flushLine(line, false);
            if (!shown.texture) shown = textureCache.render(renderer, run.font, token, run.color, run.styleBits());
            // A blank takes its padding in width but never draws a box, so neighbouring
            // highlighted words get separate boxes.
            placeToken(line, run, shown, token, ascent, pad, !blank && run.hasBackground, false);
        }
    }
    flushLine(line, false);
    return line.y;
}

void DocumentView::placeToken(LineState& line, const StyledRun& run, const CachedText& rendered,
                              const std::string& text, int ascent, float pad, bool withBackground, bool joined,
                              bool deferred) {
    // A deferred piece has no texture yet and is kept by its width; any other piece without a
    // texture is dropped.
    if (deferred ? rendered.width <= 0 : !rendered.texture) return;
    PendingPiece piece;
    piece.texture = rendered.texture;
    piece.ink = rendered.ink;
    piece.x = line.pen + pad;
    piece.width = rendered.width;
    piece.height = rendered.height;
    piece.ascent = ascent;
    if (withBackground) {
        piece.hasBackground = true;
        piece.background = run.background;
        piece.pad = pad;
    }
    piece.text = text;
    piece.font = run.font;
    piece.joined = joined;
    if (deferred) {
        piece.deferred = true;
        piece.color = run.color;
        piece.style = run.styleBits();
    }
    line.pending.push_back(std::move(piece));
    line.pen += static_cast<float>(rendered.width) + 2 * pad;
}

// Starts on a fresh line; every chunk after the first is marked joined, each chunk ending before
// the word's end closes its line, and the last stays pending so following text can share its line.
void DocumentView::breakWord(LineState& line, const StyledRun& run, const std::string& word, int wordWidth,
                             int ascent, float pad) {
    if (!line.pending.empty()) flushLine(line, false);
    const int chunkWidth = static_cast<int>(std::max(1.0f, line.width - 2 * pad));
    size_t at = 0;
    for (const WordChunk& chunk : textureCache.chunks(run.font, word, wordWidth, chunkWidth, run.styleBits())) {
        // Rendered when first drawn: a long word's chunks are mostly far from view.
        const CachedText sized{nullptr, chunk.width, chunk.height, SDL_Rect{0, 0, 0, 0}};
        placeToken(line, run, sized, word.substr(at, chunk.end - at), ascent, pad, run.hasBackground, at > 0, true);
        at = chunk.end;
        if (at < word.size()) flushLine(line, false);
    }
}

void DocumentView::flushLine(LineState& line, bool forced) {
    if (line.pending.empty() && !forced) return;
    // The baseline sits at the largest ascent and the height adds the largest descent: pieces of
    // ascent 16, height 20 and ascent 24, height 30 give ascent 24, descent 6, advance 30, and the
    // first piece's top at y + 8.
    float ascent = 0, descent = 0;
    for (const PendingPiece& p : line.pending) {
        ascent = std::max(ascent, static_cast<float>(p.ascent));
        descent = std::max(descent, static_cast<float>(p.height - p.ascent));
    }
    if (line.pending.empty()) {
        ascent = line.lineHeight;
        descent = 0;
    }
    float advance = ascent + descent;
    if (advance < smallestAdvance) advance = line.lineHeight;
    // Each flushed line takes a fresh id, empty forced ones included, and all its pieces share it.
    const int32_t lineId = nextLineId++;

    float shift = 0;
    if (line.alignment != Alignment::Left && !line.pending.empty()) {
        // The right edge counts a background's trailing pad; a negative slack, from a hanging
        // blank, leaves the line unshifted, while width 300 with right edge 200 centres by 50.
        float right = 0;
        for (const PendingPiece& p : line.pending) {
            right = std::max(right, p.x + static_cast<float>(p.width) + (p.hasBackground ? p.pad : 0));
        }
        const float slack = line.width - right;
        if (slack > 0) {
            if (line.alignment == Alignment::Right) shift = slack;
            else if (line.alignment == Alignment::Center) shift = slack * 0.5f;
        }
    }
    for (PendingPiece& p : line.pending) {
        const float top = line.y + (ascent - static_cast<float>(p.ascent));
        if (p.hasBackground) {
            Box box;
            box.x = shift + line.x + p.x - p.pad;
            box.y = top;
            box.width = static_cast<float>(p.width) + 2 * p.pad;
            box.height = static_cast<float>(p.height);
            box.fillColor = p.background;
            box.hasFill = true;
            boxes.push_back(box);
        }
        TextPiece piece;
        piece.texture = p.texture;
        piece.ink = p.ink;
        piece.x = shift + line.x + p.x;
        piece.y = top;
        piece.width = p.width;
        piece.height = p.height;
        piece.text = std::move(p.text);
        piece.font = p.font;
        piece.lineId = lineId;
        piece.joined = p.joined;
        piece.deferred = p.deferred;
        piece.color = p.color;
        piece.style = p.style;
        pieces.push_back(std::move(piece));
    }
    line.pending.clear();
    line.y += advance;
    line.pen = 0;
}
