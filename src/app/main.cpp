// Process entry: the command line, then SDL, SDL_ttf and the App, torn down in reverse.
#include "app.h"
#include "command_line.h"
#include "update_checker.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <cstdio>

namespace {

// Runs the window; the App lives in this scope so it is gone before TTF_Quit and SDL_Quit.
int runWindow(const CommandLine& commandLine) {
    App app;
    app.mode = commandLine.editor ? 1 : 0;
    if (!app.init(commandLine.files)) {
        SDL_Log("Failed to initialize application");
        return 1;
    }
    app.run();
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const CommandLine commandLine = scanCommandLine(argc, argv);
    switch (commandLine.action) {
    case CommandAction::PrintVersion:
        std::printf("quillum %s\n", versionString());
        return 0;
    case CommandAction::PrintHelp:
        std::fputs(usageText().c_str(), stdout);
        return 0;
    case CommandAction::Update:
        return runUpdate();
    case CommandAction::CheckUpdate:
        return runCheckUpdate();
    case CommandAction::BackgroundUpdateCheck:
        return runBackgroundUpdateCheck();
    case CommandAction::OpenWindow:
        break;
    }

    SDL_SetAppMetadata("Velmo", versionString(), "quillum");
    SDL_SetHint(SDL_HINT_APP_ID, "quillum");
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        SDL_Log("Failed to initialize SDL: %s", SDL_GetError());
        return 1;
    }
    if (!TTF_Init()) {
        SDL_Log("Failed to initialize SDL_ttf: %s", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    const int code = runWindow(commandLine);
    TTF_Quit();
    SDL_Quit();
    return code;
}
