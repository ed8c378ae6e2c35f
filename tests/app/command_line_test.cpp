/*
 * Tests how the command line becomes an action, an editor flag and a list of files, and the exact
 * help text. The table pins the rules: a later -v or -e overrides an earlier one, the first action
 * switch decides the action and what follows it is left out, and anything unrecognised, "--"
 * included, is a file name.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Puts a program name in front as argv[0], since the scanner skips the first argument.
CommandLine scan(std::initializer_list<const char*> args) {
    std::vector<const char*> argv{"quillum"};
    argv.insert(argv.end(), args.begin(), args.end());
    return scanCommandLine(static_cast<int>(argv.size()), argv.data());
}

struct ScanCase {
    std::vector<const char*> args;
    CommandAction action;
    bool editor;
    std::vector<std::string> files;
};

TEST(CommandLineTest, ScanTable) {
    // Each row holds the arguments after the program name, then the expected action, editor flag
    // and files.
    const std::vector<ScanCase> cases = {
        {{}, CommandAction::OpenWindow, false, {}},
        {{"a.md", "b.md"}, CommandAction::OpenWindow, false, {"a.md", "b.md"}},
        {{"-e", "a.md", "-v"}, CommandAction::OpenWindow, false, {"a.md"}},
        {{"-v", "a.md", "--edit"}, CommandAction::OpenWindow, true, {"a.md"}},
        {{"--editor"}, CommandAction::OpenWindow, true, {}},
        {{"--viewer", "-e"}, CommandAction::OpenWindow, true, {}},
        {{"a.md", "--version"}, CommandAction::PrintVersion, false, {"a.md"}},
        {{"-V", "--help"}, CommandAction::PrintVersion, false, {}},
        {{"-e", "--help"}, CommandAction::PrintHelp, true, {}},
        {{"-h", "-V"}, CommandAction::PrintHelp, false, {}},
        {{"--check-update", "a.md"}, CommandAction::CheckUpdate, false, {}},
        {{"--update"}, CommandAction::Update, false, {}},
        {{"x.md", "--bg-update-check", "-V"}, CommandAction::BackgroundUpdateCheck, false, {"x.md"}},
        // Anything unrecognised is a file name: other letters, other capitals, the empty argument.
        {{"-x", "-H", "--Help", "--edit=1", "", "-"}, CommandAction::OpenWindow, false,
         {"-x", "-H", "--Help", "--edit=1", "", "-"}},
        {{"--", "-e"}, CommandAction::OpenWindow, true, {"--"}},
    };
    for (const ScanCase& c : cases) {
        std::vector<const char*> argv{"quillum"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine got = scanCommandLine(static_cast<int>(argv.size()), argv.data());
        std::string label;
        // Brackets each argument so a failing row is named even when it holds the empty argument.
        for (const char* a : c.args) label += std::string("[") + a + "]";
        EXPECT_EQ(got.action, c.action) << label;
        EXPECT_EQ(got.editor, c.editor) << label;
        EXPECT_EQ(got.files, c.files) << label;
    }
}

TEST(CommandLineTest, ProgramPathIsSkipped) {
    // With argc of 1 the only argument is taken as the program path, so "--version" here is not
    // read as a switch.
    const char* argv[] = {"--version"};
    EXPECT_EQ(scanCommandLine(1, argv).action, CommandAction::OpenWindow);
    EXPECT_TRUE(scan({}).files.empty());
}

TEST(CommandLineTest, UsageTextByteForByte) {
    // Compared whole, so any change of wording, spacing or version in the help text fails here.
    EXPECT_EQ(usageText(),
              "quillum 0.8.0 - lightweight markdown viewer and editor\n"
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
              "      --update        download and install the latest release\n");
}

} // namespace
