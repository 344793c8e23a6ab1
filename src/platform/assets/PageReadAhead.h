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
// runs on a loading thread, and the pixels are handed to the picture on the game's thread. One picture at a
// time: the next is read only once the one before has gone up to the backend and let its pixels go, so
// that the decoded pixels of several large pages never wait beside their textures at once. A picture is
// named by a key the owner can look up again, so one removed or drawn meanwhile is passed by.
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

    // Queues `source` for reading unless it has pixels already, was drawn, or is queued or being read.
    void read(const Key& key, const TextureSource& source);
    // Hands over the finished read, if any (true when it was taken), and starts the next one once the
    // picture handed over before is up.
    bool update(const Lookup& lookup);
    bool isReading() const { return !reads_.empty() || !queued_.empty(); }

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
    struct Queued {
        Key key;
        TextureSource::Reloader reloader;
    };
    static bool same(const Key& a, const Key& b) { return a.atlas == b.atlas && a.page == b.page; }
    // Starts the first queued read whose picture still awaits reading (`lookup` may be empty: all do).
    void startNext(const Lookup& lookup);
    // The read handed over last, while its picture may still be going up.
    bool handedOverIsUploading(const Lookup& lookup);

    WorkerPool& pool_;
    // At most one.
    std::vector<Pending> reads_;
    std::vector<Queued> queued_;
    std::vector<Key> handedOver_;
};

} // namespace pf
