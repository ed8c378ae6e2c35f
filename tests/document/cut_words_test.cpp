// Words too wide for their line: where they are cut, how wide their chunks are drawn, that no
// character is lost from a chunk, and that the chunks, rendered only when drawn, look and copy as
// chunks rendered at layout did.
#include "test_text.h"
#include "view_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool isZeroWidthAlone(TTF_Font* font, const std::string& character) { return textWidth(font, character) == 0; }

// Whether the chunk is one character followed only by characters drawn at no width.
bool oneCharacterAndZeroWidths(TTF_Font* font, const std::string& chunk) {
    for (size_t at = nextCharBoundary(chunk, 0); at < chunk.size(); at = nextCharBoundary(chunk, at)) {
        if (!isZeroWidthAlone(font, chunk.substr(at, nextCharBoundary(chunk, at) - at))) return false;
    }
    return true;
}

class CutWordsTest : public ViewTest {
protected:
    std::vector<TTF_Font*> allFonts() const {
        return {view.regularFont.get(),  view.boldFont.get(),     view.italicFont.get(),
                view.boldItalicFont.get(), view.heading1Font.get(), view.heading2Font.get(),
                view.heading3Font.get(),   view.minorHeadingFont.get(), view.codeFont.get()};
    }
};

// Characters the fonts lack and the shaper draws as an equivalent they have: their own glyph
// metrics are not what is drawn, so a word holding one is cut by shaping, and every chunk keeps
// to its width. Words of trusted characters are cut by their glyphs: the sizes the cut gives are
// those SDL_ttf measures.
TEST_F(CutWordsTest, ChunksAreAsWideAndHighAsDrawnAndKeepToTheirWidth) {
    const std::vector<std::string> words = {
        "a" + repeated("\xE2\x86\xAE", 30) + "a",                     // U+21AE
        "a" + repeated("\xE2\x86\xAE\xE1\xBF\x89", 12) + "a",         // U+21AE U+1FC9
        repeated("\xE2\x87\x8E\xE2\x87\x8F", 10),                     // U+21CE U+21CF
        repeated("\xE1\xBF\x8B\xE1\xBF\x9B\xE1\xBF\xAB", 8),          // U+1FCB U+1FDB U+1FEB
        repeated("\xE1\xBF\xB9\xE1\xBF\xBB\xE1\xB8\xB8x", 8),         // U+1FF9 U+1FFB U+1E38
        repeated("\xE1\xBE\xBB\xE1\xB9\x9B\xE1\xB9\x9D", 8),          // U+1FBB U+1E5B U+1E5D
        repeated("\xE2\x84\xAA\xC7\xA2\xC7\xA8\xC7\xB0\xD3\x81", 6),  // U+212A U+01E2 U+01E8 U+01F0 U+04C1
        "B\xE1\xB9\x9Bhad\xC4\x81ra\xE1\xB9\x87yakopani\xE1\xB9\xA3"
        "adbh\xC4\x81\xE1\xB9\xA3yav\xC4\x81rttika\xE1\xB9\xAD\xC4\xAB"
        "k\xC4\x81",
        "https://example.org/a-long/path/with?query=1&and=2",
        repeated("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", 3),
        "->=>!=<=>www||&&::" + repeated("x", 20),
    };
    int cuts = 0;
    for (TTF_Font* font : allFonts()) {
        for (const std::string& word : words) {
            const int wordWidth = view.textureCache.width(font, word);
            for (const int style : {0, TTF_STYLE_UNDERLINE | TTF_STYLE_STRIKETHROUGH}) {
                for (int chunkWidth = 20; chunkWidth <= wordWidth; chunkWidth += 13) {
                    ++cuts;
                    std::string joined;
                    uint32_t at = 0;
                    for (const WordChunk& chunk : view.textureCache.chunks(font, word, wordWidth, chunkWidth, style)) {
                        const std::string text = word.substr(at, chunk.end - at);
                        at = chunk.end;
                        joined += text;
                        const SDL_Point drawn = textSize(font, text, style);
                        ASSERT_EQ(chunk.width, drawn.x) << word << " at " << chunkWidth << ": " << text;
                        ASSERT_EQ(chunk.height, drawn.y) << word << " at " << chunkWidth << ": " << text;
                        if (drawn.x > chunkWidth) {
                            EXPECT_TRUE(oneCharacterAndZeroWidths(font, text))
                                << word << " at " << chunkWidth << ": " << text << " is " << drawn.x;
                        }
                    }
                    ASSERT_EQ(joined, word);
                }
            }
        }
    }
    EXPECT_GT(cuts, 1000);
}

