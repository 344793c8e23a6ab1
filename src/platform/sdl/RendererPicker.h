#pragma once
#include <functional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace pf {

// Which of SDL's renderers draws a window.
enum class RendererChoice {
    Auto,     // OpenGL when a graphics card runs it, else the software renderer
    Gl,       // SDL's accelerated renderer, whatever runs it
    Software, // SDL's software renderer
};

// Creates the renderer for a window. OpenGL drawn by Mesa's CPU rasterisers costs several times the CPU
// time and memory of SDL's own software renderer for our frames, so on such a machine "auto" takes the
// latter and says so once on stderr.
class RendererPicker {
  public:
    // "gl", "software" or "auto" (the command line's words); false for anything else.
    static bool parse(const std::string& word, RendererChoice& choice);
    // True for the renderer strings of CPU rasterisers (llvmpipe, softpipe, swrast and the like).
    static bool isSoftwareRasteriser(const std::string& glRenderer);
    // The OpenGL renderer string of the context current for an OpenGL SDL renderer, or "" for any other.
    static std::string glRendererOf(SDL_Renderer* renderer);

    // Settles Auto before this process starts its video: a child process starts it with `startVideo`,
    // opens a hidden window with SDL's accelerated renderer and reports what runs OpenGL. Software when
    // that is a CPU rasteriser (said once on stderr), Gl otherwise. `glRenderer`, when given, receives
    // what OpenGL said ("" when the child did not answer).
    static RendererChoice probe(const std::function<bool()>& startVideo, std::string* glRenderer = nullptr);
    // probe() in two halves, so that the parent can go on with its loading while the child asks OpenGL:
    // the child is started before this process has threads of its own, its answer awaited afterwards.
    struct ProbeChild {
        int pid = -1;
        int answer = -1; // the read end of the pipe the child answers on
    };
    static ProbeChild startProbe(const std::function<bool()>& startVideo);
    // Auto when no child could be started.
    static RendererChoice awaitProbe(const ProbeChild& child, std::string* glRenderer = nullptr);
    // Software, said once on stderr, for a machine with no graphics device (see GraphicsDevices).
    static RendererChoice withoutGpu();
    // What probes the display: probe() in play, a stand-in in tests.
    using Prober = std::function<RendererChoice(std::string& glRenderer)>;
    // Settles Auto as probe() does, but first looks in `memoPath` (see RendererMemo) for the answer an
    // earlier launch found on this display and graphics stack, and keeps a new answer there. An answer of
    // OpenGL comes back as Auto, so create() still checks the window's own context.
    static RendererChoice settle(const Prober& prober, const std::string& memoPath);
    // Gl and Software as asked; Auto decides with the window's own OpenGL context.
    static SDL_Renderer* create(SDL_Window* window, RendererChoice choice);

  private:
    static void sayTakingSoftware(const std::string& glRenderer);
    // Where settle() kept its answer, so create() can correct it when OpenGL turns out to run on the CPU.
    static inline std::string memoPath_;
    static inline std::string memoIdentity_;
};

} // namespace pf
