/*
 * Tests the editor's text buffer: how loaded text splits into lines, how a leading byte-order mark
 * is kept aside, edits, cursor moves, and undo and redo with their grouping and memory limits.
 * Most tests build a buffer with make from a marked string, run one operation, and compare show's
 * marked rendering with an expected string, so each case reads as the text before and after.
 * Positions are byte columns within a line. The buffer's fields (lines, cursor, anchor, undoStack,
 * redoStack, historyMemoryLimit) are read and set directly. Random runs check the position and
 * line invariants after every step and check that undoing everything restores the starting text.
 */
#include "text_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Text with the cursor written as '|' and, when a selection exists, the anchor as '^'.
TextBuffer make(const std::string& marked) {
    TextBuffer b;
    std::string plain;
    int32_t line = 0, column = 0;
    // An anchor line of -1 records that no '^' was seen; the anchor is then set to the cursor
    // below, which gives an empty selection.
    int32_t cursorLine = 0, cursorColumn = 0, anchorLine = -1, anchorColumn = -1;
    // Columns count bytes, not characters, and the markers add nothing to the text or the count.
    // For example, "aé|b" puts the cursor at column 3 because é is two bytes, and "a^bc|d" gives
    // the text "abcd" with the anchor at 1 and the cursor at 3.
    for (char c : marked) {
        if (c == '|') {
            cursorLine = line;
            cursorColumn = column;
        } else if (c == '^') {
            anchorLine = line;
            anchorColumn = column;
        } else {
            plain.push_back(c);
            if (c == '\n') {
                ++line;
                column = 0;
            } else {
                ++column;
            }
        }
    }
    b.setText(plain);
    b.cursorLine = cursorLine;
    b.cursorColumn = cursorColumn;
    b.anchorLine = anchorLine < 0 ? cursorLine : anchorLine;
    b.anchorColumn = anchorLine < 0 ? cursorColumn : anchorColumn;
    return b;
}

// Does the inverse of make: writes the lines joined by LF with '^' and '|' at their byte columns,
// so a case's expected string is written in the same notation as its input.
std::string show(const TextBuffer& b) {
    std::string out;
    for (int32_t i = 0; i < static_cast<int32_t>(b.lines.size()); ++i) {
        if (i) out.push_back('\n');
        const std::string& line = b.lines[i];
        // Runs to line.size() inclusive so that a marker standing at the end of the line is still
        // written; the byte itself is pushed only for columns inside the line.
        for (int32_t c = 0; c <= static_cast<int32_t>(line.size()); ++c) {
            // When both markers stand at one column, '^' is written before '|'. With no selection
            // the anchor equals the cursor and is not shown, so "ab|" comes back as "ab|".
            if (b.hasSelection() && i == b.anchorLine && c == b.anchorColumn) out.push_back('^');
            if (i == b.cursorLine && c == b.cursorColumn) out.push_back('|');
            if (c < static_cast<int32_t>(line.size())) out.push_back(line[c]);
        }
    }
    return out;
}

// Calls insertText once per byte, as separate keystrokes. Only ASCII is passed in, since a
// multi-byte character would be split across calls.
void typeEach(TextBuffer& b, const std::string& text) {
    for (char c : text) b.insertText(std::string(1, c));
}

} // namespace

// LF, CR LF and a lone CR (old Mac files) each end a line; the text comes back with LF only.
TEST(TextBufferTest, SetTextSplitsAtEveryKindOfLineEnd) {
    struct Case {
        std::string in;
        std::vector<std::string> lines;
        std::string text;
    };
    const Case cases[] = {
        {"", {""}, ""},
        {"a\r\nb\n", {"a", "b", ""}, "a\nb\n"},
        {"a\rb", {"a", "b"}, "a\nb"},
        {"\n\n", {"", "", ""}, "\n\n"},
        {"x", {"x"}, "x"},
        {"# Old Mac\rline one\rline two\r",
         {"# Old Mac", "line one", "line two", ""},
         "# Old Mac\nline one\nline two\n"},
        {"a\r\nb\nc\rd\n", {"a", "b", "c", "d", ""}, "a\nb\nc\nd\n"},
        {"\r", {"", ""}, "\n"},
        {"\r\r\n", {"", "", ""}, "\n\n"},
        {"\n\r", {"", "", ""}, "\n\n"},
        {"\r\r", {"", "", ""}, "\n\n"},
    };
    for (const Case& c : cases) {
        TextBuffer b;
        // The insert first leaves the buffer modified and with an undo step, so the checks below
        // show that setText drops both and resets the cursor.
        b.insertText("dirty");
        b.setText(c.in);
        EXPECT_EQ(b.lines, c.lines) << c.in;
        EXPECT_EQ(b.text(), c.text) << c.in;
        EXPECT_TRUE(b.loaded);
        EXPECT_FALSE(b.modified);
        EXPECT_TRUE(b.undoStack.empty());
        EXPECT_EQ(b.cursorLine, 0);
        EXPECT_EQ(b.cursorColumn, 0);
    }
}

