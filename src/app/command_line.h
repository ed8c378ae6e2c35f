// The command-line scan: what main does with its arguments.
#pragma once

#include <string>
#include <vector>

enum class CommandAction {
    OpenWindow,       // start the window with `files` in the chosen mode
    PrintVersion,
    PrintHelp,
    Update,
    CheckUpdate,
    BackgroundUpdateCheck,
};

struct CommandLine {
    CommandAction action = CommandAction::OpenWindow;
    bool editor = false;
    std::vector<std::string> files;
};

// Scans argv[1..argc-1] left to right; the first exiting switch ends the scan.
CommandLine scanCommandLine(int argc, const char* const* argv);

// The help text with the version filled in.
std::string usageText();
