#include "text_buffer.h"

#include "file_text.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

// Word characters for word moves: ASCII letters, digits, the underscore and every non-ASCII
// character (judged by the first byte of its sequence).
bool isWordByte(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= 'a' && byte <= 'z') || byte == '_' || byte >= 0x80;
}

int32_t length(const std::string& s) { return static_cast<int32_t>(s.size()); }

// The memory a copied line takes: the string object in the vector, and for a line too long to
// sit inside that object a heap block of its bytes and terminator, with about 16 bytes more for
// the allocator's header and rounding.
size_t lineMemory(const std::string& line) {
    static const size_t inlineCapacity = std::string().capacity();
    const size_t capacity = line.capacity();
    return sizeof(std::string) + (capacity > inlineCapacity ? capacity + 1 + 16 : 0);
}

size_t linesMemory(const std::vector<std::string>& lines) {
    size_t memory = (lines.capacity() - lines.size()) * sizeof(std::string);
    for (const std::string& line : lines) memory += lineMemory(line);
    return memory;
}

// Splits text into lines at every line end: LF, CR LF, and the lone CR of old Mac files (which
// the Markdown parser also takes as a line end). No CR is left in the lines.
void splitLines(std::string_view text, std::vector<std::string>& out) {
    out.assign(1, std::string());
    size_t from = 0;
    while (true) {
        const size_t end = text.find_first_of("\r\n", from);
        if (end == std::string_view::npos) break;
        out.back().append(text, from, end - from);
        out.emplace_back();
        from = end + 1;
        if (text[end] == '\r' && from < text.size() && text[from] == '\n') ++from;
    }
    out.back().append(text.substr(from));
}

} // namespace

void TextBuffer::setText(const std::string& text) {
    // A byte-order mark heads the file, not its first line: a key that moved or deleted it, or
    // text typed before it, would make the first heading a paragraph. The save puts it back.
    const std::string_view body = withoutByteOrderMark(text);
    byteOrderMark = body.size() != text.size();
    splitLines(body, lines);
    cursorLine = cursorColumn = anchorLine = anchorColumn = 0;
    scroll = 0;
    preferredColumn = -1;
    preferredX = -1;
    modified = false;
    loaded = true;
    ++revision;
    undoStack.clear();
    redoStack.clear();
    undoMemory = redoMemory = 0;
    // A mark left from the previous text must not let the first keystroke skip its undo step.
    typingMarkLine = typingMarkColumn = -1;
}

std::string TextBuffer::text() const {
    size_t size = lines.size();
    for (const std::string& line : lines) size += line.size();
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out.push_back('\n');
        out += lines[i];
    }
    return out;
}

std::string TextBuffer::fileText() const {
    return byteOrderMark ? std::string(utf8ByteOrderMark) + text() : text();
}

void TextBuffer::finishEdit() {
    // An edit can join bytes around the cursor into one character: the cursor goes to its start.
    cursorColumn = characterStart(lines[cursorLine], cursorColumn);
    anchorLine = cursorLine;
    anchorColumn = cursorColumn;
    modified = true;
    ++revision;
    preferredColumn = -1;
    preferredX = -1;
}

void TextBuffer::selectionBounds(int32_t& startLine, int32_t& startColumn, int32_t& endLine,
                                 int32_t& endColumn) const {
    const bool anchorFirst =
        anchorLine < cursorLine || (anchorLine == cursorLine && anchorColumn < cursorColumn);
    startLine = anchorFirst ? anchorLine : cursorLine;
    startColumn = anchorFirst ? anchorColumn : cursorColumn;
    endLine = anchorFirst ? cursorLine : anchorLine;
    endColumn = anchorFirst ? cursorColumn : anchorColumn;
}

void TextBuffer::insertText(const std::string& text) {
    if (text.empty()) return;
    std::vector<std::string> pieces;
    splitLines(text, pieces);
    const bool mergeable = text.size() <= 4 && pieces.size() == 1;
    const bool joins = mergeable && !hasSelection() && cursorLine == typingMarkLine &&
                       cursorColumn == typingMarkColumn;
    if (!joins) pushUndo();
    deleteSelection();

    std::string& line = lines[cursorLine];
    std::string tail = line.substr(cursorColumn);
    line.resize(cursorColumn);
    line += pieces.front();
    if (pieces.size() == 1) {
        cursorColumn = length(line);
        line += tail;
    } else {
        const auto at = lines.begin() + cursorLine + 1;
        lines.insert(at, std::make_move_iterator(pieces.begin() + 1),
                     std::make_move_iterator(pieces.end()));
        cursorLine += static_cast<int32_t>(pieces.size()) - 1;
        cursorColumn = length(lines[cursorLine]);
        lines[cursorLine] += tail;
    }
    finishEdit();
    typingMarkLine = mergeable ? cursorLine : -1;
    typingMarkColumn = mergeable ? cursorColumn : -1;
}

