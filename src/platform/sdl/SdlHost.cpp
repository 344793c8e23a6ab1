#include "platform/sdl/SdlHost.h"

#include "platform/sdl/GraphicsDevices.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlScreenAwake.h"
#include "platform/ui/TextEntry.h"

#include <SDL.h>
#include <SDL_image.h>

#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserScreenAwake.h"
#include "platform/web/BrowserTextEntry.h"
#include "platform/web/BrowserViewport.h"
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pf {

namespace {
constexpr double WINDOW_SHARE_OF_DESKTOP = 0.85;
constexpr int FALLBACK_DESKTOP_HEIGHT = 1080;
constexpr int HEADLESS_SCREEN_WIDTH = 768;
constexpr int HEADLESS_SCREEN_HEIGHT = 1024;
// Out of a full swing of 32767. A value of 8000 is the first to count, so the reported axis jumps
// from 0 to about 0.24 there.
constexpr Sint16 STICK_DEAD_ZONE = 8000;
} // namespace

SdlHost::SdlHost() = default;

SdlHost::~SdlHost() {
    close();
}

bool SdlHost::initVideo(bool headless, std::string& error, RendererChoice* renderer,
                        const std::string& rendererMemo, const std::function<void()>& beforeVideo) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // a touch is handled once, as a touch
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The software renderer is much faster without wrapping its surface in a GL texture.
    SDL_SetHintWithPriority("SDL_FRAMEBUFFER_ACCELERATION", "0", SDL_HINT_DEFAULT);
    if (headless) {
        if (beforeVideo) beforeVideo();
        if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            error = SDL_GetError();
            return false;
        }
        return true;
    }
    // Asked before this process touches OpenGL: a CPU rasteriser, once loaded, keeps its memory. Without a
    // graphics device there is nothing to ask; otherwise the child asks while this process loads.
    bool loading = false;
    const auto startLoading = [&] {
        if (beforeVideo && !loading) beforeVideo();
        loading = true;
    };
    // Without a graphics device the choice is told once a window can be had: a machine with no display
    // hears only that.
    bool withoutGpu = false;
    if (renderer && *renderer == RendererChoice::Auto) {
#ifdef __EMSCRIPTEN__
        // A page draws through the browser's WebGL, which has no device node to look for.
        const bool gpu = true;
#else
        const bool gpu = GraphicsDevices::anyGpu();
#endif
        if (!gpu) {
            *renderer = RendererChoice::Software;
            withoutGpu = true;
        } else {
            *renderer = RendererPicker::settle(
                [&startLoading](std::string& gl) {
                    const RendererPicker::ProbeChild child = RendererPicker::startProbe([] {
                        std::string ignored;
                        return startVideo(ignored);
                    });
                    // The child has been forked: threads started from here on cannot be caught in it.
                    startLoading();
                    return RendererPicker::awaitProbe(child, &gl);
                },
                rendererMemo);
        }
    }
    startLoading();
    if (!startVideo(error)) return false;
    if (withoutGpu) RendererPicker::withoutGpu();
    return true;
}

