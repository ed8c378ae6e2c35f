// Shared text textures: a layout that shares them lays out and draws exactly as one that renders
// every piece on its own, and the cache holds only what the current layout shows.
#include "spare_capacity.h"
#include "view_fixture.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

namespace {

// Every kind of block and inline style, a word too long for any line, a table with inline code
// and highlights, aligned HTML paragraphs, and words repeated in several styles and colours.
const char* const richDocument = R"(# Heading one with `code`
## Heading two
### Heading three
#### Heading four
##### Heading five
###### Heading six

Plain words, **bold words**, *italic words*, ***bold italic***, `inline code`, ~~struck words~~,
<u>underlined words</u>, <mark>marked words</mark>, <mark>`marked code`</mark>,
[a link](https://example.com) and [**a bold link**](https://example.com), <span style="color:#f80">orange
words</span>, <font color="navy">navy words</font>, ![an image](pic.png) and plain words again.

Averyveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryverylongwordthatmustbreak
and `averyveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryverylongcodeword` too.

> A quoted paragraph with **bold** and `code` words.
>
> Its second paragraph.

1. First ordered item
2. Second ordered item
   - a nested bullet with `code`
   - another nested bullet
3. Third ordered item

---

```cpp
int main() {
	// tabs and	words
	return compute("words", 42);
}
```

| Name | Value | Notes |
|---|---|---|
| `fs.constants.S_IRUSR` | 0o400 | <mark>read</mark> by the owner |
| **bold cell** | `0o200` | write by the owner, and a longer note that wraps in its column |
| `code` | Heading | words |

<p align="center">A centred paragraph of words</p>
<p align="right">A right-aligned paragraph of words</p>

Plain words, plain code, Heading words: the same words in other fonts.
)";

std::vector<Block> parse(const std::string& markdown) {
    std::vector<Block> blocks;
    EXPECT_TRUE(MarkdownLoader().parseText(markdown, blocks));
    return blocks;
}

std::string describeColor(SDL_Color c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// Every record of the layout, textures aside: a piece shows whether it is drawn, now or (a chunk
// rendered when first shown) later.
std::string dumpLayout(const DocumentView& view) {
    std::ostringstream out;
    out << "height " << view.contentHeight << " lines " << view.nextLineId << "\n";
    for (const TextPiece& p : view.pieces) {
        out << "piece " << p.x << " " << p.y << " " << p.width << " " << p.height << " [" << p.text << "] "
            << static_cast<const void*>(p.font) << " " << p.lineId << " " << p.joined << " " << p.codeFirstLine
            << " " << p.codeLastLine << " [" << p.source << "] " << (p.texture != nullptr || p.deferred) << "\n";
    }
    for (const Box& b : view.boxes) {
        out << "box " << b.x << " " << b.y << " " << b.width << " " << b.height << " " << describeColor(b.fillColor)
            << " " << describeColor(b.borderColor) << " " << b.hasFill << " " << b.hasBorder << "\n";
    }
    for (const VBar& b : view.bars) {
        out << "bar " << b.x << " " << b.y << " " << b.height << " " << b.width << " " << describeColor(b.color) << "\n";
    }
    for (const HRule& r : view.rules) {
        out << "rule " << r.x << " " << r.y << " " << r.width << " " << describeColor(r.color) << "\n";
    }
    return out.str();
}

class TextureCacheTest : public ViewTest {
protected:
    static constexpr int width = 800;
    static constexpr int height = 600;

    // Frames at the top, in the middle and at the end, then the middle again with all selected.
    std::vector<std::string> frames() {
        std::vector<std::string> shots;
        for (float fraction : {0.0f, 0.5f, 1.0f}) {
            view.setScroll((view.contentHeight - height) * fraction);
            view.draw(width, height);
            shots.push_back(framePixels(out.renderer(), width, height));
        }
        view.selectAll();
        view.setScroll((view.contentHeight - height) * 0.5f);
        view.draw(width, height);
        shots.push_back(framePixels(out.renderer(), width, height));
        view.clearSelection();
        return shots;
    }

    // The cache's textures the pieces show; chunks rendered when drawn hold their own.
    std::set<SDL_Texture*> textures() const {
        std::set<SDL_Texture*> all;
        for (const TextPiece& p : view.pieces) {
            if (!p.deferred) all.insert(p.texture);
        }
        return all;
    }

    size_t piecesOfTheCache() const {
        return static_cast<size_t>(
            std::count_if(view.pieces.begin(), view.pieces.end(), [](const TextPiece& p) { return !p.deferred; }));
    }

    const TextPiece* pieceWithText(const std::string& text) const {
        for (const TextPiece& p : view.pieces) {
            if (p.text == text) return &p;
        }
        return nullptr;
    }
};

TEST_F(TextureCacheTest, SharedTexturesLayOutAndDrawAsUnsharedOnes) {
    const std::vector<Block> blocks = parse(richDocument);

    view.textureCache.sharing = false;
    show(blocks, width, height);
    const std::string unsharedLayout = dumpLayout(view);
    const std::vector<std::string> unsharedFrames = frames();
    const size_t pieceCount = piecesOfTheCache();
    EXPECT_EQ(view.textureCache.textureCount(), pieceCount); // one texture per piece

    // Shared, and laid out first at another width, so the layout at 800 reuses that pass's work.
    view.textureCache.sharing = true;
    show(blocks, 500, height);
    show(blocks, width, height);
    EXPECT_EQ(dumpLayout(view), unsharedLayout);
    const std::vector<std::string> sharedFrames = frames();
    ASSERT_EQ(sharedFrames.size(), unsharedFrames.size());
    for (size_t i = 0; i < sharedFrames.size(); ++i) EXPECT_TRUE(sharedFrames[i] == unsharedFrames[i]) << "frame " << i;
    EXPECT_LT(view.textureCache.textureCount(), pieceCount * 2 / 3);

    // The preview refresh: equal blocks set again keep the same records and pixels.
    show(blocks, width, height);
    EXPECT_EQ(dumpLayout(view), unsharedLayout);
    EXPECT_TRUE(frames() == unsharedFrames);

    // The document has what the comparison is meant to cover.
    const std::string layout = unsharedLayout;
    EXPECT_NE(layout.find(" 1 -1 -1 []"), std::string::npos) << "a joined chunk of a broken word";
    EXPECT_NE(layout.find("[// tabs and\twords]"), std::string::npos) << "a code token written with a tab";
    EXPECT_NE(layout.find("[fs.constants.S_IRUSR]"), std::string::npos) << "inline code in a table";
}

TEST_F(TextureCacheTest, OneTexturePerTextFontStyleAndColour) {
    show(parse("word <u>word</u> [word](x) **word** <span style=\"color:red\">word</span> ~~word~~ `word`\n\n"
               "word word\n\n- word\n- word"));
    std::set<SDL_Texture*> words;
    size_t count = 0;
    for (const TextPiece& p : view.pieces) {
        if (p.text != "word") continue;
        words.insert(p.texture);
        ++count;
    }
    EXPECT_EQ(count, 11u);
    EXPECT_EQ(words.size(), 7u); // plain (five times), underlined, link, bold, red, struck, code
    std::set<SDL_Texture*> markers;
    for (const TextPiece& p : view.pieces) {
        if (p.text.empty()) markers.insert(p.texture);
    }
    EXPECT_EQ(markers.size(), 1u); // both bullets
    EXPECT_EQ(view.textureCache.textureCount(), textures().size());
}

TEST_F(TextureCacheTest, TexturesHoldOnlyTheInkedPart) {
    show(parse("ace xyz"));
    const TextPiece* word = pieceWithText("ace");
    const TextPiece* blank = pieceWithText(" ");
    ASSERT_NE(word, nullptr);
    ASSERT_NE(blank, nullptr);
    // Lowercase letters without ascenders or descenders leave most of the line clear.
    EXPECT_GT(word->ink.y, 0);
    EXPECT_LT(word->ink.h, word->height / 2 + 2);
    EXPECT_EQ(word->ink.w, word->texture->w);
    EXPECT_EQ(word->ink.h, word->texture->h);
    EXPECT_LE(word->ink.x + word->ink.w, word->width);
    // A blank has no ink at all.
    EXPECT_EQ(blank->texture->w * blank->texture->h, 1);
}

TEST_F(TextureCacheTest, RelayoutAtANewWidthRendersNothingNew) {
    const std::vector<Block> blocks = parse("Some words that wrap differently at another width.\n\n"
                                            "More words, and `code` in them.\n\n```\nint x = 1;\n```");
    show(blocks, 800);
    const std::set<SDL_Texture*> before = textures();
    const size_t count = view.textureCache.textureCount();
    show(blocks, 400);
    EXPECT_EQ(view.layoutWidth, 400);
    EXPECT_EQ(view.textureCache.textureCount(), count);
    EXPECT_EQ(textures(), before);
}

TEST_F(TextureCacheTest, ChangedWordMakesOneTextureAndDropsTheOldOne) {
    show(parse("alpha beta gamma\n\nalpha gamma"));
    const std::set<SDL_Texture*> before = textures();
    const size_t count = view.textureCache.textureCount();
    const SDL_Texture* beta = pieceWithText("beta")->texture;

    show(parse("alpha delta gamma\n\nalpha gamma"));
    const std::set<SDL_Texture*> after = textures();
    EXPECT_EQ(view.textureCache.textureCount(), count);
    std::vector<SDL_Texture*> added, dropped;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(dropped));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], pieceWithText("delta")->texture);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], beta);

    // Many edits, each bringing a new word: the cache follows the document, it does not grow.
    for (int i = 0; i < 20; ++i) show(parse("alpha word" + std::to_string(i) + " gamma\n\nalpha gamma"));
    EXPECT_EQ(view.textureCache.textureCount(), count);
}