// A byte-order mark that heads the file is kept aside: no line holds it, the text the preview
// reads goes without it, and the file's text gets it back, once. Anywhere else it is a character.
TEST(TextBufferTest, ByteOrderMarkHeadsTheFileTextOnly) {
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        std::string in;
        std::vector<std::string> lines;
        bool kept;
    };
    const Case cases[] = {
        {mark + "# Title\r\n\r\nText.\r\n", {"# Title", "", "Text.", ""}, true},
        {mark, {""}, true},
        {mark + mark + "x", {mark + "x"}, true},
        {"x" + mark, {"x" + mark}, false},
        {"\n" + mark + "# Title", {"", mark + "# Title"}, false},
        {"\xEF\xBB" "x", {"\xEF\xBB" "x"}, false},
        {"# Title", {"# Title"}, false},
    };
    for (const Case& c : cases) {
        TextBuffer b;
        b.setText(c.in);
        EXPECT_EQ(b.lines, c.lines) << c.in;
        EXPECT_EQ(b.byteOrderMark, c.kept) << c.in;
        std::string text;
        // The expected text is the lines joined by LF with nothing added at the end, so input
        // ending in CR LF gives an empty last line and a text ending in LF.
        for (size_t i = 0; i < c.lines.size(); ++i) text += (i ? "\n" : "") + c.lines[i];
        EXPECT_EQ(b.text(), text) << c.in;
        // Only fileText prepends the mark, and only once. For mark + mark + "x", the second mark
        // stays in the first line, so fileText gives both marks back in their places.
        EXPECT_EQ(b.fileText(), (c.kept ? mark : "") + text) << c.in;
    }
    // Another text set afterwards brings its own mark, or none.
    TextBuffer b;
    b.setText(mark + "a");
    // The second setText brings no mark, so the flag left by the first text must be cleared.
    b.setText("b");
    EXPECT_FALSE(b.byteOrderMark);
    EXPECT_EQ(b.fileText(), "b");
}

TEST(TextBufferTest, EditingOperations) {
    // "é" is two bytes, "😀" four.
    struct Case {
        const char* name;
        std::string before;
        std::function<void(TextBuffer&)> op;
        std::string after;
    };
    const Case cases[] = {
        {"insert", "ab|c", [](TextBuffer& b) { b.insertText("XY"); }, "abXY|c"},
        {"insert lines", "ab|c", [](TextBuffer& b) { b.insertText("1\r\n2\n3"); }, "ab1\n2\n3|c"},
        {"paste a lone CR", "ab|c", [](TextBuffer& b) { b.insertText("p\rq"); }, "abp\nq|c"},
        {"paste CRs only", "a|b", [](TextBuffer& b) { b.insertText("\r\r"); }, "a\n\n|b"},
        {"paste mixed line ends", "|", [](TextBuffer& b) { b.insertText("a\r\nb\nc\rd\r"); },
         "a\nb\nc\nd\n|"},
        {"insert over selection", "a^bc|d", [](TextBuffer& b) { b.insertText("Z"); }, "aZ|d"},
        {"backspace multi-byte", "aé|b", [](TextBuffer& b) { b.backspace(); }, "a|b"},
        {"backspace emoji", "😀|", [](TextBuffer& b) { b.backspace(); }, "|"},
        {"backspace joins", "ab\n|cd", [](TextBuffer& b) { b.backspace(); }, "ab|cd"},
        {"backspace at start", "|ab", [](TextBuffer& b) { b.backspace(); }, "|ab"},
        {"backspace selection", "a^b\nc|d", [](TextBuffer& b) { b.backspace(); }, "a|d"},
        {"delete multi-byte", "a|éb", [](TextBuffer& b) { b.deleteForward(); }, "a|b"},
        {"delete joins", "ab|\ncd", [](TextBuffer& b) { b.deleteForward(); }, "ab|cd"},
        {"delete at end", "ab|", [](TextBuffer& b) { b.deleteForward(); }, "ab|"},
        {"delete reversed selection", "a|b\nc^d", [](TextBuffer& b) { b.deleteForward(); }, "a|d"},
        {"newline indent end", "    a|", [](TextBuffer& b) { b.newLine(); }, "    a\n    |"},
        {"newline inside indent", "  |  a", [](TextBuffer& b) { b.newLine(); }, "  \n  |  a"},
        {"newline tabs", "\t x|y", [](TextBuffer& b) { b.newLine(); }, "\t x\n\t |y"},
        {"newline over selection", "  a^bc|d", [](TextBuffer& b) { b.newLine(); }, "  a\n  |d"},
        {"select text", "a^b\nc\nd|e", [](TextBuffer& b) { b.insertText(b.selectedText()); },
         "ab\nc\nd|e"},
    };
    // Each case runs on a fresh buffer from make, so the undo steps and revision of one case never
    // reach the next.
    for (const Case& c : cases) {
        TextBuffer b = make(c.before);
        const uint64_t revision = b.revision;
        c.op(b);
        EXPECT_EQ(show(b), c.after) << c.name;
        // Whether a change happened is read off the marked strings. "backspace at start" and
        // "delete at end" leave text and caret as they were, so they must leave the buffer
        // unmodified, the revision unchanged and no undo step.
        const bool changed = c.before != c.after;
        EXPECT_EQ(b.modified, changed) << c.name;
        EXPECT_EQ(b.revision != revision, changed) << c.name;
        // Every changing operation here records exactly one undo step, including a multi-line
        // paste and typing over a selection.
        EXPECT_EQ(b.undoStack.size(), changed ? 1u : 0u) << c.name;
    }
}

