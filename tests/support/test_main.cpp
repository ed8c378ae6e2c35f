// The test binary's entry: every folder the program may write under points into a scratch
// folder, and SDL uses the offscreen video driver with the software renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" const char* __lsan_default_suppressions() {
    // Leaks inside the window-system and font libraries SDL loads, not ours.
    return "leak:libX11.so\nleak:libxcb\nleak:libdbus\nleak:libfontconfig\nleak:libglib\n"
           "leak:SDL_EGL_\nleak:SDL_GL_LoadLibrary\nleak:GL_CreateRenderer\nleak:X11_GL_\n";
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    char pattern[] = "/tmp/quillum-test-XXXXXX";
    const char* scratch = mkdtemp(pattern);
    if (!scratch) return 2;
    const std::string root = scratch;
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/home/.cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/home/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/home/.config").c_str(), 1);
    setenv("LOCALAPPDATA", (root + "/localappdata").c_str(), 1);
    setenv("SDL_VIDEO_DRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // Keep the window surface in plain memory: no GL context under the offscreen driver.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    std::error_code ec;
    std::filesystem::create_directories(root + "/home", ec);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(root, ec);
    return result;
}
