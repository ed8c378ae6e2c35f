/*
 * Splits one line of code into coloured tokens in a single left-to-right scan. languageFor lowers
 * the requested name and looks it up in an alias table that points into language specs built once;
 * an unknown name gets the fallback spec. At each position highlightLine chooses comment, string,
 * number, word, punctuation or plain by the byte there, extends the fragment to its end and passes
 * it to pushToken, which merges neighbours of the same colour. Nothing carries over between lines,
 * so a string left open ends with its line.
 */
#include "highlighter.h"

#include <string>
#include <unordered_map>

namespace {

// Character classes are plain ASCII, independent of any locale; bytes of 0x80 and up are in none.
bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isWordByte(unsigned char c) { return isLetter(c) || isDigit(c) || c == '_'; }
bool isQuote(unsigned char c) { return c == '"' || c == '\'' || c == '`'; }
// Every printable ASCII byte that is not a letter or digit, so quotes and '_' count too.
// highlightLine tests quotes and words first, so only the rest open a punctuation fragment.
bool isPunctuation(unsigned char c) { return c >= 0x21 && c <= 0x7E && !isLetter(c) && !isDigit(c); }

// An exact match of all four channels; pushToken merges only then.
bool sameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The nine specs and the alias table that points into them; built in place and never copied.
struct Languages {
    Languages();
    Languages(const Languages&) = delete;
    Languages& operator=(const Languages&) = delete;

