#pragma once
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "replay/ReplayPlayback.h"

#include <memory>
#include <string>

namespace pf {
class TextField;
} // namespace pf

// Watching a recorded round: it plays back at the game's own speed under a small "replay" mark, with the
// round's score in the figure as always. Space pauses and resumes (a pause sign beside the mark says so);
// while paused, Left or Right steps one frame; Escape leaves. At its end the round stays on its last picture
// until Escape: the player looks at how it ended and leaves when done.
class ReplayViewer {
  public:
    static constexpr double MARK_SIZE = 30;
    static constexpr double MARK_MARGIN = 28;
    static constexpr double MARK_WIDTH = 260;
    static constexpr double MARK_ALPHA = 0.85;
    // The pause sign: two bars as tall as the mark's letters, after the mark.
    static constexpr double PAUSE_BAR_WIDTH = 8;
    static constexpr double PAUSE_BAR_GAP = 7;
    static constexpr double PAUSE_SIGN_GAP = 16;

    // The mark goes on `layer`, above the round; `host` plays it.
    ReplayViewer(PlaybackHost& host, pf::Sprite& layer);
    ~ReplayViewer();
    ReplayViewer(const ReplayViewer&) = delete;
    ReplayViewer& operator=(const ReplayViewer&) = delete;

    // False, with the reason, when the round cannot be played back here (see ReplayPlayback::start).
    bool start(const ReplayRecord& record, std::string* error = nullptr);
    // Space: play and pause by turns.
    void togglePause();
    // One frame on while paused; nothing while playing.
    void step();
    // Escape: the frames run again, and a round still under way is played to its end unseen (nothing of
    // it is kept), then the menu returns.
    void leave();
    bool isPaused() const { return paused_; }

    ReplayPlayback& playback() { return playback_; }
    const pf::TextField& mark() const { return *mark_; }
    const pf::Sprite& pauseSign() const { return pauseSign_; }

  private:
    void setPaused(bool paused);

    ReplayPlayback playback_;
    pf::Sprite& layer_;
    std::unique_ptr<pf::TextField> mark_;
    pf::Sprite pauseSign_;
    pf::Quad leftBar_, rightBar_;
    bool paused_ = false;
};
