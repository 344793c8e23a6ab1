#pragma once
#include "platform/display/Geometry.h"
#include "platform/display/RenderList.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"
#include "platform/sdl/FrameLog.h"
#include "platform/sdl/InputSink.h"
#include "platform/sdl/SdlFontEngine.h"
#include "platform/sdl/SdlHost.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

// A scripted finger for headless runs: at frame `frame` (counted from launch, from 1), press, move or lift
// at (x, y) screen pixels.
struct ScriptedTouch {
    enum class Kind { Down, Move, Up };
    unsigned long frame = 0;
    Kind kind = Kind::Down;
    double x = 0, y = 0;
};

// The display engine: the stage, its fitting onto the drawable, touches, the frame loop and drawing.
// A frame is: pump events → touches → ENTER_FRAME (the frame scheduler) → tweens and delayed calls →
// draw (skipped when nothing changed) → present.
class Engine : public InputSink {
  public:
    Engine(double stageWidth, double stageHeight);
    ~Engine() override;

    bool open(const HostOptions& options, std::string& error);
    Stage& stage() { return stage_; }
    SdlHost& host() { return host_; }
    TouchProcessor& touches() { return touches_; }
    SdlFontEngine& fonts() { return fonts_; }

    // The part of the stage the first screen shows (in points, centred); kept on every later resize and
    // scaled to fit the drawable, with bars where the shapes differ.
    void setVisibleArea(double widthPoints, double heightPoints);
    const Matrix& stageToPixels() const { return stageToPixels_; }
    Point pixelsToStage(double px, double py) const;

    // Running: frames advance the scheduler and tweens. Stopped: events are still pumped, nothing moves.
    void start() { running_ = true; }
    void stop() { running_ = false; }
    bool isRunning() const { return running_; }
    void setFrameRate(unsigned fps) { fps_ = fps ? fps : 1; }
    unsigned frameRate() const { return fps_; }

    // Plays until quit. With `virtualTime`, every frame lasts exactly 1/fps of game time.
    void run();
    // Headless: runs `frames` frames in virtual time with the scripted touches, drawing only the last.
    void runFrames(unsigned long frames, const std::vector<ScriptedTouch>& script);
    void quitLoop() { quit_ = true; }
    unsigned long frameCount() const { return frame_; }
    // One played frame as run() plays it, in real time (virtual when the clock is), drawn and shown; for a
    // program that paces its own loop (the session benchmark).
    void tick();
    // Writes every frame's work, part by part, to `path` from now on (see FrameLog); false when it cannot.
    bool logFrames(const std::string& path);
    // The last frame's work in milliseconds, whole and by part.
    double lastFrameWorkMs() const;
    const FrameLog::Parts& lastFrameParts() const { return lastFrameParts_; }
    bool saveScreenshot(const std::string& path, std::string* why = nullptr);

    // One frame of logic: ENTER_FRAME, then tweens, by `seconds` of passed time.
    void advance(double seconds);
    // Draws the stage now, whether or not anything changed.
    void draw();

    std::function<void()> onActivate, onDeactivate, onQuit, onTexturesLost;
    // After each played frame has been drawn and shown.
    std::function<void()> afterFrame;
    std::function<void(Key, bool)> onKey;
    // A finger or the mouse went down (before the touch is dispatched), or the mouse moved: the keys'
    // focus ring goes.
    std::function<void()> onPointer;
    std::function<void(double)> onAxis;
    std::function<void()> onGamepadRemoved;

    // InputSink
    void touchBegan(long id, double px, double py) override;
    void touchMoved(long id, double px, double py) override;
    void touchEnded(long id, double px, double py) override;
    void mouseMoved() override;
    void key(Key key, bool down) override;
    void axis(double value) override;
    void gamepadRemoved() override;
    void activate() override;
    void deactivate() override;
    void resized() override;
    void texturesLost() override;
    void quit() override;

  private:
    void updateFitting();
    void frame(double seconds, bool drawNow);
    // The browser calls at the display's rate: true when this call is early for our frame rate.
    bool isEarly() const;

    Stage stage_;
    TouchProcessor touches_;
    SdlFontEngine fonts_;
    SdlHost host_;
    RenderList list_;
    Matrix stageToPixels_;
    double visibleW_ = 0, visibleH_ = 0;
    std::uint64_t drawnStamp_ = 0;
    unsigned fps_ = 60;
    bool running_ = false;
    bool quit_ = false;
    bool active_ = true;
    unsigned long frame_ = 0;
    FrameLog frameLog_;
    FrameLog::Parts lastFrameParts_{};
    std::uint64_t lastTick_ = 0;
};

} // namespace pf
