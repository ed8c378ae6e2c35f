// The block pass: each block goes below the previous one with the margins, offsets and gaps of
// its kind; list markers, quote bars and thematic breaks are placed here.
#include "document_view.h"
#include "spare_capacity.h"
#include "text_measure.h"

#include <algorithm>

namespace {

constexpr float leftMargin = 48;
constexpr float bothMargins = 96;
constexpr float smallestContentWidth = 100;
constexpr float topMargin = 32;
constexpr float bottomMargin = 32;
constexpr float quoteBarWidth = 4;
constexpr float quoteBarTop = 10;
constexpr float quoteTextX = 66;
constexpr float quoteTextTop = 14;
constexpr float quoteTextBottom = 4;
constexpr float listIndent = 24;
constexpr float listItemTop = 2;
constexpr float listMarkerOffset = 18;
constexpr float listMarkerClearance = 3; // clear pixels at least between a marker's ink and its text
constexpr float smallestListTextWidth = 50;

float gapAfter(BlockKind kind) {
    switch (static_cast<int32_t>(kind)) {
    case 1: return 12;
    case 2: return 10;
    case 3: return 8;
    case 4:
    case 5:
    case 6: return 6;
    case static_cast<int32_t>(BlockKind::CodeBlock): return 10;
    case static_cast<int32_t>(BlockKind::Quote): return 10;
    case static_cast<int32_t>(BlockKind::ListItem): return 2;
    case static_cast<int32_t>(BlockKind::Rule): return 16;
    case static_cast<int32_t>(BlockKind::Table): return 12;
    default: return 6;
    }
}

float textTopOffset(BlockKind kind) {
    switch (static_cast<int32_t>(kind)) {
    case 1: return 28;
    case 2: return 24;
    case 3: return 20;
    case 4: return 16;
    default: return 8;
    }
}

// Where a list marker's ink ends, from its left edge: its last glyph, the full stop or the
// bullet, starts one advance before the marker's width and is inked to the right edge of its
// bitmap. Read from the font, not from the rendered pixels, so that the place is the same whether
// or not the texture is cut to its ink. Without the glyph's metrics the whole width counts.
float markerInkEnd(TTF_Font* font, Uint32 lastGlyph, int width) {
    int inkRight = 0;
    int advance = 0;
    if (!TTF_GetGlyphMetrics(font, lastGlyph, nullptr, &inkRight, nullptr, nullptr, &advance))
        return static_cast<float>(width);
    return static_cast<float>(std::min(width, width - advance + inkRight));
}

} // namespace

void DocumentView::layout(int width) {
    const bool empty = pieces.empty() && boxes.empty() && rules.empty();
    if (width == layoutWidth && !(!blocks.empty() && empty)) return;
    clearLayout();
    layoutWidth = width;
    textureCache.beginPass();

    const float content = std::max(smallestContentWidth, static_cast<float>(width) - bothMargins);
    float y = topMargin;
    for (const Block& block : blocks) {
        switch (block.kind) {
        case BlockKind::CodeBlock: {
            const float top = y + 10;
            y = top + layoutCodeBlock(block, leftMargin, top, content);
            break;
        }
        case BlockKind::Quote: {
            const float h = layoutBlockText(block, quoteTextX, y + quoteTextTop, std::max(content - 18, 50.0f));
            const float bottom = y + quoteTextTop + h + quoteTextBottom;
            bars.push_back(VBar{leftMargin, y + quoteBarTop, bottom - (y + quoteBarTop), quoteBarWidth, theme.quoteBar});
            y = bottom;
            break;
        }
        case BlockKind::ListItem: {
            const float top = y + listItemTop;
            const float indent = listIndent * static_cast<float>(std::max(1, block.listDepth));
            const float textX = leftMargin + indent;
            const float textWidth = std::max(smallestListTextWidth, content - indent);
            const std::string marker =
                block.ordered ? std::to_string(block.itemNumber) + "." : std::string("\xE2\x80\xA2");
            const CachedText rendered = textureCache.render(renderer, regularFont.get(), marker, theme.listMarker, 0);
            if (rendered.texture) {
                TextPiece piece;
                piece.texture = rendered.texture;
                piece.ink = rendered.ink;
                // At its fixed place left of the text, unless its ink would then end less than
                // the clearance before the text, as a number's does: then just far enough left
                // that it ends exactly there. Numbers so line up on their full stops; a long or
                // negative one may run into the margin or past the view's left edge.
                const float inkEnd =
                    markerInkEnd(regularFont.get(), block.ordered ? Uint32{'.'} : Uint32{0x2022}, rendered.width);
                piece.x = std::min(textX - listMarkerOffset, textX - listMarkerClearance - inkEnd);
                piece.y = top;
                piece.width = rendered.width;
                piece.height = rendered.height;
                piece.font = regularFont.get();
                piece.lineId = nextLineId; // shares the id of the item's first line
                pieces.push_back(std::move(piece));
            }
            y = top + layoutBlockText(block, textX, top, textWidth);
            break;
        }
        case BlockKind::Rule:
            rules.push_back(HRule{leftMargin, y + 16, content, theme.rule});
            y += 18;
            break;
        case BlockKind::Table: {
            const float top = y + 12;
            y = top + layoutTable(block, leftMargin, top, content);
            break;
        }
        default: {
            const float top = y + textTopOffset(block.kind);
            y = top + layoutBlockText(block, leftMargin, top, content);
            break;
        }
        }
        y += gapAfter(block.kind);
    }
    contentHeight = y + bottomMargin;
    textureCache.endPass();
    // Room kept from a much larger layout (another document, or most of the text deleted) goes.
    bool released = releaseSpareCapacity(pieces);
    released |= releaseSpareCapacity(boxes);
    released |= releaseSpareCapacity(bars);
    released |= releaseSpareCapacity(rules);
    released |= textureCache.releaseSpareRoom();
    if (released) releasedCapacity = true;
}
