// A compact, readable text form of Blocks and Runs, for tables of expected parses.
//
// One line per Block: its kind, then its attributes, then ":" and its Runs. Table rows follow on
// lines of their own. Kinds: P, H1..H6, CODE, QUOTE, LI, HR, TABLE. Attributes: align=center|right,
// lang=WORD, depth=N, ol, n=N. A Run is "text" in quotes (\n, \t, \", \\ and \xNN escaped),
// preceded by its flags in braces when it has any: b i code s u mark img, link=..., src=...,
// #rrggbb. Example:
//   P: "plain " {b}"bold" {u link=https://x.org}"here"
//   LI depth=1 ol n=3: "item"
//   TABLE:
//     row h: | "A" | "B" |
#pragma once

#include "document_model.h"

#include <string>
#include <vector>

std::string dumpRuns(const std::vector<Run>& runs);
std::string dumpBlock(const Block& block);
// Every Block, each line ended by a line feed.
std::string dumpBlocks(const std::vector<Block>& blocks);
