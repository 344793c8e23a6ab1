#pragma once
#include "app/LaunchOptions.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <memory>
#include <string>

namespace pf {
class Stage;
class VideoBreakAds;
} // namespace pf
class EnterFrameManager;
class Game;

// The main object: starts the platform services, creates the frame scheduler and then the game controller,
// its only child. Each start step is guarded on its own: a failing service is written to the debug output
// and the game goes on without it.
class Main : public pf::Sprite {
  public:
    explicit Main(pf::Stage& stage);
    ~Main() override;

    static Main* getInstance() { return instance_; }
    EnterFrameManager* getEfm() const { return efm_.get(); }
    void pause();
    void unpause();
    bool isPaused() const;

    // Runs the nine start steps. False when the game controller could not be built: without it there is
    // nothing to play, and the program should end.
    bool start();
    // The fault point that makes building the game controller fail, for tests of that path.
    static constexpr const char* FAULT_GAME_CONTROLLER = "game-controller";
    // The sounds of the loaded files, registered with the sound manager at the end of loading.
    static void registerSounds();
    // The profile's sound and music levels, or silence for a group the player muted.
    static void applyProfileVolumes();
    // Tests: the start step of this name fails as if it had thrown (empty for none).
    static void setFaultyStep(const std::string& name) { faultyStep_ = name; }
    // What the command line asked for; start-up sets it before the main object is made.
    static void setLaunchOptions(const LaunchOptions& options) { options_ = options; }
    static const LaunchOptions& launchOptions() { return options_; }
    // Where the profile, the user's settings, the inbox and the logs live; empty for a profile in memory.
    static void setDataFolder(const std::string& folder) { dataFolder_ = folder; }
    Game* game() const { return game_.get(); }
    pf::VideoBreakAds* ads() const { return ads_.get(); }

    // The application went to the background or came back (from Startup).
    static void deactivate();
    static void activate();

  private:
    // Runs one step, catching anything it throws: written to the debug output and sent to analytics as an
    // "error" event with the exception's text. Returns whether it succeeded.
    static bool guarded(const char* name, const std::function<void()>& step);

    pf::Stage& stage_;
    std::unique_ptr<EnterFrameManager> efm_;
    std::unique_ptr<pf::VideoBreakAds> ads_;
    std::unique_ptr<Game> game_;
    static inline Main* instance_ = nullptr;
    static inline LaunchOptions options_;
    static inline std::string dataFolder_;
    static inline std::string faultyStep_;
};
