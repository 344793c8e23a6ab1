#pragma once
#include <string>

namespace pf {

// SDL asks D-Bus for the session bus (screen saver, input methods). With DBUS_SESSION_BUS_ADDRESS unset,
// libdbus looks for the user's bus at $XDG_RUNTIME_DIR/bus and, when there is none, "autolaunches" one by
// forking: a fork while the start-up's reader threads run can leave the child stuck on a lock one of them
// held (it happened under the sanitizers). Called first thing in main, before any thread, this names the
// user's bus when it is there and otherwise an address that fails at once, without a fork. A bus named in
// the environment is left as it is.
class SessionBus {
  public:
    static constexpr const char* VARIABLE = "DBUS_SESSION_BUS_ADDRESS";
    // An address of no known transport: libdbus refuses it without trying anything.
    static constexpr const char* NO_BUS = "disabled:";

    static void keepFromAutolaunching();
    // The address for a bus socket at `path`, escaped as D-Bus addresses want.
    static std::string addressOf(const std::string& path);
};

} // namespace pf