TEST(TextBufferTest, SelectedText) {
    // An empty selection gives "". The anchor may lie after the cursor, a selection may span lines
    // with LF between them, and it may hold just the line end.
    EXPECT_EQ(make("ab|c").selectedText(), "");
    EXPECT_EQ(make("a^bc|d").selectedText(), "bc");
    EXPECT_EQ(make("a|b\n\ncd^e").selectedText(), "b\n\ncd");
    EXPECT_EQ(make("ab^\n|c").selectedText(), "\n");
}

TEST(TextBufferTest, Moves) {
    struct Case {
        const char* name;
        std::string before;
        std::function<void(TextBuffer&)> op;
        std::string after;
    };
    const Case cases[] = {
        {"char right multi-byte", "a|éb", [](TextBuffer& b) { b.moveChar(true, false); }, "aé|b"},
        {"char left multi-byte", "a😀|b", [](TextBuffer& b) { b.moveChar(false, false); }, "a|😀b"},
        {"char right wraps", "a|\nb", [](TextBuffer& b) { b.moveChar(true, false); }, "a\n|b"},
        {"char left wraps", "a\n|b", [](TextBuffer& b) { b.moveChar(false, false); }, "a|\nb"},
        {"char stays at end", "ab|", [](TextBuffer& b) { b.moveChar(true, false); }, "ab|"},
        {"char stays at start", "|ab", [](TextBuffer& b) { b.moveChar(false, false); }, "|ab"},
        {"char extends", "a|bc", [](TextBuffer& b) { b.moveChar(true, true); }, "a^b|c"},
        {"char collapses right", "a|bc^d", [](TextBuffer& b) { b.moveChar(true, false); }, "abc|d"},
        {"char collapses left", "a^bc|d", [](TextBuffer& b) { b.moveChar(false, false); }, "a|bcd"},
        {"word right", "|abc, def", [](TextBuffer& b) { b.moveWord(true, false); }, "abc|, def"},
        {"word right again", "abc|, def", [](TextBuffer& b) { b.moveWord(true, false); },
         "abc, def|"},
        {"word left", "abc, def|", [](TextBuffer& b) { b.moveWord(false, false); }, "abc, |def"},
        {"word left over blanks", "abc, |def", [](TextBuffer& b) { b.moveWord(false, false); },
         "|abc, def"},
        {"word with accents", "|naïve_x1 y", [](TextBuffer& b) { b.moveWord(true, false); },
         "naïve_x1| y"},
        {"word left accents", "x naïve|", [](TextBuffer& b) { b.moveWord(false, false); },
         "x |naïve"},
        {"word right at end", "ab|\ncd", [](TextBuffer& b) { b.moveWord(true, false); }, "ab\n|cd"},
        {"word right end collapses", "a^b|\ncd", [](TextBuffer& b) { b.moveWord(true, false); },
         "ab|\ncd"},
        {"word right last line", "ab|", [](TextBuffer& b) { b.moveWord(true, false); }, "ab|"},
        {"word left at column 0", "ab\n|cd", [](TextBuffer& b) { b.moveWord(false, true); },
         "ab|\n^cd"},
        {"word right keeps selection start", "^a|b cd",
         [](TextBuffer& b) { b.moveWord(true, true); }, "^ab| cd"},
        {"page down", "ab|c\nd\néééé\nx", [](TextBuffer& b) { b.moveLines(true, 2, false); },
         "abc\nd\néé|éé\nx"},
        {"page down clamps", "a|b\nc", [](TextBuffer& b) { b.moveLines(true, 50, false); },
         "ab\nc|"},
        {"page up extends", "ab\nc|d", [](TextBuffer& b) { b.moveLines(false, 0, true); },
         "a|b\nc^d"},
    };
    for (const Case& c : cases) {
        TextBuffer b = make(c.before);
        const uint64_t revision = b.revision;
        c.op(b);
        EXPECT_EQ(show(b), c.after) << c.name;
        // Moves change only positions: the revision stays and the buffer stays unmodified, even
        // when a selection collapses.
        EXPECT_EQ(b.revision, revision) << c.name;
        EXPECT_FALSE(b.modified) << c.name;
    }
}