bool SdlHost::startVideo(std::string& error) {
    // A window nobody can see is no game: with no display server the player is told so and the program
    // ends. A driver named in SDL_VIDEODRIVER (offscreen, dummy) is taken as asked.
    const bool driverNamed = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
#ifndef __EMSCRIPTEN__ // a page always has its canvas
    if (!driverNamed && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (--headless runs without a window)";
        return false;
    }
    // With only an X display named, X is the one to try: a Wayland attempt would only add its own complaint.
    if (!driverNamed && !SDL_getenv("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        const char* display = SDL_getenv("DISPLAY");
        error = std::string("cannot open the display") +
                (display ? std::string(" ") + display : std::string()) + ": " + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverNamed && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_Quit();
        error = std::string("no display: SDL found only its ") + driver + " video driver";
        return false;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // A phone's keyboard comes up only while a field listens.
    SDL_StopTextInput();
#ifdef __EMSCRIPTEN__
    // SDL's text input in a page hears a hardware keyboard only: the page's own input stands in for it.
    BrowserTextEntry::attach();
#else
    TextEntry::get().setKeyboardHook([](bool shown) {
        if (shown)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    });
#endif
    return true;
}

std::string SdlHost::rendererName() const {
    SDL_RendererInfo info;
    if (!sdlRenderer_ || SDL_GetRendererInfo(sdlRenderer_, &info) != 0 || !info.name) return "";
    return info.name;
}

// SDL hands over an allocated string, so it is copied before being freed. Where SDL cannot tell
// the folder, the working directory stands in.
std::string SdlHost::basePath() {
    char* p = SDL_GetBasePath();
    std::string path = p ? p : "./";
    SDL_free(p);
    return path;
}

void SdlHost::desktopSize(int& w, int& h) {
    w = h = 0;
    SDL_Rect usable;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        w = usable.w;
        h = usable.h;
    }
}

void SdlHost::windowSize(const HostOptions& o, int& ww, int& wh) {
    int dw = 0, dh = 0;
    desktopSize(dw, dh);
    if (dh <= 0) dh = FALLBACK_DESKTOP_HEIGHT;
    const double aspect =
        o.screenWidth > 0 && o.screenHeight > 0 ? double(o.screenWidth) / o.screenHeight : 0.75;
    wh = static_cast<int>(dh * WINDOW_SHARE_OF_DESKTOP);
    ww = static_cast<int>(std::lround(wh * aspect));
    if (dw > 0 && ww > dw * WINDOW_SHARE_OF_DESKTOP) {
        ww = static_cast<int>(dw * WINDOW_SHARE_OF_DESKTOP);
        wh = static_cast<int>(std::lround(ww / aspect));
    }
    if (o.windowWidth > 0 && o.windowHeight > 0) {
        ww = o.windowWidth;
        wh = o.windowHeight;
    }
}

// Repeats the choices open() makes, without creating anything. A change to how open() picks its
// size belongs here too, or work started early is done for the wrong screen.
void SdlHost::plannedScreenSize(const HostOptions& o, int& w, int& h) {
    if (o.screenWidth > 0 && o.screenHeight > 0) {
        w = o.screenWidth;
        h = o.screenHeight;
    } else if (o.headless) {
        w = HEADLESS_SCREEN_WIDTH;
        h = HEADLESS_SCREEN_HEIGHT;
    } else {
        // Full screen, the window is made as large as the display (see open()).
        SDL_DisplayMode desktop;
        if (o.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            w = desktop.w;
            h = desktop.h;
        } else {
            windowSize(o, w, h);
        }
    }
}

bool SdlHost::open(const HostOptions& o, std::string& error) {
    headless_ = o.headless;
    if (o.headless) {
        // No window: the layout is fitted to the emulated screen, drawn by the software renderer in memory.
        screenW_ = o.screenWidth > 0 ? o.screenWidth : HEADLESS_SCREEN_WIDTH;
        screenH_ = o.screenHeight > 0 ? o.screenHeight : HEADLESS_SCREEN_HEIGHT;
        const auto drawn = [&o](int side) {
            return std::max(1, static_cast<int>(std::lround(side * o.drawScale)));
        };
        surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, drawn(screenW_), drawn(screenH_), 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) {
            error = SDL_GetError();
            return false;
        }
        sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    } else {
        int ww = 0, wh = 0;
        windowSize(o, ww, wh);
#ifdef __EMSCRIPTEN__
        // In a page the window is the canvas, which the page sizes to the whole viewport.
        BrowserViewport::size(ww, wh);
#endif
        int wx = SDL_WINDOWPOS_CENTERED, wy = SDL_WINDOWPOS_CENTERED;
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        bool fullscreen = o.fullscreen;
        // The last launch's window, brought back onto a display that is still there, unless a size is asked.
        const auto kept = o.placement && o.screenWidth == 0 && o.windowWidth == 0
                              ? o.placement->within(displayBounds())
                              : std::nullopt;
        if (kept) {
            wx = kept->window.x;
            wy = kept->window.y;
            ww = kept->window.w;
            wh = kept->window.h;
            fullscreen = fullscreen || kept->fullscreen;
        }
        windowed_ = {wx, wy, ww, wh};
        SDL_DisplayMode desktop;
        if (fullscreen) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            // Made as large as the display from the start: with no window manager to honour the full-screen
            // request (a bare X server), the window still covers the screen.
            if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
                ww = desktop.w;
                wh = desktop.h;
                wx = wy = 0;
            }
        }
        window_ = SDL_CreateWindow(o.title.c_str(), wx, wy, ww, wh, flags);
        if (!window_) {
            error = SDL_GetError();
            return false;
        }
        if (!fullscreen) noteWindowedPlace();
        setIcon(o.iconPath);
        sdlRenderer_ = RendererPicker::create(window_, o.renderer);
        gamepads_.openPresent();
