#pragma once

namespace pf {

// Named points in sequences that must survive the process being killed anywhere (a gift's read, its
// staged writes, their commit, the file's move). Crash tests set BRIMVEX_KILL_AT=NAME or NAME:N, and the
// process sends itself SIGKILL the first (or N-th) time it reaches the point NAME: a kill at exactly that
// step, with no debugger and nothing that a signal handler or an exit handler could tidy up.
//
// Steps whose failure must be handled (building the game controller) can be made to fail the same way:
// BRIMVEX_FAIL_AT=NAME makes raise(NAME) throw std::runtime_error. Without the variables a point costs
// one getenv().
class FaultPoint {
  public:
    static constexpr const char* VARIABLE = "BRIMVEX_KILL_AT";
    static constexpr const char* FAIL_VARIABLE = "BRIMVEX_FAIL_AT";

    static void reach(const char* name);
    static void raise(const char* name);
};

} // namespace pf
