/*
 * Compares the point just reached with the one an environment variable names, and on a match kills
 * the process or throws.
 */
#include "platform/services/FaultPoint.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pf {

void FaultPoint::reach(const char* name) {
    const char* wanted = std::getenv(VARIABLE);
    if (wanted == nullptr) return;
    const std::string_view target(wanted);
    const std::size_t colon = target.find(':');
    if (target.substr(0, colon) != name) return;
    // NAME:3 lets two passes through and kills at the third; a count that is not a number reads as
    // 0, which kills at the first.
    const long times = colon == std::string_view::npos ? 1 : std::atol(wanted + colon + 1);
    // One point is armed per process, so one counter serves.
    static long reached = 0;
    if (++reached >= times) ::kill(::getpid(), SIGKILL);
}

void FaultPoint::raise(const char* name) {
    const char* wanted = std::getenv(FAIL_VARIABLE);
    if (wanted != nullptr && std::string_view(wanted) == name)
        throw std::runtime_error(std::string("fault point ") + name);
}

} // namespace pf