    // fallback keeps its defaults: no words and no comment syntax. Its lines get only string,
    // number, call, punctuation and plain colours.
    LanguageSpec python, cpp, javascript, rust, go, shell, sql, json, fallback;
    std::unordered_map<std::string, const LanguageSpec*> aliases;
};

Languages::Languages() {
    Languages& l = *this;
    l.python.keywords = {"def", "class", "if", "elif", "else", "for", "while", "return", "import", "from", "as",
                         "with", "try", "except", "finally", "not", "and", "or", "in", "is", "pass", "lambda",
                         "yield", "global", "nonlocal", "raise", "break", "continue", "assert", "del", "async",
                         "await"};
    l.python.builtins = {"print", "len", "range", "int", "str", "float", "list", "dict", "set", "tuple",
                         "bool", "bytes", "open", "input", "type", "isinstance", "super", "self", "cls",
                         "None", "True", "False", "__init__", "__main__", "map", "filter", "zip", "enumerate",
                         "any", "all", "min", "max", "sum", "abs", "round", "sorted", "reversed"};
    l.python.hashComments = true;
    l.python.tripleQuotes = true;

    l.cpp.keywords = {"alignas", "alignof", "and", "asm", "auto", "break", "case", "catch", "class", "const",
                      "constexpr", "const_cast", "continue", "default", "delete", "do", "dynamic_cast", "else",
                      "enum", "explicit", "export", "extern", "for", "friend", "goto", "if", "inline",
                      "mutable", "namespace", "new", "noexcept", "not", "operator", "or", "private",
                      "protected", "public", "register", "reinterpret_cast", "return", "sizeof", "static",
                      "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "try",
                      "typedef", "typeid", "typename", "union", "using", "virtual", "volatile", "while",
                      "nullptr", "true", "false", "static_assert"};
    l.cpp.builtins = {"std", "cout", "cin", "cerr", "endl", "printf", "scanf", "malloc", "free", "memcpy",
                      "memset", "strlen", "strcpy", "strcmp", "fopen", "fclose", "fprintf", "NULL"};
    l.cpp.types = {"int", "long", "short", "char", "float", "double", "void", "bool", "size_t", "int8_t",
                   "int16_t", "int32_t", "int64_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t", "string",
                   "vector", "map", "unordered_map", "unordered_set", "set", "pair", "tuple"};
    l.cpp.slashComments = true;

    l.javascript.keywords = {"var", "let", "const", "function", "return", "if", "else", "for", "while", "do",
                             "break", "continue", "switch", "case", "default", "new", "delete", "typeof",
                             "instanceof", "in", "of", "class", "extends", "super", "this", "import", "export",
                             "from", "as", "async", "await", "yield", "try", "catch", "finally", "throw", "null",
                             "undefined", "true", "false", "void"};
    l.javascript.builtins = {"console", "log", "Math", "Object", "Array", "String", "Number", "Boolean",
                             "JSON", "Promise", "Map", "Set", "Symbol", "Date", "RegExp", "Error", "window",
                             "document", "globalThis", "require", "module", "process"};
    l.javascript.slashComments = true;

    l.rust.keywords = {"as", "break", "const", "continue", "crate", "else", "enum", "extern", "false", "fn",
                       "for", "if", "impl", "in", "let", "loop", "match", "mod", "move", "mut", "pub", "ref",
                       "return", "self", "Self", "static", "struct", "super", "trait", "true", "type",
                       "unsafe", "use", "where", "while", "async", "await", "dyn"};
    l.rust.builtins = {"println", "print", "vec", "panic", "assert", "assert_eq", "format", "eprintln",
                       "eprint", "Some", "None", "Ok", "Err", "Box", "Rc", "Arc", "String", "Vec", "HashMap",
                       "HashSet", "Option", "Result"};
    l.rust.types = {"i8", "i16", "i32", "i64", "i128", "isize", "u8", "u16", "u32", "u64", "u128", "usize",
                    "f32", "f64", "bool", "char", "str"};
    l.rust.slashComments = true;

    l.go.keywords = {"break", "case", "chan", "const", "continue", "default", "defer", "else", "fallthrough",
                     "for", "func", "go", "goto", "if", "import", "interface", "map", "package", "range",
                     "return", "select", "struct", "switch", "type", "var", "true", "false", "nil", "iota"};
    l.go.builtins = {"fmt", "Println", "Printf", "Sprintf", "Errorf", "make", "new", "len", "cap", "append",
                     "copy", "delete", "panic", "recover", "close"};
    l.go.types = {"int", "int8", "int16", "int32", "int64", "uint", "uint8", "uint16", "uint32", "uint64",
                  "uintptr", "float32", "float64", "complex64", "complex128", "string", "bool", "byte",
                  "rune", "error"};
    l.go.slashComments = true;

    l.shell.keywords = {"if", "then", "elif", "else", "fi", "for", "while", "do", "done", "case", "esac", "in",
                        "function", "return", "local", "export", "readonly", "declare", "unset", "break",
                        "continue", "exit", "source"};
    l.shell.builtins = {"echo", "printf", "cd", "ls", "cat", "grep", "sed", "awk", "find", "sort", "uniq",
                        "head", "tail", "wc", "cut", "tr", "which", "test", "read"};
    l.shell.hashComments = true;

    // SQL words are listed in lower case and lookups are case-sensitive, so SELECT written in
    // capitals gets no keyword colour.
    l.sql.keywords = {"select", "from", "where", "and", "or", "not", "in", "is", "null", "as", "join",
                      "inner", "outer", "left", "right", "full", "on", "group", "by", "order", "having",
                      "limit", "offset", "union", "all", "distinct", "insert", "into", "values", "update",
                      "set", "delete", "create", "drop", "alter", "table", "index", "view", "primary", "key",
                      "foreign", "references", "unique", "default", "constraint", "case", "when", "then",
                      "else", "end", "with", "begin", "commit", "rollback", "transaction"};
    l.sql.builtins = {"count", "sum", "avg", "min", "max", "coalesce", "cast", "substring", "length", "upper",
                      "lower", "trim", "now", "current_date", "current_timestamp"};
    l.sql.types = {"int", "integer", "bigint", "smallint", "decimal", "numeric", "real", "double",
                   "precision", "float", "char", "varchar", "text", "date", "time", "timestamp", "boolean",
                   "blob"};
    l.sql.dashComments = true;

    // JSON has no comment syntax, so a "//" there is punctuation.
    l.json.keywords = {"true", "false", "null"};

    // Names are lower case because languageFor lowers the requested name first. C and headers
    // share the C++ rules; TypeScript and JSX share the JavaScript ones.
    const std::pair<const char*, const LanguageSpec*> aliases[] = {
        {"py", &l.python},     {"python", &l.python},     {"cpp", &l.cpp},          {"c++", &l.cpp},
        {"cxx", &l.cpp},       {"c", &l.cpp},             {"cc", &l.cpp},           {"h", &l.cpp},
        {"hpp", &l.cpp},       {"js", &l.javascript},     {"javascript", &l.javascript},
        {"ts", &l.javascript}, {"typescript", &l.javascript}, {"jsx", &l.javascript},
        {"tsx", &l.javascript}, {"rs", &l.rust},           {"rust", &l.rust},        {"go", &l.go},
        {"golang", &l.go},     {"sh", &l.shell},          {"bash", &l.shell},       {"shell", &l.shell},
        {"zsh", &l.shell},     {"sql", &l.sql},           {"json", &l.json},
    };
    for (const auto& [name, lang] : aliases) l.aliases.emplace(name, lang);
}

// Built once, on first use (thread-safe), and shared read-only from then on.
const Languages& languages() {
    static const Languages all;
    return all;
}

} // namespace

// Only ASCII A to Z are lowered and nothing is trimmed: "C++" finds the C++ rules, while " py"
// gets the fallback.
const LanguageSpec& languageFor(const std::string& language) {
    std::string name = language;
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const Languages& all = languages();
    const auto found = all.aliases.find(name);
    return found == all.aliases.end() ? all.fallback : *found->second;
}

// Empty fragments are dropped. Example: in "x = y" the plain "x" and " " merge into "x ", "=" is
// punctuation, and " y" is plain again, giving three tokens.
void pushToken(std::vector<Token>& tokens, std::string_view text, SDL_Color color) {
    if (text.empty()) return;
    if (!tokens.empty() && sameColor(tokens.back().color, color)) {
        tokens.back().text.append(text);
        return;
    }
    tokens.push_back(Token{std::string(text), color});
}

