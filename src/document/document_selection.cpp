// Selection, caret movement, copying and scrolling input of the rendered document. Positions are
// piece indices and byte offsets; the view scrolls to keep the caret in sight.
#include "document_view.h"
#include "scrollbar.h"
#include "text_measure.h"

#include <algorithm>
#include <cmath>

namespace {

// Distance kept between the caret's piece and the top or bottom edge of the view when setCaret
// scrolls.
constexpr float caretMargin = 24;
// The view height setCaret uses while viewHeight is still 0, before the view has been sized.
constexpr float assumedViewHeight = 500;
// Pixels per wheel unit: a wheelY of 1.5 moves the offset by 60 pixels, and positive values move
// towards the top.
constexpr float wheelStep = 40;
// A horizontal gap wider than this between two pieces on one row is copied as a space; narrower
// gaps join the pieces' text directly.
constexpr float copyGap = 2;

// Truncates towards zero, giving fittingBytes the whole-pixel distance it takes.
int truncatedPixels(float v) { return static_cast<int>(v); }

} // namespace

// --- positions

TextPos DocumentView::hitTest(float x, float y) const {
    // With nothing laid out, the default TextPos is returned, the same result as a miss.
    if (pieces.empty()) return {};
    const int32_t count = static_cast<int32_t>(pieces.size());
    int32_t nearestInRow = -1;
    float nearestInRowDistance = 0;
    for (int32_t i = 0; i < count; ++i) {
        const TextPiece& p = pieces[i];
        // Empty pieces are never hit. The first pass considers only pieces whose vertical span [y,
        // y + height) contains y.
        if (p.text.empty() || !(p.y <= y && y < p.y + static_cast<float>(p.height))) continue;
        // A direct hit picks the nearer of two character boundaries: m, the offset fittingBytes
        // gives for rel, and j, the next boundary after it. With rel 13, a width of 10 up to m and
        // 18 up to j, 3 < 5 chooses m.
        if (p.x <= x && x < p.x + static_cast<float>(p.width)) {
            const int rel = truncatedPixels(x - p.x);
            const size_t m = fittingBytes(p.font, p.text, 0, rel);
            const float t = pieceWidthTo(p, m);
            const size_t j = m < p.text.size() ? nextCharBoundary(p.text, m) : m;
            const float v = pieceWidthTo(p, j);
            const float r = static_cast<float>(rel);
            return {i, static_cast<int32_t>(r - t < v - r ? m : j)};
        }
        // A piece on the row but not under x is remembered when its horizontal centre is nearest.
        // The strict comparison keeps the earlier piece on a tie.
        const float distance = std::fabs(p.x + static_cast<float>(p.width) * 0.5f - x);
        if (nearestInRow < 0 || distance < nearestInRowDistance) {
            nearestInRow = i;
            nearestInRowDistance = distance;
        }
    }
    // A click beside the row's text lands at the start or end of the nearest piece, depending on
    // which half of it x falls in.
    if (nearestInRow >= 0) {
        const TextPiece& p = pieces[nearestInRow];
        const bool left = x < p.x + static_cast<float>(p.width) * 0.5f;
        return {nearestInRow, left ? 0 : static_cast<int32_t>(p.text.size())};
    }
    // No piece covers y, so the click is above, below or between rows. The nearest centre by y is
    // taken among all pieces with text, and x only picks its start or end.
    int32_t nearest = -1;
    float nearestDistance = 0;
    for (int32_t i = 0; i < count; ++i) {
        const TextPiece& p = pieces[i];
        if (p.text.empty()) continue;
        const float distance = std::fabs(p.y + static_cast<float>(p.height) * 0.5f - y);
        if (nearest < 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    if (nearest < 0) return {};
    const TextPiece& p = pieces[nearest];
    const bool left = x < p.x + static_cast<float>(p.width) * 0.5f;
    return {nearest, left ? 0 : static_cast<int32_t>(p.text.size())};
}

// A position whose piece index is out of range is returned unchanged, as are moves past the first
// or last text.
TextPos DocumentView::stepChar(TextPos p, bool right) const {
    if (p.piece < 0 || p.piece >= static_cast<int32_t>(pieces.size())) return p;
    const std::string& text = pieces[p.piece].text;
    const int32_t count = static_cast<int32_t>(pieces.size());
    if (right) {
        // Inside a piece the step moves by one UTF-8 character, never into the middle of one.
        if (p.offset < static_cast<int32_t>(text.size()))
            return {p.piece, static_cast<int32_t>(nextCharBoundary(text, static_cast<size_t>(p.offset)))};
        // {i, size} and {i+1, 0} are distinct positions, so crossing from one piece into the next
        // takes a step of its own. Empty pieces are skipped.
        for (int32_t i = p.piece + 1; i < count; ++i)
            if (!pieces[i].text.empty()) return {i, 0};
        return p;
    }
    if (p.offset > 0) return {p.piece, static_cast<int32_t>(previousCharBoundary(text, static_cast<size_t>(p.offset)))};
    for (int32_t i = p.piece - 1; i >= 0; --i)
        if (!pieces[i].text.empty()) return {i, static_cast<int32_t>(pieces[i].text.size())};
    return p;
}

// A caret whose piece index is in range is kept, even on an empty piece. Otherwise caret and
// anchor both go to the first piece with text. With no text the caret stays as it was, and callers
// test valid().
void DocumentView::ensureCaret() {
    if (caret.piece >= 0 && caret.piece < static_cast<int32_t>(pieces.size())) return;
    for (int32_t i = 0; i < static_cast<int32_t>(pieces.size()); ++i) {
        if (!pieces[i].text.empty()) {
            caret = anchor = TextPos{i, 0};
            return;
        }
    }
}

void DocumentView::setCaret(TextPos p, bool extend) {
    // An invalid position is ignored. The anchor follows the caret unless the move extends a
    // selection that already has an anchor.
    if (!p.valid()) return;
    if (!extend || !anchor.valid()) anchor = p;
    caret = p;
    // A piece index past the layout still sets the caret but cannot be scrolled to.
    if (p.piece >= static_cast<int32_t>(pieces.size())) return;
    const TextPiece& piece = pieces[p.piece];
    const float h = viewHeight > 0 ? viewHeight : assumedViewHeight;
    // Only as much scrolling as brings the piece inside the margins. With h 500, margin 24, scroll
    // 400 and a piece at y 900 of height 20, its bottom 920 is past 876, so the scroll becomes 920
    // - 500 + 24 = 444. The offset is clamped at 0 here but not at the bottom.
    if (piece.y < scrollOffset + caretMargin) {
        scrollOffset = std::max(0.0f, piece.y - caretMargin);
    } else if (piece.y + static_cast<float>(piece.height) > scrollOffset + h - caretMargin) {
        scrollOffset = std::max(0.0f, piece.y + static_cast<float>(piece.height) - h + caretMargin);
    }
}

// Linear scan for the first piece with text on the line; gives -1 when there is none.
int32_t DocumentView::firstPieceOfLine(int32_t lineId) const {
    for (int32_t i = 0; i < static_cast<int32_t>(pieces.size()); ++i)
        if (!pieces[i].text.empty() && pieces[i].lineId == lineId) return i;
    return -1;
}

int32_t DocumentView::lastPieceOfLine(int32_t lineId) const {
    for (int32_t i = static_cast<int32_t>(pieces.size()) - 1; i >= 0; --i)
        if (!pieces[i].text.empty() && pieces[i].lineId == lineId) return i;
    return -1;
}

// --- keyboard

bool DocumentView::hasSelection() const {
    // Both ends must index into the current pieces, so positions left over from a larger layout
    // count as no selection.
    const int32_t count = static_cast<int32_t>(pieces.size());
    return anchor.piece >= 0 && anchor.piece < count && caret.piece >= 0 && caret.piece < count && anchor != caret;
}

// With Shift not held, the first arrow press only collapses the selection to the end in the
// direction of travel. setCaret with extend false moves the anchor too. The true result makes
// moveChar and moveWord stop there.
bool DocumentView::collapseSelection(bool right) {
    if (!hasSelection()) return false;
    setCaret(right ? std::max(anchor, caret) : std::min(anchor, caret), false);
    return true;
}

void DocumentView::moveChar(bool right, bool extend) {
    if (!extend && collapseSelection(right)) return;
    ensureCaret();
    if (!caret.valid()) return;
    setCaret(stepChar(caret, right), extend);
}

// Word steps move a whole piece at a time.
void DocumentView::moveWord(bool right, bool extend) {
    if (!extend && collapseSelection(right)) return;
    ensureCaret();
    if (!caret.valid()) return;
    const int32_t count = static_cast<int32_t>(pieces.size());
    // Moving left goes to the start of the caret's piece. Only when the caret is already at offset
    // 0 does it go to the start of the previous piece with text.
    TextPos target{caret.piece, 0};
    if (right) {
        // Moving right goes to the start of the next piece with text, or to the end of the current
        // piece when no later piece has text.
        target = {caret.piece, static_cast<int32_t>(pieces[caret.piece].text.size())};
        for (int32_t i = caret.piece + 1; i < count; ++i) {
            if (!pieces[i].text.empty()) {
                target = {i, 0};
                break;
            }
        }
    } else if (caret.offset <= 0) {
        for (int32_t i = caret.piece - 1; i >= 0; --i) {
            if (!pieces[i].text.empty()) {
                target = {i, 0};
                break;
            }
        }
    }
    setCaret(target, extend);
}

void DocumentView::moveLine(bool down, bool extend) {
    ensureCaret();
    if (!caret.valid()) return;
    const TextPiece& current = pieces[caret.piece];
    const int32_t lineId = current.lineId;
    // A negative line id marks a piece outside the line numbering; the caret is left where it is.
    if (lineId < 0) return;
    // Looks for the nearest line id above or below among pieces with text, which need not be
    // lineId ± 1, since line ids can have no pieces.
    bool found = false;
    int32_t target = 0;
    for (const TextPiece& p : pieces) {
        if (p.text.empty()) continue;
        if (down ? p.lineId > lineId && (!found || p.lineId < target)
                 : p.lineId < lineId && (!found || p.lineId > target)) {
            target = p.lineId;
            found = true;
        }
    }
    TextPos goal;
    if (found) {
        // The caret's x in document coordinates is kept as the column to aim for on the target
        // line.
        const float x = current.x + pieceWidthTo(current, static_cast<size_t>(caret.offset));
        int32_t nearest = -1;
        float nearestDistance = 0;
        for (int32_t i = 0; i < static_cast<int32_t>(pieces.size()); ++i) {
            const TextPiece& p = pieces[i];
            if (p.text.empty() || p.lineId != target) continue;
            // A piece spanning x takes the offset fittingBytes gives for the truncated distance.
            // Unlike hitTest, this is not rounded to the nearer boundary. The search stops with
            // goal set.
            if (p.x <= x && x < p.x + static_cast<float>(p.width)) {
                const size_t fit = fittingBytes(p.font, p.text, 0, truncatedPixels(x - p.x));
                goal = {i, static_cast<int32_t>(fit)};
                nearest = -1;
                break;
            }
            const float distance = std::fabs(p.x + static_cast<float>(p.width) * 0.5f - x);
            if (nearest < 0 || distance < nearestDistance) {
                nearest = i;
                nearestDistance = distance;
            }
        }
        // Otherwise the piece with the nearest centre is used: its start when x lies left of it,
        // else its end.
        if (!goal.valid() && nearest >= 0) {
            const TextPiece& p = pieces[nearest];
            goal = {nearest, x < p.x ? 0 : static_cast<int32_t>(p.text.size())};
        }
    } else if (down) {
        const int32_t last = lastPieceOfLine(lineId);
        goal = {last, last >= 0 ? static_cast<int32_t>(pieces[last].text.size()) : 0};
    } else {
        goal = {firstPieceOfLine(lineId), 0};
    }
    setCaret(goal, extend);
}

void DocumentView::moveToLineEdge(bool end, bool extend) {
    ensureCaret();
    if (!caret.valid()) return;
    const int32_t lineId = pieces[caret.piece].lineId;
    if (end) {
        const int32_t last = lastPieceOfLine(lineId);
        if (last >= 0) setCaret({last, static_cast<int32_t>(pieces[last].text.size())}, extend);
    } else {
        setCaret({firstPieceOfLine(lineId), 0}, extend);
    }
}

// No ensureCaret is needed because the target is found directly. With no text at all, nothing
// changes.
void DocumentView::moveToDocumentEdge(bool end, bool extend) {
    const int32_t count = static_cast<int32_t>(pieces.size());
    if (end) {
        for (int32_t i = count - 1; i >= 0; --i) {
            if (!pieces[i].text.empty()) {
                setCaret({i, static_cast<int32_t>(pieces[i].text.size())}, extend);
                return;
            }
        }
    } else {
        for (int32_t i = 0; i < count; ++i) {
            if (!pieces[i].text.empty()) {
                setCaret({i, 0}, extend);
                return;
            }
        }
    }
}

void DocumentView::selectAll() {
    // Both ends are reset first, so a document without text ends with no selection. The ends are
    // set directly, so the view does not scroll.
    anchor = caret = TextPos{};
    mouseSelecting = false;
    const int32_t count = static_cast<int32_t>(pieces.size());
    for (int32_t i = 0; i < count; ++i) {
        if (!pieces[i].text.empty()) {
            anchor = {i, 0};
            break;
        }
    }
    for (int32_t i = count - 1; i >= 0; --i) {
        if (!pieces[i].text.empty()) {
            caret = {i, static_cast<int32_t>(pieces[i].text.size())};
            break;
        }
    }
}

namespace {

// The written form of a code piece's drawn bytes [from, to): a tab drawn as four spaces is
// copied as the tab whenever any of its spaces is selected.
std::string writtenText(const TextPiece& piece, size_t from, size_t to) {
    // A piece without source draws its written text as is. Otherwise each source byte takes one
    // drawn byte, and a tab takes four.
    if (piece.source.empty()) return piece.text.substr(from, to - from);
    std::string out;
    size_t drawn = 0;
    for (char c : piece.source) {
        const size_t cost = c == '\t' ? 4 : 1;
        // Keeps a source byte when its drawn span overlaps [from, to). For source "\tx" drawn as "
        // x", from 2 and to 5 give "\tx".
        if (drawn + cost > from && drawn < to) out += c;
        drawn += cost;
    }
    return out;
}

} // namespace

std::string DocumentView::selectedText() const {
    if (!hasSelection()) return {};
    const TextPos start = std::min(anchor, caret);
    const TextPos end = std::max(anchor, caret);
    // The end is clamped to the pieces that exist, since the selection may outlast a shorter
    // relayout.
    const int32_t last = std::min(end.piece, static_cast<int32_t>(pieces.size()) - 1);
    std::string result;
    // previous is the last piece with text in the range, even one that gave no bytes. Separators
    // are added only once result holds text.
    int32_t previous = -1;
    for (int32_t i = start.piece; i <= last; ++i) {
        const TextPiece& piece = pieces[i];
        if (piece.text.empty()) continue;
        const size_t from = i == start.piece ? static_cast<size_t>(start.offset) : 0;
        const size_t to = std::min(i == end.piece ? static_cast<size_t>(end.offset) : piece.text.size(), piece.text.size());
        const int32_t before = previous;
        previous = i;
        if (to <= from) continue;
        // A joined piece continues the previous one, such as the next chunk of a cut word, and
        // gets no separator.
        if (!result.empty() && before >= 0 && !piece.joined) {
            const TextPiece& prev = pieces[before];
            // Pieces whose vertical spans overlap count as one row.
            const bool sameRow = prev.y + static_cast<float>(prev.height) > piece.y &&
                                 piece.y + static_cast<float>(piece.height) > prev.y;
            if (sameRow) {
                if (piece.x > prev.x + static_cast<float>(prev.width) + copyGap) result += ' ';
            } else {
                // Empty code lines have no pieces; their line ids still count them.
                int32_t feeds = 1;
                if (prev.codeFirstLine >= 0 && prev.codeFirstLine == piece.codeFirstLine) {
                    feeds = std::max(1, piece.lineId - prev.lineId);
                } else {
                    // Leaving a code block adds its trailing lines after prev. Entering one adds
                    // its lines before piece.
                    if (prev.codeFirstLine >= 0) feeds += prev.codeLastLine - prev.lineId;
                    if (piece.codeFirstLine >= 0) feeds += piece.lineId - piece.codeFirstLine;
                }
                result.append(static_cast<size_t>(feeds), '\n');
            }
        }
        result += writtenText(piece, from, to);
    }
    return result;
}

// --- mouse

void DocumentView::pressAt(float x, float y) {
    // Mouse y is in view coordinates; adding scrollOffset gives document coordinates for hitTest.
    // A press collapses the selection to the hit and starts a drag, without scrolling.
    const TextPos hit = hitTest(x, y + scrollOffset);
    if (!hit.valid()) return;
    anchor = caret = hit;
    mouseSelecting = true;
}

void DocumentView::extendTo(float x, float y) {
    const TextPos hit = hitTest(x, y + scrollOffset);
    if (!hit.valid()) return;
    // Keeps an existing anchor, so the selection grows from it to the hit.
    if (!anchor.valid()) anchor = hit;
    caret = hit;
    mouseSelecting = true;
}

void DocumentView::dragTo(float x, float y) {
    // Only moves the caret while a press or extendTo has started a mouse selection; the anchor
    // stays put.
    if (!mouseSelecting) return;
    const TextPos hit = hitTest(x, y + scrollOffset);
    if (hit.valid()) caret = hit;
}

void DocumentView::selectPieceAt(float x, float y) {
    const TextPos hit = hitTest(x, y + scrollOffset);
    // hasText rejects both a missed hit and an empty piece. The whole piece is then selected and
    // the drag state ended.
    if (!hasText(hit.piece)) return;
    anchor = {hit.piece, 0};
    caret = {hit.piece, static_cast<int32_t>(pieces[hit.piece].text.size())};
    mouseSelecting = false;
}

void DocumentView::selectLineAt(float x, float y) {
    const TextPos hit = hitTest(x, y + scrollOffset);
    if (!hasText(hit.piece)) return;
    const int32_t lineId = pieces[hit.piece].lineId;
    // Both lookups succeed because the hit piece itself has text on that line.
    const int32_t first = firstPieceOfLine(lineId);
    const int32_t last = lastPieceOfLine(lineId);
    anchor = {first, 0};
    caret = {last, static_cast<int32_t>(pieces[last].text.size())};
    mouseSelecting = false;
}

void DocumentView::endMouseSelect() { mouseSelecting = false; }

// --- scrolling

void DocumentView::scrollByWheel(float wheelY) { scrollOffset = std::max(0.0f, scrollOffset - wheelY * wheelStep); }

void DocumentView::hoverScrollbar(float x, float y) {
    scrollbarHovered = inScrollbarStrip({0, 0, viewWidth, viewHeight}, x, y);
}

bool DocumentView::pressScrollbar(float x, float y) {
    const float limit = maxScroll();
    // No scrollbar shows unless maxScroll exceeds scrollbarShownAbove. The negated comparison also
    // rejects a NaN limit.
    if (!(limit > scrollbarShownAbove)) return false;
    const SDL_FRect pane{0, 0, viewWidth, viewHeight};
    if (!inScrollbarStrip(pane, x, y)) return false;
    // scrollbarPress gives the new offset for the press and is passed scrollbarGrabOffset.
    // dragScrollbar later subtracts that from the pointer y. The true result tells the caller the
    // press was taken by the scrollbar.
    scrollOffset = scrollbarPress(pane, viewHeight, limit, scrollOffset, y, scrollbarGrabOffset);
    scrollbarDragging = true;
    return true;
}

void DocumentView::dragScrollbar(float y) {
    // Ignored unless pressScrollbar started a drag.
    if (!scrollbarDragging) return;
    const SDL_FRect pane{0, 0, viewWidth, viewHeight};
    scrollOffset = scrollForThumbY(pane, viewHeight, maxScroll(), y - scrollbarGrabOffset);
}

void DocumentView::releaseScrollbar() { scrollbarDragging = false; }
