#pragma once
#include <functional>
#include <memory>
#include <string>

namespace pf {
class Sprite;
} // namespace pf
class ClassicMode;
class PlaybackHost;
class ReplayPlayback;
class ReplayRecorder;
class ReplayStore;
class ReplayViewer;
struct ReplayRecord;

// The controller's side of watching a recorded round: which playback steers the round, what the player's
// own last round left for the next one (kept aside while the recorded round plays), and the viewer whose
// keys pause, step and leave, with whether leaving it ends the program.
class RoundWatching {
  public:
    // What the launch asks: a round to watch at once (`brimvex replay FILE`), whether the run is headless,
    // and how to end the program when that watching is left.
    struct Launch {
        const ReplayRecord* record = nullptr;
        bool headless = false;
        std::function<void()> requestQuit;
    };

    // `host` plays the watched rounds, `layer` carries the viewer's mark; both must outlive the watching.
    RoundWatching(PlaybackHost& host, pf::Sprite& layer);
    ~RoundWatching();
    RoundWatching(const RoundWatching&) = delete;
    RoundWatching& operator=(const RoundWatching&) = delete;

    // `playback` steers the round from now on: the player's carried-over state is put aside.
    void begin(ReplayPlayback& playback, ClassicMode& mode);
    // The playback lets go: the round records into `recorder` again, and the player's next round starts
    // from what the player's last one left.
    void end(ClassicMode& mode, ReplayRecorder* recorder);
    ReplayPlayback* playback() const { return playback_; }

    // False, with the reason, when a viewer is already open or the round cannot be played back here.
    bool openViewer(const ReplayRecord& record, bool quitAfter, std::string* error);
    // Handed in before the controller is set up; the record must outlive the watching.
    void setLaunch(Launch launch) { launch_ = std::move(launch); }
    // Started to watch a recorded round (`brimvex replay FILE`): it plays at once, and one that cannot
    // ends the program.
    void watchLaunchRecord();
    // R in the menu: `level`'s best round kept in `store` is watched; with none kept, nothing happens.
    void watchBest(const ReplayStore& store, unsigned level);
    ReplayViewer* viewer() const { return viewer_.get(); }
    // Once per frame: nobody can press Escape in a headless run that was started to watch, so it ends
    // with the round.
    void everyFrame();
    // The keys while a viewer is open; each is true when the viewer took it.
    bool stepKey(bool down);
    bool pauseKey();
    bool leaveKey();
    // The viewer goes now, with the round it plays (the controller is closing).
    void closeViewer();

  private:
    void leaveViewer();
    void requestQuit();

    struct CarriedOver {
        bool firstPlay = true;
        unsigned score = 0;
        unsigned bonusDelay = 0;
        unsigned maxBonuses = 1;
    };

    PlaybackHost& host_;
    pf::Sprite& layer_;
    Launch launch_;
    ReplayPlayback* playback_ = nullptr;
    CarriedOver carriedOver_;
    std::unique_ptr<ReplayViewer> viewer_;
    bool quitAfterViewer_ = false;
    bool quitRequested_ = false;
};