// A character drawn at no width (a joiner, a variation selector) never makes a chunk of its own,
// which SDL_ttf would not render and the layout would drop with its text.
TEST_F(CutWordsTest, ZeroWidthCharactersStayInADrawnChunk) {
    const std::vector<std::string> words = {
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6",
        "\xE2\x9C\x94\xEF\xB8\x8F\xE2\x9C\x94\xEF\xB8\x8F",
        "x\xE2\x80\x8Dy\xE2\x80\x8Dz",
        "\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88",
        "\xE2\x80\x8D" "ab\xE2\x80\x8D",
    };
    for (TTF_Font* font : allFonts()) {
        for (const std::string& word : words) {
            const int wordWidth = view.textureCache.width(font, word);
            for (int chunkWidth = 1; chunkWidth < wordWidth; chunkWidth += 3) {
                std::string joined;
                uint32_t at = 0;
                for (const WordChunk& chunk : view.textureCache.chunks(font, word, wordWidth, chunkWidth, 0)) {
                    const std::string text = word.substr(at, chunk.end - at);
                    at = chunk.end;
                    joined += text;
                    EXPECT_GT(chunk.width, 0) << "a chunk of no width: " << text;
                }
                ASSERT_EQ(joined, word);
            }
        }
    }
}

// A table of emoji sequences and joined letters in a window so narrow that each cell holds one
// character a line: the copy keeps every joiner and presentation selector.
TEST_F(CutWordsTest, ANarrowTableCopiesItsZeroWidthCharacters) {
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D"
                               "\xF0\x9F\x91\xA6";
    const std::string check = "\xE2\x9C\x94\xEF\xB8\x8F";
    const std::string joinedLetters = "x\xE2\x80\x8Dy\xE2\x80\x8Dz";
    const std::string rainbow = "\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88";
    const std::vector<std::string> cells = {family, check,  joinedLetters, rainbow, "a", "b", "c",
                                            check,  family, "d",           "e",     "f", "g", rainbow};
    std::string markdown = "|";
    for (size_t i = 0; i < cells.size(); ++i) markdown += " h" + std::to_string(i) + " |";
    markdown += "\n|";
    for (size_t i = 0; i < cells.size(); ++i) markdown += "---|";
    markdown += "\n|";
    for (const std::string& cell : cells) markdown += " " + cell + " |";
    markdown += "\n";
    std::vector<Block> blocks;
    ASSERT_TRUE(MarkdownLoader().parseText(markdown, blocks));

    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    std::string expected;
    for (const std::string& cell : cells) expected += cell;
    for (const int width : {300, 450, 600, 900}) {
        show(blocks, width, 600);
        view.selectAll();
        const std::string copied = view.selectedText();
        EXPECT_EQ(count(copied, "\xE2\x80\x8D"), count(expected, "\xE2\x80\x8D")) << "at " << width;
        EXPECT_EQ(count(copied, "\xEF\xB8\x8F"), count(expected, "\xEF\xB8\x8F")) << "at " << width;
        for (const std::string& cell : cells) EXPECT_NE(copied.find(cell), std::string::npos) << cell << " at " << width;
    }
}

// ---- chunks rendered when drawn

class DeferredChunksTest : public ViewTest {
protected:
    static constexpr int height = 600;

    void SetUp() override {
        ViewTest::SetUp();
        // A texture limit the code line passes many times over, without a line of megabytes.
        view.maxTextureWidth = 3000;
        const char* set = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        uint64_t state = 11;
        for (int i = 0; i < 30000; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            word += set[(state >> 33) % 64];
        }
        codeLine = word.substr(0, 4000);
        std::replace(codeLine.begin(), codeLine.end(), '+', 'x'); // one token: no operator to colour
        std::replace(codeLine.begin(), codeLine.end(), '/', 'y');
        blocks = {paragraph("Before the key."), paragraph("A key: " + word + " and after it."), codeBlock(codeLine),
                  textBlock(BlockKind::Paragraph, {codeRun(word.substr(0, 5000))}), paragraph("The end.")};
    }