void TextBuffer::backspace() {
    typingMarkLine = typingMarkColumn = -1;
    if (hasSelection()) {
        pushUndo();
        deleteSelection();
        return;
    }
    if (cursorLine == 0 && cursorColumn == 0) return;
    pushUndo();
    if (cursorColumn == 0) {
        const int32_t joinAt = length(lines[cursorLine - 1]);
        lines[cursorLine - 1] += lines[cursorLine];
        lines.erase(lines.begin() + cursorLine);
        --cursorLine;
        cursorColumn = joinAt;
    } else {
        std::string& line = lines[cursorLine];
        const int32_t from = previousCharacter(line, cursorColumn);
        line.erase(from, cursorColumn - from);
        cursorColumn = from;
    }
    finishEdit();
}

void TextBuffer::deleteForward() {
    typingMarkLine = typingMarkColumn = -1;
    if (hasSelection()) {
        pushUndo();
        deleteSelection();
        return;
    }
    const bool lastLine = cursorLine + 1 >= static_cast<int32_t>(lines.size());
    if (cursorColumn >= length(lines[cursorLine]) && lastLine) return;
    pushUndo();
    std::string& line = lines[cursorLine];
    if (cursorColumn < length(line)) {
        line.erase(cursorColumn, nextCharacter(line, cursorColumn) - cursorColumn);
    } else {
        line += lines[cursorLine + 1];
        lines.erase(lines.begin() + cursorLine + 1);
    }
    finishEdit();
}

void TextBuffer::deleteSelection() {
    if (!hasSelection()) return;
    int32_t startLine, startColumn, endLine, endColumn;
    selectionBounds(startLine, startColumn, endLine, endColumn);
    std::string joined = lines[startLine].substr(0, startColumn) + lines[endLine].substr(endColumn);
    lines[startLine] = std::move(joined);
    lines.erase(lines.begin() + startLine + 1, lines.begin() + endLine + 1);
    cursorLine = startLine;
    cursorColumn = startColumn;
    finishEdit();
}

void TextBuffer::newLine() {
    pushUndo();
    typingMarkLine = typingMarkColumn = -1;
    deleteSelection();
    std::string& line = lines[cursorLine];
    std::string tail = line.substr(cursorColumn);
    line.resize(cursorColumn);
    const size_t indentLength = line.find_first_not_of(" \t");
    std::string indent = line.substr(0, indentLength);
    const int32_t column = length(indent);
    lines.insert(lines.begin() + cursorLine + 1, std::move(indent) + tail);
    ++cursorLine;
    cursorColumn = column;
    finishEdit();
}

void TextBuffer::moveChar(bool forward, bool extend) {
    if (!extend && hasSelection()) {
        int32_t startLine, startColumn, endLine, endColumn;
        selectionBounds(startLine, startColumn, endLine, endColumn);
        cursorLine = forward ? endLine : startLine;
        cursorColumn = forward ? endColumn : startColumn;
        finishMove(false);
        return;
    }
    const std::string& line = lines[cursorLine];
    if (forward) {
        if (cursorColumn < length(line)) {
            cursorColumn = nextCharacter(line, cursorColumn);
        } else if (cursorLine + 1 < static_cast<int32_t>(lines.size())) {
            ++cursorLine;
            cursorColumn = 0;
        }
    } else {
        if (cursorColumn > 0) {
            cursorColumn = previousCharacter(line, cursorColumn);
        } else if (cursorLine > 0) {
            --cursorLine;
            cursorColumn = length(lines[cursorLine]);
        }
    }
    finishMove(extend);
}

void TextBuffer::finishMove(bool extend) {
    if (!extend) {
        anchorLine = cursorLine;
        anchorColumn = cursorColumn;
    }
    preferredColumn = -1;
    preferredX = -1;
}

void TextBuffer::shiftCaret(int32_t column) {
    if (typingMarkLine == cursorLine && typingMarkColumn == cursorColumn)
        typingMarkColumn = column;
    cursorColumn = column;
    anchorLine = cursorLine;
    anchorColumn = column;
}

void TextBuffer::moveWord(bool forward, bool extend) {
    const std::string& line = lines[cursorLine];
    if (forward) {
        if (cursorColumn >= length(line)) {
            if (!extend && hasSelection()) {
                int32_t startLine, startColumn, endLine, endColumn;
                selectionBounds(startLine, startColumn, endLine, endColumn);
                cursorLine = endLine;
                cursorColumn = endColumn;
                finishMove(false);
                return;
            }
            if (cursorLine + 1 < static_cast<int32_t>(lines.size())) {
                ++cursorLine;
                cursorColumn = 0;
            }
        } else {
            int32_t i = cursorColumn;
            while (i < length(line) && !isWordByte(static_cast<unsigned char>(line[i])))
                i = nextCharacter(line, i);
            while (i < length(line) && isWordByte(static_cast<unsigned char>(line[i])))
                i = nextCharacter(line, i);
            cursorColumn = i;
        }
    } else {
        if (cursorColumn == 0) {
            moveChar(false, extend);
            return;
        }
        int32_t i = cursorColumn;
        while (i > 0 && !isWordByte(static_cast<unsigned char>(line[previousCharacter(line, i)])))
            i = previousCharacter(line, i);
        while (i > 0 && isWordByte(static_cast<unsigned char>(line[previousCharacter(line, i)])))
            i = previousCharacter(line, i);
        cursorColumn = i;
    }
    finishMove(extend);
}

