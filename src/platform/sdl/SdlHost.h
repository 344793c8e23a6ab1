#pragma once
#include "platform/sdl/Gamepads.h"
#include "platform/sdl/InputSink.h"
#include "platform/sdl/RendererPicker.h"
#include "platform/sdl/WindowPlacement.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace pf {

class SdlRenderer;
class ScreenAwake;

struct HostOptions {
    int screenWidth = 0; // the phone screen to emulate, in pixels; 0 takes a 3:4 window
    int screenHeight = 0;
    bool fullscreen = false;
    bool headless = false; // no window at all: the software renderer draws into memory
    RendererChoice renderer = RendererChoice::Auto; // which renderer draws a window
    int windowWidth = 0; // an exact window size (benchmarks); 0 sizes it to the desktop
    // Headless: the picture is drawn at this fraction of the emulated screen's pixels, the layout staying
    // the screen's (a replay clip drawn at its own size).
    double drawScale = 1;
    int windowHeight = 0;
    std::string title = "Brimvex";
    // The window's own icon (a PNG), for task bars that know no desktop entry of the game; none when empty.
    std::string iconPath;
    // Where the window was at the end of the last launch; used when no screen size is asked for.
    std::optional<WindowPlacement> placement;
};

// The SDL window (or the offscreen surface when headless), its renderer and the event pump.
class SdlHost {
  public:
    SdlHost();
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    bool open(const HostOptions& options, std::string& error);
    void close();

    int drawableWidth() const;
    int drawableHeight() const;
    // The screen the layout is fitted to: the emulated one, or the first drawable size.
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    bool isHeadless() const { return headless_; }
    SdlRenderer& renderer() { return *renderer_; }
    // SDL's name of the renderer that draws ("software", "opengl" ...), "" before open().
    std::string rendererName() const;

    // Delivers every pending event; false once the window was asked to close.
    void pumpEvents(InputSink& sink);
    void toggleFullscreen();
    bool isFullscreen() const;
    void setTitle(const std::string& title);
    // Where the window is now (its place before full screen, when full screen); none without a window.
    std::optional<WindowPlacement> placement() const;
    // The usable area of every display, in desktop coordinates.
    static std::vector<WindowPlacement::Rect> displayBounds();

    // Starts SDL's video, falling back to the offscreen and then the dummy driver when there is no
    // display (saying so once on stderr). Returns false only when no video at all can be had. With a
    // renderer choice of Auto, first settles it: the software renderer on a machine with no graphics
    // device (see GraphicsDevices), else as RendererPicker::settle does, remembering the answer in
    // `rendererMemo` when that names a file. `beforeVideo` runs once before the video starts, and while a
    // child process asks OpenGL when one must: work started there (threads included) goes on meanwhile.
    static bool initVideo(bool headless, std::string& error, RendererChoice* renderer = nullptr,
                          const std::string& rendererMemo = std::string(),
                          const std::function<void()>& beforeVideo = {});
    // Asks the event pump to end the run, as closing the window does (the next pump reports the quit).
    static void requestQuit();
    // The folder the executable lives in, with a trailing slash.
    static std::string basePath();
    // The desktop's usable size, or 0×0 when unknown.
    static void desktopSize(int& w, int& h);
    // The screen open() will fit the layout to, known before the window exists (after initVideo), so that
    // work that depends on it can start while the window opens. A high-density desktop may still give a
    // larger drawable; screenWidth()/screenHeight() are the figures that count.
    static void plannedScreenSize(const HostOptions& options, int& w, int& h);
    // The game controllers in use.
    const Gamepads& gamepads() const { return gamepads_; }
    // The window, for the checks of its size and place; null headless.
    SDL_Window* window() const { return window_; }

  private:
    static void windowSize(const HostOptions& options, int& ww, int& wh);
    static bool startVideo(std::string& error);
    void handleWindowEvent(const void* event, InputSink& sink);
    void windowInFront(bool inFront);
    long fingerSlot(long long fingerId);
    void setIcon(const std::string& path);
    void noteWindowedPlace();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    // How a window's rounds keep the screen on; installed as the current one while the window is open.
    std::unique_ptr<ScreenAwake> awake_;
    bool headless_ = false;
    bool headlessFullscreen_ = false;
    bool mouseDown_ = false;
    int screenW_ = 0, screenH_ = 0;
    // The window's place and size out of full screen: a windowed start's, the last launch's, or what it had
    // when it went full screen.
    WindowPlacement::Rect windowed_;
    Gamepads gamepads_;
    std::map<long long, long> fingers_;
    long nextFinger_ = 1;
};

} // namespace pf
