#pragma once
#include "platform/storage/WholeFileWriter.h"

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace pf {

// An output stream whose file appears whole or not at all: what is streamed goes through a
// WholeFileWriter, and close() puts it in place and says whether every byte arrived. A stream dropped
// without close() leaves the old file as it was.
class WholeFileStream : public std::ostream {
  public:
    explicit WholeFileStream(std::string path);
    ~WholeFileStream() override = default;

    bool open(std::string& error);
    // Flushes and commits; false, with the reason, when the file could not be written whole.
    bool close(std::string& error);

  private:
    class Buffer : public std::streambuf {
      public:
        explicit Buffer(WholeFileWriter& writer);
        bool drain();

      protected:
        int_type overflow(int_type c) override;
        int sync() override;

      private:
        static constexpr std::size_t SIZE = 64 * 1024;
        WholeFileWriter& writer_;
        std::array<char, SIZE> bytes_{};
    };

    WholeFileWriter writer_;
    Buffer buffer_;
};

} // namespace pf
