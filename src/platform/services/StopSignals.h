#pragma once

namespace pf {

// Ctrl-C and SIGTERM for a long headless job (rendering a clip): the handlers only note the signal, and
// the job looks at caught() between its steps, stops within a step, cleans up what it began and ends with
// the shell's status for the signal (128 + its number). They replace SDL's own handlers, which would turn
// the signal into a quit event that a headless job never reads.
class StopSignals {
  public:
    static constexpr int SHELL_STATUS_BASE = 128;

    // Installs the handlers for SIGINT and SIGTERM (again after SDL_Init, which puts its own in place).
    static void watch();
    // Puts back the handlers that were there before watch().
    static void release();
    // The signal that asked to stop, or 0.
    static int caught();
    static const char* nameOf(int signal);
};

} // namespace pf