TEST(TextBufferTest, PageMovesKeepTheColumnInCodePoints) {
    // The cursor is at code point 3, which is byte 6. Each step down keeps code point 3, not byte
    // 6. On "x" it clamps to the line's end, on "abcdef" it lands after "abc", and on "ééééé" it
    // is at byte 6 again.
    TextBuffer b = make("ééé|éé\nx\nabcdef\nééééé");
    b.moveLines(true, 1, false);
    EXPECT_EQ(show(b), "ééééé\nx|\nabcdef\nééééé");
    b.moveLines(true, 1, false);
    EXPECT_EQ(show(b), "ééééé\nx\nabc|def\nééééé");
    b.moveLines(true, 1, false);
    EXPECT_EQ(show(b), "ééééé\nx\nabcdef\nééé|éé");
    // preferredColumn keeps the code-point column through the clamp on "x". A sideways move resets
    // it to -1, so a later vertical move starts from the new column.
    EXPECT_EQ(b.preferredColumn, 3);
    b.moveChar(true, false);
    EXPECT_EQ(b.preferredColumn, -1);
}

// Ill-formed UTF-8 is drawn one U+FFFD glyph per bad byte, so the caret steps and deletes one
// byte there; a well-formed sequence stays one step. (String pieces are split so that a hex
// escape never swallows the letter after it.)
TEST(TextBufferTest, IllFormedBytesStepOneDrawnCharacterAtATime) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string before;
        std::function<void(TextBuffer&)> op;
        std::string after;
    };
    const auto right = [](TextBuffer& b) { b.moveChar(true, false); };
    const auto left = [](TextBuffer& b) { b.moveChar(false, false); };
    const auto backspace = [](TextBuffer& b) { b.backspace(); };
    const auto del = [](TextBuffer& b) { b.deleteForward(); };
    const Case cases[] = {
        {"right over stray continuation bytes", "|\x80\x80\x80 s", right, "\x80|\x80\x80 s"},
        {"left over stray continuation bytes", "\x80\x80\x80| s", left, "\x80\x80|\x80 s"},
        {"left over a stray byte after a character", "\xC3\xA9\x80|", left, "\xC3\xA9|\x80"},
        {"left over a character before stray bytes", "\xC3\xA9|\x80", left, "|\xC3\xA9\x80"},
        {"right over a lone lead byte", "|\xC3" "z", right, "\xC3|z"},
        {"right over a truncated sequence", "|\xF0\x9F\x98" "a", right, "\xF0|\x9F\x98" "a"},
        {"left over a truncated sequence", "\xF0\x9F\x98|a", left, "\xF0\x9F|\x98" "a"},
        {"right over an overlong form", "|\xC0\xAF" "x", right, "\xC0|\xAF" "x"},
        {"right over an encoded surrogate", "|\xED\xA0\x80" "x", right, "\xED|\xA0\x80" "x"},
        {"right over a form above U+10FFFF", "|\xF4\x90\x80\x80", right, "\xF4|\x90\x80\x80"},
        {"right over NUL", "|\0b"s, right, "\0|b"s},
        {"left over NUL", "a\0|b"s, left, "a|\0b"s},
        {"right over a tab", "|\tb", right, "\t|b"},
        {"right over an emoji", "|\xF0\x9F\x98\x80" "b", right, "\xF0\x9F\x98\x80|b"},
        {"backspace one stray byte", "\x80\x80|\x80", backspace, "\x80|\x80"},
        {"backspace the end of a truncated sequence", "\xF0\x9F\x98|a", backspace,
         "\xF0\x9F|a"},
        {"backspace NUL", "a\0|b"s, backspace, "a|b"},
        {"delete a truncated lead", "|\xE2\x82" "x", del, "|\x82" "x"},
        {"delete NUL", "a|\0b"s, del, "a|b"},
        // A deletion that joins bytes into one character leaves the caret at its start.
        {"backspace joins bytes", "\xE2\x82" "x|\xAC", backspace, "|\xE2\x82\xAC"},
        {"delete joins bytes", "\xE2|x\x82\xAC", del, "|\xE2\x82\xAC"},
        {"page down keeps the drawn column", "\x80\x80\x80|x\nabcdef",
         [](TextBuffer& b) { b.moveLines(true, 1, false); }, "\x80\x80\x80x\nabc|def"},
    };
    // Only the final marked state is compared. Each case is one byte-level step of the caret or
    // one deletion next to ill-formed bytes.
    for (const Case& c : cases) {
        TextBuffer b = make(c.before);
        c.op(b);
        EXPECT_EQ(show(b), c.after) << c.name;
    }
}

