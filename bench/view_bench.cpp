// Lays out a large document (over 1 MB of Markdown-equivalent text: prose, lists, code, tables)
// at 900 px and draws frames at its top and middle; reports the textures the layout holds.
// Markdown files named on the command line are measured too: first layout, relayout at a new
// width, relayout after equal blocks are set again (the editor's preview refresh), and a frame.
// So are generated documents of words too wide for their line: a list of 1000 long URLs, a
// paragraph of 1 MB of 63-character tokens, laid out at the width of the editor's preview, and
// runs of base64 with no blank: a paragraph of one 1 MB and one 4 MB word, and a fenced code block
// with a 1 MB line. A frame reports the textures it leaves held; every document is also drawn with
// everything selected and copied whole.
//
//     view_bench [benchmark flags] [file.md ...]
#include "document_model.h"
#include "document_view.h"

#include <SDL3/SDL.h>
#include <SDL3_ttf/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

struct Session {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string fonts;

    Session() {
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
        if (!SDL_Init(SDL_INIT_VIDEO) || !TTF_Init()) std::abort();
        window = SDL_CreateWindow("bench", 900, 700, SDL_WINDOW_HIDDEN);
        renderer = window ? SDL_CreateRenderer(window, "software") : nullptr;
        if (!renderer) std::abort();
        const char* base = SDL_GetBasePath();
        fonts = std::string(base ? base : "") + "assets/fonts";
    }
};

Session& session() {
    static Session s;
    return s;
}

// The next number of a deterministic sequence (a linear congruential generator).
uint64_t nextRandom(uint64_t& state) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
}

// Deterministic words of varied length.
class Words {
public:
    std::string next() {
        static const char* const list[] = {
            "the", "layout", "renders", "every", "word", "once", "into", "its", "own", "texture", "and",
            "a", "frame", "only", "copies", "them", "markdown", "document", "viewer", "with", "tables",
            "lists", "quotes", "syntax", "coloured", "code", "blocks", "selection", "caret", "scrolling",
            "wrap", "width", "height", "baseline", "paragraph", "heading", "internationalisation", "of",
        };
        return list[nextRandom(state) % (sizeof(list) / sizeof(list[0]))];
    }
    std::string sentence(int words) {
        std::string s;
        for (int i = 0; i < words; ++i) {
            if (i) s += ' ';
            s += next();
        }
        return s;
    }

private:
    uint64_t state = 42;
};

Run run(const std::string& text, bool bold = false, bool code = false) {
    Run r;
    r.text = text;
    r.bold = bold;
    r.code = code;
    return r;
}

std::vector<Block> largeDocument(size_t& markdownBytes) {
    std::vector<Block> doc;
    Words words;
    markdownBytes = 0;
    for (int section = 0; markdownBytes < (1u << 20); ++section) {
        Block heading;
        heading.kind = BlockKind::Heading;
        heading.runs = {run("Section " + std::to_string(section) + " " + words.sentence(3))};
        markdownBytes += heading.runs[0].text.size() + 4;
        doc.push_back(heading);
        for (int p = 0; p < 3; ++p) {
            Block para;
            para.runs = {run(words.sentence(30) + " "), run(words.next(), true), run(" "), run(words.next(), false, true),
                         run(" " + words.sentence(25) + ".")};
            for (const Run& r : para.runs) markdownBytes += r.text.size() + (r.bold ? 4 : r.code ? 2 : 0);
            doc.push_back(para);
        }
        for (int i = 0; i < 4; ++i) {
            Block item;
            item.kind = BlockKind::ListItem;
            item.listDepth = 1 + i % 2;
            item.ordered = section % 2 == 1;
            item.itemNumber = i + 1;
            item.runs = {run(words.sentence(8 + i * 3))};
            markdownBytes += item.runs[0].text.size() + 3 + 2 * (item.listDepth - 1);
            doc.push_back(item);
        }
        Block code;
        code.kind = BlockKind::CodeBlock;
        code.codeLanguage = "cpp";
        std::string text;
        for (int line = 0; line < 12; ++line) {
            text += std::string(static_cast<size_t>(line % 3) * 4, ' ') + "int " + words.next() + "_" +
                    std::to_string(line) + " = compute(" + words.next() + ", " + std::to_string(line * 7) + ");\n";
        }
        code.runs = {run(text)};
        markdownBytes += text.size() + 10;
        doc.push_back(code);
        Block table;
        table.kind = BlockKind::Table;
        for (int r = 0; r < 5; ++r) {
            Row row;
            row.header = r == 0;
            for (int c = 0; c < 3; ++c) {
                Cell cell;
                cell.runs = {run(words.sentence(r == 0 ? 1 : 2 + c * 3))};
                markdownBytes += cell.runs[0].text.size() + 3;
                row.cells.push_back(cell);
            }
            table.rows.push_back(row);
        }
        doc.push_back(table);
        Block quote;
        quote.kind = BlockKind::Quote;
        quote.runs = {run(words.sentence(20))};
        markdownBytes += quote.runs[0].text.size() + 2;
        doc.push_back(quote);
    }
    return doc;
}