#ifdef __EMSCRIPTEN__
        awake_ = std::make_unique<BrowserScreenAwake>();
#else
        awake_ = std::make_unique<SdlScreenAwake>();
#endif
        ScreenAwake::setCurrent(awake_.get());
    }
    if (!sdlRenderer_) {
        error = SDL_GetError();
        return false;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, surface_);
    if (!o.headless) {
        if (o.screenWidth > 0 && o.screenHeight > 0) {
            screenW_ = o.screenWidth;
            screenH_ = o.screenHeight;
        } else {
#ifdef __EMSCRIPTEN__
            BrowserViewport::layoutScreen(screenW_, screenH_);
#else
            screenW_ = drawableWidth();
            screenH_ = drawableHeight();
#endif
        }
    }
    return true;
}

void SdlHost::close() {
    if (awake_ && ScreenAwake::current() == awake_.get()) {
        awake_->letGo();
        ScreenAwake::setCurrent(nullptr);
    }
    awake_.reset();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    sdlRenderer_ = nullptr;
    window_ = nullptr;
    surface_ = nullptr;
}

// Real pixels, which can outnumber the window's own units on a high-density display; 0 while there
// is no renderer.
int SdlHost::drawableWidth() const {
    int w = 0, h = 0;
    if (sdlRenderer_) SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    return w;
}

int SdlHost::drawableHeight() const {
    int w = 0, h = 0;
    if (sdlRenderer_) SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    return h;
}

void SdlHost::toggleFullscreen() {
    // Without a window the wish is only noted, as a window would take it.
    if (!window_) {
        headlessFullscreen_ = !headlessFullscreen_;
        return;
    }
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!full) {
        noteWindowedPlace();
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(window_, 0);
    // A window that started full screen was made as large as the display (see open): leaving full screen
    // it takes the size and the place a windowed start gives, not the display's size half off it.
    if (windowed_.w > 0 && windowed_.h > 0) SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
}