TEST(TextBufferTest, UndoGrouping) {
    struct Case {
        const char* name;
        std::string before;
        std::function<void(TextBuffer&)> op;
        size_t steps; // undo steps recorded
        std::string afterUndo; // the state after one undo
    };
    const Case cases[] = {
        {"typing run", "x|", [](TextBuffer& b) { typeEach(b, "abc"); }, 1, "x|"},
        {"moved away", "x|y",
         [](TextBuffer& b) {
             b.insertText("a");
             b.moveChar(true, false);
             b.insertText("b");
         },
         2, "xay|"},
        {"back on the mark", "x|y",
         [](TextBuffer& b) {
             b.insertText("a");
             b.moveChar(true, false);
             b.moveChar(false, false);
             b.insertText("b");
         },
         1, "x|y"},
        {"four-byte character merges", "|",
         [](TextBuffer& b) {
             b.insertText("a");
             b.insertText("😀");
         },
         1, "|"},
        {"five-byte paste", "|",
         [](TextBuffer& b) {
             b.insertText("a");
             b.insertText("bcdef");
             b.insertText("g");
         },
         3, "abcdef|"},
        {"paste with line feed", "|",
         [](TextBuffer& b) {
             b.insertText("a");
             b.insertText("\n");
         },
         2, "a|"},
        {"typing over selection", "a^bc|d",
         [](TextBuffer& b) {
             b.insertText("X");
             b.insertText("Y");
         },
         1, "abc|d"},
        {"backspace breaks the run", "|",
         [](TextBuffer& b) {
             typeEach(b, "ab");
             b.backspace();
             b.insertText("c");
         },
         3, "a|"},
        {"deleting keys each a step", "abc|",
         [](TextBuffer& b) {
             b.backspace();
             b.backspace();
         },
         2, "ab|"},
        // A CR is a line end, so it never joins a typing run.
        {"lone CR is a step of its own", "|",
         [](TextBuffer& b) {
             b.insertText("a");
             b.insertText("\r");
         },
         2, "a|"},
        // A CR that ends one insert and an LF that starts the next are two line ends: each insert
        // is taken on its own.
        {"CR ends one insert, LF starts the next", "|",
         [](TextBuffer& b) {
             b.insertText("x\r");
             b.insertText("\ny");
         },
         2, "x\n|"},
        {"newline then typing", "a|",
         [](TextBuffer& b) {
             b.newLine();
             typeEach(b, "bc");
         },
         2, "a\n|"},
    };
    // The op's step count is checked first, then one undo shows which inserts merged. In "typing
    // over selection", the replacement and the Y form one step, so one undo brings back "abc|d"
    // without the selection.
    for (const Case& c : cases) {
        TextBuffer b = make(c.before);
        c.op(b);
        EXPECT_EQ(b.undoStack.size(), c.steps) << c.name;
        b.undo();
        EXPECT_EQ(show(b), c.afterUndo) << c.name;
    }
}

TEST(TextBufferTest, UndoRedo) {
    TextBuffer b = make("a^bc|d");
    b.insertText("X");
    b.undo();
    EXPECT_EQ(show(b), "abc|d") << "the text comes back, the selection does not";
    EXPECT_EQ(b.text(), "abcd");
    // Undoing back to the text as it was made still leaves the buffer marked modified.
    EXPECT_TRUE(b.modified);
    b.redo();
    EXPECT_EQ(show(b), "aX|d");
    b.undo();
    // Typing after an undo starts a new step and empties the redo stack.
    b.insertText("Q");
    EXPECT_TRUE(b.redoStack.empty());
    b.redo();
    // The redo does nothing because the insert emptied the redo stack, so Q stays where the undo
    // had left the caret.
    EXPECT_EQ(show(b), "abcQ|d");
    // With empty stacks nothing changes.
    TextBuffer fresh = make("ab|");
    // A fresh buffer has no history: undo and redo must leave both the revision and the modified
    // flag alone.
    const uint64_t revision = fresh.revision;
    fresh.undo();
    fresh.redo();
    EXPECT_EQ(fresh.revision, revision);
    EXPECT_FALSE(fresh.modified);
}

TEST(TextBufferTest, KeepsTheLast200Steps) {
    TextBuffer b;
    b.setText("");
    // Each insert holds an LF, so none merges into a typing run. That makes 201 separate steps,
    // one more than the cap.
    for (int i = 0; i < 201; ++i) b.insertText("line " + std::to_string(i) + "\n");
    // The oldest step is the one dropped, which is why undoing everything stops at the text after
    // the first insert.
    EXPECT_EQ(b.undoStack.size(), 200u);
    while (!b.undoStack.empty()) b.undo();
    EXPECT_EQ(b.text(), "line 0\n") << "the first edit can no longer be undone";
    EXPECT_EQ(b.redoStack.size(), 200u);
    while (!b.redoStack.empty()) b.redo();
    EXPECT_EQ(b.undoStack.size(), 200u);
    // 201 inserted lines plus the empty line after the last LF.
    EXPECT_EQ(b.lines.size(), 202u);
}

