/*
 * Decides whether a window is drawn through OpenGL or by SDL's software renderer, by finding out
 * whether OpenGL itself runs on the CPU. settle() looks for a kept answer and otherwise calls the
 * prober. The probe forks a child that writes OpenGL's renderer string into a pipe, and the parent
 * reads it to the end and matches it against known CPU rasterisers. create() makes the real
 * renderer and, under Auto, repeats the check. It files a correction under the static path and
 * identity that an earlier settle() set.
 */
#include "platform/sdl/RendererPicker.h"

#include "platform/sdl/RendererMemo.h"

#include <SDL.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace pf {

namespace {

constexpr unsigned GL_RENDERER_STRING = 0x1F01; // GL_RENDERER
// A probe that takes longer than this has found an OpenGL not worth waiting for.
constexpr int PROBE_TIMEOUT_MS = 5000;
constexpr int PROBE_WINDOW_SIZE = 16;
using GetStringFunction = const unsigned char* (*)(unsigned);

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

bool RendererPicker::parse(const std::string& word, RendererChoice& choice) {
    if (word == "auto")
        choice = RendererChoice::Auto;
    else if (word == "gl")
        choice = RendererChoice::Gl;
    else if (word == "software")
        choice = RendererChoice::Software;
    else
        return false;
    return true;
}

// Matches by substring after lowering the case, so "Gallium llvmpipe" counts as a CPU rasteriser.
// An empty string matches nothing and gives false.
bool RendererPicker::isSoftwareRasteriser(const std::string& glRenderer) {
    const std::string name = lowerCase(glRenderer);
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (name.find(cpu) != std::string::npos) return true;
    return false;
}

std::string RendererPicker::glRendererOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) return "";
    // A prefix test: rfind from position 0 can match at the start alone, which takes in both
    // "opengl" and "opengles2".
    if (std::string(info.name).rfind("opengl", 0) != 0) return "";
    // SDL leaves the renderer's context current, so the string describes the one that draws.
    auto getString = reinterpret_cast<GetStringFunction>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(GL_RENDERER_STRING) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

void RendererPicker::sayTakingSoftware(const std::string& glRenderer) {
    std::fprintf(stderr,
                 "brimvex: OpenGL runs on the CPU here (%s); drawing with SDL's software renderer instead "
                 "(--renderer gl keeps OpenGL)\n",
                 glRenderer.c_str());
}

namespace {

// The child's part: everything it says goes nowhere, and it leaves without running the parent's exit work.
[[noreturn]] void reportOpenGl(int out, const std::function<bool()>& startVideo) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 2);
    // Leaving without a write closes the pipe, so the parent reads an empty answer, which
    // awaitProbe() turns into Gl and settle() into Auto without keeping it.
    if (!startVideo()) _exit(1);
    SDL_Window* window = SDL_CreateWindow("", 0, 0, PROBE_WINDOW_SIZE, PROBE_WINDOW_SIZE, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    const std::string gl = RendererPicker::glRendererOf(renderer);
    const bool written = write(out, gl.data(), gl.size()) == static_cast<ssize_t>(gl.size());
    _exit(written ? 0 : 1);
}

} // namespace

RendererPicker::ProbeChild RendererPicker::startProbe(const std::function<bool()>& startVideo) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        reportOpenGl(fds[1], startVideo);
    }
    // The parent drops its copy of the write end: the pipe reports its end only when no writer is
    // left, and awaitProbe() reads until then.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return {};
    }
    return {child, fds[0]};
}

RendererChoice RendererPicker::awaitProbe(const ProbeChild& child, std::string* glRenderer) {
    if (child.pid <= 0) return RendererChoice::Auto;
    std::string gl;
    bool timedOut = false;
    pollfd wait{child.answer, POLLIN, 0};
    for (;;) {
        // The limit applies to each wait for data, not to the whole answer. The child's exit also
        // wakes poll, and the read then returns 0 and ends the loop.
        if (poll(&wait, 1, PROBE_TIMEOUT_MS) <= 0) {
            timedOut = true;
            break;
        }
        char buf[256];
        const ssize_t n = read(child.answer, buf, sizeof buf);
        if (n <= 0) break;
        gl.append(buf, static_cast<size_t>(n));
    }
    close(child.answer);
    // The kill comes before waitpid, which blocks until the child is gone, so a hung child cannot
    // hold up the parent there.
    if (timedOut) kill(child.pid, SIGKILL);
    int status = 0;
    waitpid(child.pid, &status, 0);
    if (glRenderer) *glRenderer = timedOut ? std::string() : gl;
    if (timedOut || isSoftwareRasteriser(gl)) {
        sayTakingSoftware(timedOut ? "it did not answer" : gl);
        return RendererChoice::Software;
    }
    return RendererChoice::Gl;
}

RendererChoice RendererPicker::probe(const std::function<bool()>& startVideo, std::string* glRenderer) {
    return awaitProbe(startProbe(startVideo), glRenderer);
}

RendererChoice RendererPicker::withoutGpu() {
    std::fprintf(stderr,
                 "brimvex: no graphics device here, so OpenGL could only run on the CPU; drawing with "
                 "SDL's software renderer (--renderer gl keeps OpenGL)\n");
    return RendererChoice::Software;
}

RendererChoice RendererPicker::settle(const Prober& prober, const std::string& memoPath) {
    const std::string identity = memoPath.empty() ? std::string() : RendererMemo::identity();
    // An empty path or identity empties both statics, so a correction in create() cannot go to a
    // place left from an earlier call.
    memoPath_ = identity.empty() ? std::string() : memoPath;
    memoIdentity_ = identity;
    if (auto known = RendererMemo::recall(memoPath_, identity)) {
        if (!known->software) return RendererChoice::Auto;
        sayTakingSoftware(known->glRenderer);
        return RendererChoice::Software;
    }
    std::string gl;
    const RendererChoice found = prober(gl);
    // A probe that did not answer proves nothing about the next launch.
    if (!gl.empty())
        RendererMemo::remember(memoPath_, identity,
                               RendererMemo::Answer{found == RendererChoice::Software, gl});
    return found == RendererChoice::Software ? RendererChoice::Software : RendererChoice::Auto;
}

SDL_Renderer* RendererPicker::create(SDL_Window* window, RendererChoice choice) {
    SDL_Renderer* renderer = nullptr;
    if (choice != RendererChoice::Software)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer && choice == RendererChoice::Auto) {
        const std::string gl = glRendererOf(renderer);
        if (isSoftwareRasteriser(gl)) {
            sayTakingSoftware(gl);
            // SDL allows one renderer per window, so the accelerated one has to go before the
            // software one is created below. `gl` is a copy and stays valid.
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
            // The display or its driver changed in a way the kept answer could not tell: the next launch
            // knows better.
            RendererMemo::remember(memoPath_, memoIdentity_, RendererMemo::Answer{true, gl});
        }
    }
    // Reached for Software, for a rejected Auto and when no accelerated renderer could be made,
    // even under Gl. The result is null if this fails too.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

} // namespace pf
