#pragma once
#include <cstddef>
#include <string>

namespace pf {

// Writes a file in one piece (see WholeFileWriter): the bytes go to a temporary file beside it, which
// replaces the file only once every byte is on the disk. A write that fails anywhere (a full disk, a
// file-size limit, a folder that cannot be written) leaves whatever was there before and says why, never a
// cut file. A device or a pipe at the name is written through, never replaced.
class WholeFile {
  public:
    // False, with the reason in `error`, when the file could not be written whole.
    static bool write(const std::string& path, const void* data, std::size_t size, std::string& error);
    static bool write(const std::string& path, const std::string& text, std::string& error) {
        return write(path, text.data(), text.size(), error);
    }
};

} // namespace pf
