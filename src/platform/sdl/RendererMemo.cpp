#include "platform/sdl/RendererMemo.h"

#include "platform/storage/GuardedFile.h"
#include "platform/storage/WholeFile.h"

#include <SDL.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace pf {

namespace {

constexpr const char* FILE_HEADER = "brimvex renderer choice 1";
constexpr const char* IDENTITY_END = "--";
constexpr const char* SOFTWARE_WORD = "software";
constexpr const char* GL_WORD = "gl";
constexpr const char* X_SOCKET_FOLDER = "/tmp/.X11-unix/X";

// Variables that change which OpenGL library, driver or device a window gets, or which video driver SDL
// takes.
constexpr const char* STEERING_VARIABLES[] = {
    "SDL_VIDEODRIVER",
    "SDL_VIDEO_X11_FORCE_EGL",
    "SDL_OPENGL_LIBRARY",
    "SDL_VIDEO_GL_DRIVER",
    "SDL_RENDER_DRIVER",
    "LIBGL_ALWAYS_SOFTWARE",
    "LIBGL_ALWAYS_INDIRECT",
    "LIBGL_DRIVERS_PATH",
    "GALLIUM_DRIVER",
    "MESA_LOADER_DRIVER_OVERRIDE",
    "MESA_GL_VERSION_OVERRIDE",
    "__GLX_VENDOR_LIBRARY_NAME",
    "__EGL_VENDOR_LIBRARY_FILENAMES",
    "__EGL_VENDOR_LIBRARY_DIRS",
    "__NV_PRIME_RENDER_OFFLOAD",
    "DRI_PRIME",
    "LD_LIBRARY_PATH",
    "LD_PRELOAD",
    "XDG_SESSION_TYPE",
};

// The stored file is read line by line, so a line break inside a value would shift what follows
// it.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

std::string firstLineOf(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return oneLine(line);
}

// A file or folder as its inode and change times: a replaced driver, a new display server's socket or a
// folder whose entries changed all read differently.
std::string stamp(const std::string& path) {
    struct stat st {};
    // A path that cannot be examined gives an empty stamp. For a display socket that voids the
    // identity, while for a driver folder the emptiness is itself recorded, so the folder
    // appearing later changes the identity.
    if (stat(path.c_str(), &st) != 0) return "";
    std::ostringstream out;
    out << st.st_dev << ":" << st.st_ino << ":" << st.st_mtim.tv_sec << "." << st.st_mtim.tv_nsec << ":"
        << st.st_ctim.tv_sec << "." << st.st_ctim.tv_nsec;
    return out.str();
}

// The socket of a local X server (":0", ":0.0", "unix:1"); empty for one on another machine.
std::string xSocketOf(const std::string& display) {
    // For "unix:1.0" the host is "unix" and the number "1.0" is cut at the dot to "1", which gives
    // /tmp/.X11-unix/X1. Another host name, or a number that is empty or not all digits, gives an
    // empty string.
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos) return "";
    const std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix") return "";
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return "";
    return X_SOCKET_FOLDER + number;
}

std::string waylandSocketOf(const std::string& display) {
    // An absolute path is the socket itself, and other names are looked up in the runtime folder:
    // "wayland-0" with /run/user/1000 gives /run/user/1000/wayland-0.
    if (!display.empty() && display.front() == '/') return display;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime ? std::string(runtime) + "/" + display : std::string();
}

// The display servers this process would draw on, as lines; false when one cannot be told apart from
// another (remote, or its socket is not there).
bool describeDisplays(std::ostringstream& out) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wayland || !*wayland)) return false;
    if (x && *x) {
        const std::string socket = xSocketOf(x);
        const std::string id = socket.empty() ? "" : stamp(socket);
        // One display that cannot be identified voids the whole identity, even if the other one
        // could be described.
        if (id.empty()) return false;
        out << "x11=" << oneLine(x) << " " << id << "\n";
    }
    if (wayland && *wayland) {
        const std::string socket = waylandSocketOf(wayland);
        const std::string id = socket.empty() ? "" : stamp(socket);
        if (id.empty()) return false;
        out << "wayland=" << oneLine(wayland) << " " << id << "\n";
    }
    return true;
}

// The folder the system's libraries come from: where SDL itself was loaded from.
std::string libraryFolder() {
#ifdef __EMSCRIPTEN__
    return "";
#else
    Dl_info info{};
    // dladdr finds the loaded file that contains SDL_Init, and canonical then follows symbolic
    // links, so the folder is that of the real file.
    if (dladdr(reinterpret_cast<void*>(&SDL_Init), &info) == 0 || !info.dli_fname) return "";
    std::error_code ec;
    const auto real = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::string() : real.parent_path().string();
#endif
}

void describeDrivers(std::ostringstream& out) {
    const std::string libs = libraryFolder();
    std::vector<std::string> folders = {libs,         libs + "/dri",        "/usr/share/glvnd/egl_vendor.d",
                                        "/etc/glvnd", "/usr/share/drirc.d", "/etc/drirc"};
    for (const std::string& folder : folders)
        out << "files " << folder << "=" << stamp(folder) << "\n";
    std::vector<std::string> devices;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        devices.push_back(entry.path().filename().string() + "@" + stamp(entry.path().string()));
    std::sort(devices.begin(), devices.end());
    out << "devices=";
    for (const std::string& d : devices)
        out << d << " ";
    out << "\nnvidia=" << firstLineOf("/proc/driver/nvidia/version") << "\n";
}

} // namespace

std::string RendererMemo::identity() {
    std::ostringstream out;
    if (!describeDisplays(out)) return "";
    out << "boot=" << firstLineOf("/proc/sys/kernel/random/boot_id") << "\n";
    for (const char* name : STEERING_VARIABLES) {
        const char* value = std::getenv(name);
        // Unset and empty are kept apart: "DRI_PRIME unset" against "DRI_PRIME=".
        out << name << (value ? "=" + oneLine(value) : std::string(" unset")) << "\n";
    }
    describeDrivers(out);
    return out.str();
}

std::optional<RendererMemo::Answer> RendererMemo::recall(const std::string& path,
                                                         const std::string& identity) {
    if (path.empty() || identity.empty()) return std::nullopt;
    // Anything but a small regular file (a pipe, a device, a folder) is no answer: the choice is made again.
    std::string text, error;
    if (GuardedFile::read(path, MAX_FILE_BYTES, text, error) != GuardedFile::Outcome::Read)
        return std::nullopt;
    const std::string expected = std::string(FILE_HEADER) + "\n" + identity + IDENTITY_END + "\n";
    if (text.compare(0, expected.size(), expected) != 0) return std::nullopt;
    std::istringstream rest(text.substr(expected.size()));
    std::string word, gl;
    if (!std::getline(rest, word) || !std::getline(rest, gl)) return std::nullopt;
    if (word != SOFTWARE_WORD && word != GL_WORD) return std::nullopt;
    return Answer{word == SOFTWARE_WORD, gl};
}

bool RendererMemo::remember(const std::string& path, const std::string& identity, const Answer& answer) {
    if (path.empty() || identity.empty()) return false;
    // Whole, so a reader sees the old file or the new one, never half of one.
    std::ostringstream out;
    out << FILE_HEADER << "\n"
        << identity << IDENTITY_END << "\n"
        << (answer.software ? SOFTWARE_WORD : GL_WORD) << "\n"
        << oneLine(answer.glRenderer) << "\n";
    std::string error;
    return WholeFile::write(path, out.str(), error);
}

} // namespace pf
