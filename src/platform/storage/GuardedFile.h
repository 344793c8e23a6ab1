#pragma once
#include <cstddef>
#include <string>

namespace pf {

// The one way the game reads a file it was pointed at. Only a regular file is read, of at most a stated
// size, opened without blocking: a folder, a pipe, a device (/dev/zero), a file of /proc that fails part-way
// or a file far larger than any the game writes is refused with a reason, never read into memory, never
// waited on. A link is followed unless the caller says the name must be the file itself (a folder others
// can write into). Nothing here throws.
class GuardedFile {
  public:
    enum class Links { Follow, Refuse };
    enum class Outcome {
        Read,    // `content` holds the whole file
        Missing, // nothing stands at the name (for optional files: not worth a line)
        Refused  // something stands there that is not a readable regular file within the bound: see `error`
    };

    // `error` reads after the file's name: "is not a regular file", "is larger than 65536 bytes", ….
    static Outcome read(const std::string& path, std::size_t maxBytes, std::string& content,
                        std::string& error, Links links = Links::Follow);
};

} // namespace pf
