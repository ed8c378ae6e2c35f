// Typing into a 10,000-line document: one insert with its undo snapshot, and one editor frame
// drawn with the software renderer.
#include "editor_view.h"
#include "text_buffer.h"
#include "theme.h"

#include <SDL3/SDL.h>
#include <SDL3_ttf/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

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

// Takes the typed letter out again, untimed, so that the line keeps its length.
void untype(benchmark::State& state, TextBuffer& buffer) {
    state.PauseTiming();
    buffer.lines[buffer.cursorLine].erase(--buffer.cursorColumn, 1);
    buffer.anchorColumn = buffer.cursorColumn;
    ++buffer.revision;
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

} // namespace

BENCHMARK_MAIN();