std::vector<Token> highlightLine(const std::string& line, const std::string& language, const Theme& theme) {
    std::vector<Token> tokens;
    // An empty line gives no tokens, and no language lookup is made for it.
    if (line.empty()) return tokens;
    const LanguageSpec& lang = languageFor(language);
    const std::string_view text = line;
    const std::size_t n = text.size();
    // Bytes are read unsigned so that the class tests compare values from 0 to 255.
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Whether a comment opens at i; only asked where a fragment starts or inside punctuation.
    auto commentAt = [&](std::size_t i) {
        const unsigned char c = at(i);
        // Slash and dash comments need the byte twice, hash comments once: in SQL "a - b" has no
        // comment, while "a -- b" does.
        const bool doubled = i + 1 < n && at(i + 1) == c;
        return (lang.hashComments && c == '#') || (lang.slashComments && c == '/' && doubled) ||
               (lang.dashComments && c == '-' && doubled);
    };

    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = at(i);
        // end starts past i and the branches only move it forward. Each pass therefore consumes at
        // least one byte, and the fragments cover the line in order.
        std::size_t end = i + 1;
        SDL_Color color = theme.codeText;

        // A comment runs to the end of the line, so it is the last token and the scan stops.
        if (commentAt(i)) {
            pushToken(tokens, text.substr(i), theme.syntaxComment);
            break;
        } else if (isQuote(c)) {
            // Three equal quotes open a string that the next three of the same quote close, or
            // else the end of the line does: in '"""a""" b' the string is the first seven bytes.
            if (lang.tripleQuotes && i + 2 < n && at(i + 1) == c && at(i + 2) == c) {
                const std::size_t close = text.find(std::string(3, static_cast<char>(c)), i + 3);
                end = close == std::string_view::npos ? n : close + 3;
            } else {
                // A backslash skips the byte after it, so \" does not close the string. A
                // backslash as the last byte is an ordinary byte, and an unclosed string runs to
                // the end of the line.
                while (end < n) {
                    const unsigned char d = at(end);
                    if (d == '\\' && end + 1 < n) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    if (d == c) break;
                }
            }
            color = theme.syntaxString;
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(at(i + 1)))) {
            // A 0x, 0b or 0o prefix in either case takes every following letter, digit and
            // underscore, so 0xFFu is one number.
            if (c == '0' && i + 1 < n && std::string_view("xXbBoO").find(text[i + 1]) != std::string_view::npos) {
                end = i + 2;
                while (end < n && isWordByte(at(end))) ++end;
            } else {
                while (end < n && (isDigit(at(end)) || at(end) == '.' || at(end) == '_')) ++end;
                // After the digits, dots and underscores come an optional exponent with its sign
                // and then a letter suffix: 1_000.5e-3f is one number. Dots are not counted, so
                // 1.2.3 is one number too.
                if (end < n && (at(end) == 'e' || at(end) == 'E')) {
                    ++end;
                    if (end < n && (at(end) == '+' || at(end) == '-')) ++end;
                    while (end < n && isDigit(at(end))) ++end;
                }
                while (end < n && isLetter(at(end))) ++end;
            }
            color = theme.syntaxNumber;
        } else if (isLetter(c) || c == '_') {
            while (end < n && isWordByte(at(end))) ++end;
            // A word found in several sets takes the first of keyword, type and builtin.
            const std::string_view word = text.substr(i, end - i);
            if (lang.keywords.contains(word)) {
                color = theme.syntaxKeyword;
            } else if (lang.types.contains(word)) {
                color = theme.syntaxType;
            } else if (lang.builtins.contains(word)) {
                color = theme.syntaxBuiltin;
            } else {
                // Any other word is a call when "(" follows after spaces only: "f (" counts, but a
                // tab between does not.
                std::size_t next = end;
                while (next < n && at(next) == ' ') ++next;
                if (next < n && at(next) == '(') color = theme.syntaxCall;
            }
        } else if (isPunctuation(c)) {
            // Punctuation bytes run together up to a quote, word byte, space, tab or comment
            // start: in C++ "a/=b//c" gives "/=", then "b", then the comment. Inside a run a dot
            // is kept, so "(.5" gives "(." and the number "5".
            while (end < n) {
                const unsigned char d = at(end);
                if (isQuote(d) || isWordByte(d) || d == ' ' || d == '\t' || commentAt(end)) break;
                ++end;
            }
            color = theme.syntaxPunctuation;
        } else {
            while (end < n && !isWordByte(at(end)) && !isPunctuation(at(end))) ++end;
        }
        // Spaces, tabs, control bytes and bytes of 0x80 and up that open a fragment reach the last
        // branch. They run on in the plain colour until a word byte or punctuation.
        pushToken(tokens, text.substr(i, end - i), color);
        i = end;
    }
    return tokens;
}
