// Arbitrary bytes through the Markdown loader: no sanitizer report, and the Blocks it builds keep
// every guarantee their consumers rely on.
#include "document_model.h"
#include "model_invariants.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<Block> blocks;
    MarkdownLoader().parseText(text, blocks);
    const std::string fault = checkModelInvariants(blocks);
    if (!fault.empty()) {
        std::fprintf(stderr, "model invariant broken: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