// Separate Backspaces on a text of equal lines, under a memory limit that holds some number of
// snapshots (and half of one more): exactly that many steps are kept, and undo walks back exactly
// as far. The newest step stays even when it alone is over the limit.
TEST(TextBufferTest, HistoryKeepsWithinItsMemoryLimit) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += std::string(100, 'x') + "\n";
    struct Case {
        double snapshots; // the limit, in snapshots of the text; 0 is a limit of one byte
        size_t kept;
    };
    // With 3.5 snapshots, 3 steps fit and a fourth would not. A limit of 0 is turned into one
    // byte, under which only the newest step stays.
    const Case cases[] = {{3.5, 3}, {1.5, 1}, {0, 1}, {10.5, 10}};
    for (const Case& c : cases) {
        TextBuffer b = make("");
        b.setText(text);
        b.cursorColumn = b.anchorColumn = 100;
        std::vector<std::string> states{b.text()};
        b.backspace();
        states.push_back(b.text());
        // The size of one step, measured after the first Backspace. Each later Backspace shortens
        // the text by one byte, so the steps are close enough in size for the half-snapshot margin
        // to decide the count.
        const size_t snapshot = b.undoStack.back().memory;
        ASSERT_GT(snapshot, 20u * 100u) << "the memory counts every byte of the lines";
        // The limit is set only after the first step was recorded, so it takes effect during the
        // nine Backspaces that follow.
        b.historyMemoryLimit =
            c.snapshots > 0 ? static_cast<size_t>(c.snapshots * static_cast<double>(snapshot)) : 1;
        // Ten Backspaces in all, one undo step each; states[k] holds the text after k of them.
        for (int i = 1; i < 10; ++i) {
            b.backspace();
            states.push_back(b.text());
        }
        EXPECT_EQ(b.undoStack.size(), c.kept) << c.snapshots;
        // Undo number u must give states[10 - u]. With 3 kept steps, that is the text after 9, 8
        // and 7 Backspaces.
        for (size_t undone = 1; undone <= c.kept; ++undone) {
            b.undo();
            EXPECT_EQ(b.text(), states[10 - undone]) << c.snapshots << " undone " << undone;
        }
        // One undo more than the kept steps must change nothing.
        b.undo();
        EXPECT_EQ(b.text(), states[10 - c.kept]) << c.snapshots << ": nothing more to undo";
        while (!b.redoStack.empty()) b.redo();
        EXPECT_EQ(b.text(), states[10]) << c.snapshots;
    }
}

// The redo stack counts too: undoing a large paste puts the large text on the redo stack, and the
// oldest undo steps make room for it.
TEST(TextBufferTest, HistoryCountsTheRedoStepsToo) {
    std::string small, large;
    // small is 4 lines of 100 's', each ending in LF; large has ten times as many lines, so its
    // snapshot outweighs four small ones (asserted below).
    for (int i = 0; i < 4; ++i) small += std::string(100, 's') + "\n";
    for (int i = 0; i < 40; ++i) large += std::string(100, 'L') + "\n";
    std::vector<std::string> states;
    // The three Backspaces make three small steps and the paste a fourth. The closing undo moves
    // the paste's step to the redo stack. states[0] is the starting text, states[1..3] follow the
    // Backspaces and states[4] follows the paste.
    const auto run = [&](TextBuffer& b) {
        states.clear();
        b.setText(small);
        b.cursorColumn = b.anchorColumn = 100;
        states.push_back(b.text());
        for (int i = 0; i < 3; ++i) {
            b.backspace();
            states.push_back(b.text());
        }
        b.insertText(large);
        states.push_back(b.text());
        b.undo();
    };
    // Without a tight limit the four steps stay; their sizes give the tight limit below.
    TextBuffer probe;
    run(probe);
    ASSERT_EQ(probe.undoStack.size(), 3u);
    // The redo step's memory is taken as the large size and the newest undo step's memory as the
    // small size.
    const size_t largeMemory = probe.redoStack.back().memory;
    const size_t smallMemory = probe.undoStack.back().memory;
    ASSERT_GT(largeMemory, 4 * smallMemory);

    TextBuffer b;
    // This leaves room for the redo step plus two and a half undo steps. Once the redo step
    // counts, only two of the three undo steps fit, so the oldest one must go.
    b.historyMemoryLimit = largeMemory + 2 * smallMemory + smallMemory / 2;
    run(b);
    // The closing undo leaves the text after the third Backspace.
    EXPECT_EQ(b.text(), states[3]);
    ASSERT_EQ(b.undoStack.size(), 2u) << "the oldest undo step made room for the redo step";
    ASSERT_EQ(b.redoStack.size(), 1u);
    // Two undos reach states[1], the text after the first Backspace. The step back to states[0]
    // was the one dropped.
    b.undo();
    b.undo();
    EXPECT_EQ(b.text(), states[1]);
    b.undo();
    EXPECT_EQ(b.text(), states[1]) << "the dropped step is gone";
    // Three redos: two Backspaces back to states[3], then the paste to states[4].
    b.redo();
    b.redo();
    b.redo();
    EXPECT_EQ(b.text(), states[4]) << "redo reaches the pasted text again";
}

