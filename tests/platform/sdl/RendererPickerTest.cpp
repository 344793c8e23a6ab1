/*
 * Checks how a renderer is chosen: by recognising OpenGL implementations that run on the CPU, by
 * reading the command-line word, and by opening a window and seeing what comes out. The last runs
 * in a forked child, which reports through two pipes: one for the names, one for its error output.
 * What OpenGL runs on differs between machines, so the automatic choice is judged against what the
 * child found there.
 */
#include "platform/sdl/RendererPicker.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(RendererPicker, TellsCpuRasterisersFromGraphicsCards) {
    struct Case {
        const char* glRenderer;
        bool cpu;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    // A mention of LLVM proves nothing: the AMD card names it too, for its shader compiler, and
    // must still count as a graphics card.
    for (const Case& c : cases)
        EXPECT_EQ(pf::RendererPicker::isSoftwareRasteriser(c.glRenderer), c.cpu) << c.glRenderer;
}

TEST(RendererPicker, ReadsTheCommandLineWords) {
    pf::RendererChoice choice = pf::RendererChoice::Gl;
    EXPECT_TRUE(pf::RendererPicker::parse("auto", choice));
    EXPECT_EQ(choice, pf::RendererChoice::Auto);
    EXPECT_TRUE(pf::RendererPicker::parse("software", choice));
    EXPECT_EQ(choice, pf::RendererChoice::Software);
    EXPECT_TRUE(pf::RendererPicker::parse("gl", choice));
    EXPECT_EQ(choice, pf::RendererChoice::Gl);
    // An unknown word is refused and leaves the choice as it was, here Gl from the call before.
    EXPECT_FALSE(pf::RendererPicker::parse("vulkan", choice));
    EXPECT_EQ(choice, pf::RendererChoice::Gl);
}

struct Picked {
    std::string name, glOfAccelerated, stderrText;
    // Stays false unless the child ends normally with status 0, so a failed pipe or SDL call is
    // not taken for an answer.
    bool ran = false;
};

// Opens a window on SDL's offscreen driver in a child process (the test process keeps its own video
// driver), picks a renderer for it, and reports which one came out, what OpenGL runs on, and what was said.
Picked pickInChild(pf::RendererChoice choice) {
    int out[2], err[2];
    Picked p;
    if (pipe(out) != 0 || pipe(err) != 0) return p;
    const pid_t child = fork();
    if (child == 0) {
        // Sends the child's error output into the pipe, so that the notices printed while picking
        // can be counted.
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Keeps SDL from using 3D acceleration for the window surface.
        SDL_SetHint("SDL_FRAMEBUFFER_ACCELERATION", "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(3);
        SDL_Window* window = SDL_CreateWindow("pick", 0, 0, 64, 64, 0);
        std::string gl;
        if (SDL_Renderer* accelerated = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
            gl = pf::RendererPicker::glRendererOf(accelerated);
            // This renderer serves only to ask for the OpenGL name; it goes before create() makes
            // its own for the same window.
            SDL_DestroyRenderer(accelerated);
        }
        SDL_Renderer* renderer = pf::RendererPicker::create(window, choice);
        SDL_RendererInfo info{};
        if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) _exit(4);
        const std::string line = std::string(info.name) + "\n" + gl + "\n";
        if (write(out[1], line.data(), line.size()) < 0) _exit(5);
        // _exit skips the exit handlers and static destructors inherited from the test process,
        // which must run in the parent only.
        _exit(0);
    }
    // The parent has to close its own writing ends, or read() would never report the end of the
    // data and drain() would wait forever.
    close(out[1]);
    close(err[1]);
    auto drain = [](int fd) {
        std::string text;
        char buf[512];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
            text.append(buf, static_cast<size_t>(n));
        close(fd);
        return text;
    };
    const std::string report = drain(out[0]);
    p.stderrText = drain(err[0]);
    int status = 0;
    // Waiting comes after draining, because a child blocked on a full pipe could not end.
    waitpid(child, &status, 0);
    p.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const size_t cut = report.find('\n');
    // For "software\nllvmpipe\n" the first newline is at 8 and the second at 17, so the name is
    // the first 8 characters and the OpenGL text the 17 - 8 - 1 = 8 between them.
    p.name = report.substr(0, cut);
    p.glOfAccelerated =
        cut == std::string::npos ? "" : report.substr(cut + 1, report.find('\n', cut + 1) - cut - 1);
    return p;
}

size_t count(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

TEST(RendererPicker, AutoTakesTheSoftwareRendererWhenOpenGlRunsOnTheCpu) {
    const Picked automatic = pickInChild(pf::RendererChoice::Auto);
    ASSERT_TRUE(automatic.ran) << automatic.stderrText;
    // Both outcomes are valid: on a CPU rasteriser Auto must change to software and say so once,
    // on a graphics card it must keep OpenGL and stay silent.
    if (pf::RendererPicker::isSoftwareRasteriser(automatic.glOfAccelerated)) {
        EXPECT_EQ(automatic.name, "software");
        EXPECT_EQ(count(automatic.stderrText, "brimvex: OpenGL runs on the CPU"), 1u) << automatic.stderrText;
    } else {
        EXPECT_NE(automatic.name, "software")
            << "OpenGL on '" << automatic.glOfAccelerated << "' was passed over";
        EXPECT_EQ(count(automatic.stderrText, "brimvex:"), 0u) << automatic.stderrText;
    }
    const Picked software = pickInChild(pf::RendererChoice::Software);
    ASSERT_TRUE(software.ran);
    EXPECT_EQ(software.name, "software");
    EXPECT_EQ(count(software.stderrText, "brimvex:"), 0u);
    const Picked gl = pickInChild(pf::RendererChoice::Gl);
    ASSERT_TRUE(gl.ran);
    if (!gl.glOfAccelerated.empty()) {
        // Compares the start of the name only, so "opengles2" passes as well as "opengl".
        EXPECT_EQ(gl.name.rfind("opengl", 0), 0u) << gl.name;
    }
    EXPECT_EQ(count(gl.stderrText, "brimvex:"), 0u);
}

} // namespace
