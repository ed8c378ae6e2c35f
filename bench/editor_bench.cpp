// Typing into a 10,000-line document: one insert with its undo snapshot, and one editor frame
// drawn with the software renderer. Then a document with one very long line (an image inlined as
// a data URI): opening it, typing on that line and beside it, scrolling through it. And the
// documents of the shared bench folder, where present: opening each, typing in its middle.
#include "editor_view.h"
#include "text_buffer.h"
#include "theme.h"

#include <SDL3/SDL.h>
#include <SDL3_ttf/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string bigDocument() {
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "Line " + std::to_string(i) + " of a long document, with some words.\n";
    return text;
}

// One typed character that starts a new undo step (the worst case: a full snapshot).
void BM_InsertTextWithSnapshot(benchmark::State& state) {
    TextBuffer buffer;
    buffer.setText(bigDocument());
    buffer.cursorLine = buffer.anchorLine = 5000;
    for (auto _ : state) {
        buffer.typingMarkLine = buffer.typingMarkColumn = -1;
        buffer.insertText("a");
        benchmark::DoNotOptimize(buffer.lines.data());
    }
    state.counters["undo steps"] = static_cast<double>(buffer.undoStack.size());
}
BENCHMARK(BM_InsertTextWithSnapshot)->Unit(benchmark::kMicrosecond);

// One typed character that joins the running undo step.
void BM_InsertTextMerged(benchmark::State& state) {
    TextBuffer buffer;
    buffer.setText(bigDocument());
    buffer.cursorLine = buffer.anchorLine = 5000;
    for (auto _ : state) {
        buffer.insertText("a");
        benchmark::DoNotOptimize(buffer.lines.data());
    }
}
BENCHMARK(BM_InsertTextMerged)->Unit(benchmark::kMicrosecond);

// Takes the typed letter out again, so that the line keeps its length.
void removeTyped(TextBuffer& buffer) {
    buffer.lines[buffer.cursorLine].erase(--buffer.cursorColumn, 1);
    buffer.anchorColumn = buffer.cursorColumn;
    ++buffer.revision;
}

void untype(benchmark::State& state, TextBuffer& buffer) {
    state.PauseTiming();
    removeTyped(buffer);
    state.ResumeTiming();
}

struct Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    Sdl() {
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
        if (!SDL_Init(SDL_INIT_VIDEO) || !TTF_Init()) std::abort();
        window = SDL_CreateWindow("bench", 900, 700, SDL_WINDOW_HIDDEN);
        renderer = window ? SDL_CreateRenderer(window, "software") : nullptr;
        if (!renderer) std::abort();
    }
    ~Sdl() {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        TTF_Quit();
        SDL_Quit();
    }
};

std::string fontsFolder() {
    const char* base = SDL_GetBasePath();
    return std::string(base ? base : "") + "assets/fonts";
}

// A keystroke through the view (insert with its undo snapshot, relayout, scroll into view) and
// the frame after it.
void BM_EditorKeystrokeAndFrame(benchmark::State& state) {
    Sdl sdl;
    const Theme theme;
    const SDL_FRect pane{0, 0, 447, 700};
    {
        EditorView view;
        if (!view.loadFont(fontsFolder(), 15)) std::abort();
        TextBuffer buffer;
        buffer.setText(bigDocument());
        buffer.cursorLine = buffer.anchorLine = 5000;
        SDL_Event typed{};
        typed.type = SDL_EVENT_TEXT_INPUT;
        typed.text.text = "a";
        view.draw(sdl.renderer, buffer, pane, theme);
        for (auto _ : state) {
            view.handleEvent(typed, buffer, pane);
            view.draw(sdl.renderer, buffer, pane, theme);
            SDL_RenderPresent(sdl.renderer);
            untype(state, buffer);
        }
    }
}
BENCHMARK(BM_EditorKeystrokeAndFrame)->Unit(benchmark::kMicrosecond);

