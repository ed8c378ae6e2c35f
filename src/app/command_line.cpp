/*
 * Turns argv into a CommandLine: the action main should take, whether to start in the editor, and
 * the files to open. Arguments are read left to right from argv[1]. A switch that ends the program
 * returns at once, and any argument not recognized, dashed or not, is kept as a file path.
 */
#include "command_line.h"

#include "update_checker.h"

#include <cstring>

// Example: a.md -e -v b.md gives OpenWindow with editor false and files a.md and b.md, because the
// last mode switch wins. a.md --help returns PrintHelp with a.md still in files.
CommandLine scanCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    for (int i = 1; i < argc; ++i) {
        // A null entry becomes an empty string, which falls through to the files list.
        const std::string arg = argv[i] ? argv[i] : "";
        if (arg == "-V" || arg == "--version") {
            result.action = CommandAction::PrintVersion;
            return result;
        }
        if (arg == "-v" || arg == "--viewer") {
            result.editor = false;
        } else if (arg == "-e" || arg == "--editor" || arg == "--edit") {
            result.editor = true;
        } else if (arg == "-h" || arg == "--help") {
            result.action = CommandAction::PrintHelp;
            return result;
        } else if (arg == "--update") {
            result.action = CommandAction::Update;
            return result;
        } else if (arg == "--check-update") {
            result.action = CommandAction::CheckUpdate;
            return result;
        } else if (arg == "--bg-update-check") {
            result.action = CommandAction::BackgroundUpdateCheck;
            return result;
        } else {
            result.files.push_back(arg);
        }
    }
    return result;
}

// The option list leaves out --bg-update-check, which scanCommandLine still accepts.
std::string usageText() {
    std::string text = "quillum ";
    text += versionString();
    text += " - lightweight markdown viewer and editor\n"
            "\n"
            "Usage: quillum [options] [file.md ...]\n"
            "\n"
            "Options:\n"
            "  -v, --viewer        open in the viewer (the default)\n"
            "  -e, --editor,\n"
            "      --edit          open in the editor, source beside the render\n"
            "  -V, --version       print version and exit\n"
            "  -h, --help          show this help and exit\n"
            "      --check-update  check whether a newer release is available\n"
            "      --update        download and install the latest release\n";
    return text;
}