TEST_F(TextureCacheTest, AnotherDocumentOrNoneKeepsOnlyWhatIsShown) {
    show(parse("first document with its own words"));
    show(parse("second text"));
    EXPECT_EQ(view.textureCache.textureCount(), textures().size());
    EXPECT_EQ(textures().size(), 3u); // "second", " ", "text"
    view.setBlocks({});
    view.draw(width, height);
    EXPECT_EQ(view.textureCache.textureCount(), 0u);
}

// After a large document, a small one's layout gives back the room the large one needed, so the
// memory can go back to the system; a relayout of the same document keeps its room.
TEST_F(TextureCacheTest, ASmallLayoutAfterALargeOneKeepsNoSpareRoom) {
    std::string large;
    for (int i = 0; i < 3000; ++i) large += "word" + std::to_string(i) + " and more words\n\n";
    show(parse(large));
    ASSERT_GT(view.pieces.size(), 10000u);
    view.releasedCapacity = false;
    view.draw(width - 10, height);  // the same document at another width keeps its room
    EXPECT_FALSE(view.releasedCapacity);

    show(parse("a small one"));
    EXPECT_TRUE(view.releasedCapacity);
    EXPECT_LT(view.pieces.capacity(), 2 * view.pieces.size() + spareCapacitySlack + 1);
    EXPECT_LT(view.blocks.capacity(), 2 * view.blocks.size() + spareCapacitySlack + 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"a", " ", "small", " ", "one"}));

    view.releasedCapacity = false;
    view.setBlocks({});
    view.draw(width, height);
    EXPECT_TRUE(view.pieces.empty());
    EXPECT_EQ(view.textureCache.textureCount(), 0u);
}

