/*
 * Checks which bus address keepFromAutolaunching leaves in the environment and how addressOf
 * writes a path as an address. The first test takes one runtime directory through its states in
 * turn: a plain file, a socket, an address already set, and no directory named. It unsets the bus
 * variable before each case that must choose an address, because one already set is kept.
 */
#include "platform/sdl/SessionBus.h"

#include "../storage/ProfileTestDir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

using pf::SessionBus;

namespace {

// The two variables the lookup reads, put back as they were after each case.
class BusEnvironment {
  public:
    BusEnvironment() {
        for (const char* name : {SessionBus::VARIABLE, "XDG_RUNTIME_DIR"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    ~BusEnvironment() {
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }

  private:
    // nullopt marks a variable that was not set, which the destructor unsets again instead of
    // setting it to empty text. The values are copies, since a later setenv may invalidate what
    // getenv returned.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// A listening socket at `path`, as the user's bus is.
int listenAt(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy() writes no terminator; the zeroed struct and the byte held back supply it.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
}

} // namespace

TEST(SessionBus, withoutABusInTheEnvironmentTheUsersBusIsNamedOrNoneThatCouldForkALauncher) {
    BusEnvironment keep;
    ProfileTestDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

    // No bus socket (a plain file of that name is none): an address that fails at once, never autolaunch.
    ProfileTestDir::write(runtime.file("bus"), "");
    ::unsetenv(SessionBus::VARIABLE);
    SessionBus::keepFromAutolaunching();
    EXPECT_STREQ(std::getenv(SessionBus::VARIABLE), "disabled:");

    ::unlink(runtime.file("bus").c_str());
    // bind makes the socket file itself and fails if the name is taken, so the plain file had to
    // go first.
    const int bus = listenAt(runtime.file("bus"));
    ::unsetenv(SessionBus::VARIABLE);
    SessionBus::keepFromAutolaunching();
    EXPECT_EQ(std::string(std::getenv(SessionBus::VARIABLE)), SessionBus::addressOf(runtime.file("bus")));
    ::close(bus);

    ::setenv(SessionBus::VARIABLE, "unix:path=/run/user/1000/bus", 1);
    // Closing the socket left its file in the runtime directory, yet the address already set must
    // win.
    SessionBus::keepFromAutolaunching();
    EXPECT_STREQ(std::getenv(SessionBus::VARIABLE), "unix:path=/run/user/1000/bus");

    ::unsetenv(SessionBus::VARIABLE);
    ::unsetenv("XDG_RUNTIME_DIR");
    SessionBus::keepFromAutolaunching();
    EXPECT_STREQ(std::getenv(SessionBus::VARIABLE), "disabled:");
}

TEST(SessionBus, aBusPathIsEscapedAsDBusAddressesWantIt) {
    EXPECT_EQ(SessionBus::addressOf("/run/user/1000/bus"), "unix:path=/run/user/1000/bus");
    // Space, comma, equals sign and semicolon become % and two lower-case hex digits; slashes
    // stay.
    EXPECT_EQ(SessionBus::addressOf("/tmp/a b,c=d;e"), "unix:path=/tmp/a%20b%2cc%3dd%3be");
}
