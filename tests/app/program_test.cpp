// The real binary's console modes and start-up failures, run as child processes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;
};

// Runs the program through the shell with the given arguments and environment prefix.
Outcome runProgram(const std::string& env, const std::string& args) {
    const std::string command = env + " '" QUILLUM_BINARY "' " + args + " 2>/dev/null";
    Outcome result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(ProgramTest, VersionAndHelpNeedNoDisplay) {
    // No display and no usable video driver: the console switches still answer.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEO_DRIVER=none";
    Outcome version = runProgram(noDisplay, "notes.md --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "quillum 0.8.0\n");

    Outcome help = runProgram(noDisplay, "-e --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("quillum 0.8.0 - lightweight markdown viewer and editor\n", 0), 0u);
}

TEST(ProgramTest, NoVideoFailsWithExitCodeOne) {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEO_DRIVER=none '" QUILLUM_BINARY "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(out.find("Failed to initialize SDL: "), std::string::npos) << out;
}

} // namespace
