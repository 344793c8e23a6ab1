#pragma once
#include "RoundVerifier.h"
#include "StartStates.h"
#include "Ticket.h"

#include "replay/ReplayRecord.h"

#include <cstdint>
#include <optional>
#include <string>

// The checks a decoded record must pass before and after it is played again. Each refusal has a reason
// code the client can act on, and a sentence for a person.
class RecordRules {
  public:
    struct Refusal {
        std::string reason;
        std::string sentence;
    };

    // Before the replay: the record's version, a start state its level can have (`starts`), and that it is
    // the round the ticket was for, played no faster than it lasted (`sinceTicketMs` after the ticket was
    // issued).
    static std::optional<Refusal> beforeReplay(const ReplayRecord& record, const Ticket& ticket,
                                               const StartStates& starts, const std::string& gameVersion,
                                               std::int64_t sinceTicketMs, double durationSlack);
    // After it: the round ended exactly as the record says.
    static std::optional<Refusal> afterReplay(const ReplayRecord& record, const ReplayOutcome& replayed);
    // How long the round lasted, in milliseconds, by its frames.
    static std::int64_t durationMs(const ReplayRecord& record);
};
