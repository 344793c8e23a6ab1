/*
 * Compares a record with its ticket, then with the outcome of playing it again. Both checks return
 * nullopt for a pass; beforeReplay stops at the first rule broken, so its order decides which
 * reason the client sees.
 */
#include "RecordRules.h"

std::int64_t RecordRules::durationMs(const ReplayRecord& record) {
    if (record.fps == 0) return 0;
    // Widened before multiplying, so a large frame count does not overflow 32 bits. 5400 frames at
    // 60 fps give 90000 ms.
    return static_cast<std::int64_t>(record.frames) * 1000 / record.fps;
}

std::optional<RecordRules::Refusal>
RecordRules::beforeReplay(const ReplayRecord& r, const Ticket& ticket, const StartStates& starts,
                          const std::string& gameVersion, std::int64_t sinceTicketMs, double durationSlack) {
    if (r.gameVersion != gameVersion)
        return Refusal{"other-version", "The round was played on game version " + r.gameVersion +
                                            "; this server takes rounds of version " + gameVersion + "."};
    if (!starts.allows(r))
        return Refusal{"start-state", "The round did not start from a state a round of its level can have."};
    if (r.level != ticket.level)
        return Refusal{"level-mismatch", "The round was played on another level than its ticket's."};
    if (r.seed != ticket.seed)
        return Refusal{"seed-mismatch", "The round was played on another seed than its ticket's."};
    // The slack forgives clocks that differ a little: with 0.1, a round of 90000 ms may arrive
    // 81000 ms after its ticket, but not sooner.
    const double allowed = static_cast<double>(durationMs(r)) * (1.0 - durationSlack);
    if (static_cast<double>(sinceTicketMs) < allowed)
        return Refusal{"too-fast", "The round arrived sooner after its ticket than the round lasted."};
    return std::nullopt;
}

std::optional<RecordRules::Refusal> RecordRules::afterReplay(const ReplayRecord& r,
                                                             const ReplayOutcome& played) {
    const std::optional<bool> recordedChance =
        r.secondChance ? std::optional<bool>(r.secondChance->accepted) : std::nullopt;
    // A record without a second chance needs a replay without one; the frames are compared only
    // when there was one.
    const bool sameChance = recordedChance == played.secondChanceAccepted &&
                            (!recordedChance || r.secondChance->frame == played.secondChanceFrame);
    if (played.score != r.score || played.frames != r.frames || played.reward != r.reward || !sameChance)
        return Refusal{"replay-mismatch",
                       "Played again, the round ends differently from what its record says."};
    return std::nullopt;
}
