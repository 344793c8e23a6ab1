#pragma once
#include "app/Bot.h"
#include "replay/PlaybackHost.h"
#include "replay/RecordSteering.h"
#include "replay/ReplayRecord.h"
#include "replay/ReplayRecorder.h"

#include <cstdint>
#include <optional>
#include <string>

class ClassicMode;

// Plays a recorded round again in the game itself, the way it was seen: the game controller shows the
// record's level and starts a round that RecordSteering steers from the record: in each frame the
// figure takes the record's angle instead of the finger's or the keys', and when the round offers the
// second chance the recorded answer is given at once. Touches and keys do not turn the figure meanwhile.
// A played-back round changes nothing of the player's: no coins, no scores, no achievements, no kept
// rounds; the game's own carried-over state (the score the panel shows, the bonus delay) is put back when
// the watching ends.
//
// Use:
//   ReplayPlayback playback(host);             // the game controller
//   if (!playback.start(record, &error)) ...;    // the game must be in its menu
//   while (!playback.finished()) { playback.advance(); draw; }   // headless, the engine not running
//   playback.stop();                             // the menu comes back
// Destroyed without stop() (the program ending), it hands the game back where it stands.
// In a window the engine's own frames play the round and advance() is only for stepping one frame while
// the frame scheduler is paused. The round ends on its last picture and stays there until stop().
class ReplayPlayback {
  public:
    // Frames a round may run past its recorded end before it counts as finished all the same (a record
    // that does not play back the same).
    static constexpr std::uint32_t OVERRUN_FRAMES = RecordSteering::OVERRUN_FRAMES;

    explicit ReplayPlayback(PlaybackHost& host);
    ~ReplayPlayback();
    ReplayPlayback(const ReplayPlayback&) = delete;
    ReplayPlayback& operator=(const ReplayPlayback&) = delete;

    // Begins the round; false, with the reason in `error`, when the game cannot play it here: another frame
    // rate, a level the configuration does not have, or the game not in its menu.
    bool start(const ReplayRecord& record, std::string* error = nullptr);
    // One game frame: the frame scheduler runs once (even while paused) and the tweens by one frame's time.
    void advance();
    // The round has ended (or has run OVERRUN_FRAMES past the record's end).
    bool finished() const;
    bool isStarted() const { return started_; }
    // Gives the game back to the player: a round still under way is played to its end at once, unseen
    // and unheard, then the round goes back to rest and the menu returns.
    void stop();

    // The round as played back so far: its score, and its frames (0 until it starts).
    unsigned score() const;
    std::uint32_t frame() const;
    // The end-of-round reward the round earned (0 until it has ended); no coin of it is paid.
    unsigned reward() const { return ended_ ? recorder_.current().reward : 0; }
    // The replayed round ended exactly as recorded: the same score, frames and reward.
    bool matchesRecord() const;
    const ReplayRecord& record() const { return record_; }

    // Called by the game controller: the carried-over state before the round starts, the frame's angle
    // before each of its frames, the recorded answer when the second chance is offered.
    void prepareRound(ClassicMode& mode);
    void steerFrame(ClassicMode& mode);
    bool answerSecondChance(ClassicMode& mode);

  private:
    PlaybackHost& host_;
    ReplayRecord record_;
    std::optional<RecordSteering> steering_;
    // The watched round is recorded on the side, never saved: it tells how the round ended.
    ReplayRecorder recorder_;
    Bot giveUp_;
    bool started_ = false;
    // The round itself has started (after the figure has grown to its place).
    bool begun_ = false;
    bool ended_ = false;
};
