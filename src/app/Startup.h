#pragma once
#include "app/DisplayFitting.h"
#include "app/LaunchOptions.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class Engine;
struct ScriptedTouch;
} // namespace pf
class Preloader;
class GA;

// The game's first object: decides the resolution and frame rate, fits the stage onto the screen, shows
// the start image at once, starts the display engine with the loading screen, and carries the game
// between the foreground and the background.
class Startup {
  public:
    // A device counts as old (30 frames per second, standard-resolution pictures) up to this year class.
    static constexpr int OLD_DEVICE_YEAR_CLASS = 2012;
    static constexpr int HD_MIN_SCREEN_HEIGHT = 1920;
    // A touch script is a few lines a touch; a file far larger is not one.
    static constexpr std::size_t MAX_SCRIPT_BYTES = 4u << 20;

    explicit Startup(LaunchOptions options);
    ~Startup();

    // Plays in a window until the player quits; returns the process exit status.
    int play();
    // Runs headless for the requested frames with the scripted touches and writes the screenshot.
    int shot();
    // Boots headless as shot() does, for a command that then drives the frames itself (a replay clip);
    // false with the reason. The engine and the loading screen are there once it returns true.
    bool bootHeadless(std::string& error);
    pf::Engine& engine() { return *engine_; }
    const Preloader& preloader() const { return *preloader_; }
    // Prints the display constants for the given screen and year class as one JSON object.
    static int info(const LaunchOptions& options);

    // Resolution and frame rate for a screen `height` pixels high on a device of `yearClass`: sets HD, FPS
    // and FRAME_TIME in Constants.
    static void chooseResolution(int screenHeight, int yearClass);
    // Sends the engine's deactivate and activate events and a pulled gamepad to the game, and lets a held
    // round stop and start the engine's frames (start-up does it for its engine).
    static void followLifecycle(pf::Engine& engine);
    // Closes the audio device, the game services and the profile at the end of the run.
    static void closeAtExit();
    // Ends the process with `status` once what must outlive it is written: the game (and the database
    // connections it holds), the game services, the profile and the analytics log are closed; the audio
    // thread, the window and the memory go with the process instead of being taken down piece by piece.
    [[noreturn]] void leaveQuickly(int status);
    // Parses a touch script ("FRAME down X Y", "FRAME move X Y", "FRAME up [X Y]", where an "up" without
    // a point lifts the finger where it last was); false with a message on error.
    static bool parseScript(const std::string& text, std::vector<pf::ScriptedTouch>& out, std::string& error);

  private:
    static void keepMemoryLean();
    bool boot(std::string& error);
    // BRIMVEX_EXIT_WHEN_READY: quits the run at the moment `when` names ("1" or "settled").
    void exitWhenReady(const std::string& when);
    void showIntro();
    // What the last frame shows (texts and buttons in screen pixels), as one JSON object, and its file.
    std::string layoutJson();
    bool writeLayout(const std::string& path, std::string& why);
    // Keeps where the window is for the next launch.
    void rememberWindow();
    // The options' Reset progress; returns only when it failed (and the game goes on).
    static void resetProgress();

    LaunchOptions options_;
    std::unique_ptr<pf::Engine> engine_;
    std::unique_ptr<GA> analytics_;
    std::unique_ptr<Preloader> preloader_;
    DisplayFitting fitting_;
    std::string windowFile_;
};
