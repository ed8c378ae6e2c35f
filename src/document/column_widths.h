// Table column widths from the columns' natural and minimum text widths and the room available.
#pragma once

#include <vector>

constexpr float tableColumnFloor = 18;
constexpr float tableColumnMargin = 20;

// Widths including the margin: natural widths when they fit (the table is then not stretched),
// every minimum shrunk by one factor when not even the words fit, otherwise the minimum plus a
// share of the slack in proportion to how much more each column wants.
std::vector<float> columnWidths(std::vector<float> natural, std::vector<float> minimum, float available);
