#pragma once
#include "replay/ReplayRecord.h"
#include "spikes/mode/RoundRecorder.h"

#include <functional>

// Writes down each round a ClassicMode plays as a ReplayRecord and hands it on when the round ends.
// Recording a frame allocates nothing: the turn stream's room is reserved when the round starts.
class ReplayRecorder : public RoundRecorder {
  public:
    using Finished = std::function<void(const ReplayRecord&)>;
    // Room for five minutes of frames at 60 per second, each at its costliest.
    static constexpr std::size_t RESERVED_TURN_BYTES = 5 * 60 * 60 * TurnWriter::MAX_FRAME_BYTES;

    explicit ReplayRecorder(Finished finished) : finished_(std::move(finished)) {}

    void roundStarted(const LevelTemplate& level, const Start& start) override;
    void frameTurned(std::uint64_t turn) override;
    void secondChance(std::uint32_t frame, bool accepted, std::uint64_t angle) override;
    void roundEnded(unsigned score, std::uint32_t frames, double playedTime) override;
    // A left round is not handed on: a record whose balls are still in play at its last frame would not
    // end as recorded when played again.
    void roundLeft() override { recording_ = false; }

    // The round being recorded (or the last one, after its end).
    const ReplayRecord& current() const { return record_; }
    bool isRecording() const { return recording_; }

  private:
    Finished finished_;
    ReplayRecord record_;
    TurnWriter turns_;
    bool recording_ = false;
};