struct Fixture {
    std::vector<Block> blocks;
    size_t markdownBytes = 0;
    std::unique_ptr<DocumentView> view;

    Fixture() {
        blocks = largeDocument(markdownBytes);
        view = std::make_unique<DocumentView>();
        if (!view->loadFonts(session().renderer, session().fonts, 18)) std::abort();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void reportTextures(benchmark::State& state, const DocumentView& view) {
    std::unordered_set<SDL_Texture*> textures;
    double bytes = 0;
    for (const TextPiece& piece : view.pieces) {
        SDL_Texture* texture = piece.texture;
        if (!texture || !textures.insert(texture).second) continue;
        bytes += static_cast<double>(texture->w) * texture->h * SDL_BYTESPERPIXEL(texture->format);
    }
    state.counters["blocks"] = static_cast<double>(view.blocks.size());
    state.counters["pieces"] = static_cast<double>(view.pieces.size());
    state.counters["textures"] = static_cast<double>(textures.size());
    state.counters["texture_MB"] = bytes / (1 << 20);
    state.counters["content_px"] = view.contentHeight;
}

void reportTextures(benchmark::State& state, const DocumentView& view, size_t markdownBytes) {
    reportTextures(state, view);
    state.counters["markdown_MB"] = static_cast<double>(markdownBytes) / (1 << 20);
}

void BM_Layout(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.view->setBlocks(f.blocks);
        f.view->layout(900);
    }
    reportTextures(state, *f.view, f.markdownBytes);
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond)->Iterations(3);

void drawAt(benchmark::State& state, float fraction) {
    Fixture& f = fixture();
    if (f.view->layoutWidth != 900) {
        f.view->setBlocks(f.blocks);
        f.view->draw(900, 700);
    }
    f.view->setScroll((f.view->contentHeight - 700) * fraction);
    for (auto _ : state) {
        f.view->draw(900, 700);
        SDL_FlushRenderer(session().renderer); // the queued copies are carried out, as by a present
    }
    state.counters["pieces"] = static_cast<double>(f.view->pieces.size());
}

void BM_DrawTop(benchmark::State& state) { drawAt(state, 0); }
BENCHMARK(BM_DrawTop)->Unit(benchmark::kMicrosecond);

void BM_DrawMiddle(benchmark::State& state) { drawAt(state, 0.5f); }
BENCHMARK(BM_DrawMiddle)->Unit(benchmark::kMicrosecond);

void BM_DrawMiddleSelected(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.view->layoutWidth != 900) {
        f.view->setBlocks(f.blocks);
        f.view->draw(900, 700);
    }
    f.view->selectAll();
    drawAt(state, 0.5f);
    f.view->clearSelection();
}
BENCHMARK(BM_DrawMiddleSelected)->Unit(benchmark::kMicrosecond);

