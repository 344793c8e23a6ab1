#pragma once
#include <optional>
#include <string>

namespace pf {

// What "auto" settled on for one display and one graphics stack, kept in a small file so that the next
// launch on the same ones need not start OpenGL in a child process to find out (a tenth of a second or
// more, most of the launch). The identity names everything that decides which OpenGL a window gets: this
// boot, the display server's socket (a new server makes a new one), the driver files and devices, and the
// environment variables that steer Mesa, GLVND and SDL. Where no identity can be formed (a display on
// another machine, no display socket at all) nothing is remembered and every launch asks again.
class RendererMemo {
  public:
    struct Answer {
        bool software = false;  // the software renderer, because OpenGL runs on the CPU
        std::string glRenderer; // what OpenGL said it runs on
    };

    // The identity of this process's display and graphics stack; empty when it cannot be told.
    static std::string identity();
    // The answer kept in `path` for `identity`; none when the file is missing, damaged or for another one.
    static std::optional<Answer> recall(const std::string& path, const std::string& identity);
    // Keeps the answer for `identity` (replacing whatever was kept); false when nothing could be written
    // or the identity is empty.
    static bool remember(const std::string& path, const std::string& identity, const Answer& answer);

    // A kept file larger than this is not one of ours.
    static constexpr long MAX_FILE_BYTES = 16 * 1024;
};

} // namespace pf
