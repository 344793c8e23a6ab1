#pragma once
#include "platform/display/Texture.h"

#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace pf {

class WorkerPool;

// Reads pictures that are read when first drawn (later atlas pages) ahead of need: each one's reloader
// runs on a loading thread, and the pixels are handed to the picture, one picture a frame, on the game's
// thread. A picture is named by a key the owner can look up again, so one removed meanwhile is passed by.
class PageReadAhead {
  public:
    struct Key {
        std::string atlas;
        size_t page = 0;
    };
    using Lookup = std::function<TextureSource*(const Key&)>;

    explicit PageReadAhead(WorkerPool& pool);
    // Waits for reads still running: their jobs hold nothing of ours but what they were given.
    ~PageReadAhead();
    PageReadAhead(const PageReadAhead&) = delete;
    PageReadAhead& operator=(const PageReadAhead&) = delete;

    // Starts reading `source` unless it has pixels already, was drawn, or is being read ahead.
    void read(const Key& key, const TextureSource& source);
    // Hands over at most one finished read; true when one was taken.
    bool update(const Lookup& lookup);
    bool isReading() const { return !reads_.empty(); }

  private:
    struct Read {
        std::vector<std::uint8_t> rgba;
        bool ok = false;
        bool opaque = false;
    };
    struct Pending {
        Key key;
        std::future<Read> read;
    };
    WorkerPool& pool_;
    std::vector<Pending> reads_;
};

} // namespace pf