// A small document for comparison: the frame cost is the visible records plus a scan of all.
void BM_DrawSmallDocument(benchmark::State& state) {
    size_t bytes = 0;
    std::vector<Block> blocks = largeDocument(bytes);
    blocks.resize(40);
    DocumentView view;
    if (!view.loadFonts(session().renderer, session().fonts, 18)) std::abort();
    view.setBlocks(blocks);
    view.draw(900, 700);
    for (auto _ : state) {
        view.draw(900, 700);
        SDL_FlushRenderer(session().renderer);
    }
    state.counters["pieces"] = static_cast<double>(view.pieces.size());
}
BENCHMARK(BM_DrawSmallDocument)->Unit(benchmark::kMicrosecond);

// ---- Markdown files from the command line

std::unique_ptr<DocumentView> newView() {
    auto view = std::make_unique<DocumentView>();
    if (!view->loadFonts(session().renderer, session().fonts, 18)) std::abort();
    return view;
}

// A document and the widths it is laid out at: first, then after the window changed.
struct Subject {
    std::vector<Block> blocks;
    int width = 900;
    int newWidth = 1000;
    int layoutIterations = 3;
};

// A new view laying the document out for the first time, as when a tab is opened.
void firstLayout(benchmark::State& state, const Subject* subject) {
    std::unique_ptr<DocumentView> view;
    for (auto _ : state) {
        state.PauseTiming();
        view.reset();
        view = newView();
        state.ResumeTiming();
        view->setBlocks(subject->blocks);
        view->layout(subject->width);
    }
    reportTextures(state, *view);
}

// The window's width changed: the same blocks laid out again at the new width.
void relayoutWidth(benchmark::State& state, const Subject* subject) {
    std::unique_ptr<DocumentView> view = newView();
    view->setBlocks(subject->blocks);
    for (auto _ : state) {
        state.PauseTiming();
        view->layout(subject->width);
        state.ResumeTiming();
        view->layout(subject->newWidth);
    }
    reportTextures(state, *view);
}

// The editor's preview refresh after an edit elsewhere: equal blocks set again, same width.
void relayoutEqualBlocks(benchmark::State& state, const Subject* subject) {
    std::unique_ptr<DocumentView> view = newView();
    view->setBlocks(subject->blocks);
    view->layout(subject->width);
    const std::vector<Block> copy = subject->blocks;
    for (auto _ : state) {
        view->setBlocks(copy);
        view->layout(subject->width);
    }
    reportTextures(state, *view);
}

// One frame in the middle of the laid-out document; with everything selected, as after Ctrl+A,
// the fill should cost only what shows.
void drawMiddle(benchmark::State& state, const Subject* subject, bool selected) {
    std::unique_ptr<DocumentView> view = newView();
    view->setBlocks(subject->blocks);
    view->draw(subject->width, 700);
    view->setScroll((view->contentHeight - 700) / 2);
    if (selected) view->selectAll();
    for (auto _ : state) {
        view->draw(subject->width, 700);
        SDL_FlushRenderer(session().renderer);
    }
    reportTextures(state, *view);
}

// Ctrl+A, Ctrl+C: the text of the whole document as copied.
void copyAll(benchmark::State& state, const Subject* subject) {
    std::unique_ptr<DocumentView> view = newView();
    view->setBlocks(subject->blocks);
    view->draw(subject->width, 700);
    view->selectAll();
    size_t bytes = 0;
    for (auto _ : state) bytes = view->selectedText().size();
    state.counters["copied_MB"] = static_cast<double>(bytes) / (1 << 20);
}

// The documents live until the end of the run; the benchmarks refer to them.
std::vector<std::unique_ptr<Subject>>& subjects() {
    static std::vector<std::unique_ptr<Subject>> all;
    return all;
}