// A keystroke through the view alone, without drawing.
void BM_EditorKeystroke(benchmark::State& state) {
    Sdl sdl;
    const SDL_FRect pane{0, 0, 447, 700};
    {
        EditorView view;
        if (!view.loadFont(fontsFolder(), 15)) std::abort();
        TextBuffer buffer;
        buffer.setText(bigDocument());
        buffer.cursorLine = buffer.anchorLine = 5000;
        SDL_Event typed{};
        typed.type = SDL_EVENT_TEXT_INPUT;
        typed.text.text = "a";
        for (auto _ : state) {
            view.handleEvent(typed, buffer, pane);
            untype(state, buffer);
        }
    }
}
BENCHMARK(BM_EditorKeystroke)->Unit(benchmark::kMicrosecond);

// A frame with nothing changed: the cached layout is reused.
void BM_EditorIdleFrame(benchmark::State& state) {
    Sdl sdl;
    const Theme theme;
    const SDL_FRect pane{0, 0, 447, 700};
    {
        EditorView view;
        if (!view.loadFont(fontsFolder(), 15)) std::abort();
        TextBuffer buffer;
        buffer.setText(bigDocument());
        buffer.scroll = 5000 * view.lineHeight();
        for (auto _ : state) {
            view.draw(sdl.renderer, buffer, pane, theme);
            SDL_RenderPresent(sdl.renderer);
        }
    }
}
BENCHMARK(BM_EditorIdleFrame)->Unit(benchmark::kMicrosecond);

// The editor's half of a 900x700 window shared with the preview.
constexpr SDL_FRect editorPane{0, 0, 447, 700};

// A document open in the editor pane.
struct OpenEditor {
    SDL_Renderer* renderer;
    Theme theme;
    EditorView view;
    TextBuffer buffer;

    // What the user waits for before the first frame: the editor's font read (where it is read
    // from is the editor's own business, so it counts), the text taken, the first frame drawn.
    OpenEditor(SDL_Renderer* renderer, const std::string& text) : renderer(renderer) {
        if (!view.loadFont(fontsFolder(), 15)) std::abort();
        buffer.setText(text);
        frame();
    }
    void frame() {
        view.draw(renderer, buffer, editorPane, theme);
        SDL_RenderPresent(renderer);
    }
    void press(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_EVENT_KEY_DOWN;
        event.key.key = key;
        event.key.down = true;
        view.handleEvent(event, buffer, editorPane);
    }
    void type(const char* text) {
        SDL_Event event{};
        event.type = SDL_EVENT_TEXT_INPUT;
        event.text.text = text;
        view.handleEvent(event, buffer, editorPane);
    }
    // The caret at the start or the end of a line, scrolled into view as Home or End does.
    void caretTo(int32_t line, bool atEnd) {
        buffer.cursorLine = buffer.anchorLine = line;
        buffer.cursorColumn = buffer.anchorColumn = 0;
        press(atEnd ? SDLK_END : SDLK_HOME);
    }
};