// Under a memory limit that just holds the steps made, undoing all of them puts larger texts on
// the redo stack than the limit holds. Redoing everything must still end at exactly the newest
// text, every undo and redo gives a text that existed, and the history never stays above the
// limit by more than one snapshot.
TEST(TextBufferTest, TrimmedHistoryKeepsTheNewestText) {
    // The memory of the whole history, undo and redo stacks together.
    const auto historyMemory = [](const TextBuffer& b) {
        size_t memory = 0;
        for (const UndoSnapshot& s : b.undoStack) memory += s.memory;
        for (const UndoSnapshot& s : b.redoStack) memory += s.memory;
        return memory;
    };
    // The largest single step; the history may exceed its limit by at most this much.
    const auto largest = [](const TextBuffer& b) {
        size_t memory = 0;
        for (const UndoSnapshot& s : b.undoStack) memory = std::max(memory, s.memory);
        for (const UndoSnapshot& s : b.redoStack) memory = std::max(memory, s.memory);
        return memory;
    };
    std::string block;
    for (int i = 0; i < 50; ++i) block += std::string(60, 'p') + "\n";
    struct Case {
        const char* name;
        std::string start;
        std::function<void(TextBuffer&)> edit; // one step that grows the text
        int steps;
        bool oneByte; // a limit of one byte, else the memory of the steps made
    };
    const Case cases[] = {
        {"pastes on a document", block, [&](TextBuffer& b) { b.insertText(block); }, 3, false},
        {"many pastes", block, [&](TextBuffer& b) { b.insertText(block); }, 12, false},
        {"Return on an empty text", "", [](TextBuffer& b) { b.newLine(); }, 4, false},
        {"Return under a one-byte limit", "", [](TextBuffer& b) { b.newLine(); }, 4, true},
    };
    for (const Case& c : cases) {
        TextBuffer b;
        b.setText(c.start);
        std::vector<std::string> texts{b.text()};
        for (int i = 0; i < c.steps; ++i) {
            c.edit(b);
            texts.push_back(b.text());
        }
        ASSERT_EQ(b.undoStack.size(), static_cast<size_t>(c.steps)) << c.name;
        // The limit is set after the edits, so they were recorded without it. Under it, the undos
        // that follow move larger texts onto the redo stack than the limit allows.
        const size_t limit = c.oneByte ? 1 : historyMemory(b);
        b.historyMemoryLimit = limit;
        const std::string newest = texts.back();
        const auto existed = [&](const std::string& text) {
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        };
        // The loop runs steps + 1 times, so the last undo runs on whatever trimming left and must
        // still leave a text that existed.
        for (int i = 0; i <= c.steps; ++i) {
            b.undo();
            EXPECT_TRUE(existed(b.text())) << c.name << ", undo " << i;
            EXPECT_LE(historyMemory(b), limit + largest(b)) << c.name << ", undo " << i;
        }
        for (int i = 0; i <= c.steps; ++i) {
            b.redo();
            EXPECT_TRUE(existed(b.text())) << c.name << ", redo " << i;
            EXPECT_LE(historyMemory(b), limit + largest(b)) << c.name << ", redo " << i;
        }
        EXPECT_EQ(b.text(), newest) << c.name << ": redo reaches the newest text";
        // Half way back and forward again.
        for (int i = 0; i < c.steps / 2; ++i) b.undo();
        while (!b.redoStack.empty()) b.redo();
        EXPECT_EQ(b.text(), newest) << c.name << ": again";
    }
}

TEST(TextBufferTest, ClampCursor) {
    TextBuffer b = make("ab\ncd");
    // An emptied line list, with cursor and anchor out of range on both sides.
    b.lines.clear();
    b.cursorLine = 5;
    b.cursorColumn = 9;
    b.anchorLine = -3;
    b.anchorColumn = -1;
    b.clampCursor();
    EXPECT_EQ(b.lines.size(), 1u);
    // clampCursor restores one empty line and puts both cursor and anchor at its column 0. No '^'
    // is shown, so the selection is empty.
    EXPECT_EQ(show(b), "|");
}

