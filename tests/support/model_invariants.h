// Checks the guarantees every builder of Blocks gives its consumers.
#pragma once

#include "document_model.h"

#include <string>
#include <vector>

// A description of the first violation found, or an empty string when the Blocks are sound.
std::string checkModelInvariants(const std::vector<Block>& blocks);
