/*
 * Settles the bus variable in order of preference: a value already set, then a socket found in the
 * runtime directory, then NO_BUS.
 */
#include "platform/sdl/SessionBus.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace pf {

namespace {

constexpr const char* HEX = "0123456789abcdef";
constexpr unsigned HIGH_NIBBLE_SHIFT = 4, LOW_NIBBLE = 0xF;

// The bytes a D-Bus address takes as they are; every other one is written %XX.
bool plain(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '/' || c == '.';
}

} // namespace

std::string SessionBus::addressOf(const std::string& path) {
    std::string address = "unix:path=";
    for (const char c : path) {
        // Unsigned, because std::isalnum and the HEX index can't take a negative char. A space,
        // byte 0x20, becomes %20.
        const auto byte = static_cast<unsigned char>(c);
        if (plain(byte)) {
            address += c;
        } else {
            address += '%';
            address += HEX[byte >> HIGH_NIBBLE_SHIFT];
            address += HEX[byte & LOW_NIBBLE];
        }
    }
    return address;
}

void SessionBus::keepFromAutolaunching() {
    // A variable set to an empty string counts as set too.
    if (std::getenv(VARIABLE)) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        const std::string bus = std::string(runtime) + "/bus";
        struct stat info {};
        // A missing path or one that isn't a socket falls through to NO_BUS.
        if (::stat(bus.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
            ::setenv(VARIABLE, addressOf(bus).c_str(), 0);
            return;
        }
    }
    ::setenv(VARIABLE, NO_BUS, 0);
}

} // namespace pf