// Random operations: the invariants hold after every step, and undoing everything gives the
// original text back.
TEST(TextBufferTest, RandomOperationsKeepInvariants) {
    const std::string pieces[] = {"a",  "é",      "😀",           " ",    "\t", "xy",
                                  "\n", "ab\ncd", "hello world", "\r\n", "_", "p\rq"};
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        TextBuffer b;
        const std::string original = "first line\n  second é line\n\n😀 last";
        b.setText(original);
        int edits = 0;
        for (int step = 0; step < 150; ++step) {
            // Values 11 and 12 fall to the default and leave the buffer as it is.
            const int op = static_cast<int>(rng() % 13);
            // Drawn on every step, even when the chosen operation does not use it.
            const bool extend = rng() % 3 == 0;
            switch (op) {
            case 0:
            // The pieces include multi-byte characters, tabs, CR LF and a lone CR; the CRs must
            // end up as line ends, never as bytes in a line.
            case 1: b.insertText(pieces[rng() % std::size(pieces)]); break;
            case 2: b.backspace(); break;
            case 3: b.deleteForward(); break;
            case 4: b.newLine(); break;
            case 5: b.moveChar(rng() % 2, extend); break;
            case 6: b.moveWord(rng() % 2, extend); break;
            case 7: b.moveLines(rng() % 2, static_cast<int>(rng() % 4), extend); break;
            case 8: b.undo(); break;
            case 9: b.redo(); break;
            // Pastes the selection over itself, or inserts nothing when the selection is empty.
            case 10: b.insertText(b.selectedText()); break;
            default: break;
            }
            ++edits;
            ASSERT_FALSE(b.lines.empty());
            // A position must name an existing line and lie within its bytes, the end included.
            // Before the end, it must not stand on a UTF-8 continuation byte.
            const auto checkPosition = [&](int32_t line, int32_t column) {
                ASSERT_GE(line, 0);
                ASSERT_LT(line, static_cast<int32_t>(b.lines.size()));
                const std::string& text = b.lines[line];
                ASSERT_GE(column, 0);
                ASSERT_LE(column, static_cast<int32_t>(text.size()));
                if (column < static_cast<int32_t>(text.size())) {
                    ASSERT_FALSE(isUtf8Continuation(static_cast<unsigned char>(text[column])))
                        << "seed " << seed << " step " << step;
                }
            };
            checkPosition(b.cursorLine, b.cursorColumn);
            checkPosition(b.anchorLine, b.anchorColumn);
            // Every CR and LF becomes a line end, so no line keeps either one.
            for (const std::string& line : b.lines)
                ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos);
            ASSERT_LE(b.undoStack.size(), 200u);
        }
        while (!b.undoStack.empty()) b.undo();
        // Only 150 operations ran, fewer than the 200 steps kept, so undoing everything reaches
        // the text set at the start.
        EXPECT_EQ(b.text(), original) << "seed " << seed;
    }
}

// Random operations on text with stray and truncated bytes: the cursor and the anchor always
// stand at the start of a drawn character, and undoing everything gives every byte back.
TEST(TextBufferTest, RandomOperationsOnIllFormedTextKeepCharacterStarts) {
    // The pieces are stray continuation bytes, lone lead bytes and the split pieces of € and 😀, so
    // inserts can join or break sequences next to the caret.
    const std::string pieces[] = {"a",    "\x80", "\xE2", "\x82\xAC", "\xF0\x9F", "\x98",
                                  "\xC3", "\t",   " ",    std::string(1, '\0'),    "\n"};
    // The text starts with three stray bytes, a truncated four-byte sequence, and an encoded
    // surrogate before é.
    const std::string original = "\x80\x80\x80 stray\n\xF0\x9F\x98" "abc\n\xED\xA0\x80\xC3\xA9";
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        TextBuffer b;
        b.setText(original);
        for (int step = 0; step < 150; ++step) {
            const bool extend = rng() % 3 == 0;
            // Eight choices: 6 moves one line, and 7 falls to the default, which is undo.
            switch (rng() % 8) {
            case 0:
            case 1: b.insertText(pieces[rng() % std::size(pieces)]); break;
            case 2: b.backspace(); break;
            case 3: b.deleteForward(); break;
            case 4: b.moveChar(rng() % 2, extend); break;
            case 5: b.moveWord(rng() % 2, extend); break;
            case 6: b.moveLines(rng() % 2, 1, extend); break;
            default: b.undo(); break;
            }
            // characterStart must return the column itself, so the caret sits at the start of a
            // drawn character, where a stray byte counts as a character of its own.
            const std::string& cursorLine = b.lines[b.cursorLine];
            ASSERT_EQ(characterStart(cursorLine, b.cursorColumn), b.cursorColumn)
                << "seed " << seed << " step " << step;
            const std::string& anchorLine = b.lines[b.anchorLine];
            ASSERT_EQ(characterStart(anchorLine, b.anchorColumn), b.anchorColumn)
                << "seed " << seed << " step " << step;
        }
        while (!b.undoStack.empty()) b.undo();
        // Only 150 operations ran, so no step was dropped, and undoing everything gives back every
        // byte, the stray ones included.
        EXPECT_EQ(b.text(), original) << "seed " << seed;
    }
}
