/*
 * Shares the available width among table columns. Every natural and minimum is first floored at
 * tableColumnFloor, and each minimum is capped at its natural. The sums, margins included, then
 * choose one of three cases.
 */
#include "column_widths.h"

#include <algorithm>

std::vector<float> columnWidths(std::vector<float> natural, std::vector<float> minimum, float available) {
    const size_t n = natural.size();
    minimum.resize(n, 0);
    float naturalSum = 0, minimumSum = 0, wantSum = 0;
    for (size_t c = 0; c < n; ++c) {
        natural[c] = std::max(natural[c], tableColumnFloor);
        minimum[c] = std::max(std::min(minimum[c], natural[c]), tableColumnFloor);
        naturalSum += natural[c] + tableColumnMargin;
        minimumSum += minimum[c] + tableColumnMargin;
        wantSum += natural[c] - minimum[c];
    }
    std::vector<float> widths(n);
    for (size_t c = 0; c < n; ++c) {
        if (available >= naturalSum) {
            widths[c] = natural[c] + tableColumnMargin;
        } else if (available <= minimumSum) {
            widths[c] = (minimum[c] + tableColumnMargin) * available / minimumSum;
        } else {
            // Minimums 30 and 30, naturals 80 and 40, available 130: the slack is 30 and wantSum
            // is 60, giving 75 and 55. wantSum is positive here because naturalSum exceeds
            // minimumSum.
            widths[c] = minimum[c] + tableColumnMargin +
                        (natural[c] - minimum[c]) * (available - minimumSum) / wantSum;
        }
    }
    return widths;
}