// Opening a document: the editor is closed again untimed, its textures with it.
void openAndFirstFrame(benchmark::State& state, const std::string& text) {
    Sdl sdl;
    for (auto _ : state) {
        auto editor = std::make_unique<OpenEditor>(sdl.renderer, text);
        benchmark::DoNotOptimize(editor->buffer.lines.data());
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

// A letter typed at the start or the end of a line, the caret scrolled there, and the frame
// after it. Taking the letter out is followed by a frame too, untimed: the next keystroke then
// finds the view drawn as after any edit, and pays for its own edit alone.
void keystrokeAndFrame(benchmark::State& state, const std::string& text, int32_t line,
                       bool atEnd) {
    Sdl sdl;
    {
        OpenEditor editor(sdl.renderer, text);
        editor.caretTo(line, atEnd);
        editor.frame();
        for (auto _ : state) {
            editor.type("a");
            editor.frame();
            state.PauseTiming();
            removeTyped(editor.buffer);
            editor.frame();
            state.ResumeTiming();
        }
    }
}

// A README with its logo inlined as a data URI: ordinary lines around one line of `size` bytes
// of base64, followed by a caption on the next line.
struct LongLineDocument {
    std::string text;
    int32_t longLine = 0;
};

LongLineDocument longLineDocument(size_t size) {
    static const char base64[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    LongLineDocument document;
    document.text = "# quillum\n"
                    "\n"
                    "A lightweight desktop Markdown viewer and editor.\n"
                    "\n";
    document.longLine =
        static_cast<int32_t>(std::count(document.text.begin(), document.text.end(), '\n'));
    document.text += "![logo](data:image/png;base64,";
    uint64_t state = 0x2545f4914f6cdd1d;
    for (size_t i = 0; i < size; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        document.text += base64[(state >> 33) % 64];
    }
    document.text += ")\n"
                     "The logo, inlined so that the README needs no other file.\n"
                     "\n"
                     "## Quick start\n"
                     "\n"
                     "    ./run.sh [file.md ...]\n"
                     "\n"
                     "- Ctrl+O opens a file.\n"
                     "- Ctrl+W closes the tab.\n";
    return document;
}

void BM_LongLineOpen(benchmark::State& state) {
    openAndFirstFrame(state, longLineDocument(static_cast<size_t>(state.range(0))).text);
}
BENCHMARK(BM_LongLineOpen)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_LongLineKeystrokeAtEnd(benchmark::State& state) {
    const LongLineDocument document = longLineDocument(static_cast<size_t>(state.range(0)));
    keystrokeAndFrame(state, document.text, document.longLine, true);
}
BENCHMARK(BM_LongLineKeystrokeAtEnd)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// On the caption: the line after the long one, at the bottom of the pane, the long line's last
// rows above it.
void BM_LongLineKeystrokeElsewhere(benchmark::State& state) {
    const LongLineDocument document = longLineDocument(static_cast<size_t>(state.range(0)));
    keystrokeAndFrame(state, document.text, document.longLine + 1, false);
}
BENCHMARK(BM_LongLineKeystrokeElsewhere)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond);

// Page after page from the top down to the end of the long line, then from the top again; each
// frame is timed alone, and the slowest is kept, since every one of them should be quick.
void BM_LongLineScroll(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const LongLineDocument document = longLineDocument(static_cast<size_t>(state.range(0)));
    Sdl sdl;
    {
        OpenEditor editor(sdl.renderer, document.text);
        editor.caretTo(document.longLine, true);
        const float bottom = editor.buffer.scroll; // the long line's last row at the pane's foot
        editor.caretTo(0, false);
        editor.frame();
        // A page as PageDown turns it: the rows the pane shows, less one.
        const float row = editor.view.lineHeight();
        const float page = std::max(1.0f, std::floor(editorPane.h / row) - 1) * row;
        double slowest = 0;
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            float& scroll = editor.buffer.scroll;
            scroll = scroll >= bottom ? 0 : std::min(scroll + page, bottom);
            editor.frame();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(seconds);
            slowest = std::max(slowest, seconds);
        }
        state.counters["max frame ms"] = slowest * 1e3;
        state.counters["passes"] =
            static_cast<double>(state.iterations()) / (std::ceil(bottom / page) + 1);
    }
}

// The documents of the shared bench folder, where it is checked out: opening each, and typing
// in its middle.
void registerBenchDocuments() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(QUILLUM_BENCH_DOCS, error))
        if (entry.path().extension() == ".md") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        const auto text = std::make_shared<const std::string>(content.str());
        const auto middle = static_cast<int32_t>(std::count(text->begin(), text->end(), '\n') / 2);
        const std::string name = file.filename().string();
        benchmark::RegisterBenchmark(
            ("BM_DocumentOpen/" + name).c_str(),
            [text](benchmark::State& state) { openAndFirstFrame(state, *text); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_DocumentKeystrokeAndFrame/" + name).c_str(),
                                     [text, middle](benchmark::State& state) {
                                         keystrokeAndFrame(state, *text, middle, false);
                                     })
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // A page of the pane holds some 1,250 characters of the long line: a little over one pass.
    for (const int64_t size : {int64_t(1) << 20, int64_t(4) << 20})
        benchmark::RegisterBenchmark("BM_LongLineScroll", BM_LongLineScroll)
            ->Arg(size)
            ->Iterations(size / 1000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    registerBenchDocuments();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