void registerSubject(const std::string& name, std::unique_ptr<Subject> subject) {
    const Subject* s = subject.get();
    subjects().push_back(std::move(subject));
    benchmark::RegisterBenchmark(("FirstLayout/" + name).c_str(), firstLayout, s)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(s->layoutIterations);
    benchmark::RegisterBenchmark(("RelayoutWidth/" + name).c_str(), relayoutWidth, s)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(s->layoutIterations + 2);
    benchmark::RegisterBenchmark(("RelayoutEqualBlocks/" + name).c_str(), relayoutEqualBlocks, s)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(s->layoutIterations + 2);
    benchmark::RegisterBenchmark(("DrawMiddle/" + name).c_str(), drawMiddle, s, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("DrawMiddleSelected/" + name).c_str(), drawMiddle, s, true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("CopyAll/" + name).c_str(), copyAll, s)->Unit(benchmark::kMillisecond);
}

void registerFile(const std::string& path) {
    auto subject = std::make_unique<Subject>();
    if (!MarkdownLoader().loadFile(path, subject->blocks)) {
        SDL_Log("cannot read %s", path.c_str());
        std::exit(1);
    }
    registerSubject(path.substr(path.find_last_of('/') + 1), std::move(subject));
}

// Deterministic characters from a set.
class Letters {
public:
    explicit Letters(const char* set) : set(set), size(std::strlen(set)) {}
    std::string take(size_t count) {
        std::string s;
        for (size_t i = 0; i < count; ++i) s += set[nextRandom(state) % size];
        return s;
    }
    size_t between(size_t low, size_t high) { return low + nextRandom(state) % (high - low + 1); }

private:
    const char* set;
    size_t size;
    uint64_t state = 7;
};

// 1000 list items, each with a bare URL of about 130 characters: wider than the view.
void registerUrlList() {
    Letters letters("abcdefghijklmnopqrstuvwxyz0123456789-");
    std::string markdown;
    for (int i = 0; i < 1000; ++i) {
        markdown += "- see https://example.org/";
        for (int segment = 0; segment < 7; ++segment) {
            if (segment) markdown += '/';
            markdown += letters.take(letters.between(6, 14));
        }
        markdown += "?ref=readme&utm_source=list" + std::to_string(i) + " for details\n";
    }
    auto subject = std::make_unique<Subject>();
    if (!MarkdownLoader().parseText(markdown, subject->blocks)) std::exit(1);
    registerSubject("url-list", std::move(subject));
}

// One paragraph of 1 MB: 63-character tokens, one per line, each wider than the editor's preview.
void registerTokenParagraph() {
    Letters letters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    std::string markdown;
    while (markdown.size() < (1u << 20)) markdown += letters.take(63) + "\n";
    auto subject = std::make_unique<Subject>();
    if (!MarkdownLoader().parseText(markdown, subject->blocks)) std::exit(1);
    subject->width = 600;
    subject->newWidth = 700;
    registerSubject("token-paragraph-1MB", std::move(subject));
}

// A README with one long run of base64, as when a key, a file or a minified line is pasted in.
void registerBase64(const std::string& name, size_t bytes, bool code, int iterations) {
    Letters letters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    std::string markdown = "# Keys\n\nThe key follows.\n\n";
    markdown += code ? "```\n" + letters.take(bytes) + "\n```\n" : letters.take(bytes) + "\n";
    markdown += "\nThat was the key.\n";
    auto subject = std::make_unique<Subject>();
    if (!MarkdownLoader().parseText(markdown, subject->blocks)) std::exit(1);
    subject->layoutIterations = iterations;
    registerSubject(name, std::move(subject));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    session();
    registerUrlList();
    registerTokenParagraph();
    registerBase64("base64-paragraph-1MB", 1u << 20, false, 3);
    registerBase64("base64-paragraph-4MB", 4u << 20, false, 1);
    registerBase64("base64-code-line-1MB", 1u << 20, true, 3);
    for (int i = 1; i < argc; ++i) registerFile(argv[i]);
    benchmark::RunSpecifiedBenchmarks();
    fixture().view.reset(); // textures before the renderer
    subjects().clear();
    SDL_DestroyRenderer(session().renderer);
    SDL_DestroyWindow(session().window);
    TTF_Quit();
    SDL_Quit();
    benchmark::Shutdown();
    return 0;
}
