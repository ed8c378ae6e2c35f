// Collects what the program logs through SDL while it lives, and restores the previous output.
#pragma once

#include <SDL3/SDL.h>

#include <string>
#include <vector>

class LogCapture {
public:
    LogCapture() {
        SDL_GetLogOutputFunction(&saved_, &savedData_);
        SDL_SetLogOutputFunction(&LogCapture::capture, this);
    }
    ~LogCapture() { SDL_SetLogOutputFunction(saved_, savedData_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line logged so far, joined by line feeds.
    std::string text() const {
        std::string all;
        for (const std::string& line : lines_) all += line + "\n";
        return all;
    }

private:
    static void SDLCALL capture(void* self, int, SDL_LogPriority, const char* message) {
        static_cast<LogCapture*>(self)->lines_.push_back(message);
    }

    SDL_LogOutputFunction saved_ = nullptr;
    void* savedData_ = nullptr;
    std::vector<std::string> lines_;
};
