#include "line_wrap.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Sums of fractional widths that miss the wrap width by rounding alone still fit.
constexpr float wrapSlack = 1e-3f;
// A character is read from its first byte and at most this many in all (an ill-formed sequence
// is judged by the bytes that follow its lead).
constexpr int32_t longestCharacter = 4;
// Long lines are compared a block at a time, which memcmp does many bytes at once.
constexpr size_t compareBlock = 4096;

int32_t length(const std::string& s) { return static_cast<int32_t>(s.size()); }

size_t commonPrefix(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i + compareBlock <= n && std::memcmp(a.data() + i, b.data() + i, compareBlock) == 0)
        i += compareBlock;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// The length of the common end of a and b, at most `most`.
size_t commonSuffix(const std::string& a, const std::string& b, size_t most) {
    const char* endA = a.data() + a.size();
    const char* endB = b.data() + b.size();
    size_t i = 0;
    while (i + compareBlock <= most &&
           std::memcmp(endA - i - compareBlock, endB - i - compareBlock, compareBlock) == 0)
        i += compareBlock;
    while (i < most && endA[-1 - static_cast<std::ptrdiff_t>(i)] == endB[-1 - static_cast<std::ptrdiff_t>(i)])
        ++i;
    return i;
}

// Wraps `line` from the row that begins at starts.back(), appending the start of each row after
// it, until the line ends or `meets` (given each new cut) says the rest is known.
template <class Meets>
void wrapFrom(const std::string& line, int32_t width, const GlyphWidths& widths,
              std::vector<int32_t>& starts, Meets meets) {
    const float limit = static_cast<float>(width) + wrapSlack;
    int32_t start = starts.back(), candidate = -1;
    // Only the first row can begin with zero-width characters: a cut never comes before one.
    float x = 0;
    if (start == 0) widths.rowLead(line, 0, x);
    int32_t i = start;
    while (i < length(line)) {
        int32_t next = i;
        const float w = widths.widthAt(line, i, next);
        if (x + w > limit && i > start) {
            // The character at i does not fit: cut before it, or after the last blank.
            const int32_t cut = candidate > start ? candidate : i;
            starts.push_back(cut);
            if (meets(cut)) return;
            start = i = cut;
            x = 0;
            candidate = -1;
            continue;
        }
        x += w;
        if (line[i] == ' ' || line[i] == '\t' || (w == 0 && candidate == i)) candidate = next;
        i = next;
    }
}

} // namespace

std::vector<int32_t> wrapLine(const std::string& line, int32_t width, const GlyphWidths& widths) {
    std::vector<int32_t> starts{0};
    wrapFrom(line, width, widths, starts, [](int32_t) { return false; });
    return starts;
}

KeptRows rewrapLine(std::string& text, std::vector<int32_t>& starts, const std::string& line,
                    int32_t width, const GlyphWidths& widths) {
    KeptRows kept;
    if (starts.empty() || text.empty()) {
        text = line;
        starts = wrapLine(line, width, widths);
        return kept;
    }
    const size_t prefix = commonPrefix(text, line);
    const size_t suffix = commonSuffix(text, line, std::min(text.size(), line.size()) - prefix);
    const int32_t shift = length(line) - length(text);
    text.replace(prefix, text.size() - prefix - suffix, line, prefix, line.size() - prefix - suffix);

    // A row's cut is found at the first character that does not fit it, which lies no further
    // than the start of the row after next (no blank comes between the cut and that character).
    // So the rows before `restart` read nothing at or after the first changed byte.
    const auto firstLate = std::upper_bound(starts.begin(), starts.end(),
                                            static_cast<int32_t>(prefix) - longestCharacter);
    const int32_t restart =
        std::max<int32_t>(0, static_cast<int32_t>(firstLate - starts.begin()) - 2);
    kept.head = restart;
    const std::vector<int32_t> later(starts.begin() + restart + 1, starts.end());
    starts.resize(static_cast<size_t>(restart) + 1);

    // From a cut in the unchanged end that is also an old row start, the rest wraps as before.
    const int32_t sameFrom = length(line) - static_cast<int32_t>(suffix);
    size_t met = later.size();
    wrapFrom(line, width, widths, starts, [&](int32_t cut) {
        if (cut < sameFrom) return false;
        const auto at = std::lower_bound(later.begin(), later.end(), cut - shift);
        if (at == later.end() || *at != cut - shift) return false;
        met = static_cast<size_t>(at - later.begin());
        return true;
    });
    if (met < later.size()) {
        for (size_t k = met + 1; k < later.size(); ++k) starts.push_back(later[k] + shift);
        kept.tail = static_cast<int32_t>(later.size() - met);
    }
    return kept;
}