void TextBuffer::moveLines(bool down, int count, bool extend) {
    const int32_t n = std::max(count, 1);
    const int32_t last = static_cast<int32_t>(lines.size()) - 1;
    const int32_t target = std::clamp(down ? cursorLine + n : cursorLine - n, 0, last);
    if (preferredColumn < 0) preferredColumn = countCodePoints(lines[cursorLine], 0, cursorColumn);
    cursorLine = target;
    cursorColumn = advanceCodePoints(lines[target], 0, preferredColumn);
    if (!extend) {
        anchorLine = cursorLine;
        anchorColumn = cursorColumn;
    }
}

std::string TextBuffer::selectedText() const {
    if (!hasSelection()) return std::string();
    int32_t startLine, startColumn, endLine, endColumn;
    selectionBounds(startLine, startColumn, endLine, endColumn);
    if (startLine == endLine) return lines[startLine].substr(startColumn, endColumn - startColumn);
    std::string out = lines[startLine].substr(startColumn);
    for (int32_t i = startLine + 1; i < endLine; ++i) {
        out.push_back('\n');
        out += lines[i];
    }
    out.push_back('\n');
    out.append(lines[endLine], 0, endColumn);
    return out;
}

// Columns are brought inside their line and onto the start of a character.
void TextBuffer::clampCursor() {
    if (lines.empty()) lines.emplace_back();
    const int32_t last = static_cast<int32_t>(lines.size()) - 1;
    cursorLine = std::clamp(cursorLine, 0, last);
    cursorColumn = characterStart(lines[cursorLine], cursorColumn);
    anchorLine = std::clamp(anchorLine, 0, last);
    anchorColumn = characterStart(lines[anchorLine], anchorColumn);
}

// Records `snapshotLines` with the cursor on `stack`, and adds their memory to the stack's total.
void TextBuffer::pushSnapshot(std::vector<UndoSnapshot>& stack, size_t& stackMemory,
                              std::vector<std::string> snapshotLines) {
    const size_t memory = linesMemory(snapshotLines);
    stack.push_back(UndoSnapshot{std::move(snapshotLines), cursorLine, cursorColumn, memory});
    stackMemory += memory;
}

// Keeps the history within its memory limit. The oldest undo steps go first, then the redo steps
// nearest the text, so that redo jumps over them to a text that did exist. The newest text, the
// redo step farthest away, always stays, and so does the newest undo step when nothing was
// undone: what is left above the limit is never more than that one step.
void TextBuffer::trimHistory() {
    const auto over = [this] { return undoMemory + redoMemory > historyMemoryLimit; };
    const size_t keptUndo = redoStack.empty() ? 1 : 0;
    size_t dropped = 0;
    while (over() && undoStack.size() - dropped > keptUndo) {
        undoMemory -= undoStack[dropped].memory;
        ++dropped;
    }
    undoStack.erase(undoStack.begin(), undoStack.begin() + static_cast<std::ptrdiff_t>(dropped));
    while (over() && redoStack.size() > 1) {
        redoMemory -= redoStack.back().memory;
        redoStack.pop_back();
    }
}

void TextBuffer::pushUndo() {
    pushSnapshot(undoStack, undoMemory, lines);
    if (undoStack.size() > undoLimit) {
        undoMemory -= undoStack.front().memory;
        undoStack.erase(undoStack.begin());
    }
    redoStack.clear();
    redoMemory = 0;
    trimHistory();
}

void TextBuffer::restore(UndoSnapshot& snapshot) {
    lines = std::move(snapshot.lines);
    cursorLine = snapshot.cursorLine;
    cursorColumn = snapshot.cursorColumn;
    clampCursor();
    finishEdit();
}

void TextBuffer::undo() {
    typingMarkLine = typingMarkColumn = -1;
    if (undoStack.empty()) return;
    pushSnapshot(redoStack, redoMemory, std::move(lines));
    UndoSnapshot snapshot = std::move(undoStack.back());
    undoStack.pop_back();
    undoMemory -= snapshot.memory;
    restore(snapshot);
    trimHistory();
}

void TextBuffer::redo() {
    typingMarkLine = typingMarkColumn = -1;
    if (redoStack.empty()) return;
    pushSnapshot(undoStack, undoMemory, std::move(lines));
    UndoSnapshot snapshot = std::move(redoStack.back());
    redoStack.pop_back();
    redoMemory -= snapshot.memory;
    restore(snapshot);
    trimHistory();
}
