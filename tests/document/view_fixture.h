// A document view on an offscreen software renderer, and small builders of Blocks.
#pragma once

#include "document_view.h"
#include "scrollbar.h"
#include "sdl_session.h"
#include "text_measure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Only the text is set; every other Run field keeps its default.
inline Run textRun(const std::string& text) {
    Run run;
    run.text = text;
    return run;
}

inline Run codeRun(const std::string& text) {
    Run run;
    run.text = text;
    run.code = true;
    return run;
}

inline Block textBlock(BlockKind kind, std::vector<Run> runs) {
    Block block;
    block.kind = kind;
    block.runs = std::move(runs);
    return block;
}

inline Block paragraph(const std::string& text) { return textBlock(BlockKind::Paragraph, {textRun(text)}); }

// The whole code goes into one plain text run, not a code run; an empty language is the default.
inline Block codeBlock(const std::string& code, const std::string& language = "") {
    Block block;
    block.kind = BlockKind::CodeBlock;
    block.runs = {textRun(code)};
    block.codeLanguage = language;
    return block;
}

inline Block listItem(const std::string& text, int depth, bool ordered = false, int number = 0) {
    Block block = textBlock(BlockKind::ListItem, {textRun(text)});
    block.listDepth = depth;
    block.ordered = ordered;
    block.itemNumber = number;
    return block;
}

inline Row tableRow(const std::vector<std::string>& cells, bool header = false) {
    Row row;
    row.header = header;
    for (const std::string& text : cells) {
        Cell cell;
        // An empty string gives a cell with no runs rather than one empty run.
        if (!text.empty()) cell.runs.push_back(textRun(text));
        row.cells.push_back(cell);
    }
    return row;
}

inline Block table(std::vector<Row> rows) {
    Block block;
    block.kind = BlockKind::Table;
    block.rows = std::move(rows);
    return block;
}

// The colours of the top-left width × height of the renderer's target (its unused alpha byte left
// out), to compare frames byte for byte.
inline std::string framePixels(SDL_Renderer* renderer, int width, int height) {
    const SDL_Rect frame{0, 0, width, height};
    // The pixels are converted to RGB24 so that alpha drops out and each pixel takes 3 bytes. If
    // the read or the conversion fails, the EXPECT reports it and an empty string comes back.
    SurfaceHandle read{SDL_RenderReadPixels(renderer, &frame)};
    SurfaceHandle rgb{read ? SDL_ConvertSurface(read.get(), SDL_PIXELFORMAT_RGB24) : nullptr};
    EXPECT_NE(rgb, nullptr);
    if (!rgb) return {};
    std::string bytes;
    for (int y = 0; y < rgb->h; ++y) {
        // Rows are stepped by pitch, since they may be padded. Only w*3 bytes of each row are
        // copied, so any padding never enters the comparison.
        bytes.append(static_cast<const char*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch,
                     static_cast<size_t>(rgb->w) * 3);
    }
    return bytes;
}

class ViewTest : public testing::Test {
protected:
    // The fonts load at size 18. ASSERT ends the test if they fail, so no test runs without fonts.
    void SetUp() override { ASSERT_TRUE(view.loadFonts(out.renderer(), testFontsFolder(), 18)); }

    // Lays the blocks out by drawing one frame of the given size.
    void show(std::vector<Block> blocks, int width = 800, int height = 600) {
        // Drawing is what lays the blocks out, so after show the pieces and the contentHeight
        // describe this width.
        view.setBlocks(blocks);
        view.draw(width, height);
    }

    float w(TTF_Font* font, const std::string& text) const { return static_cast<float>(textWidth(font, text)); }
    float regular(const std::string& text) const { return w(view.regularFont.get(), text); }
    float lineHeight() const { return static_cast<float>(TTF_GetFontHeight(view.regularFont.get())); }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const TextPiece& p : view.pieces) out.push_back(p.text);
        return out;
    }

    OffscreenRenderer out{900, 700};
    DocumentView view; // after the renderer: released before it
};

// Only r, g and b are compared, and alpha is ignored. The bound is inclusive: 100 against 102 is
// near with the default tolerance, and 100 against 103 is not.
inline bool near(SDL_Color a, SDL_Color b, int tolerance = 2) {
    auto close = [&](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

inline std::string describe(SDL_Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}
