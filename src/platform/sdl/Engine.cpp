/*
 * Drives the stage frame by frame and links it to the host's window, renderer and input. Both
 * run() and runFrames() go through frame(), which pumps events, loads assets, advances the logic
 * if running, and draws if asked and something changed. Host input comes back into the engine
 * during the pump, with touches turned from pixels into stage coordinates by the matrix
 * updateFitting() keeps. That matrix needs an opened host, so open() comes before any frame.
 */
#include "platform/sdl/Engine.h"

#include "platform/assets/AssetManager.h"
#include "platform/display/FontEngine.h"
#include "platform/display/Tweens.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/services/Clock.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserMainLoop.h"
#endif

#include <algorithm>

namespace pf {

namespace {
// A long stall (a debugger, a suspended laptop) must not make animations jump to their ends.
constexpr double MAX_FRAME_SECONDS = 0.25;
// Animation frames arrive with some jitter; one a little early for our rate still counts as on time.
constexpr double BROWSER_FRAME_SLACK_SECONDS = 0.004;
constexpr double NANOSECONDS_PER_MILLISECOND = 1e6;
// A frame's work, its uploads ahead included, stays within this share of its budget when it can.
constexpr double UPLOAD_AHEAD_SHARE = 0.5;
} // namespace

Engine::Engine(double w, double h) : stage_(w, h), touches_(stage_) {
    FontEngine::setCurrent(&fonts_);
}

// The current font engine is global: it is cleared only while it is still this engine's, so
// another one set since stays in place.
Engine::~Engine() {
    if (FontEngine::current() == &fonts_) FontEngine::setCurrent(nullptr);
}

bool Engine::open(const HostOptions& options, std::string& error) {
    if (!host_.open(options, error)) return false;
    visibleW_ = stage_.stageWidth();
    visibleH_ = stage_.stageHeight();
    updateFitting();
    return true;
}

void Engine::setVisibleArea(double w, double h) {
    visibleW_ = w;
    visibleH_ = h;
    updateFitting();
}

// Scales by the tighter axis and centres the stage: a visible area of 800 × 600 in a 1600 × 900
// drawable gives k = min(2, 1.5) = 1.5, and an 800 × 600 stage then starts at x = 800 − 600 = 200,
// y = 0. With an empty size the last matrix stays.
void Engine::updateFitting() {
    const double dw = host_.drawableWidth(), dh = host_.drawableHeight();
    if (dw <= 0 || dh <= 0 || visibleW_ <= 0 || visibleH_ <= 0) return;
    const double k = std::min(dw / visibleW_, dh / visibleH_);
    const double ox = dw / 2 - k * stage_.stageWidth() / 2;
    const double oy = dh / 2 - k * stage_.stageHeight() / 2;
    stageToPixels_ = Matrix::translation(ox, oy) * Matrix::scaling(k, k);
    FontEngine::setDensity(k);
    DisplayObject::markChanged();
}

Point Engine::pixelsToStage(double px, double py) const {
    return stageToPixels_.inverted().apply(px, py);
}

void Engine::advance(double seconds) {
    stage_.dispatchEventWith(Event::ENTER_FRAME);
    Tweens::main().advanceTime(seconds);
}

void Engine::draw() {
    list_.clear();
    RenderContext ctx(list_);
    RenderState state;
    state.matrix = stageToPixels_;
    stage_.render(ctx, state);
    SdlRenderer& r = host_.renderer();
    r.clear(0x000000);
    r.draw(list_);
    // Taken after rendering, so a change marked while rendering does not by itself cause another
    // draw.
    drawnStamp_ = DisplayObject::changeStamp();
}

void Engine::frame(double seconds, bool drawNow) {
    ++frame_;
    FrameLog::Parts parts{};
    std::int64_t mark = FramePacer::monotonicNow();
    // Each part's time, from the end of the one before.
    const auto ended = [&parts, &mark](FrameLog::Part part) {
        const std::int64_t now = FramePacer::monotonicNow();
        parts[part] += static_cast<double>(now - mark) / NANOSECONDS_PER_MILLISECOND;
        mark = now;
    };
    host_.pumpEvents(*this);
    ended(FrameLog::Events);
    // Loading goes on in the background of the frames, a few files per frame.
    AssetManager::updateAll();
    ended(FrameLog::Loading);
    // While not running, only the stage's frame event and the tweens stop; events, loading and
    // drawing go on.
    if (running_) advance(seconds);
    ended(FrameLog::Logic);
    if (drawNow && drawnStamp_ != DisplayObject::changeStamp()) {
        draw();
        ended(FrameLog::Drawing);
        host_.renderer().present();
        ended(FrameLog::Presenting);
    }
    // Pictures read ahead of need go up in what the frame leaves of its share for them.
    if (SdlRenderer& r = host_.renderer(); r.hasUploadsAhead()) {
        double work = 0;
        for (double part : parts)
            work += part;
        // At 60 fps the share is 0.5 × 16.7 = 8.3 ms, so a frame that has worked 5 ms leaves 3.3
        // ms; a longer one passes a negative number.
        r.uploadAhead(UPLOAD_AHEAD_SHARE * 1000.0 / fps_ - work);
        ended(FrameLog::Loading);
    }
    lastFrameParts_ = parts;
    frameLog_.record(frame_, parts, 1000.0 / fps_);
}

bool Engine::logFrames(const std::string& path) {
    return frameLog_.open(path);
}

double Engine::lastFrameWorkMs() const {
    double work = 0;
    for (double part : lastFrameParts_)
        work += part;
    return work;
}

void Engine::tick() {
    const Uint64 start = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    double passed = std::min(MAX_FRAME_SECONDS, (start - lastTick_) / freq);
    // A virtual clock moves one exact frame per tick, whatever the real time, which keeps runs
    // repeatable.
    if (Clock::get().isVirtual()) passed = 1.0 / fps_;
    lastTick_ = start;
    Clock::get().advance(passed * 1000);
    frame(passed, true);
    if (afterFrame) afterFrame();
}

bool Engine::isEarly() const {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // At 60 fps a callback sooner than 16.7 − 4 = 12.7 ms after the last tick is skipped. Skipping
    // leaves lastTick_ alone, so on a 144 Hz display the second callback, at 13.9 ms, ticks.
    return (SDL_GetPerformanceCounter() - lastTick_) / freq < 1.0 / fps_ - BROWSER_FRAME_SLACK_SECONDS;
}

void Engine::run() {
    quit_ = false;
    lastTick_ = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
    BrowserMainLoop::run([this] {
        if (!isEarly()) tick();
        return !quit_;
    });
#else
    FramePacer pacer;
    pacer.start();
    while (!quit_) {
        // Read before the tick, so a rate changed during it applies from the next frame.
        const unsigned fps = fps_;
        tick();
        pacer.waitForNextFrame(fps);
    }
#endif
}

void Engine::runFrames(unsigned long frames, const std::vector<ScriptedTouch>& script) {
    const double seconds = 1.0 / fps_;
    size_t next = 0;
    for (unsigned long f = 1; f <= frames && !quit_; ++f) {
        // The script must be in order of frame, counted by frame_, which runs on across calls.
        // frame() raises frame_ itself, hence the + 1: a touch for frame 1 arrives before the
        // first frame's work.
        while (next < script.size() && script[next].frame <= frame_ + 1) {
            const ScriptedTouch& t = script[next++];
            if (t.kind == ScriptedTouch::Kind::Down)
                touchBegan(0, t.x, t.y);
            else if (t.kind == ScriptedTouch::Kind::Move)
                touchMoved(0, t.x, t.y);
            else
                touchEnded(0, t.x, t.y);
        }
        Clock::get().advance(seconds * 1000);
        frame(seconds, false);
    }
    // The frames above skip drawing; only the final state is drawn, and it is not presented.
    draw();
}

bool Engine::saveScreenshot(const std::string& path, std::string* why) {
    return host_.renderer().saveScreenshot(path, why);
}

void Engine::touchBegan(long id, double px, double py) {
    if (onPointer) onPointer();
    Point p = pixelsToStage(px, py);
    touches_.began(id, p.x, p.y);
}

void Engine::touchMoved(long id, double px, double py) {
    Point p = pixelsToStage(px, py);
    touches_.moved(id, p.x, p.y);
}

void Engine::touchEnded(long id, double px, double py) {
    Point p = pixelsToStage(px, py);
    touches_.ended(id, p.x, p.y);
}

void Engine::mouseMoved() {
    if (onPointer) onPointer();
}

void Engine::key(Key k, bool down) {
    // Press and release are both kept from onKey; only the press toggles.
    if (k == Key::ToggleFullscreen) {
        if (down) host_.toggleFullscreen();
        return;
    }
    if (onKey) onKey(k, down);
}

void Engine::axis(double value) {
    if (onAxis) onAxis(value);
}

void Engine::gamepadRemoved() {
    if (onGamepadRemoved) onGamepadRemoved();
}

void Engine::activate() {
    if (active_) return;
    active_ = true;
    if (onActivate) onActivate();
    DisplayObject::markChanged();
}

void Engine::deactivate() {
    if (!active_) return;
    active_ = false;
    touches_.cancelAll(); // nothing stays pressed while we are away
    if (onDeactivate) onDeactivate();
}

void Engine::resized() {
    updateFitting();
}

void Engine::texturesLost() {
    // Textures come back before onTexturesLost runs, so its handler can rely on that step being
    // done.
    AssetManager::restoreAllTextures();
    DisplayObject::markChanged();
    if (onTexturesLost) onTexturesLost();
}

void Engine::quit() {
    // Only sets a flag: the current frame finishes before the loop ends.
    quit_ = true;
    if (onQuit) onQuit();
}

} // namespace pf
