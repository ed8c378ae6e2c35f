// The editable source text of one document: its lines, the cursor and selection, and the undo
// and redo history. Knows nothing of fonts, pixels or wrapping.
#pragma once

#include "utf8_step.h"

#include <cstdint>
#include <string>
#include <vector>

// One recorded state of the text. Restoring it collapses the selection onto the cursor.
struct UndoSnapshot {
    std::vector<std::string> lines;
    int32_t cursorLine = 0;
    int32_t cursorColumn = 0;
    // The memory its lines take, counted once when the snapshot is made.
    size_t memory = 0;
};

class TextBuffer {
public:
    static constexpr size_t undoLimit = 200;
    // What the undo and redo history may hold together, in bytes of memory.
    static constexpr size_t defaultHistoryMemoryLimit = size_t(256) << 20;

    // Takes a file's text; a byte-order mark that heads it is kept aside in `byteOrderMark`.
    void setText(const std::string& text);
    // The text, without a byte-order mark: what the preview reads.
    std::string text() const;
    // The text as the file holds it: the byte-order mark it was read with, then the text.
    std::string fileText() const;

    void insertText(const std::string& text);
    void backspace();
    void deleteForward();
    void deleteSelection();
    void newLine();

    void moveChar(bool forward, bool extend);
    void moveWord(bool forward, bool extend);
    void moveLines(bool down, int count, bool extend);
    // After the cursor was placed by a move other than Up/Down: the anchor follows it unless the
    // selection is extended, and the column kept for vertical moves is forgotten.
    void finishMove(bool extend);
    // Moves the caret of a text just edited along its line, the anchor with it, without counting
    // as a move: text typed there still joins the undo step of the text typed before.
    void shiftCaret(int32_t column);

    bool hasSelection() const { return cursorLine != anchorLine || cursorColumn != anchorColumn; }
    std::string selectedText() const;
    void clampCursor();

    void pushUndo();
    void undo();
    void redo();

    std::vector<std::string> lines{std::string()};
    int32_t cursorLine = 0;
    int32_t cursorColumn = 0;
    int32_t anchorLine = 0;
    int32_t anchorColumn = 0;
    float scroll = 0;
    bool modified = false;
    bool loaded = false;
    bool byteOrderMark = false;
    uint64_t revision = 0;
    int32_t preferredColumn = -1;
    // The drawn x, in pixels from the text's left edge, that Up and Down keep; -1 when none.
    // Set by the editor view, forgotten with the preferred column.
    float preferredX = -1;
    std::vector<UndoSnapshot> undoStack;
    std::vector<UndoSnapshot> redoStack;
    int32_t typingMarkLine = -1;
    int32_t typingMarkColumn = -1;
    // Beyond it the oldest undo steps go first, then the redo steps nearest the text; the newest
    // text is always kept.
    size_t historyMemoryLimit = defaultHistoryMemoryLimit;

private:
    void finishEdit();
    void restore(UndoSnapshot& snapshot);
    void pushSnapshot(std::vector<UndoSnapshot>& stack, size_t& stackMemory,
                      std::vector<std::string> snapshotLines);
    void trimHistory();

    // The memory of the snapshots on each stack, kept as they come and go.
    size_t undoMemory = 0;
    size_t redoMemory = 0;
    void selectionBounds(int32_t& startLine, int32_t& startColumn, int32_t& endLine,
                         int32_t& endColumn) const;
};
