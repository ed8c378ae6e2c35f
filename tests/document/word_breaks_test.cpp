// Cutting a word by its glyphs: the fit is measured as SDL_ttf measures a text, ink and pen alike,
// and SDL_ttf's own fit, asked chunk by chunk, cuts every real word the same way.
#include "view_fixture.h"
#include "word_breaks.h"

#include <array>

namespace {

// Glyphs of one byte each, from (advance, ink left, ink right) triples.
std::vector<WordGlyph> glyphs(std::initializer_list<std::array<int32_t, 3>> list) {
    std::vector<WordGlyph> out;
    uint32_t offset = 0;
    for (const auto& [advance, left, right] : list) out.push_back(WordGlyph{offset++, advance, left, right});
    return out;
}

TEST(WordBreaksTest, FitCountsInkBeyondThePenAndLeftOfTheStart) {
    struct Case {
        const char* name;
        std::vector<WordGlyph> word;
        size_t first;
        int maxWidth;
        size_t fit;
    };
    const std::vector<Case> cases = {
        {"cells exactly filled", glyphs({{10, 1, 9}, {10, 1, 9}, {10, 1, 9}}), 0, 20, 2},
        {"one pixel short", glyphs({{10, 1, 9}, {10, 1, 9}, {10, 1, 9}}), 0, 19, 1},
        {"everything fits", glyphs({{10, 1, 9}, {10, 1, 9}}), 0, 25, 2},
        {"from a later glyph", glyphs({{10, 1, 9}, {10, 1, 9}, {10, 1, 9}, {10, 1, 9}}), 1, 20, 2},
        // Ink past the pen counts: the second glyph reaches 23 though the pen is at 20.
        {"ink past the pen", glyphs({{10, 1, 9}, {10, 0, 13}, {10, 1, 9}}), 0, 22, 1},
        // Ink left of the start widens the text: 3 pixels, so two cells need 23.
        {"ink left of the start", glyphs({{10, -3, 9}, {10, 1, 9}}), 0, 22, 1},
        {"ink left of the start, room enough", glyphs({{10, -3, 9}, {10, 1, 9}}), 0, 23, 2},
        // A glyph whose ink reaches back over the one before: only what lies left of the start counts.
        {"ink back over the glyph before", glyphs({{10, 1, 9}, {10, -8, 9}}), 0, 20, 2},
        {"the same glyph first", glyphs({{10, 1, 9}, {10, -8, 9}}), 1, 17, 0},
        {"no room for the first glyph", glyphs({{10, 1, 9}}), 0, 9, 0},
        {"a glyph without ink or advance", glyphs({{10, 1, 9}, {0, 0, 0}, {10, 1, 9}}), 0, 10, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fittingGlyphBytes(c.word, c.first, c.word.size(), c.maxWidth), c.fit) << c.name;
    }
    EXPECT_EQ(glyphsWidth(glyphs({{10, -3, 9}, {10, 0, 13}})), 26);
    EXPECT_EQ(glyphsWidth({}), 0);
}

TEST(WordBreaksTest, ChunksTakeWhatFitsOrOneCharacter) {
    // Glyphs of several bytes: the cuts fall at their offsets.
    const std::vector<WordGlyph> wide = {{0, 10, 0, 10}, {2, 10, 0, 10}, {5, 10, 0, 10}, {6, 10, 0, 10}};
    EXPECT_EQ(glyphChunkEnds(wide, 8, 20), (std::vector<uint32_t>{5, 8}));
    EXPECT_EQ(glyphChunkEnds(wide, 8, 5), (std::vector<uint32_t>{2, 5, 6, 8})); // nothing fits: one each
    EXPECT_EQ(glyphChunkEnds(wide, 8, 1000), (std::vector<uint32_t>{8}));
    EXPECT_TRUE(glyphChunkEnds({}, 0, 20).empty());
    // A glyph of no width stays with the one before, also where each glyph is a chunk of its own.
    const std::vector<WordGlyph> joiner = {{0, 10, 0, 10}, {1, 0, 0, 0}, {4, 10, 0, 10}, {5, 0, 0, 0}};
    EXPECT_EQ(glyphChunkEnds(joiner, 8, 5), (std::vector<uint32_t>{4, 8}));
    EXPECT_EQ(glyphChunkEnds(joiner, 8, 10), (std::vector<uint32_t>{4, 8}));

    // Any fit: when none fits, one whole UTF-8 character is taken.
    const std::string word = "a\xC3\xA9\xE2\x82\xACz"; // a, é, €, z
    const auto drawn = [](size_t, size_t) { return true; };
    EXPECT_EQ(fitChunkEnds(word, [](size_t) { return size_t{0}; }, drawn), (std::vector<uint32_t>{1, 3, 6, 7}));
    EXPECT_EQ(fitChunkEnds(word, [](size_t) { return size_t{3}; }, drawn), (std::vector<uint32_t>{3, 6, 7}));
    EXPECT_EQ(fitChunkEnds(word, [](size_t) { return size_t{100}; }, drawn), (std::vector<uint32_t>{7}));

    // Characters of no width (here the "+") never make a chunk of their own: one that leads the
    // word takes the next character with it, the others stay with the character before them.
    const std::string joined = "+a++b+";
    const auto visible = [&](size_t from, size_t to) { return joined.substr(from, to - from).find_first_not_of('+') != std::string::npos; };
    EXPECT_EQ(fitChunkEnds(joined, [](size_t) { return size_t{0}; }, visible), (std::vector<uint32_t>{4, 6}));
    EXPECT_EQ(fitChunkEnds(joined, [](size_t) { return size_t{1}; }, visible), (std::vector<uint32_t>{4, 6}));
    EXPECT_EQ(fitChunkEnds(joined, [](size_t) { return size_t{2}; }, visible), (std::vector<uint32_t>{4, 6}));
}

// ---- against SDL_ttf

std::vector<uint32_t> sdlCuts(TTF_Font* font, const std::string& word, int chunkWidth) {
    return fitChunkEnds(
        word, [&](size_t from) { return fittingBytes(font, word, from, chunkWidth); },
        [](size_t, size_t) { return true; });
}

// Words that are cut in real documents: URLs, paths, hashes, tokens and identifiers, words with
// the character pairs the fonts draw as ligatures, letters that overhang their cell, and letters
// of other alphabets, symbols and wide letters that the fonts lack.
std::vector<std::string> realWords() {
    return {
        "https://example.org/jzde8gxd6nc/10epf91/-hod-z/oc9is0/8h-t9lg-/xg9e-dn58/u33xtplpf-t7"
        "?ref=readme&utm_source=list0",
        "https://github.com/nodejs/node/commit/0123456789abcdef0123456789abcdef01234567#diff-4f3c",
        "/usr/local/lib/node_modules/npm/node_modules/@npmcli/arborist/lib/arborist/build-ideal-tree.js:1043:11",
        "sha512-Kq5sNDMPrvpQh0mS1pA3fM7eKjJzkq9r3fM2wz+3pYj9ODZ6i7yXGtO/0Wk8F2v1Lx0Hh5nP1vQ==",
        "aB3dE5fG7hI9jK1lM3nO5pQ7rS9tU1vW3xY5zA7bC9dE1fG3hI5jK7lM9nO1pQ3rS5tU7vW9xY1zA3bC5dE7fG9",
        "napi_create_external_arraybuffer_with_finalizer_and_hint_and_more_words_joined_by_underscores",
        "a->b->c=>d==e!=f<=g>=h&&i||j::k...l//m/*n*/o<<p>>q<|r|>s:=t++u--v==w===x!==y###z@@www0x1F",
        "fjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfjfj",
        "WWWWMMMMWWWWMMMM____WWWWMMMMWWWWMMMM____WWWWMMMMWWWWMMMM____WWWWMMMMWWWWMMMM____WWWWMMMMWWWWMMMM",
        "Übergrößenträgerüberprüfungsverfahrensbeschleunigungsmaßnahmen-"
        "çàéèêëïîôœùûüÿ-ÅÆØåæø-ÐÞßðþ",
        "Καλημέρακόσμεαυτόείναιέναπολύμακρύελληνικόκείμενοχωρίςκενά-"
        "Здравствуймирэтооченьдлинныйрусскийтекст",
        "€£¥©®™°±×÷←↑→↓↔⇒⇔∀∂∃∅∇∈∉∑−√∞∧∨∩∪∫≈≠≡≤≥⊂⊃⌘⌥⏎"
        "─│┌┐└┘├┤┬┴┼█░▒▓■□▲►▼◄○●★☆✓✗…‘’“”–—•",
        "これは空白のない長い日本語の文章ですカタカナもひらがなも漢字も混ざっています。"
        "中文句子也没有空格，한국어문장도띄어쓰기없이",
    };
}

TEST_F(ViewTest, GlyphCutsAreSdlTtfCutsInEveryFont) {
    const std::vector<std::string> words = realWords();
    int compared = 0;
    for (const FontHandle* font : {&view.regularFont, &view.boldFont, &view.italicFont, &view.boldItalicFont,
                                   &view.heading1Font, &view.heading2Font, &view.heading3Font,
                                   &view.minorHeadingFont, &view.codeFont}) {
        ASSERT_NE(font->get(), nullptr);
        for (const std::string& word : words) {
            std::vector<WordGlyph> glyphs;
            if (!characterGlyphs(font->get(), word, glyphs) || !inkWithinCells(glyphs)) continue;
            const int width = textWidth(font->get(), word);
            ASSERT_EQ(glyphsWidth(glyphs), width) << word;
            for (int chunk = 1; chunk <= width + 1; chunk += chunk < 40 ? 1 : 7) {
                ASSERT_EQ(glyphChunkEnds(glyphs, word.size(), chunk), sdlCuts(font->get(), word, chunk))
                    << word << " at " << chunk << " px in " << TTF_GetFontStyleName(font->get()) << " "
                    << TTF_GetFontSize(font->get());
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 10000);
}

TEST_F(ViewTest, WordsTheShaperMayJoinAreNotReadAsGlyphs) {
    std::vector<WordGlyph> glyphs;
    EXPECT_TRUE(characterGlyphs(view.regularFont.get(), "plain-ASCII_word/with?punctuation=1", glyphs));
    EXPECT_EQ(glyphs.size(), 35u);
    for (const char* word : {
             "e\xCC\x81",          // a combining acute
             "a\xE2\x80\x8D" "b",  // a zero-width joiner
             "x\xC2\xAD" "y",      // a soft hyphen
             "\xD7\xA9\xD7\x9C",   // Hebrew, written right to left
             "\xD8\xB3\xD9\x84",   // Arabic
             "\xE0\xA4\x95\xE0\xA4\xBF", // Devanagari
             "bad\xFF" "byte",     // ill-formed UTF-8
             "cut\xE2\x82",        // a sequence cut short
             "tab\there",
         }) {
        EXPECT_FALSE(characterGlyphs(view.regularFont.get(), word, glyphs)) << word;
        EXPECT_TRUE(glyphs.empty());
    }
}

} // namespace
