/*
 * Tests highlightLine, which splits one line of code into Token runs, each coloured from a Theme
 * field. It also tests languageFor, which picks the LanguageSpec for a name, and pushToken, which
 * builds the token list. colorName maps each token colour back to the Theme field it equals, so
 * expectations read as pairs of text and colour name. Fixed cases pin the per-language rules for
 * comments, strings, numbers, calls and word sets. A randomized test checks 3000 generated lines:
 * their tokens must rejoin into the input, never start inside a UTF-8 character and never repeat a
 * colour side by side.
 */
#include "highlighter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Named = std::vector<std::pair<std::string, std::string>>;

// All four channels count, alpha included, as in pushToken's merging.
bool sameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The Theme entry a highlighter colour came from, so the expectations read as words.
std::string colorName(SDL_Color color, const Theme& theme) {
    // The fields are checked in order, so if two of them held the same colour, the earlier name
    // would be reported.
    const std::pair<const char*, SDL_Color> entries[] = {
        {"code", theme.codeText},       {"keyword", theme.syntaxKeyword}, {"string", theme.syntaxString},
        {"number", theme.syntaxNumber}, {"comment", theme.syntaxComment}, {"call", theme.syntaxCall},
        {"type", theme.syntaxType},     {"builtin", theme.syntaxBuiltin}, {"punct", theme.syntaxPunctuation},
    };
    for (const auto& [name, entry] : entries) {
        if (sameColor(color, entry)) return name;
    }
    // "?" marks a colour matching none of the listed fields; the random test fails on it.
    return "?";
}

// The same default Theme colours the line and names the colours, so the names stay right whatever
// values its fields hold.
Named highlightNamed(const std::string& line, const std::string& language) {
    const Theme theme;
    Named named;
    for (const Token& token : highlightLine(line, language, theme)) {
        named.emplace_back(token.text, colorName(token.color, theme));
    }
    return named;
}

struct Case {
    std::string language;
    std::string line;
    Named tokens;
};

