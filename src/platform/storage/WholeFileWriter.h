#pragma once
#include <cstddef>
#include <string>

namespace pf {

// Writes one file whole, in as many pieces as the caller likes. The bytes go to a temporary file beside the
// target (NAME.partial-PID), which is synced and renamed over the target only by commit(): until then the
// old content stands, and a writer destroyed without commit() leaves no trace. A kill leaves only the
// temporary file, which the next writer of the same name removes once its process is gone.
//
// Only a regular file is ever renamed over. A link is written whole at the file it leads to; a target that
// is something else (a device such as /dev/null, a pipe, /dev/stdout) is written through, as it stands,
// and stays what it was. A pipe with no reader is refused rather than waited on.
class WholeFileWriter {
  public:
    explicit WholeFileWriter(std::string path);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // False, with the reason in `error`, when nothing can be written at the name.
    bool open(std::string& error);
    // False once any write failed (a full disk, a size limit); commit() then gives the reason.
    bool write(const void* data, std::size_t size);
    bool write(const std::string& text) { return write(text.data(), text.size()); }
    // Puts the bytes in place; false, with the reason, leaving the old content whole, when they are not all
    // on the disk.
    bool commit(std::string& error);
    // Drops what was written: the old content stays.
    void abandon();

    // The temporary file's name while a regular file is being written (empty otherwise).
    const std::string& partialPath() const { return partial_; }
    // Puts a finished file (written by a library that wants a path of its own) in place at `path`, by the
    // same rules: renamed over a regular file or a link's target, copied through a device or a pipe, copied
    // whole onto another file system. The finished file is gone afterwards, whatever the outcome.
    static bool place(const std::string& finished, const std::string& path, std::string& error);
    // Removes NAME.partial-PID files beside `path` left by processes that no longer run.
    static void removeStalePartials(const std::string& path);

  private:
    bool openThrough(std::string& error);
    bool copyFrom(const std::string& finished, std::string& error);
    bool openPartial(std::string& error);

    std::string path_;
    std::string target_;
    std::string partial_;
    int fd_ = -1;
    int failure_ = 0;
};

} // namespace pf
