/*
 * Turns SIGINT and SIGTERM into a number the running job polls: watch() swaps in a handler that
 * stores the signal, caught() reads it, and release() restores the saved handlers.
 */
#include "platform/services/StopSignals.h"

#include <csignal>

namespace pf {

namespace {

volatile std::sig_atomic_t s_caught = 0;
struct sigaction s_previousInt {
}, s_previousTerm{};
bool s_watching = false;

void note(int signal) {
    s_caught = signal;
}

} // namespace

void StopSignals::watch() {
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking call returns with EINTR, so the job gets to look at caught() soon.
    action.sa_flags = 0;
    // A repeated watch() passes nullptr, so the saved handlers stay those from before the first
    // call and are not overwritten with note() itself.
    sigaction(SIGINT, &action, s_watching ? nullptr : &s_previousInt);
    sigaction(SIGTERM, &action, s_watching ? nullptr : &s_previousTerm);
    s_watching = true;
}

void StopSignals::release() {
    if (!s_watching) return;
    sigaction(SIGINT, &s_previousInt, nullptr);
    sigaction(SIGTERM, &s_previousTerm, nullptr);
    s_watching = false;
}

int StopSignals::caught() {
    return s_caught;
}

const char* StopSignals::nameOf(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "a signal";
    }
}

} // namespace pf