bool SdlHost::isFullscreen() const {
    if (!window_) return headlessFullscreen_;
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlHost::setIcon(const std::string& path) {
    if (path.empty()) return;
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) {
        std::fprintf(stderr, "brimvex: the window has no icon: %s\n", IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void SdlHost::noteWindowedPlace() {
    if (!window_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

std::optional<WindowPlacement> SdlHost::placement() const {
    if (!window_) return std::nullopt;
    WindowPlacement p;
    p.window = windowed_;
    p.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    return p;
}

std::vector<WindowPlacement::Rect> SdlHost::displayBounds() {
    std::vector<WindowPlacement::Rect> displays;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
            displays.push_back({r.x, r.y, r.w, r.h});
    }
    return displays;
}

void SdlHost::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

// Numbers fingers from 1, leaving 0 to the mouse. Numbers are not reused: once finger 1 is lifted
// and its entry erased, the next touch gets a new number even if SDL repeats its id.
long SdlHost::fingerSlot(long long fingerId) {
    auto it = fingers_.find(fingerId);
    if (it != fingers_.end()) return it->second;
    long slot = nextFinger_++;
    fingers_[fingerId] = slot;
    return slot;
}

void SdlHost::handleWindowEvent(const void* raw, InputSink& sink) {
    const auto& e = *static_cast<const SDL_WindowEvent*>(raw);
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        windowInFront(false);
        sink.deactivate();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        windowInFront(true);
        sink.activate();
        break;
    case SDL_WINDOWEVENT_MOVED:
        noteWindowedPlace();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        noteWindowedPlace();
        sink.resized();
        break;
    default:
        break;
    }
}

void SdlHost::windowInFront(bool inFront) {
#ifndef __EMSCRIPTEN__
    // A page lets its wake lock go when hidden by itself; the desktop's screen saver is told here.
    if (awake_) static_cast<SdlScreenAwake*>(awake_.get())->setWindowInFront(inFront);
#else
    (void)inFront;
#endif
}

void SdlHost::requestQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void SdlHost::pumpEvents(InputSink& sink) {
    // Window coordinates to drawable pixels (they differ on high-DPI screens).
    double sx = 1, sy = 1;
    if (window_) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = double(drawableWidth()) / ww;
            sy = double(drawableHeight()) / wh;
        }
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            sink.quit();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(&e.window, sink);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            renderer_->forgetUploads();
            sink.texturesLost();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            sink.touchBegan(0, e.button.x * sx, e.button.y * sy);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (mouseDown_)
                sink.touchMoved(0, e.motion.x * sx, e.motion.y * sy);
            else if (e.motion.xrel != 0 || e.motion.yrel != 0) // a window appearing under a still mouse
                sink.mouseMoved();
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                break;
            mouseDown_ = false;
            sink.touchEnded(0, e.button.x * sx, e.button.y * sy);
            break;
        case SDL_FINGERDOWN:
            sink.touchBegan(fingerSlot(e.tfinger.fingerId), e.tfinger.x * drawableWidth(),
                            e.tfinger.y * drawableHeight());
            break;
        case SDL_FINGERMOTION:
            sink.touchMoved(fingerSlot(e.tfinger.fingerId), e.tfinger.x * drawableWidth(),
                            e.tfinger.y * drawableHeight());
            break;
        case SDL_FINGERUP:
            sink.touchEnded(fingerSlot(e.tfinger.fingerId), e.tfinger.x * drawableWidth(),
                            e.tfinger.y * drawableHeight());
            fingers_.erase(e.tfinger.fingerId);
            break;
        case SDL_TEXTINPUT:
            TextEntry::get().type(e.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            // While a field listens, keys type: only Escape still leaves (the field's pop-up).
            if (TextEntry::get().isActive() && e.key.keysym.sym != SDLK_ESCAPE) {
                if (down && e.key.keysym.sym == SDLK_BACKSPACE) TextEntry::get().erase();
                if (down && !e.key.repeat &&
                    (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
                    TextEntry::get().submit();
                break;
            }
            if (down && e.key.repeat) break;
            switch (e.key.keysym.sym) {
            case SDLK_LEFT:
                sink.key(Key::Left, down);
                break;
            case SDLK_RIGHT:
                sink.key(Key::Right, down);
                break;
            case SDLK_UP:
                sink.key(Key::Up, down);
                break;
            case SDLK_DOWN:
                sink.key(Key::Down, down);
                break;
            case SDLK_SPACE:
                sink.key(Key::Start, down);
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                sink.key(Key::Confirm, down);
                break;
            case SDLK_ESCAPE:
            case SDLK_AC_BACK:
                sink.key(Key::Back, down);
                break;
            case SDLK_F11:
                sink.key(Key::ToggleFullscreen, down);
                break;
            case SDLK_r:
                sink.key(Key::Replay, down);
                break;
            case SDLK_p:
                sink.key(Key::Pause, down);
                break;
            default:
                break;
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            gamepads_.added(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (gamepads_.removed(e.cdevice.which)) sink.gamepadRemoved();
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                const Sint16 v = e.caxis.value;
                sink.axis(std::abs(v) < STICK_DEAD_ZONE ? 0.0 : v / 32767.0);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                sink.key(Key::Left, down);
                break;
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                sink.key(Key::Right, down);
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                sink.key(Key::Up, down);
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                sink.key(Key::Down, down);
                break;
            case SDL_CONTROLLER_BUTTON_A:
                sink.key(Key::Confirm, down);
                break;
            case SDL_CONTROLLER_BUTTON_START:
                sink.key(Key::PadStart, down);
                break;
            case SDL_CONTROLLER_BUTTON_B:
            case SDL_CONTROLLER_BUTTON_BACK:
                sink.key(Key::Back, down);
                break;
            default:
                break;
            }
            break;
        }
        default:
            break;
        }
    }
}

} // namespace pf