// Long words cut into chunks: a relayout, after an edit elsewhere or at a new width, gives the
// pieces of a fresh layout, which are those of a layout that asks SDL_ttf what fits of each chunk;
// and only the chunks drawn are kept as textures, never the whole word.
TEST_F(TextureCacheTest, CutWordsLayOutAsAFreshLayoutAndKeepOnlyTheirChunks) {
    const std::string url = "https://example.org/jzde8gxd6nc/10epf91/-hod-z/oc9is0/8h-t9lg-/xg9e-dn58/"
                            "u33xtplpf-t7?ref=readme&utm_source=list0";
    const std::string document =
        "- see " + url + " for details\n"
        "- see https://example.org/styled/`code-in-the-middle-of-the-word`/**bold**/and-a-long-tail-that-runs-on-"
        "and-on-past-the-line?q=1 too\n"
        "- a link: [" + url + "](" + url + ") and *" + url + "* in italics\n\n"
        "Text above the edit.\n";
    const auto fresh = [&](const std::vector<Block>& blocks, int at) {
        DocumentView other;
        EXPECT_TRUE(other.loadFonts(out.renderer(), testFontsFolder(), 18));
        other.setBlocks(blocks);
        other.layout(at);
        std::string layout = dumpLayout(other);
        // The same records, wherever the fonts of the other view live.
        for (const auto& [mine, theirs] : {std::pair{view.regularFont.get(), other.regularFont.get()},
                                           std::pair{view.italicFont.get(), other.italicFont.get()},
                                           std::pair{view.boldFont.get(), other.boldFont.get()},
                                           std::pair{view.codeFont.get(), other.codeFont.get()}}) {
            std::ostringstream from, to;
            from << " " << static_cast<const void*>(theirs) << " ";
            to << " " << static_cast<const void*>(mine) << " ";
            for (size_t at = layout.find(from.str()); at != std::string::npos;
                 at = layout.find(from.str(), at + to.str().size()))
                layout.replace(at, from.str().size(), to.str());
        }
        return layout;
    };
    const auto asked = [&](const std::vector<Block>& blocks, int at) {
        view.textureCache.sharing = false;
        view.setBlocks(blocks);
        view.layout(at);
        const std::string layout = dumpLayout(view);
        view.clearLayout();
        view.textureCache.clear();
        view.textureCache.sharing = true;
        return layout;
    };

    std::vector<Block> blocks = parse(document);
    const std::string askedAt500 = asked(blocks, 500);
    const std::string askedAt700 = asked(blocks, 700);
    ASSERT_NE(askedAt500.find(" 1 -1 -1 []"), std::string::npos) << "a joined chunk";

    show(blocks, 500);
    EXPECT_EQ(dumpLayout(view), askedAt500);
    EXPECT_EQ(dumpLayout(view), fresh(blocks, 500));
    EXPECT_EQ(view.textureCache.textureCount(), textures().size());

    // An edit elsewhere: the preview sets the new blocks at the same width.
    blocks = parse(document + "\nA new paragraph typed below.\n");
    show(blocks, 500);
    EXPECT_EQ(dumpLayout(view), fresh(blocks, 500));
    EXPECT_EQ(view.textureCache.textureCount(), textures().size());

    // The window made wider, and back.
    const std::vector<Block> before = parse(document);
    show(before, 700);
    EXPECT_EQ(dumpLayout(view), askedAt700);
    EXPECT_EQ(dumpLayout(view), fresh(before, 700));
    EXPECT_EQ(view.textureCache.textureCount(), textures().size());
    show(before, 500);
    EXPECT_EQ(dumpLayout(view), askedAt500);
    EXPECT_EQ(view.textureCache.textureCount(), textures().size());

    // Wide enough for the whole word: it is drawn whole, and no more once it is cut again.
    show(before, 1600);
    EXPECT_EQ(dumpLayout(view), fresh(before, 1600));
    EXPECT_NE(pieceWithText(url), nullptr);
    show(before, 500);
    EXPECT_EQ(dumpLayout(view), askedAt500);
    EXPECT_EQ(pieceWithText(url), nullptr);
    EXPECT_EQ(view.textureCache.textureCount(), textures().size());
}

} // namespace
