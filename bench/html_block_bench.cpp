// The HTML block interpreter on ordinary and on adversarial blocks: the time per byte should stay
// flat as the block grows.
#include "html_block.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Appends whole copies of the piece until at least `bytes` are reached, so the result can
// overshoot by up to one piece less a byte; the reserve covers that. A 30-byte piece at 16384
// bytes gives 547 copies, 16410 bytes.
std::string repeated(const std::string& piece, size_t bytes) {
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes) out += piece;
    return out;
}

void run(benchmark::State& state, const std::string& html) {
    for (auto _ : state) {
        // A fresh vector each iteration, so every parse starts from no blocks and pays for its own
        // allocations.
        std::vector<Block> blocks;
        parseHtmlBlock(html, blocks);
        benchmark::DoNotOptimize(blocks.data());
    }
    // Reported as bytes per second, so the two sizes compare directly on time per byte.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(html.size()));
}

const char* readmePiece =
    "<div align=\"center\">\n  <h1>Title</h1>\n  <p>Some <b>bold</b>, <a href=\"https://x.org\">a link</a> and "
    "<span style=\"color:#f80\">colour</span>.</p>\n  <img src=\"docs/logo.png\" alt=\"Logo\">\n</div>\n"
    "<table><tr><th>A</th><th>B</th></tr><tr><td>1 &amp; 2</td><td><code>x</code></td></tr></table>\n"
    "<ol start=\"3\"><li>one</li><li>two</li></ol>\n<pre><code class=\"language-js\">let a = 1 &lt; 2;\n</code></pre>\n";

void readmeStyle(benchmark::State& state) {
    run(state, repeated(readmePiece, static_cast<size_t>(state.range(0))));
}

void manyPreAndScript(benchmark::State& state) {
    run(state, repeated("<pre>x</pre><script>y</script>", static_cast<size_t>(state.range(0))));
}

void colourlessStyle(benchmark::State& state) {
    // The style value is " color: rgb( " over and over, never closed, so no colour is ever
    // completed.
    run(state, "<span style=\"" + repeated(" color: rgb( ", static_cast<size_t>(state.range(0))) + "\">x</span>");
}

} // namespace

// 16 KB and 1 MB: equal throughput at both means the cost grows linearly with the block.
BENCHMARK(readmeStyle)->Arg(1 << 14)->Arg(1 << 20);
BENCHMARK(manyPreAndScript)->Arg(1 << 14)->Arg(1 << 20);
BENCHMARK(colourlessStyle)->Arg(1 << 14)->Arg(1 << 20);
BENCHMARK_MAIN();