// Adjacent runs of one colour arrive merged. An identifier and the space after it form one code
// token such as "x ", and neighbouring punctuation joins into one token such as "(*)" or "))". An
// empty line yields no tokens at all, while a line of spaces yields one code token. Worked: in
// "foo  (1)" the two spaces are skipped when looking for "(", so "foo" is a call. With a tab
// between, "foo\t" stays code.
TEST(HighlighterTest, TokensOfLines) {
    const std::vector<Case> cases = {
        {"python", "", {}},
        {"python", "   ", {{"   ", "code"}}},
        {"python", "x = 1 # one", {{"x ", "code"}, {"=", "punct"}, {" ", "code"}, {"1", "number"}, {" ", "code"}, {"# one", "comment"}}},
        // No comment rule in C: the hash sign is punctuation.
        {"c", "#include <stdio.h>", {{"#", "punct"}, {"include ", "code"}, {"<", "punct"}, {"stdio", "code"}, {".", "punct"}, {"h", "code"}, {">", "punct"}}},
        // Calls: spaces may stand before the parenthesis, a tab may not; a word in a set is never a call.
        {"python", "foo  (1)", {{"foo", "call"}, {"  ", "code"}, {"(", "punct"}, {"1", "number"}, {")", "punct"}}},
        {"python", "foo\t(1)", {{"foo\t", "code"}, {"(", "punct"}, {"1", "number"}, {")", "punct"}}},
        {"python", "print (x)", {{"print", "builtin"}, {" ", "code"}, {"(", "punct"}, {"x", "code"}, {")", "punct"}}},
        {"c", "if (x)", {{"if", "keyword"}, {" ", "code"}, {"(", "punct"}, {"x", "code"}, {")", "punct"}}},
        // A point before a digit starts a number; between identifiers it is punctuation.
        {"python", "x.5", {{"x", "code"}, {".5", "number"}}},
        {"python", "a.b", {{"a", "code"}, {".", "punct"}, {"b", "code"}}},
        {"c", "(.5", {{"(.", "punct"}, {"5", "number"}}},
        {"c", "0xFF_ab 0b101 1e+10 3.14f 1_000 1.2.3 123abc 0",
         {{"0xFF_ab", "number"}, {" ", "code"}, {"0b101", "number"}, {" ", "code"}, {"1e+10", "number"},
          {" ", "code"}, {"3.14f", "number"}, {" ", "code"}, {"1_000", "number"}, {" ", "code"},
          {"1.2.3", "number"}, {" ", "code"}, {"123abc", "number"}, {" ", "code"}, {"0", "number"}}},
        {"c", "0x", {{"0x", "number"}}},
        // Triple quotes only where the language has them.
        {"python", "'''ab'c'''", {{"'''ab'c'''", "string"}}},
        {"js", "'''ab'c'''", {{"'''ab'", "string"}, {"c", "code"}, {"'''", "string"}}},
        {"python", "\"\"\"doc", {{"\"\"\"doc", "string"}}},
        {"python", "'''a\\'''", {{"'''a\\'''", "string"}}}, // no escapes inside triple quotes
        // Escapes: a backslash keeps the quote inside; a trailing one ends nothing.
        {"c", "'a\\'b'", {{"'a\\'b'", "string"}}},
        {"c", "\"ab\\", {{"\"ab\\", "string"}}},
        {"c", "\"a\\\\\"b", {{"\"a\\\\\"", "string"}, {"b", "code"}}},
        {"c", "`x`y", {{"`x`", "string"}, {"y", "code"}}},
        // Comment markers inside strings belong to the strings.
        {"python", "'#' # c", {{"'#'", "string"}, {" ", "code"}, {"# c", "comment"}}},
        {"c", "s = \"//\"; // c", {{"s ", "code"}, {"=", "punct"}, {" ", "code"}, {"\"//\"", "string"}, {";", "punct"}, {" ", "code"}, {"// c", "comment"}}},
        {"c", "a / b", {{"a ", "code"}, {"/", "punct"}, {" b", "code"}}},
        {"c", "/* x */", {{"/*", "punct"}, {" x ", "code"}, {"*/", "punct"}}},
        {"c", "x=//y", {{"x", "code"}, {"=", "punct"}, {"//y", "comment"}}},
        // Case-sensitive words; the double dash is a comment in SQL only.
        {"sql", "SELECT select", {{"SELECT ", "code"}, {"select", "keyword"}}},
        {"sql", "a--b", {{"a", "code"}, {"--b", "comment"}}},
        {"sql", "x=--y", {{"x", "code"}, {"=", "punct"}, {"--y", "comment"}}},
        {"sql", "count(*) int", {{"count", "builtin"}, {"(*)", "punct"}, {" ", "code"}, {"int", "type"}}},
        {"c", "a--b", {{"a", "code"}, {"--", "punct"}, {"b", "code"}}},
        {"sh", "$#x", {{"$", "punct"}, {"#x", "comment"}}},
        {"sh", "echo $HOME", {{"echo", "builtin"}, {" ", "code"}, {"$", "punct"}, {"HOME", "code"}}},
        {"c", "(#", {{"(#", "punct"}}},
        {"go", "func main() { fmt.Println(len(x)) }",
         {{"func", "keyword"}, {" ", "code"}, {"main", "call"}, {"()", "punct"}, {" ", "code"}, {"{", "punct"},
          {" ", "code"}, {"fmt", "builtin"}, {".", "punct"}, {"Println", "builtin"}, {"(", "punct"},
          {"len", "builtin"}, {"(", "punct"}, {"x", "code"}, {"))", "punct"}, {" ", "code"}, {"}", "punct"}}},
        {"rust", "let v: Vec<u8> = vec![];",
         {{"let", "keyword"}, {" v", "code"}, {":", "punct"}, {" ", "code"}, {"Vec", "builtin"}, {"<", "punct"},
          {"u8", "type"}, {">", "punct"}, {" ", "code"}, {"=", "punct"}, {" ", "code"}, {"vec", "builtin"},
          {"![];", "punct"}}},
        {"json", "{\"a\": [1, true, null]}",
         {{"{", "punct"}, {"\"a\"", "string"}, {":", "punct"}, {" ", "code"}, {"[", "punct"}, {"1", "number"},
          {",", "punct"}, {" ", "code"}, {"true", "keyword"}, {",", "punct"}, {" ", "code"}, {"null", "keyword"},
          {"]}", "punct"}}},
        {"ts", "const s: string = 'a'", {{"const", "keyword"}, {" s", "code"}, {":", "punct"}, {" string ", "code"}, {"=", "punct"}, {" ", "code"}, {"'a'", "string"}}},
        // The fallback colours strings, numbers, calls and punctuation, but no words.
        {"lisp", "(if x 1) # no", {{"(", "punct"}, {"if x ", "code"}, {"1", "number"}, {")", "punct"}, {" ", "code"}, {"#", "punct"}, {" no", "code"}}},
        {"", "f(\"s\")", {{"f", "call"}, {"(", "punct"}, {"\"s\"", "string"}, {")", "punct"}}},
        // Language names in any case; nothing trimmed or shortened.
        {"Python", "def", {{"def", "keyword"}}},
        {"C++", "int", {{"int", "type"}}},
        {"JSON", "true", {{"true", "keyword"}}},
        {" python", "def", {{"def", "code"}}},
        {"python3", "def", {{"def", "code"}}},
        // Tabs, control bytes and non-ASCII text sit in the code colour and merge with words.
        {"c", "\tx\x01y", {{"\tx\x01y", "code"}}},
        {"python", "s = 'é' # ça", {{"s ", "code"}, {"=", "punct"}, {" ", "code"}, {"'é'", "string"}, {" ", "code"}, {"# ça", "comment"}}},
        {"c", "é(x)", {{"é", "code"}, {"(", "punct"}, {"x", "code"}, {")", "punct"}}},
        {"c", "+é;", {{"+é;", "punct"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(highlightNamed(c.line, c.language), c.tokens) << c.language << ": " << c.line;
    }
}

// languageFor returns a reference to a shared spec, so aliases are compared by address. Each name
// must give the same object as its group's first, and each group's object must differ from every
// earlier one. The "c", "h" and "ts" names fall in the C++ and JavaScript groups. The last group
// gathers names that reach the fallback spec: "", "text", names with a space, and variants such as
// "python3", "cpp17" or "c#".
TEST(HighlighterTest, AliasesShareTheirSpec) {
    const std::vector<std::vector<std::string>> groups = {
        {"py", "python", "PY", "Python"},
        {"cpp", "c++", "cxx", "c", "cc", "h", "hpp", "C", "CPP"},
        {"js", "javascript", "ts", "typescript", "jsx", "tsx", "JavaScript", "TSX"},
        {"rs", "rust", "Rust"},
        {"go", "golang", "Go"},
        {"sh", "bash", "shell", "zsh", "BASH"},
        {"sql", "SQL"},
        {"json", "Json"},
        {"", "text", " c", "c ", "python3", "cpp17", "c#"},
    };
    // The first spec of each group checked so far.
    std::vector<const LanguageSpec*> distinct;
    for (const auto& group : groups) {
        const LanguageSpec* first = &languageFor(group.front());
        for (const std::string& name : group) EXPECT_EQ(&languageFor(name), first) << name;
        for (const LanguageSpec* other : distinct) EXPECT_NE(first, other) << group.front();
        distinct.push_back(first);
    }
}

// Pins the size of each word set and the four comment and quote flags per spec, so adding or
// dropping a word shows up here. The fallback reached by "other" has empty sets and no flags. That
// is why the fallback line earlier colours no words and treats "#" as punctuation.
TEST(HighlighterTest, WordSetsAndFlags) {
    struct Sizes {
        std::string language;
        std::size_t keywords, builtins, types;
        bool hash, slash, dash, triple;
    };
    const std::vector<Sizes> table = {
        {"python", 32, 37, 0, true, false, false, true},  {"cpp", 62, 18, 25, false, true, false, false},
        {"js", 41, 22, 0, false, true, false, false},     {"rust", 38, 22, 17, false, true, false, false},
        {"go", 29, 15, 20, false, true, false, false},    {"sh", 23, 19, 0, true, false, false, false},
        {"sql", 55, 15, 18, false, false, true, false},   {"json", 3, 0, 0, false, false, false, false},
        {"other", 0, 0, 0, false, false, false, false},
    };
    for (const Sizes& s : table) {
        const LanguageSpec& lang = languageFor(s.language);
        EXPECT_EQ(lang.keywords.size(), s.keywords) << s.language;
        EXPECT_EQ(lang.builtins.size(), s.builtins) << s.language;
        EXPECT_EQ(lang.types.size(), s.types) << s.language;
        EXPECT_EQ(lang.hashComments, s.hash) << s.language;
        EXPECT_EQ(lang.slashComments, s.slash) << s.language;
        EXPECT_EQ(lang.dashComments, s.dash) << s.language;
        EXPECT_EQ(lang.tripleQuotes, s.triple) << s.language;
    }
}

// pushToken ignores empty text and appends to the last token when all four colour bytes match;
// otherwise it starts a new token. Worked: "" is dropped and "a" starts a token. " " in the same
// colour extends it to "a ", and "b", differing only in alpha, starts a second token. The last ""
// adds nothing, which leaves 2.
TEST(HighlighterTest, PushTokenMergesEqualColours) {
    const Theme theme;
    std::vector<Token> tokens;
    pushToken(tokens, "", theme.syntaxKeyword);
    EXPECT_TRUE(tokens.empty());
    pushToken(tokens, "a", theme.codeText);
    pushToken(tokens, " ", theme.codeText);
    SDL_Color translucent = theme.codeText;
    translucent.a = 10; // all four bytes must match
    pushToken(tokens, "b", translucent);
    // Empty text in a different colour neither starts a token nor changes the last one.
    pushToken(tokens, "", theme.syntaxKeyword);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].text, "a ");
    EXPECT_EQ(tokens[1].text, "b");
}

// Random lines from pieces that touch every rule, valid UTF-8 throughout.
TEST(HighlighterTest, RandomLinesRoundTripWithoutSplittingCharacters) {
    // The pieces cover the trigger characters of each rule, control bytes, and characters of two,
    // three and four bytes. Random joins therefore often place rule characters right beside
    // multi-byte sequences.
    const std::vector<std::string> pieces = {
        " ", "  ", "\t", "#", "/", "//", "-", "--", "'", "\"", "`", "'''", "\\", "_", ".", "0", "0x", "7",
        "e", "E", "+", "(", ")", "{", "<", "=", ";", "!", "*", "a", "Z", "if", "print", "int", "select",
        "true", "é", "中", "😀", "\x01", "\x7f", "x1",
    };
    // "none" reaches the fallback spec; the nine names cycle with the round number.
    const std::vector<std::string> languages = {"py", "c", "js", "rust", "go", "sh", "sql", "json", "none"};
    const Theme theme;
    // A fixed seed builds the same 3000 lines on every run, so any failure repeats.
    std::mt19937 random(20261212);
    for (int round = 0; round < 3000; ++round) {
        std::string line;
        // Between 0 and 23 pieces, so empty lines are included.
        const int count = static_cast<int>(random() % 24);
        for (int k = 0; k < count; ++k) line += pieces[random() % pieces.size()];
        const std::string& language = languages[round % languages.size()];
        const std::vector<Token> tokens = highlightLine(line, language, theme);
        std::string joined;
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            const Token& token = tokens[t];
            // Empty tokens are never expected, since pushToken drops empty text.
            ASSERT_FALSE(token.text.empty()) << line;
            ASSERT_NE(colorName(token.color, theme), "?") << line;
            if (t > 0) {
                // Neighbouring tokens must differ in colour, because equal colours merge.
                ASSERT_FALSE(sameColor(tokens[t - 1].color, token.color)) << language << ": " << line;
                const unsigned char first = static_cast<unsigned char>(token.text[0]);
                // A UTF-8 continuation byte has the form 10xxxxxx. Masking with 0xC0 gives 0x80
                // only when a token starts in the middle of a character.
                ASSERT_NE(first & 0xC0, 0x80) << "split UTF-8 sequence in " << language << ": " << line;
            }
            joined += token.text;
        }
        // The rejoined tokens must equal the line, so no byte is dropped, added or reordered.
        ASSERT_EQ(joined, line) << language;
    }
}

} // namespace