    std::vector<float> scrolls() const {
        const float most = view.contentHeight - height;
        return {0, most * 0.25f, most * 0.5f, most};
    }

    std::vector<std::string> frames(int width) {
        std::vector<std::string> shots;
        for (const float scroll : scrolls()) {
            view.setScroll(scroll);
            view.draw(width, height);
            shots.push_back(framePixels(out.renderer(), width, height));
        }
        return shots;
    }

    // The same frames with every chunk rendered whole up front, as the layout once did.
    std::vector<std::string> framesRenderedAtLayout(int width) {
        view.chunkTextures.clear();
        std::vector<TextureHandle> whole;
        for (TextPiece& piece : view.pieces) {
            if (!piece.deferred) continue;
            RenderedText rendered = renderText(view.renderer, piece.font, piece.text, piece.color, piece.style);
            EXPECT_EQ(rendered.width, piece.width) << piece.text;
            EXPECT_EQ(rendered.height, piece.height) << piece.text;
            piece.texture = rendered.texture.get();
            piece.ink = SDL_Rect{0, 0, rendered.width, rendered.height};
            piece.deferred = false;
            whole.push_back(std::move(rendered.texture));
        }
        std::vector<std::string> shots = frames(width);
        view.clearLayout(); // the pieces go before the textures they point to
        return shots;
    }

    size_t deferredPieces() const {
        return static_cast<size_t>(
            std::count_if(view.pieces.begin(), view.pieces.end(), [](const TextPiece& p) { return p.deferred; }));
    }

    std::string word;
    std::string codeLine;
    std::vector<Block> blocks;
};

TEST_F(DeferredChunksTest, ChunksDrawnWhenShownLookAsChunksRenderedAtLayout) {
    for (const int width : {800, 560}) {
        show(blocks, width, height);
        ASSERT_GT(deferredPieces(), 100u);
        const std::vector<std::string> drawn = frames(width);
        const std::vector<std::string> reference = framesRenderedAtLayout(width);
        ASSERT_EQ(drawn.size(), reference.size());
        for (size_t i = 0; i < drawn.size(); ++i) EXPECT_TRUE(drawn[i] == reference[i]) << "frame " << i << " at " << width;
    }
}

TEST_F(DeferredChunksTest, TheCopyHoldsEveryChunk) {
    show(blocks, 700, height);
    view.selectAll();
    // The cut word begins a line of its own; its chunks, and the code line's parts, join without a
    // gap.
    EXPECT_EQ(view.selectedText(), "Before the key.\nA key: \n" + word + " and after it.\n" + codeLine + "\n" +
                                       word.substr(0, 5000) + "\nThe end.");
    // The drawing of the selection, far into the word, measures nothing it cannot.
    view.setScroll(view.contentHeight / 2);
    view.draw(700, height);
}

TEST_F(DeferredChunksTest, TexturesHeldStayWithinAFewScreens) {
    show(blocks, 800, height);
    const size_t linesPerScreen = static_cast<size_t>(height / lineHeight()) + 1;
    size_t most = 0;
    for (float scroll = 0; scroll < view.contentHeight; scroll += height / 3.0f) {
        view.setScroll(scroll);
        view.draw(800, height);
        most = std::max(most, view.chunkTextures.count());
    }
    EXPECT_GT(most, linesPerScreen / 2);
    EXPECT_LE(most, 3 * linesPerScreen);
    // Only the code line's first part shows: the rest lies past the right edge.
    view.setScroll(0);
    view.draw(800, height);
    size_t codeParts = 0;
    for (const TextPiece& piece : view.pieces) {
        if (piece.codeFirstLine >= 0 && piece.deferred) {
            ++codeParts;
            if (piece.x > 800) {
                EXPECT_EQ(piece.texture, nullptr);
            }
        }
    }
    EXPECT_GT(codeParts, 5u);
}

} // namespace
