// HTML colour values: "#rgb", "#rrggbb", rgb()/rgba() lists and the palette's colour names.
#pragma once

#include "document_model.h"

#include <string>

// Each returns whether the value was usable and writes red, green and blue of the colour only
// then; the unset flag of the colour is never touched.

// The value of the first color property of a style attribute that holds a usable colour.
bool styleColor(const std::string& style, InlineColor& color);
bool parseColor(const std::string& value, InlineColor& color);
// Three or six hexadecimal digits, without the "#".
bool parseHexColor(const std::string& digits, InlineColor& color);
