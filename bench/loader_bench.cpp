// Markdown loader throughput next to md4c's own, on the project's fixtures repeated past 5 MB.
#include "document_model.h"

#include <benchmark/benchmark.h>
#include <md4c.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The fixtures whose file name passes the filter, joined and repeated past 5 MB.
std::string repeatedFixtures(bool (*wanted)(const std::filesystem::path&)) {
    const std::filesystem::path corpus =
        (std::filesystem::path(QUILLUM_TEST_DATA) / ".." / ".." / "fuzz" / "corpus").lexically_normal();
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(corpus, ec)) {
        if (entry.path().extension() == ".md" && wanted(entry.path())) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::string fixtures;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        fixtures += content.str();
        fixtures += "\n\n";
    }
    std::string out;
    if (fixtures.empty()) return out;
    while (out.size() < (5u << 20)) out += fixtures;
    return out;
}

const std::string& sampleText() {
    static const std::string text = repeatedFixtures([](const std::filesystem::path&) { return true; });
    return text;
}

// The same without the fixtures made for the HTML interpreters: the cost of the Markdown path.
const std::string& markdownOnlyText() {
    static const std::string text = repeatedFixtures([](const std::filesystem::path& file) {
        return !file.filename().string().starts_with("html_");
    });
    return text;
}

void parseWithLoader(benchmark::State& state, const std::string& text) {
    if (text.empty()) {
        state.SkipWithError("no fixtures found");
        return;
    }
    MarkdownLoader loader;
    std::vector<Block> blocks;
    for (auto _ : state) {
        loader.parseText(text, blocks);
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["blocks"] = static_cast<double>(blocks.size());
}

void loaderParseTextMarkdownOnly(benchmark::State& state) { parseWithLoader(state, markdownOnlyText()); }

void loaderParseText(benchmark::State& state) { parseWithLoader(state, sampleText()); }

int enterBlock(MD_BLOCKTYPE, void*, void*) { return 0; }
int leaveBlock(MD_BLOCKTYPE, void*, void*) { return 0; }
int enterSpan(MD_SPANTYPE, void*, void*) { return 0; }
int leaveSpan(MD_SPANTYPE, void*, void*) { return 0; }
int text(MD_TEXTTYPE, const MD_CHAR*, MD_SIZE, void*) { return 0; }

void parseWithMd4c(benchmark::State& state, const std::string& input) {
    if (input.empty()) {
        state.SkipWithError("no fixtures found");
        return;
    }
    MD_PARSER parser{};
    parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS;
    parser.enter_block = enterBlock;
    parser.leave_block = leaveBlock;
    parser.enter_span = enterSpan;
    parser.leave_span = leaveSpan;
    parser.text = text;
    for (auto _ : state) {
        benchmark::DoNotOptimize(md_parse(input.data(), static_cast<MD_SIZE>(input.size()), &parser, nullptr));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}

void md4cBare(benchmark::State& state) { parseWithMd4c(state, sampleText()); }
void md4cBareMarkdownOnly(benchmark::State& state) { parseWithMd4c(state, markdownOnlyText()); }

// Opening tags that are never closed and give nothing to show (an anchor without href, a span
// without a colour), each before a letter, to about `bytes` bytes: every letter becomes a Run
// styled over a deeper stack. Inline in a paragraph, or inside a div, which is an HTML block.
std::string unclosedTags(const std::string& tag, size_t bytes, bool inDiv) {
    std::string text = inDiv ? "<div>\nx " : "x ";
    const std::string unit = tag + "a";
    while (text.size() + unit.size() <= bytes) text += unit;
    if (inDiv) text += "\n</div>\n";
    return text;
}

// The parse time over sizes doubling from 64 KB to 1 MB: linear when it doubles with the size.
void parseUnclosedTags(benchmark::State& state, const char* tag, bool inDiv) {
    const std::string text = unclosedTags(tag, static_cast<size_t>(state.range(0)), inDiv);
    parseWithLoader(state, text);
    state.SetComplexityN(static_cast<int64_t>(text.size()));
}

void loaderUnclosedAnchors(benchmark::State& state) { parseUnclosedTags(state, "<a>", false); }
void loaderUnclosedSpans(benchmark::State& state) { parseUnclosedTags(state, "<span>", false); }
void loaderUnclosedAnchorsInDiv(benchmark::State& state) { parseUnclosedTags(state, "<a>", true); }
void loaderUnclosedSpansInDiv(benchmark::State& state) { parseUnclosedTags(state, "<span>", true); }

} // namespace

BENCHMARK(md4cBare)->Unit(benchmark::kMillisecond);
BENCHMARK(loaderParseText)->Unit(benchmark::kMillisecond);
BENCHMARK(md4cBareMarkdownOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(loaderParseTextMarkdownOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(loaderUnclosedAnchors)->RangeMultiplier(2)->Range(64 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(loaderUnclosedSpans)->RangeMultiplier(2)->Range(64 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(loaderUnclosedAnchorsInDiv)->RangeMultiplier(2)->Range(64 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(loaderUnclosedSpansInDiv)->RangeMultiplier(2)->Range(64 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
